/*
 * Collects resources and strings in memory and serialises them as one .res image. Add and
 * AddString only store their input; Bytes() writes the empty marker, then the added items, and
 * groups the strings into blocks of 16. PutEntry lays out each entry the way ParseResFile reads it
 * back. Bytes() leaves the stored items untouched, so it can be called again after more additions.
 */
#include "platform/kernel/ResWriter.h"

#include "platform/kernel.h"
#include "platform/kernel/ByteReader.h"
#include "platform/kernel/ResFile.h"

#include <algorithm>
#include <map>

namespace platform {

namespace {

constexpr WORD kMoveablePureDiscardable = 0x1030;

void PutId(ByteWriter& out, bool isId, WORD id, const std::string& name) {
    if (isId) {
        out.U16(0xFFFF);
        out.U16(id);
    } else {
        out.Utf16z(AnsiToUtf16(name));
    }
}

void PutEntry(ByteWriter& out, bool typeIsId, WORD typeId, const std::string& typeName, bool nameIsId, WORD nameId,
              const std::string& nameName, WORD language, std::span<const BYTE> data) {
    const std::size_t start = out.Size();
    out.U32(static_cast<DWORD>(data.size()));
    out.U32(0); // header size, patched below
    PutId(out, typeIsId, typeId, typeName);
    PutId(out, nameIsId, nameId, nameName);
    out.Align(4);
    out.U32(0); // data version
    out.U16(typeIsId && typeId == 0 ? 0 : kMoveablePureDiscardable);
    out.U16(language);
    out.U32(0); // version
    out.U32(0); // characteristics
    // Ids and texts differ in length, so the header size is known only here, before the data goes
    // out: 32 bytes with two ids, 36 when the type is the text "DIB".
    out.PatchU32(start + 4, static_cast<DWORD>(out.Size() - start));
    out.Bytes(data);
    // This padding is counted in neither size field; it puts the next entry on a 4-byte boundary.
    out.Align(4);
}

} // namespace

void ResWriter::Add(LPCSTR type, LPCSTR name, std::span<const BYTE> data, WORD language) {
    const ResId t = ResId::From(type);
    const ResId n = ResId::From(name);
    // The initialisers follow the order of Item's members, so the two must change together. The
    // data is copied.
    items_.push_back({t.isId, t.id, t.name, n.isId, n.id, n.name, language, {data.begin(), data.end()}});
}

void ResWriter::AddString(UINT id, const std::string& text) { strings_.emplace_back(id & 0xFFFF, text); }

std::vector<BYTE> ResWriter::Bytes() const {
    ByteWriter out;
    PutEntry(out, true, 0, {}, true, 0, {}, 0, {});
    for (const auto& item : items_)
        PutEntry(out, item.typeIsId, item.typeId, item.typeName, item.nameIsId, item.nameId, item.nameName,
                 item.language, item.data);

    // Later strings of the same id win, as with RegisterString.
    std::map<UINT, std::map<UINT, std::u16string>> blocks;
    // Block numbers start at 1 and each covers 16 ids: id 100 goes to block 7, slot 4.
    for (const auto& [id, text] : strings_)
        blocks[id / 16 + 1][id % 16] = AnsiToUtf16(text);
    for (const auto& [block, slots] : blocks) {
        ByteWriter data;
        // Unused slots are written with length 0, because a slot is found by stepping over the
        // ones before it. Texts are cut at 0xFFFF units, the most a length word can hold.
        for (UINT slot = 0; slot < 16; ++slot) {
            const auto it = slots.find(slot);
            const std::u16string text = it == slots.end() ? std::u16string() : it->second.substr(0, 0xFFFF);
            data.U16(static_cast<WORD>(text.size()));
            for (char16_t c : text)
                data.U16(static_cast<WORD>(c));
        }
        PutEntry(out, true, 6, {}, true, static_cast<WORD>(block), {}, kDefaultResourceLanguage, data.Data());
    }
    return std::move(out.Data());
}

bool ResWriter::WriteFile(const std::string& path, std::string* error) const {
    const auto bytes = Bytes();
    return WriteFileAtomically(path, std::span<const BYTE>(bytes), error);
}

} // namespace platform
