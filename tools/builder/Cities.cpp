/*
 * Reads city records from JSON and picks the list whose positions are the city ids.
 * ReadCityCandidates converts, classifies and separates cities of the same name; ChooseCities then
 * fills the gaps between fixed ids with the most populous candidates. The result is in name order
 * and id 1 is its first element. The anchors therefore have to match candidate names exactly and
 * come in the same name order.
 */
#include "tools/builder/Cities.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "tools/builder/MacRoman.h"

namespace builder {
namespace {

// Symbol classes: mini icons 300 (town), 301 (city), 302 (capital).
constexpr std::uint16_t kTownSymbol = 0, kCitySymbol = 1, kCapitalSymbol = 2;
constexpr double kCityPopulation = 1000000;

// The new name is set before the candidates are sorted, so the anchor "Bombay" finds the record
// listed as "Mumbai".
const std::map<std::string, std::string>& HistoricNames() {
  static const std::map<std::string, std::string> names = {{"Mumbai", "Bombay"}};
  return names;
}

std::string ShortCountry(const std::string& country) {
  if (country == "United States of America") return "USA";
  if (country == "United Kingdom") return "UK";
  return country;
}

}  // namespace

const std::vector<CityAnchor>& FixedCityIds() {
  // Listed in name order, as ChooseCities only moves forward through the candidates.
  static const std::vector<CityAnchor> anchors = {{"Bombay", 387},    {"London", 1722},        {"Moscow", 1997},
                                                  {"New York", 2113}, {"San Francisco", 2634}, {"Tokyo", 3056}};
  return anchors;
}

std::vector<CityCandidate> ReadCityCandidates(const nlohmann::json& cityMap, const nlohmann::json& countries) {
  std::set<std::string> capitals;  // "city|country code"
  for (const auto& c : countries) {
    for (const auto& cap : c.value("capital", nlohmann::json::array())) {
      // The country code in the key keeps a city of the same name elsewhere from counting as a
      // capital.
      capitals.insert(cap.get<std::string>() + "|" + c.value("cca2", ""));
    }
  }
  std::vector<CityCandidate> all;
  for (const auto& e : cityMap) {
    std::string utf8 = e.value("city", "");
    if (auto it = HistoricNames().find(utf8); it != HistoricNames().end()) utf8 = it->second;
    auto name = Utf8ToMacRoman(utf8);
    // A name with characters outside MacRoman falls back to its ASCII spelling. If that fails too,
    // or the name is empty or over 30 bytes, the city is dropped.
    if (!name) name = Utf8ToMacRoman(e.value("city_ascii", ""));
    if (!name || name->empty() || name->size() > 30) continue;
    CityCandidate c;
    c.place.name = *name;
    c.place.latitude = e.value("lat", 0.0);
    c.place.longitude = e.value("lng", 0.0);
    double pop = e.value("pop", 0.0);
    // Negative populations become 0 before the conversion to unsigned, where they would turn into
    // huge numbers.
    c.place.quantity = static_cast<std::uint32_t>(std::llround(std::max(0.0, pop)));
    c.country = e.value("country", "");
    // A few entries carry the number -99 for an unknown country code.
    std::string iso2 = e.contains("iso2") && e["iso2"].is_string() ? e["iso2"].get<std::string>() : "";
    // Looks up the name as the record spells it, not the historic one, so renaming a city does not
    // affect its capital status.
    bool capital = capitals.count(e.value("city", "") + "|" + iso2) > 0;
    c.place.extra = capital ? kCapitalSymbol : pop >= kCityPopulation ? kCitySymbol : kTownSymbol;
    all.push_back(std::move(c));
  }
  // The most populous city of a name keeps it; the others get their country after it.
  std::stable_sort(all.begin(), all.end(), [](const CityCandidate& a, const CityCandidate& b) {
    return a.place.name != b.place.name ? a.place.name < b.place.name : a.place.quantity > b.place.quantity;
  });
  std::set<std::string> used;
  std::vector<CityCandidate> out;
  for (std::size_t i = 0; i < all.size(); ++i) {
    CityCandidate c = all[i];
    // The comparison uses the untouched list, so a third city of the same name is also recognised.
    // With two Londons, the larger stays "London" and the other becomes "London (Canada)".
    if (i > 0 && all[i - 1].place.name == c.place.name) {
      auto country = Utf8ToMacRoman(ShortCountry(c.country));
      c.place.name += " (" + country.value_or("?") + ")";
    }
    if (!used.insert(c.place.name).second) continue;  // same name in the same country twice
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<NamedPlace> ChooseCities(const std::vector<CityCandidate>& candidates, int count,
                                     const std::vector<CityAnchor>& anchors) {
  // Holds pointers into candidates, which must stay unchanged during the call.
  std::vector<std::pair<std::string, const CityCandidate*>> sorted;
  for (const CityCandidate& c : candidates) sorted.emplace_back(NameSortKey(c.place.name), &c);
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  auto position = [&](const std::string& name) {
    // Compares the full name, not the sort key, and throws when an anchor has no candidate.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      if (sorted[i].second->place.name == name) return i;
    }
    throw std::runtime_error("no city named " + name);
  };

  std::vector<NamedPlace> chosen;
  std::size_t from = 0;  // first candidate of the current gap
  int nextId = 1;
  auto fillGap = [&](std::size_t to, int needed) {
    // The candidates from `from` up to but not including `to` must supply `needed` cities. The
    // sign is tested first because a negative number would become huge in the cast.
    if (needed < 0 || static_cast<std::size_t>(needed) > to - from) {
      throw std::runtime_error("not enough cities before id " + std::to_string(nextId + needed));
    }
    std::vector<const CityCandidate*> gap;
    for (std::size_t i = from; i < to; ++i) gap.push_back(sorted[i].second);
    std::stable_sort(gap.begin(), gap.end(), [](const CityCandidate* a, const CityCandidate* b) {
      return a->place.quantity > b->place.quantity;
    });
    gap.resize(static_cast<std::size_t>(needed));
    // The first sort chose by population; this one restores name order, so that ids rise with the
    // names.
    std::stable_sort(gap.begin(), gap.end(), [](const CityCandidate* a, const CityCandidate* b) {
      return NameSortKey(a->place.name) < NameSortKey(b->place.name);
    });
    for (const CityCandidate* c : gap) chosen.push_back(c->place);
    nextId += needed;
  };
  for (const CityAnchor& a : anchors) {
    std::size_t at = position(a.name);
    if (at < from) throw std::runtime_error("fixed city ids out of name order at " + a.name);
    // With Bombay at 387 and nextId 1, the gap takes 386 cities and Bombay lands on 387. London at
    // 1722 then needs 1722 - 388 = 1334.
    fillGap(at, a.id - nextId);
    chosen.push_back(sorted[at].second->place);
    ++nextId;
    from = at + 1;
  }
  // Fills up to count: after Tokyo at 3056, a count of 3100 takes 44 more cities, for ids 3057 to
  // 3100. A count below the last anchor's id throws.
  fillGap(sorted.size(), count - nextId + 1);
  return chosen;
}

}  // namespace builder
