/*
 * Reads the tab-separated family table into entries and turns them into binary resources: names,
 * place records, click table, boxes and id lists. ReadCountryFamily guarantees that ids run from 1
 * without gaps, and the builder relies on this to find an entry by its id. FamilyBuilder joins the
 * entries with country, world and state data through their codes, resolves the group members, and
 * then writes one resource after another. Bad input ends the build with an exception that names
 * the entry or group wherever it can.
 */
#include "tools/builder/CountryFamily.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "tools/builder/Angles.h"
#include "tools/builder/MacRoman.h"
#include "tools/builder/PlaceKinds.h"
#include "tools/builder/TopoJson.h"
#include "tools/builder/UsStates.h"

namespace builder {
namespace {

FamilyKind ParseKind(const std::string& s) {
  static const std::map<std::string, FamilyKind> kinds = {
      {"region", FamilyKind::Region},     {"territory", FamilyKind::Territory}, {"special", FamilyKind::Special},
      {"reserved", FamilyKind::Reserved}, {"composite", FamilyKind::Composite}, {"alias", FamilyKind::Alias},
      {"group", FamilyKind::Group},       {"continent", FamilyKind::Continent}, {"world", FamilyKind::World}};
  auto it = kinds.find(s);
  if (it == kinds.end()) throw std::runtime_error("unknown country-family kind " + s);
  return it->second;
}

bool IsGroup(FamilyKind k) { return IsGroupKind(k); }

// An empty field between two separators is kept, but one after the last separator is lost, and an
// empty string gives no parts. A table line must therefore write "-" for an empty last field, or
// it counts as six fields and is refused.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

// Records a territory's box a little larger than its shape, so that the strict inside
// test still holds on the shape's own edge pixels.
constexpr double kBoxMargin = 0.05;
// Shapes wider than this (archipelagos across the 180th meridian) get a box around
// their centre instead: a box may not wrap.
constexpr double kWidestBox = 30.0;
// Half the side in degrees: a point at latitude 10 gets a box from 9.5 to 10.5, which the margin
// then widens to 9.45 and 10.55.
constexpr double kCentreBoxHalf = 0.5;

struct Position {
  double lat = 0, lon = 0;
};

// Lives for one build call and carries the lookup maps that its steps share. The maps are filled
// at different times, so a step may read one only after the step that fills it.
class FamilyBuilder {
 public:
  FamilyBuilder(const std::vector<FamilyEntry>& family, const Sources& sources)
      : family_(family),
        countries_(sources.readJson("world-countries/countries.json")),
        world_(sources.readJson("world-atlas/countries-50m.json"), "countries"),
        states_(sources.readJson("us-atlas/states-10m.json"), "states") {
    // Keeps pointers into countries_ instead of copies, so that document must not be changed or
    // replaced once the map is built.
    for (const auto& c : countries_) byCode_[c.value("cca3", "")] = &c;
    // Only regions and territories can be named by code in a member list. A composite or other
    // group must be named by its number, even if it has a code of its own.
    for (const FamilyEntry& e : family_) {
      if ((e.kind == FamilyKind::Region || e.kind == FamilyKind::Territory) && !e.code.empty())
        idOfCode_[e.code] = e.id;
    }
  }

  void build(ResourceList& out) {
    // Must come first: the group checks, the group positions and the member lists all read
    // members_.
    resolveMembers();
    for (const FamilyEntry& e : family_) {
      if (IsGroup(e.kind)) checkGroup(e.id);
    }
    // names() also fills nameIndex_, which records() and nameIndexTable() read with at(), so
    // moving either of them before this line would make them throw.
    out.addRcdata(kFamilyNamesId, names());
    out.addRcdata(kFamilyRecordsId, records());
    out.addRcdata(kNameIndexTableId, nameIndexTable());
    out.addRcdata(kClickTableId, clickTable());
    out.addRcdata(kTerritoryBoxesId, territoryBoxes());
    out.addRcdata(kCountryListId, idList(countryList()));
    out.addRcdata(kContinentListId, idList(sortedByName(FamilyKind::Continent)));
    out.addRcdata(kGroupListId, idList(sortedByName(FamilyKind::Group)));
    for (const FamilyEntry& e : family_) {
      if (IsGroup(e.kind)) out.addRcdata(static_cast<std::uint16_t>(e.id), idList(members_.at(e.id)));
    }
  }

 private:
  // Ids start at 1 and the vector at 0, so id 256 is element 255. An id outside the table throws,
  // including 0, which wraps to a huge index.
  const FamilyEntry& entry(int id) const { return family_.at(static_cast<std::size_t>(id - 1)); }

  void resolveMembers() {
    for (const FamilyEntry& e : family_) {
      if (!IsGroup(e.kind)) continue;
      std::vector<int>& ids = members_[e.id];
      for (const std::string& token : e.members) {
        // Stays 0 when the token is neither a number nor a known code, so the range test below
        // rejects it.
        int id = 0;
        if (!token.empty() && std::isdigit(static_cast<unsigned char>(token[0]))) {
          id = std::stoi(token);
        } else if (auto it = idOfCode_.find(token); it != idOfCode_.end()) {
          id = it->second;
        }
        // The range is tested before entry() is called, so a bad number is reported with its group
        // and token and not as a bare index error.
        if (id < 1 || id > kFamilyRecordCount || entry(id).kind == FamilyKind::Reserved) {
          throw std::runtime_error("group " + std::to_string(e.id) + " has unknown member " + token);
        }
        ids.push_back(id);
      }
      if (ids.empty()) throw std::runtime_error("group " + std::to_string(e.id) + " has no members");
    }
  }

  // Depth-first expansion, as the program does it, with the checks it cannot make itself.
  void expand(int id, int depth, std::vector<int>& path, std::vector<int>& out) const {
    // The path holds only the groups still open above this one. A group reached by two separate
    // branches is therefore no cycle, and its ids are added once for each branch.
    if (std::find(path.begin(), path.end(), id) != path.end()) {
      throw std::runtime_error("group " + std::to_string(id) + " contains itself");
    }
    // The outermost group counts as depth 1, so a chain of four groups passes and a fifth throws.
    if (depth > kMaxGroupDepth) throw std::runtime_error("group nesting deeper than 4 at " + std::to_string(id));
    path.push_back(id);
    for (int m : members_.at(id)) {
      // The id alone decides between place and group: an id of 320 or more is looked up in
      // members_, and at() throws if that entry has no member list.
      if (m < kFirstGroupId) {
        out.push_back(m);
      } else {
        expand(m, depth + 1, path, out);
      }
    }
    path.pop_back();
  }

  void checkGroup(int id) const {
    std::vector<int> path, out;
    expand(id, 1, path, out);
    // Ids that arrive by several branches count each time. Exactly 319 still passes, because the
    // terminating 0 is not part of this limit.
    if (out.size() > kMaxGroupExpansion) {
      throw std::runtime_error("group " + std::to_string(id) + " expands to more than 319 ids");
    }
  }

  // A territory's place is the source's point when a look-up there finds the territory
  // (inside its own box and in no box before it); otherwise the nearest such point of a
  // grid over its box. Two territories on one island have overlapping boxes.
  Position position(const FamilyEntry& e) const {
    if (e.kind != FamilyKind::Territory) return sourcePosition(e);
    auto foundAt = [&](Position p) {
      // Goes through the boxes in id order and lets the first that contains the point decide, so a
      // territory with a lower id wins where boxes overlap. Later ids need no test, as they cannot
      // hide this one.
      for (int id = kFirstTerritoryId; id <= e.id; ++id) {
        GeoBox b = territoryBox(entry(id));
        if (b.south < p.lat && p.lat < b.north && b.west < p.lon && p.lon < b.east) return id == e.id;
      }
      return false;
    };
    Position source = sourcePosition(e);
    if (foundAt(source)) return source;
    GeoBox box = territoryBox(e);
    constexpr int kSteps = 16;
    std::optional<Position> best;
    double bestDistance = 0;
    // Steps 1 to 15 of 16 give 225 points strictly inside the box, so none fails merely for lying
    // on its edge.
    for (int i = 1; i < kSteps; ++i) {
      for (int j = 1; j < kSteps; ++j) {
        Position p{box.south + (box.north - box.south) * i / kSteps, box.west + (box.east - box.west) * j / kSteps};
        // Plain distance in degrees, without narrowing longitude towards the poles; it only ranks
        // the grid points of one box against each other.
        double d = std::hypot(p.lat - source.lat, p.lon - source.lon);
        if (foundAt(p) && (!best || d < bestDistance)) {
          best = p;
          bestDistance = d;
        }
      }
    }
    if (!best) throw std::runtime_error("territory " + std::to_string(e.id) + " is hidden by earlier boxes");
    return *best;
  }

  // The first source that applies wins: the table's own position, the middle of a state's box, the
  // country's listed point, then the mean of a group's members. A group with a code thus takes the
  // country's point, and a code missing from the countries data needs a position in the table.
  // With none of these the place is 0, 0.
  Position sourcePosition(const FamilyEntry& e) const {
    if (e.position) return {e.position->first, e.position->second};
    if (IsStateCode(e.code)) {
      GeoBox box = states_.boxOf(StateFipsCode(e.code));
      if (box.empty()) throw std::runtime_error("no state shape for " + e.code);
      return {box.centreLatitude(), box.centreLongitude()};
    }
    if (!e.code.empty()) {
      auto it = byCode_.find(e.code);
      if (it == byCode_.end()) throw std::runtime_error("no country " + e.code);
      const auto& latlng = it->second->at("latlng");
      return {latlng.at(0).get<double>(), latlng.at(1).get<double>()};
    }
    if (IsGroup(e.kind)) return meanPosition(e.id);
    return {};
  }

  // The centre of a group's members on the sphere.
  Position meanPosition(int id) const {
    std::vector<int> path, ids;
    expand(id, 1, path, ids);
    // Adds unit vectors because averaging longitudes fails at the 180th meridian: members at 179
    // and -179 on the equator give a point near 180, where a plain mean would give 0. The length
    // of the sum does not matter to atan2. An id reached twice weighs twice.
    double x = 0, y = 0, z = 0;
    for (int m : ids) {
      Position p = position(entry(m));
      double la = p.lat * std::numbers::pi / 180, lo = p.lon * std::numbers::pi / 180;
      x += std::cos(la) * std::cos(lo);
      y += std::cos(la) * std::sin(lo);
      z += std::sin(la);
    }
    return {std::atan2(z, std::hypot(x, y)) * 180 / std::numbers::pi, std::atan2(y, x) * 180 / std::numbers::pi};
  }

  // One name per distinct text in id order: the first record with a text owns it and
  // later records with the same text (a composite and its region, the empty records)
  // share it. The table is filled up to its fixed count with the official names of the
  // countries, which no record uses.
  Bytes names() {
    std::map<std::string, int> indexOf;
    std::vector<std::string> texts;
    for (const FamilyEntry& e : family_) {
      // Name numbers start at 1. For a text already present emplace changes nothing and returns
      // the first owner's number.
      auto [it, added] = indexOf.emplace(e.name, static_cast<int>(texts.size()) + 1);
      if (added) texts.push_back(e.name);
      nameIndex_[e.id] = it->second;
    }
    for (const FamilyEntry& e : family_) {
      if (texts.size() >= kFamilyNameCount) break;
      auto it = byCode_.find(e.code);
      if (e.kind != FamilyKind::Region || it == byCode_.end()) continue;
      auto official = Utf8ToMacRoman(it->second->at("name").value("official", ""));
      // The 0 only marks the text as taken, so no filler name is written twice. No record refers
      // to a filler, and nameIndex_ stays as it was.
      if (official && !official->empty() && indexOf.emplace(*official, 0).second) texts.push_back(*official);
    }
    // Catches both directions: too few official names to fill the table, and too many distinct
    // names in the family itself.
    if (texts.size() != kFamilyNameCount) {
      throw std::runtime_error("country family has " + std::to_string(texts.size()) + " names, not 374");
    }
    Bytes out;
    for (const std::string& t : texts) PutCString(out, t);
    return out;
  }

  Bytes records() const {
    Bytes out;
    for (const FamilyEntry& e : family_) {
      Position p = e.kind == FamilyKind::Reserved ? Position{} : position(e);
      auto id = static_cast<std::uint16_t>(e.id);
      PutPlaceRecord(out, DegreesToAngle(p.lat), DegreesToAngle(p.lon), 0, id,
                     static_cast<std::uint16_t>(nameIndex_.at(e.id)), static_cast<std::uint16_t>(e.parent));
    }
    // One closing word follows the last record; the box table ends the same way.
    PutU32LE(out, 0x80000000u);
    return out;
  }

  Bytes nameIndexTable() const {
    Bytes out;
    for (const FamilyEntry& e : family_) PutU16LE(out, static_cast<std::uint16_t>(nameIndex_.at(e.id)));
    return out;
  }

  // Entry v-1 belongs to click value v, as value 0 has no entry. Most values map to themselves,
  // while 54 and 103 both give 322.
  static Bytes clickTable() {
    Bytes out;
    for (int v = 1; v <= 255; ++v) {
      int id = v;
      for (auto [value, place] : CompositeClickValues()) {
        if (value == v) id = place;
      }
      PutU16LE(out, static_cast<std::uint16_t>(id));
    }
    return out;
  }

  GeoBox territoryBox(const FamilyEntry& e) const {
    GeoBox box;
    auto it = byCode_.find(e.code);
    if (it == byCode_.end()) throw std::runtime_error("no country " + e.code);
    if (std::string numeric = it->second->value("ccn3", ""); !numeric.empty()) box = world_.boxOf(numeric);
    if (box.empty() || box.east - box.west > kWidestBox) {
      // Uses the source point and not position(), because position() calls this method for its box
      // test and the two would recurse without end.
      Position p = sourcePosition(e);
      box = {};
      // GeoBox::add takes longitude first, the reverse of the order in Position.
      box.add(p.lon - kCentreBoxHalf, p.lat - kCentreBoxHalf);
      box.add(p.lon + kCentreBoxHalf, p.lat + kCentreBoxHalf);
    }
    // The limits are applied after the margin, so a box near a pole or the 180th meridian is cut
    // off there and does not run past it.
    box.west = std::max(-179.99, box.west - kBoxMargin);
    box.east = std::min(179.99, box.east + kBoxMargin);
    box.south = std::max(-89.99, box.south - kBoxMargin);
    box.north = std::min(89.99, box.north + kBoxMargin);
    return box;
  }

  Bytes territoryBoxes() const {
    Bytes out;
    for (int id = kFirstTerritoryId; id <= kLastTerritoryId; ++id) {
      const FamilyEntry& e = entry(id);
      // The boxes carry no ids, so the box at place n must belong to id 256 + n. An entry of
      // another kind in this range would break that, and so it stops the build.
      if (e.kind != FamilyKind::Territory) throw std::runtime_error("id " + std::to_string(id) + " is not a territory");
      GeoBox box = territoryBox(e);
      PutI32LE(out, DegreesToAngle(box.south));
      PutI32LE(out, DegreesToAngle(box.north));
      PutI32LE(out, DegreesToAngle(box.west));
      PutI32LE(out, DegreesToAngle(box.east));
    }
    PutU32LE(out, 0x80000000u);
    return out;
  }

  // Sorts by the key of each name, not by id. Both callers collect their ids in table order, so
  // names with equal keys stay in id order.
  std::vector<int> sortedById(std::vector<int> ids) const {
    std::stable_sort(ids.begin(), ids.end(),
                     [&](int a, int b) { return NameSortKey(entry(a).name) < NameSortKey(entry(b).name); });
    return ids;
  }

  std::vector<int> sortedByName(FamilyKind kind) const {
    std::vector<int> ids;
    for (const FamilyEntry& e : family_) {
      if (e.kind == kind) ids.push_back(e.id);
    }
    return sortedById(ids);
  }

  // Countries as a reader lists them: the composites and aliases in place of their
  // parts, every other region and territory that is not a state or a part.
  std::vector<int> countryList() const {
    std::vector<int> ids;
    for (const FamilyEntry& e : family_) {
      // A region answered by a composite is a part: 54 and 103 are left out because clicks on them
      // give 322. States and UK parts are recognised by the prefix of their code.
      bool part = e.code.rfind("US-", 0) == 0 || e.code.rfind("UK-", 0) == 0 ||
                  std::any_of(CompositeClickValues().begin(), CompositeClickValues().end(),
                              [&](auto v) { return v.first == e.id; });
      bool country = (e.kind == FamilyKind::Region || e.kind == FamilyKind::Territory) && !part;
      if (country || e.kind == FamilyKind::Composite || e.kind == FamilyKind::Alias) ids.push_back(e.id);
    }
    return sortedById(ids);
  }

  static Bytes idList(const std::vector<int>& ids) {
    Bytes out;
    for (int id : ids) PutU16LE(out, static_cast<std::uint16_t>(id));
    // Ids start at 1, so 0 can end the list. An empty list is just this 0.
    PutU16LE(out, 0);
    return out;
  }

  // A reference to the caller's vector, which must outlive the builder; AddCountryFamily uses the
  // builder within a single statement.
  const std::vector<FamilyEntry>& family_;
  nlohmann::json countries_;
  TopoJson world_, states_;
  std::map<std::string, const nlohmann::json*> byCode_;
  std::map<std::string, int> idOfCode_;
  // Direct members by group id, not expanded: a nested group stays as its own id, here and in the
  // resource written for the group.
  std::map<int, std::vector<int>> members_;
  std::map<int, int> nameIndex_;
};

}  // namespace

bool IsGroupKind(FamilyKind k) {
  return k == FamilyKind::Composite || k == FamilyKind::Alias || k == FamilyKind::Group || k == FamilyKind::Continent ||
         k == FamilyKind::World;
}

const std::vector<std::pair<int, int>>& CompositeClickValues() {
  static const std::vector<std::pair<int, int>> values = {{54, 322},  {80, 329},  {103, 322}, {128, 342},
                                                          {144, 344}, {201, 327}, {244, 342}};
  return values;
}

std::vector<FamilyEntry> ReadCountryFamily(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("missing " + file.string());
  std::vector<FamilyEntry> family;
  std::string line;
  // Counts skipped blank and comment lines too, so the number in an error message is the real line
  // of the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    auto f = Split(line, '\t');
    auto where = file.string() + ":" + std::to_string(number);
    if (f.size() != 7) throw std::runtime_error(where + ": expected 7 fields");
    FamilyEntry e;
    e.id = std::stoi(f[0]);
    // Refuses gaps, repeats and disorder at once, which is what lets an id serve as an index
    // later. With three entries read, only id 4 is accepted.
    if (e.id != static_cast<int>(family.size()) + 1) throw std::runtime_error(where + ": ids out of order");
    e.kind = ParseKind(f[1]);
    auto name = Utf8ToMacRoman(f[2]);
    if (!name) throw std::runtime_error(where + ": name has no Mac Roman form");
    e.name = *name;
    e.code = f[3] == "-" ? "" : f[3];
    e.parent = std::stoi(f[4]);
    if (f[5] != "-") {
      auto ll = Split(f[5], ',');
      if (ll.size() != 2) throw std::runtime_error(where + ": bad position");
      e.position = std::make_pair(std::stod(ll[0]), std::stod(ll[1]));
    }
    if (f[6] != "-") e.members = Split(f[6], ',');
    family.push_back(std::move(e));
  }
  if (family.size() != kFamilyRecordCount) throw std::runtime_error(file.string() + ": not 387 entries");
  return family;
}

void AddCountryFamily(ResourceList& out, const std::vector<FamilyEntry>& family, const Sources& sources) {
  FamilyBuilder(family, sources).build(out);
}

}  // namespace builder
