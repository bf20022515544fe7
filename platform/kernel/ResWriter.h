// Writes resources in the 32-bit .res format, as read by platform::LoadResourceFile.
// The sample-data builder uses it for the data folder's resource file.
#pragma once

#include "platform/types.h"

#include <span>
#include <string>
#include <vector>

namespace platform {

class ResWriter {
public:
    // Types and names are MAKEINTRESOURCE ids or texts ("DIB", "MENU_APPW").
    void Add(LPCSTR type, LPCSTR name, std::span<const BYTE> data, WORD language = 0x0409);
    // Adds string `id` to its string-table block; blocks are written by Bytes().
    void AddString(UINT id, const std::string& text);

    // The whole file: the empty leading entry, then the resources in the order added,
    // then the string-table blocks in id order.
    std::vector<BYTE> Bytes() const;
    // Writes through a temporary file and a rename, so a reader never sees half a file.
    bool WriteFile(const std::string& path, std::string* error = nullptr) const;

private:
    struct Item {
        bool typeIsId;
        WORD typeId;
        std::string typeName;
        bool nameIsId;
        WORD nameId;
        std::string nameName;
        WORD language;
        std::vector<BYTE> data;
    };
    std::vector<Item> items_;
    std::vector<std::pair<UINT, std::string>> strings_;
};

} // namespace platform
