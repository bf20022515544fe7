// The city list: the cities of the time-zone table with their populations, chosen so
// that, in name order, the cities the program knows by number land on their ids.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/builder/PlaceKinds.h"

namespace builder {

inline constexpr int kCityCount = 3409;

// A city that must carry a fixed id (the cities with picture panels and city maps).
struct CityAnchor {
  std::string name;
  int id;
};
const std::vector<CityAnchor>& FixedCityIds();

struct CityCandidate {
  NamedPlace place;  // quantity = population, extra = symbol class
  std::string country;
};

// Reads the time-zone table's cities: Mac Roman names (the plain-letter name when the
// accented one has no Mac Roman form), a few historic names the program uses, a
// " (country)" suffix on every city but the most populous of a shared name.
std::vector<CityCandidate> ReadCityCandidates(const nlohmann::json& cityMap, const nlohmann::json& countries);

// Picks `count` cities in name order so that every anchor sits at its id: between two
// anchors the most populous candidates whose names sort between them. Throws when the
// candidates cannot fill a gap.
std::vector<NamedPlace> ChooseCities(const std::vector<CityCandidate>& candidates, int count,
                                     const std::vector<CityAnchor>& anchors);

}  // namespace builder
