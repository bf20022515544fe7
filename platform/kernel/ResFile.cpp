/*
 * Turns the bytes of a .res image into ResEntry records and defines how resource ids compare.
 * ParseResFile walks the entries front to back, checking both sizes first and then reading type
 * and name through ReadResId from a reader limited to the header. Results collect in a local list
 * that replaces the caller's only after the whole image has parsed. ResId::From reads ids given by
 * callers, and Key() brings both kinds to one text form for comparison.
 */
#include "platform/kernel/ResFile.h"

#include "platform/kernel.h"
#include "platform/kernel/ByteReader.h"

#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

// Data version, memory flags, language, version and characteristics after the names.
constexpr std::size_t kHeaderTailSize = 16;
constexpr std::size_t kMinimumHeaderSize = 8 + 4 + 4 + kHeaderTailSize;

// An id is the word 0xFFFF followed by its value; otherwise the word already read is the first
// character of a text. An initial 0 gives an empty name, not an id.
bool ReadResId(ByteReader& reader, ResId& out) {
    const WORD first = reader.U16();
    if (first == 0xFFFF) {
        out.isId = true;
        out.id = reader.U16();
        return !reader.Failed();
    }
    std::u16string text;
    for (WORD c = first; c != 0 && !reader.Failed(); c = reader.U16())
        text.push_back(static_cast<char16_t>(c));
    if (reader.Failed())
        return false;
    out.isId = false;
    out.name = Utf16ToAnsi(text);
    return true;
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Digits come out lowest first, so each goes to the front: 420 yields 4, a, 1 and ends as 0x1a4.
// The do loop makes 0 print as 0x0.
std::string Hex(std::size_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), digits[v % 16]);
        v /= 16;
    } while (v);
    return "0x" + s;
}

} // namespace

ResId ResId::From(LPCSTR text) {
    ResId r;
    // Must come before any access to text[0], since here the pointer value is itself the id and
    // points at no text.
    if (IS_INTRESOURCE(text)) {
        r.id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(text));
        return r;
    }
    if (text[0] == '#' && text[1] != '\0') {
        char* end = nullptr;
        const unsigned long v = std::strtoul(text + 1, &end, 10);
        // "#70000" and "#12x" fail this test and stay names.
        if (*end == '\0' && v <= 0xFFFF) {
            r.id = static_cast<WORD>(v);
            return r;
        }
    }
    r.isId = false;
    r.name = text;
    return r;
}

bool ResId::operator==(const ResId& other) const { return Key() == other.Key(); }

std::string ResId::Key() const { return isId ? std::string("#").append(std::to_string(id)) : Upper(name); }

bool ParseResFile(std::span<const BYTE> bytes, std::vector<ResEntry>& entries, std::string& error) {
    std::vector<ResEntry> parsed;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t left = bytes.size() - pos;
        ByteReader head(bytes.subspan(pos));
        const DWORD dataSize = head.U32();
        const DWORD headerSize = head.U32();
        if (head.Failed()) {
            error = "entry at " + Hex(pos) + " is cut short";
            return false;
        }
        // Testing headerSize against left first keeps left - headerSize from wrapping below zero.
        if (headerSize < kMinimumHeaderSize || headerSize > left ||
            static_cast<std::uint64_t>(dataSize) > left - headerSize) {
            error = "entry at " + Hex(pos) + " runs past the end of the file";
            return false;
        }
        ByteReader header(bytes.subspan(pos, headerSize));
        header.Skip(8);
        ResEntry entry;
        if (!ReadResId(header, entry.type) || !ReadResId(header, entry.name)) {
            error = "entry at " + Hex(pos) + " has a damaged type or name";
            return false;
        }
        header.Align(4);
        header.U32(); // data version
        entry.memoryFlags = header.U16();
        entry.language = header.U16();
        header.U32(); // version
        header.U32(); // characteristics
        if (header.Failed()) {
            error = "entry at " + Hex(pos) + " has a header too small for its names";
            return false;
        }
        const auto data = bytes.subspan(pos + headerSize, dataSize);
        entry.data.assign(data.begin(), data.end());
        // The first entry of a file is an empty marker with type 0.
        if (!(entry.type.isId && entry.type.id == 0))
            parsed.push_back(std::move(entry));
        pos += headerSize + dataSize;
        // Rounds up to a multiple of 4: 45 becomes 48, 48 stays. Missing padding after the last
        // entry simply ends the loop.
        pos += (4 - pos % 4) % 4;
    }
    entries = std::move(parsed);
    return true;
}

} // namespace platform
