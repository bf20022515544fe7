/*
 * Decodes menu, dialog, accelerator, icon group and cursor resources into plain structures. Each
 * Load function fetches the bytes through Lookup and hands them to the matching Parse function,
 * which can also be called directly on bytes. The parsers read fields strictly in order, so a
 * field read at the wrong width would misplace all that follow. They test reader.Failed() after a
 * group of reads rather than after each one, and report through Fail, which gives an empty
 * optional and an optional message.
 */
#include "platform/kernel/ResTemplates.h"

#include "platform/kernel.h"
#include "platform/kernel/ByteReader.h"

namespace platform {

namespace {

constexpr WORD kMenuPopup = 0x10;
constexpr WORD kMenuEnd = 0x80;
constexpr int kMaxMenuDepth = 16; // deeper nesting can only come from a damaged template
constexpr DWORD kDsSetFont = 0x40;
constexpr WORD kExtendedDialogSignature = 0xFFFF;

// T is named by the caller because the arguments do not reveal it; a null error just drops the
// message.
template <typename T> std::optional<T> Fail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return std::nullopt;
}

std::string ReadText(ByteReader& reader) { return Utf16ToAnsi(reader.Utf16z()); }

// A "string or ordinal" field: 0x0000 absent, 0xFFFF followed by an ordinal, else text.
TemplateName ReadName(ByteReader& reader) {
    TemplateName name;
    const WORD first = reader.U16();
    if (first == 0x0000)
        return name;
    name.present = true;
    if (first == 0xFFFF) {
        name.isOrdinal = true;
        name.ordinal = reader.U16();
        return name;
    }
    // The first character was consumed by the tests above, so it is put back in front of the rest.
    std::u16string text(1, static_cast<char16_t>(first));
    text += reader.Utf16z();
    name.text = Utf16ToAnsi(text);
    return name;
}

std::string PredefinedClassName(WORD atom) {
    switch (atom) {
    // clang-format off
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    // Other ordinals keep their number as text: 0x86 becomes "#134".
    default: return std::string("#").append(std::to_string(atom));
        // clang-format on
    }
}

// Reads one level of siblings until an item carries kMenuEnd, and calls itself for a popup, whose
// children follow it directly in the data. The top level is depth 0, so depth 16 is still read and
// depth 17 is refused. On false, items may hold part of a level; ParseMenuTemplate then discards
// the whole menu.
bool ReadMenuLevel(ByteReader& reader, std::vector<MenuTemplateItem>& items, int depth) {
    if (depth > kMaxMenuDepth)
        return false;
    for (;;) {
        MenuTemplateItem item;
        const WORD flags = reader.U16();
        // Popups have no id word; reading one would swallow the first character of the text.
        if (!(flags & kMenuPopup))
            item.id = reader.U16();
        item.text = ReadText(reader);
        item.flags = static_cast<WORD>(flags & ~kMenuEnd);
        if (reader.Failed())
            return false;
        if ((flags & kMenuPopup) && !ReadMenuLevel(reader, item.children, depth + 1))
            return false;
        items.push_back(std::move(item));
        // Tests the raw flags, because item.flags has lost the end bit. It closes this level only;
        // the parent goes on with its next item.
        if (flags & kMenuEnd)
            return true;
    }
}

} // namespace

std::optional<MenuTemplate> ParseMenuTemplate(std::span<const BYTE> bytes, std::string* error) {
    ByteReader reader(bytes);
    const WORD version = reader.U16();
    const WORD headerSize = reader.U16();
    if (reader.Failed())
        return Fail<MenuTemplate>(error, "menu template is cut short");
    if (version != 0)
        return Fail<MenuTemplate>(error, "extended menu templates are not supported");
    reader.Skip(headerSize);
    MenuTemplate menu;
    // Nothing after the header means a menu with no items. ReadMenuLevel would fail here, as it
    // needs at least one.
    if (reader.AtEnd() && !reader.Failed())
        return menu;
    if (!ReadMenuLevel(reader, menu.items, 0))
        return Fail<MenuTemplate>(error, "menu template is damaged");
    return menu;
}

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const BYTE> bytes, std::string* error) {
    ByteReader reader(bytes);
    DialogTemplate dlg;
    WORD count = 0;
    {
        // A second reader peeks at the second word, so the main reader still stands at offset 0
        // for either layout.
        ByteReader probe(bytes);
        probe.U16();
        dlg.extended = probe.U16() == kExtendedDialogSignature && !probe.Failed();
    }
    if (dlg.extended) {
        reader.Skip(4); // version 1, signature
        dlg.helpId = reader.U32();
        dlg.exStyle = reader.U32();
        dlg.style = reader.U32();
    } else {
        dlg.style = reader.U32();
        dlg.exStyle = reader.U32();
    }
    count = reader.U16();
    dlg.x = reader.S16();
    dlg.y = reader.S16();
    dlg.cx = reader.S16();
    dlg.cy = reader.S16();
    dlg.menu = ReadName(reader);
    dlg.windowClass = ReadName(reader);
    dlg.caption = ReadText(reader);
    // The font fields exist only with this style bit; reading them without it would eat into the
    // first item.
    if (dlg.style & kDsSetFont) {
        dlg.pointSize = reader.U16();
        if (dlg.extended) {
            dlg.weight = reader.U16();
            dlg.italic = reader.U8();
            dlg.charset = reader.U8();
        }
        dlg.faceName = ReadText(reader);
    }
    // Checked before the loop so that a count from a truncated header is not used.
    if (reader.Failed())
        return Fail<DialogTemplate>(error, "dialog template header is cut short");

    for (WORD i = 0; i < count; ++i) {
        DialogTemplateItem item;
        // Items start on 4-byte boundaries, while the texts and creation data before them can end
        // elsewhere.
        reader.Align(4);
        if (dlg.extended) {
            item.helpId = reader.U32();
            item.exStyle = reader.U32();
            item.style = reader.U32();
        } else {
            item.style = reader.U32();
            item.exStyle = reader.U32();
        }
        item.x = reader.S16();
        item.y = reader.S16();
        item.cx = reader.S16();
        item.cy = reader.S16();
        // The id takes 4 bytes in the extended layout and 2 in the standard one.
        item.id = dlg.extended ? reader.U32() : reader.U16();
        const TemplateName cls = ReadName(reader);
        item.className = cls.isOrdinal ? PredefinedClassName(cls.ordinal) : cls.text;
        item.text = ReadName(reader);
        const WORD extra = reader.U16();
        const auto data = reader.Bytes(extra);
        // Copied, so the item does not depend on the resource bytes staying alive.
        item.creationData.assign(data.begin(), data.end());
        if (reader.Failed())
            return Fail<DialogTemplate>(error, "dialog template item is cut short");
        dlg.items.push_back(std::move(item));
    }
    return dlg;
}

// Reads 8-byte entries until one carries kLastEntry. An empty resource, or one without that flag,
// runs out of bytes and fails. A last entry with flags 0x91 is stored as 0x11.
std::optional<std::vector<AcceleratorEntry>> ParseAcceleratorTable(std::span<const BYTE> bytes, std::string* error) {
    constexpr BYTE kLastEntry = 0x80;
    ByteReader reader(bytes);
    std::vector<AcceleratorEntry> table;
    for (;;) {
        AcceleratorEntry entry;
        const WORD flags = reader.U16();
        entry.key = reader.U16();
        entry.command = reader.U16();
        reader.U16(); // padding
        if (reader.Failed())
            return Fail<std::vector<AcceleratorEntry>>(error, "accelerator table has no last entry");
        entry.flags = static_cast<BYTE>(flags & ~kLastEntry);
        table.push_back(entry);
        if (flags & kLastEntry)
            return table;
    }
}

std::optional<IconGroup> ParseIconGroup(std::span<const BYTE> bytes, std::string* error) {
    constexpr WORD kIconType = 1;
    constexpr WORD kCursorType = 2;
    ByteReader reader(bytes);
    reader.U16(); // reserved
    const WORD type = reader.U16();
    const WORD count = reader.U16();
    if (reader.Failed() || (type != kIconType && type != kCursorType))
        return Fail<IconGroup>(error, "icon group header is damaged");
    IconGroup group;
    group.cursor = type == kCursorType;
    for (WORD i = 0; i < count; ++i) {
        IconGroupEntry e;
        // Both branches take 4 bytes, so planes begins at the same place in each 14-byte entry. A
        // cursor stored as 32 by 64 gets height 32.
        if (group.cursor) {
            e.width = reader.U16();
            e.height = static_cast<WORD>(reader.U16() / 2);
        } else {
            e.width = reader.U8();
            e.height = reader.U8();
            e.colorCount = reader.U8();
            reader.U8(); // reserved
        }
        e.planes = reader.U16();
        e.bitCount = reader.U16();
        e.bytes = reader.U32();
        e.id = reader.U16();
        if (reader.Failed())
            return Fail<IconGroup>(error, "icon group is cut short");
        group.entries.push_back(e);
    }
    return group;
}

// The input needs at least 44 bytes: 4 for the hot spot and 40 after it. The returned dib is a
// view into bytes, not a copy, so the caller must keep them alive while the image is in use.
std::optional<CursorImage> ParseCursorImage(std::span<const BYTE> bytes, std::string* error) {
    ByteReader reader(bytes);
    CursorImage image;
    image.hotX = reader.U16();
    image.hotY = reader.U16();
    if (reader.Failed() || reader.Remaining() < 40)
        return Fail<CursorImage>(error, "cursor image is cut short");
    image.dib = bytes.subspan(4);
    return image;
}

namespace {

// An empty resource counts as missing. The Load functions below then skip the parser, so this
// message is the one the caller gets.
std::span<const BYTE> Lookup(LPCSTR type, LPCSTR name, std::string* error) {
    const auto bytes = ResourceBytes(type, name);
    if (bytes.empty() && error)
        *error = "resource not found";
    return bytes;
}

} // namespace

std::optional<MenuTemplate> LoadMenuTemplate(LPCSTR name, std::string* error) {
    const auto bytes = Lookup(RT_MENU, name, error);
    return bytes.empty() ? std::nullopt : ParseMenuTemplate(bytes, error);
}

std::optional<DialogTemplate> LoadDialogTemplate(LPCSTR name, std::string* error) {
    const auto bytes = Lookup(RT_DIALOG, name, error);
    return bytes.empty() ? std::nullopt : ParseDialogTemplate(bytes, error);
}

std::optional<std::vector<AcceleratorEntry>> LoadAcceleratorTable(LPCSTR name, std::string* error) {
    const auto bytes = Lookup(RT_ACCELERATOR, name, error);
    return bytes.empty() ? std::nullopt : ParseAcceleratorTable(bytes, error);
}

std::optional<IconGroup> LoadIconGroup(LPCSTR name, bool cursor, std::string* error) {
    const auto bytes = Lookup(cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, name, error);
    return bytes.empty() ? std::nullopt : ParseIconGroup(bytes, error);
}

} // namespace platform
