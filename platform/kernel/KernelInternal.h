// Declarations shared between the kernel's own source files; not part of the interface.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform::detail {

// Handles of loaded resources carry this bit, so GlobalLock and GlobalSize also accept
// them the way old code sometimes uses them.
constexpr std::uintptr_t kResourceHandleTag = 0x40000000;

// The data of a resource handle from LoadResource, or null when it is not one.
BYTE* ResourceHandleData(HGLOBAL handle, DWORD* size);

// Text of string `id` from the loaded string-table resources; false when absent.
bool FindResourceString(UINT id, std::string& text);

// Resolves the Windows path `path` (no drive) below the host folder `host`, matching
// names without regard to case; ".." never climbs above the first `floor` characters.
std::string ResolveBelow(std::string host, std::string_view path, std::size_t floor);

// The host path of a profile file as the private-profile calls name it.
std::string ProfileHostPath(LPCSTR fileName);

// Writes a whole host file through a temporary file beside it and a rename.
// `mode` is the new file's permission bits (0600: the user's own).
bool WriteHostFileAtomically(const std::string& hostPath, std::span<const BYTE> bytes, std::string* error,
                             unsigned mode = 0644);

} // namespace platform::detail
