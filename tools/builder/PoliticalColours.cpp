/*
 * Gives each click value a palette colour, in three steps. It collects which regions use each
 * border arc of the country and state maps, turns arcs used by several regions into neighbour
 * sets, and then colours the regions in ascending id order, each avoiding the colours its
 * neighbours already have. Borders that the maps lack come from a fixed list.
 */
#include "tools/builder/PoliticalColours.h"

#include <algorithm>
#include <map>
#include <set>

#include "tools/builder/TopoJson.h"
#include "tools/builder/UsStates.h"

namespace builder {
namespace {

// Light tones, since the 24-bit globe multiplies them by the relief's grey.
constexpr std::array<Rgb, 6> kRegionColours = {
    {{255, 204, 153}, {204, 255, 153}, {255, 255, 153}, {153, 204, 255}, {255, 153, 204}, {204, 153, 255}}};
constexpr Rgb kSeaColour = {102, 153, 204};
constexpr Rgb kSmallIslandColour = {255, 102, 102};
constexpr Rgb kUnusedColour = {192, 192, 192};

// The parts of the United Kingdom have no shapes on the maps; their borders are known.
const std::vector<std::pair<std::string, std::string>>& KnownBorders() {
  static const std::vector<std::pair<std::string, std::string>> borders = {
      {"UK-ENG", "UK-SCT"}, {"UK-ENG", "UK-WLS"}, {"UK-NIR", "IRL"}};
  return borders;
}

}  // namespace

std::array<Rgb, 256> PoliticalColours(const std::vector<FamilyEntry>& family, const Sources& sources,
                                      const Palette& palette) {
  auto countries = sources.readJson("world-countries/countries.json");
  std::map<std::string, std::string> numericOf;
  // The family knows countries by three-letter code and the world map by number; this table joins
  // the two.
  for (const auto& c : countries) numericOf[c.value("cca3", "")] = c.value("ccn3", "");
  TopoJson world(sources.readJson("world-atlas/countries-50m.json"), "countries");
  TopoJson states(sources.readJson("us-atlas/states-10m.json"), "states");

  // Which click regions draw each arc, per map (0 the country map, 1 the state map).
  std::map<std::pair<int, long>, std::vector<int>> regionsOfArc;
  std::map<std::string, int> idOfCode;
  for (const FamilyEntry& e : family) {
    // Only ids that fit the 256 colours take part; this also keeps the later lookups in choice
    // within its bounds.
    if (e.id > 255 || e.kind != FamilyKind::Region || e.code.empty()) continue;
    idOfCode[e.code] = e.id;
    if (IsStateCode(e.code)) {
      // The map number in the key keeps equal arc numbers of the two maps apart; without it,
      // unrelated regions would become neighbours.
      for (long a : states.arcsOf(StateFipsCode(e.code))) regionsOfArc[{1, a}].push_back(e.id);
    } else if (auto it = numericOf.find(e.code); it != numericOf.end() && !it->second.empty()) {
      for (long a : world.arcsOf(it->second)) regionsOfArc[{0, a}].push_back(e.id);
    }
  }
  std::map<int, std::set<int>> neighbours;
  // Regions listed under the same arc share that stretch of border. Regions that meet only at a
  // point have no common arc and may get the same colour.
  for (const auto& [arc, ids] : regionsOfArc) {
    for (int a : ids) {
      for (int b : ids) {
        if (a != b) neighbours[a].insert(b);
      }
    }
  }
  for (const auto& [a, b] : KnownBorders()) {
    if (idOfCode.count(a) && idOfCode.count(b)) {
      neighbours[idOfCode[a]].insert(idOfCode[b]);
      neighbours[idOfCode[b]].insert(idOfCode[a]);
    }
  }

  auto snap = [&](Rgb c) { return palette[NearestPaletteIndex(palette, c)]; };
  std::array<Rgb, 256> colours{};
  std::array<int, 256> choice{};
  // -1 marks a region without a colour yet, so only neighbours with lower ids limit the choice.
  choice.fill(-1);
  for (int v = 1; v <= 255; ++v) {
    // Entry v - 1 stands for click value v. The family must therefore hold at least 255 entries,
    // or at() throws.
    const FamilyEntry& e = family.at(static_cast<std::size_t>(v - 1));
    if (v == kOpenSeaId) {
      colours[v] = snap(kSeaColour);
    } else if (v == kSmallIslandId) {
      colours[v] = snap(kSmallIslandColour);
    } else if (e.kind != FamilyKind::Region) {
      colours[v] = snap(kUnusedColour);
    } else {
      std::set<int> taken;
      for (int n : neighbours[v]) {
        if (choice[n] >= 0) taken.insert(choice[n]);
      }
      // Starting at v % 6 spreads the colours even among regions without neighbours. Region 9
      // tries 3, 4, 5, 0, 1, 2 in turn; if all six are taken, it keeps 3.
      int pick = v % static_cast<int>(kRegionColours.size());
      for (int k = 0; k < static_cast<int>(kRegionColours.size()); ++k) {
        int c = (v + k) % static_cast<int>(kRegionColours.size());
        if (!taken.count(c)) {
          pick = c;
          break;
        }
      }
      choice[v] = pick;
      colours[v] = snap(kRegionColours[static_cast<std::size_t>(pick)]);
    }
  }
  return colours;
}

}  // namespace builder
