/*
 * Checks how the city list is chosen and named, on small inputs written out in the tests. The
 * choice tests build candidates from a name and a population and fix certain names to ids counted
 * from 1. The reading test parses two short JSON lists and looks up the resulting places by name.
 */
#include <gtest/gtest.h>

#include "tools/builder/Cities.h"

namespace builder {
namespace {

// Sets only the two fields the choice tests vary, leaving the rest at their defaults.
CityCandidate City(const std::string& name, std::uint32_t population) {
  CityCandidate c;
  c.place.name = name;
  c.place.quantity = population;
  return c;
}

TEST(ChooseCities, PutsEachAnchorOnItsIdWithTheMostPopulousBetween) {
  std::vector<CityCandidate> candidates = {City("Aa", 5), City("Ab", 50), City("Ac", 7), City("Ba", 1),
                                           City("Ca", 9), City("Cb", 90), City("Da", 3)};
  // "Ba" on id 3 leaves two places before it, won by Ab (50) and Ac (7) over Aa (5). The two after
  // go to Ca (9) and Cb (90), and Da (3) is dropped.
  auto chosen = ChooseCities(candidates, 5, {{"Ba", 3}});
  ASSERT_EQ(chosen.size(), 5u);
  // Two of the three before "Ba" (the most populous, in name order), then two after.
  EXPECT_EQ(chosen[0].name, "Ab");
  EXPECT_EQ(chosen[1].name, "Ac");
  EXPECT_EQ(chosen[2].name, "Ba");
  EXPECT_EQ(chosen[3].name, "Ca");
  EXPECT_EQ(chosen[4].name, "Cb");
}

TEST(ChooseCities, RefusesAGapItCannotFill) {
  std::vector<CityCandidate> candidates = {City("Aa", 5), City("Ba", 1), City("Ca", 9)};
  // Id 3 needs two names before "Ba", but only "Aa" sorts there. The next calls fail because "Zz"
  // is no candidate, and because three cities cannot fill nine ids.
  EXPECT_THROW(ChooseCities(candidates, 3, {{"Ba", 3}}), std::runtime_error);
  EXPECT_THROW(ChooseCities(candidates, 3, {{"Zz", 1}}), std::runtime_error);
  EXPECT_THROW(ChooseCities(candidates, 9, {{"Ba", 2}}), std::runtime_error);
}

TEST(ReadCityCandidates, KeepsTheBareNameForTheMostPopulousOfANameOnly) {
  auto cityMap = nlohmann::json::parse(R"([
    {"city": "London", "city_ascii": "London", "lat": 42.9, "lng": -81.2, "pop": 340900, "country": "Canada", "iso2": "CA"},
    {"city": "London", "city_ascii": "London", "lat": 51.5, "lng": -0.1, "pop": 7994104.5, "country": "United Kingdom", "iso2": "GB"},
    {"city": "Mumbai", "city_ascii": "Mumbai", "lat": 19.0, "lng": 72.8, "pop": 15834918, "country": "India", "iso2": -99},
    {"city": "\u0160abac", "city_ascii": "Sabac", "lat": 44.7, "lng": 19.7, "pop": 50000, "country": "Serbia", "iso2": "RS"}
  ])");
  auto countries = nlohmann::json::parse(R"([{"cca2": "GB", "capital": ["London"]}])");
  auto cities = ReadCityCandidates(cityMap, countries);
  // The map points into cities, which must stay alive and unchanged while it is used.
  std::map<std::string, const NamedPlace*> byName;
  for (const auto& c : cities) byName[c.place.name] = &c.place;
  // Four rows must give four different names, so neither London may overwrite the other. The
  // larger one keeps the bare name although it comes second in the input.
  ASSERT_EQ(byName.size(), 4u);
  ASSERT_TRUE(byName.count("London"));
  EXPECT_NEAR(byName["London"]->latitude, 51.5, 1e-9);
  EXPECT_EQ(byName["London"]->extra, 2);  // a capital
  EXPECT_TRUE(byName.count("London (Canada)"));
  ASSERT_TRUE(byName.count("Bombay"));  // the name the program's city map uses
  EXPECT_EQ(byName["Bombay"]->extra, 1);
  // This row's iso2 is the number -99, not text, and the city must still be read.
  EXPECT_EQ(byName["Bombay"]->quantity, 15834918u);
  EXPECT_TRUE(byName.count("Sabac"));  // no Mac Roman S caron: the plain-letter name
}

}  // namespace
}  // namespace builder
