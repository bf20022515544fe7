// The 32-bit .res format: a sequence of entries, each a header (data size, header size,
// type, name, language and flags) followed by its data, every part aligned to 4 bytes.
// Types and names are either 16-bit ids or UTF-16 texts.
#pragma once

#include "platform/types.h"

#include <span>
#include <string>
#include <vector>

namespace platform {

// A resource type or name: a 16-bit id, or a text matched without regard to case.
struct ResId {
    bool isId = true;
    WORD id = 0;
    std::string name; // Windows-1252, as written

    // Reads an LPCSTR that is either MAKEINTRESOURCE(id), "#123" or a name.
    static ResId From(LPCSTR text);
    bool operator==(const ResId& other) const;
    // The form used as a lookup key: "#123" for ids, the upper-cased name otherwise.
    std::string Key() const;
};

struct ResEntry {
    ResId type;
    ResId name;
    WORD language = 0;
    WORD memoryFlags = 0;
    std::vector<BYTE> data;
};

// Parses a whole .res image. On any damage nothing is returned and `error` says where.
bool ParseResFile(std::span<const BYTE> bytes, std::vector<ResEntry>& entries, std::string& error);

} // namespace platform
