/*
 * Supplies place lists from two kinds of source: hand-kept tab-separated tables, and a JSON list
 * of volcanoes that is filtered, ranked and cut to a fixed count. Both convert names to Mac Roman
 * and return the places sorted by name. They treat bad input differently: a bad table line stops
 * the build, while an unusable volcano is skipped.
 */
#include "tools/builder/FactTables.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tools/builder/MacRoman.h"

namespace builder {

std::vector<NamedPlace> ReadFactTable(const std::filesystem::path& file, std::uint16_t extra) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("missing fact table " + file.string());
  std::vector<NamedPlace> places;
  std::string line;
  // number also counts blank and comment lines, so an error message gives the line's real position
  // in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, lat, lon, quantity;
    // The first three fields end at a tab and the quantity takes the rest of the line. A line with
    // fewer than four fields fails here.
    bool ok = std::getline(fields, name, '\t') && std::getline(fields, lat, '\t') && std::getline(fields, lon, '\t') &&
              std::getline(fields, quantity);
    // An empty result stands for both failures, a missing field and a name that cannot be
    // converted, so one check covers them.
    auto macName = ok ? Utf8ToMacRoman(name) : std::nullopt;
    if (!macName) throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": bad line");
    // stod and stoul throw when no number starts the field or it is out of range. They stop at the
    // first character that does not fit, so text after the digits is ignored.
    try {
      places.push_back(
          {*macName, std::stod(lat), std::stod(lon), static_cast<std::uint32_t>(std::stoul(quantity)), extra});
    } catch (const std::exception&) {
      throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": bad number");
    }
  }
  SortPlacesByName(places);
  return places;
}

std::vector<NamedPlace> ChooseVolcanoes(const nlohmann::json& volcanoes, int count) {
  // The position in this list is the rank. Names are compared in UTF-8 exactly as the source
  // spells them, before conversion, so a different spelling loses its rank.
  static const std::vector<std::string> kFamous = {"Etna",
                                                   "Vesuvius",
                                                   "Stromboli",
                                                   "Fuji",
                                                   "Kilauea",
                                                   "Mauna Loa",
                                                   "Krakatau",
                                                   "Pinatubo",
                                                   "Tambora",
                                                   "Erebus",
                                                   "Katla",
                                                   "Grímsvötn",
                                                   "Popocatepetl",
                                                   "Paricutin",
                                                   "Cotopaxi",
                                                   "Kilimanjaro",
                                                   "Nyiragongo",
                                                   "Rainier",
                                                   "Shasta",
                                                   "Yellowstone",
                                                   "Mayon",
                                                   "Taal",
                                                   "Merapi",
                                                   "Sakura-jima",
                                                   "Santorini",
                                                   "Pelee",
                                                   "Soufrière Hills",
                                                   "Ruapehu",
                                                   "Kliuchevskoi",
                                                   "Elbrus",
                                                   "Ararat",
                                                   "Damavand",
                                                   "Erta Ale",
                                                   "Ol Doinyo Lengai",
                                                   "Chimborazo",
                                                   "Ojos del Salado",
                                                   "Arenal",
                                                   "Masaya",
                                                   "Fuego",
                                                   "Colima",
                                                   "Tenerife",
                                                   "Fogo",
                                                   "Toba",
                                                   "Rabaul"};
  // rank is 0 for the first famous name; all names outside the list share kFamous.size(), which is
  // 44, and so sort after them.
  struct Candidate {
    NamedPlace place;
    int rank;
  };
  std::vector<Candidate> all;
  std::set<std::string> seen;
  for (const auto& v : volcanoes) {
    std::string utf8 = v.value("name", "");
    auto name = Utf8ToMacRoman(utf8);
    double elevation = v.value("elevation", 0.0);
    // The tests run in this order for a reason: name is checked before it is dereferenced, and the
    // insertion comes last so that a rejected entry does not use up its name. Of several usable
    // entries with one name, the first wins.
    if (!name || name->empty() || elevation <= 0 || !seen.insert(*name).second) continue;
    auto famous = std::find(kFamous.begin(), kFamous.end(), utf8);
    int rank = famous != kFamous.end() ? static_cast<int>(famous - kFamous.begin()) : static_cast<int>(kFamous.size());
    // The elevation loses its fraction here, and the later sort compares these whole numbers.
    all.push_back({{*name, v.value("lat", 0.0), v.value("lon", 0.0), static_cast<std::uint32_t>(elevation), 6}, rank});
  }
  // Famous ranks are unique, so height decides only among the others; equal heights keep their
  // source order. With a count of 59 and all 44 famous names present, 15 places go by height.
  std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
    return a.rank != b.rank ? a.rank < b.rank : a.place.quantity > b.place.quantity;
  });
  // Checked before the loop below, which indexes all up to count - 1.
  if (all.size() < static_cast<std::size_t>(count)) throw std::runtime_error("too few volcanoes in the source");
  std::vector<NamedPlace> chosen;
  for (int i = 0; i < count; ++i) chosen.push_back(all[i].place);
  // The cut needed rank order; the result is put back into name order only afterwards.
  SortPlacesByName(chosen);
  return chosen;
}

}  // namespace builder
