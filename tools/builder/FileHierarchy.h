// The table that maps resource-URL segments to the chunk files and folders on disk.
#pragma once

#include "tools/builder/Bytes.h"

namespace builder {

inline constexpr std::uint16_t kFileHierarchyId = 16053;
inline constexpr std::size_t kFileHierarchyEntrySize = 66;

// The built-in pin lists under "mappins", in the order of the table.
inline constexpr const char* kPinListNames[] = {"cities",   "mountain", "oceandep", "rivers",   "lakes",
                                                "volcanoe", "us_state", "plates",   "extinct",  "habitlos",
                                                "nuclear",  "oilpol",   "overfish", "populati", "toxic"};

// Entries {i16 child count; char[32] segment; char[32] name on disk}: "buttons" as
// BUTTONS.CHK, the folder "mappins" as MAPPINS with one .PIN file per pin list, then
// the end entry (count -1, both names filled with '!').
Bytes BuildFileHierarchy();

}  // namespace builder
