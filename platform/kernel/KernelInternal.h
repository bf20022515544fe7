// Declarations shared between the kernel's own source files; not part of the interface.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <string>

namespace platform::detail {

// Handles of loaded resources carry this bit, so GlobalLock and GlobalSize also accept
// them the way old code sometimes uses them.
constexpr std::uintptr_t kResourceHandleTag = 0x40000000;

// The data of a resource handle from LoadResource, or null when it is not one.
BYTE* ResourceHandleData(HGLOBAL handle, DWORD* size);

// Text of string `id` from the loaded string-table resources; false when absent.
bool FindResourceString(UINT id, std::string& text);

} // namespace platform::detail
