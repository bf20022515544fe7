// Packs the generated resources into the data folder's .res file with the platform's
// own writer, the format the program loads at start.
#pragma once

#include "tools/builder/Bytes.h"
#include "tools/builder/ResourceList.h"

namespace builder {

// The data folder's resource file, beside the settings file.
inline constexpr const char* kDataResourceFile = "terrox97.res";

Bytes PackResources(const ResourceList& resources);

}  // namespace builder
