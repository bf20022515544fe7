// Parsed forms of the binary resource templates: menus, dialogs, accelerator tables and
// string-table blocks. The window and control code builds its objects from these; the
// parsers check every length against the resource's size and fail on damage. Text is
// converted from UTF-16 to Windows-1252.
#pragma once

#include "platform/types.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// ---- Menus (the standard MENU layout: version 0, then items; MENUEX is refused).
struct MenuTemplateItem {
    WORD flags = 0; // MF_ values: MF_POPUP 0x10, MF_GRAYED 0x01, MF_CHECKED 0x08, ... (MF_END removed)
    WORD id = 0;    // command id; 0 for popups and separators
    std::string text;
    std::vector<MenuTemplateItem> children; // the popup's items
    bool IsPopup() const { return (flags & 0x10) != 0; }
    bool IsSeparator() const { return !IsPopup() && id == 0 && text.empty(); }
};
struct MenuTemplate {
    std::vector<MenuTemplateItem> items;
};
std::optional<MenuTemplate> ParseMenuTemplate(std::span<const BYTE> bytes, std::string* error = nullptr);

// ---- Dialogs (DIALOG and DIALOGEX layouts).
// A menu, class or text field of a template: absent, an ordinal, or a name.
struct TemplateName {
    bool present = false;
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::string text;
};
struct DialogTemplateItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpId = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    // Predefined classes (ordinals 0x80-0x85) are given by name too: "Button", "Edit",
    // "Static", "ListBox", "ScrollBar", "ComboBox". A class written by name in the script
    // keeps the script's (or the compiler's) spelling, so match names without case.
    std::string className;
    TemplateName text;
    std::vector<BYTE> creationData;
};
struct DialogTemplate {
    bool extended = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpId = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu;
    TemplateName windowClass;
    std::string caption;
    // Present when the style has DS_SETFONT (0x40).
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::string faceName;
    std::vector<DialogTemplateItem> items;
};
std::optional<DialogTemplate> ParseDialogTemplate(std::span<const BYTE> bytes, std::string* error = nullptr);

// ---- Accelerator tables: 8-byte entries, the last one flagged 0x80.
struct AcceleratorEntry {
    BYTE flags = 0; // FVIRTKEY 0x01, FNOINVERT 0x02, FSHIFT 0x04, FCONTROL 0x08, FALT 0x10
    WORD key = 0;
    WORD command = 0;
};
std::optional<std::vector<AcceleratorEntry>> ParseAcceleratorTable(std::span<const BYTE> bytes,
                                                                   std::string* error = nullptr);

// ---- Icon and cursor groups: the directory that names the images (RT_ICON or
// RT_CURSOR ids) of one icon or cursor in its sizes and depths.
struct IconGroupEntry {
    WORD width = 0;  // pixels (icons give 0 for 256)
    WORD height = 0; // pixels; cursors store twice the height, halved here
    BYTE colorCount = 0;
    WORD planes = 0;
    WORD bitCount = 0;
    DWORD bytes = 0;
    WORD id = 0;
};
struct IconGroup {
    bool cursor = false;
    std::vector<IconGroupEntry> entries;
};
std::optional<IconGroup> ParseIconGroup(std::span<const BYTE> bytes, std::string* error = nullptr);
// An RT_CURSOR image: its hot spot, then a packed DIB (colour and mask, double height).
struct CursorImage {
    WORD hotX = 0;
    WORD hotY = 0;
    std::span<const BYTE> dib;
};
std::optional<CursorImage> ParseCursorImage(std::span<const BYTE> bytes, std::string* error = nullptr);

// ---- String tables: text of `slot` (0-15) of a block; false when empty or damaged.
bool ParseStringBlock(std::span<const BYTE> block, UINT slot, std::string& text);

// ---- Lookups through the resource table (any instance, as FindResource).
std::optional<MenuTemplate> LoadMenuTemplate(LPCSTR name, std::string* error = nullptr);
std::optional<DialogTemplate> LoadDialogTemplate(LPCSTR name, std::string* error = nullptr);
std::optional<std::vector<AcceleratorEntry>> LoadAcceleratorTable(LPCSTR name, std::string* error = nullptr);
// RT_GROUP_ICON, or RT_GROUP_CURSOR when `cursor`.
std::optional<IconGroup> LoadIconGroup(LPCSTR name, bool cursor, std::string* error = nullptr);

} // namespace platform
