// The colours of the political globe: one per click value, neighbouring regions in
// different colours, each colour an entry of the application palette.
#pragma once

#include <array>
#include <vector>

#include "tools/builder/CountryFamily.h"
#include "tools/builder/Palette.h"
#include "tools/builder/Sources.h"

namespace builder {

// Colour per click value: 0 black, the open sea blue, "Small Island" its own colour,
// unused values grey, and the regions coloured greedily in id order so that regions
// sharing a border on the country and state maps differ.
std::array<Rgb, 256> PoliticalColours(const std::vector<FamilyEntry>& family, const Sources& sources,
                                      const Palette& palette);

}  // namespace builder
