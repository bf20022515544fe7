// The facts no packaged open data set has (mountains, ocean depths, rivers, seas and
// lakes) are kept as tab-separated tables in facts/; volcanoes come from the volcano
// list of the globe package's examples.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "tools/builder/PlaceKinds.h"

namespace builder {

// Reads "name<TAB>latitude<TAB>longitude<TAB>quantity" lines ('#' starts a comment
// line) into places with the given extra word, sorted by name. A malformed line or a
// name with no Mac Roman form throws with the file and line.
std::vector<NamedPlace> ReadFactTable(const std::filesystem::path& file, std::uint16_t extra);

inline constexpr int kVolcanoCount = 59;

// The volcanoes: the famous ones first, then the highest of the rest, `count` in all,
// sorted by name. Submarine vents (no height above the sea) are left out.
std::vector<NamedPlace> ChooseVolcanoes(const nlohmann::json& volcanoes, int count);

}  // namespace builder
