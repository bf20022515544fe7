// Reads every generated place table back, field by field, and checks what the program's
// lookups rely on: counts, terminators, sort orders, fixed ids and group depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/builder/Angles.h"
#include "tools/builder/Cities.h"
#include "tools/builder/CountryFamily.h"
#include "tools/builder/MacRoman.h"
#include "tools/builder/PlaceKinds.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

struct Record {
  std::int32_t lat, lon;
  std::uint32_t quantity;
  std::uint16_t category, nameIndex, extra;
};

class PlaceTables : public testing::Test {
 protected:
  void SetUp() override {
    data_ = GeneratedData();
    if (!data_) GTEST_SKIP() << "sample-data sources not installed";
  }
  const Bytes& rc(std::uint16_t id) const {
    const Bytes* b = data_->resources.findRcdata(id);
    if (!b) throw std::runtime_error("missing RCDATA " + std::to_string(id));
    return *b;
  }
  std::vector<std::uint16_t> words(std::uint16_t id) const {
    const Bytes& b = rc(id);
    EXPECT_EQ(b.size() % 2, 0u) << id;
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) out.push_back(GetU16LE(&b[i]));
    return out;
  }
  // A 0-terminated list: the ids before the 0, which must be the last word.
  std::vector<std::uint16_t> list(std::uint16_t id) const {
    auto w = words(id);
    EXPECT_FALSE(w.empty());
    EXPECT_EQ(w.back(), 0) << "list " << id << " not terminated";
    EXPECT_EQ(std::count(w.begin(), w.end(), 0), 1) << "list " << id;
    w.pop_back();
    return w;
  }
  std::vector<Record> records(std::uint16_t id, std::size_t count) const {
    const Bytes& b = rc(id);
    EXPECT_GE(b.size(), count * kPlaceRecordSize);
    std::vector<Record> out;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* p = &b[i * kPlaceRecordSize];
      out.push_back({static_cast<std::int32_t>(GetU32LE(p)), static_cast<std::int32_t>(GetU32LE(p + 4)),
                     GetU32LE(p + 8), GetU16LE(p + 12), GetU16LE(p + 14), GetU16LE(p + 16)});
    }
    return out;
  }
  // Walks exactly `count` NUL-terminated names, as the name-offset table is built; the
  // walk must end on the resource's last byte.
  std::vector<std::string> names(std::uint16_t id, std::size_t count) const {
    const Bytes& b = rc(id);
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
      auto end = std::find(b.begin() + static_cast<std::ptrdiff_t>(at), b.end(), 0);
      if (end == b.end()) {
        ADD_FAILURE() << "names " << id << " end after " << i << " of " << count;
        break;
      }
      out.emplace_back(b.begin() + static_cast<std::ptrdiff_t>(at), end);
      at = static_cast<std::size_t>(end - b.begin()) + 1;
    }
    EXPECT_EQ(at, b.size()) << "names " << id << " has more than " << count << " names";
    return out;
  }
  std::vector<int> expand(int group, bool keepComposites) const {
    static const std::set<int> composites = {320, 321, 322, 323, 324, 325, 342, 344};
    std::vector<int> out;
    for (int m : list(static_cast<std::uint16_t>(group))) {
      if (m < kFirstGroupId || (keepComposites && composites.count(m))) {
        out.push_back(m);
      } else {
        auto inner = expand(m, keepComposites);
        out.insert(out.end(), inner.begin(), inner.end());
      }
    }
    return out;
  }
  int depth(int group) const {
    int d = 1;
    for (int m : list(static_cast<std::uint16_t>(group))) {
      if (m >= kFirstGroupId) d = std::max(d, 1 + depth(m));
    }
    return d;
  }
  const DataSet* data_ = nullptr;
};

struct KindCase {
  const char* what;
  PlaceKindIds ids;
  std::size_t exactCount;  // 0: the count follows the fact table
};

const KindCase kKinds[] = {{"cities", kCityKind, 3409},     {"mountains", kMountainKind, 0},
                           {"ocean depths", kOceanDepthKind, 27}, {"rivers", kRiverKind, 0},
                           {"seas and lakes", kSeaLakeKind, 0},   {"volcanoes", kVolcanoKind, 59}};

TEST_F(PlaceTables, EveryPlainKindIsConsistentAcrossItsSixTables) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.what);
    std::size_t n = rc(k.ids.records).size() / kPlaceRecordSize;
    ASSERT_EQ(rc(k.ids.records).size(), n * kPlaceRecordSize);
    if (k.exactCount) {
      EXPECT_EQ(n, k.exactCount);
    }
    auto recs = records(k.ids.records, n);
    auto nm = names(k.ids.names, n);
    ASSERT_EQ(nm.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(recs[i].nameIndex, i + 1);
      EXPECT_EQ(recs[i].category, k.ids.category);
      if (k.ids.category != kCityKind.category) {
        EXPECT_EQ(recs[i].extra, k.ids.extra);
      }
      if (k.ids.category == kCityKind.category) {
        EXPECT_LE(recs[i].extra, 2);
      }
      EXPECT_FALSE(nm[i].empty());
      if (i > 0) {
        EXPECT_LT(NameSortKey(nm[i - 1]), NameSortKey(nm[i])) << "ids not in name order at " << i + 1;
      }
    }
    auto box = list(k.ids.listBox);
    ASSERT_EQ(box.size(), n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(box[i], i + 1);
    struct Sorted {
      std::uint16_t id;
      std::int64_t (*key)(const Record&);
    } sortedLists[] = {{k.ids.byQuantity, [](const Record& r) { return std::int64_t{r.quantity}; }},
                       {k.ids.byLatitude, [](const Record& r) { return std::int64_t{r.lat}; }},
                       {k.ids.byLongitude, [](const Record& r) { return std::int64_t{r.lon}; }}};
    for (const Sorted& s : sortedLists) {
      auto ids = words(s.id);
      ASSERT_EQ(ids.size(), n) << "list " << s.id << " must hold exactly the count, no terminator";
      std::set<std::uint16_t> seen(ids.begin(), ids.end());
      EXPECT_EQ(seen.size(), n);
      EXPECT_EQ(*seen.begin(), 1);
      EXPECT_EQ(*seen.rbegin(), n);
      for (std::size_t i = 1; i < n; ++i) {
        EXPECT_LE(s.key(recs[ids[i - 1] - 1]), s.key(recs[ids[i] - 1])) << "list " << s.id << " at " << i;
      }
    }
  }
}

TEST_F(PlaceTables, PiconCitiesAndTheHomeCitySitOnTheirFixedIds) {
  auto nm = names(kCityKind.names, 3409);
  auto recs = records(kCityKind.records, 3409);
  for (const CityAnchor& a : FixedCityIds()) {
    EXPECT_EQ(nm[a.id - 1], a.name) << a.id;
  }
  // London's record is at London.
  EXPECT_NEAR(AngleToDegrees(recs[1722 - 1].lat), 51.5, 0.3);
  EXPECT_NEAR(AngleToDegrees(recs[1722 - 1].lon), -0.1, 0.3);
  EXPECT_GT(recs[3056 - 1].quantity, 1000000u);  // Tokyo
}

TEST_F(PlaceTables, CountryFamilyRecordsNamesAndIndexTable) {
  const Bytes& raw = rc(kFamilyRecordsId);
  ASSERT_EQ(raw.size(), kFamilyRecordCount * kPlaceRecordSize + 4);
  EXPECT_EQ(GetU32LE(&raw[kFamilyRecordCount * kPlaceRecordSize]), 0x80000000u);
  auto recs = records(kFamilyRecordsId, kFamilyRecordCount);
  auto nm = names(kFamilyNamesId, kFamilyNameCount);
  auto nameIndex = words(kNameIndexTableId);
  ASSERT_EQ(nameIndex.size(), static_cast<std::size_t>(kFamilyRecordCount));
  for (int id = 1; id <= kFamilyRecordCount; ++id) {
    const Record& r = recs[id - 1];
    SCOPED_TRACE(id);
    EXPECT_EQ(r.category, id);
    EXPECT_EQ(r.quantity, 0u);
    ASSERT_GE(r.nameIndex, 1);
    ASSERT_LE(r.nameIndex, kFamilyNameCount);
    EXPECT_EQ(nameIndex[id - 1], r.nameIndex);
    ASSERT_GE(r.extra, 1);
    ASSERT_LE(r.extra, kFamilyRecordCount);
    // The parent chain ends at a place that is its own parent.
    int top = id;
    for (int step = 0; step < 4 && recs[top - 1].extra != top; ++step) top = recs[top - 1].extra;
    EXPECT_EQ(recs[top - 1].extra, top);
  }
  EXPECT_EQ(nm[recs[kSmallIslandId - 1].nameIndex - 1], "Small Island");
  EXPECT_EQ(nm[recs[320 - 1].nameIndex - 1], "United States");
  EXPECT_EQ(nm[recs[321 - 1].nameIndex - 1], "United Kingdom");
  EXPECT_EQ(nm[recs[kWorldId - 1].nameIndex - 1], "The World");
  EXPECT_EQ(recs[329 - 1].nameIndex, recs[80 - 1].nameIndex);  // the alias shares its region's name
  for (int id = 309; id <= 319; ++id) {
    EXPECT_EQ(nm[recs[id - 1].nameIndex - 1], "") << id;
    EXPECT_EQ(recs[id - 1].lat, 0);
    EXPECT_EQ(recs[id - 1].lon, 0);
  }
}

TEST_F(PlaceTables, ClickTableIsTheIdentityButForTheCompositeParts) {
  auto click = words(kClickTableId);
  ASSERT_EQ(click.size(), 255u);
  std::map<int, int> expected = {{54, 322}, {80, 329}, {103, 322}, {128, 342}, {144, 344}, {201, 327}, {244, 342}};
  for (int v = 1; v <= 255; ++v) {
    int want = expected.count(v) ? expected[v] : v;
    EXPECT_EQ(click[v - 1], want) << "click value " << v;
  }
}

TEST_F(PlaceTables, EverySmallTerritoryIsFoundAtItsOwnPosition) {
  const Bytes& raw = rc(kTerritoryBoxesId);
  const std::size_t boxes = kLastTerritoryId - kFirstTerritoryId + 1;
  ASSERT_EQ(raw.size(), boxes * 16 + 4);
  EXPECT_EQ(GetU32LE(&raw[boxes * 16]), 0x80000000u);
  auto recs = records(kFamilyRecordsId, kFamilyRecordCount);
  auto word = [&](std::size_t box, int k) { return static_cast<std::int32_t>(GetU32LE(&raw[box * 16 + k * 4])); };
  for (std::size_t j = 0; j < boxes; ++j) {
    EXPECT_LT(word(j, 0), word(j, 1)) << "box " << j;
    EXPECT_LT(word(j, 2), word(j, 3)) << "box " << j << " wraps";
  }
  // The first box strictly containing the point answers, as the program looks it up.
  auto territoryAt = [&](std::int32_t lat, std::int32_t lon) {
    for (std::size_t j = 0; j < boxes; ++j) {
      if (word(j, 0) < lat && lat < word(j, 1) && word(j, 2) < lon && lon < word(j, 3)) {
        return static_cast<int>(kFirstTerritoryId + j);
      }
    }
    return 0;
  };
  for (int id = kFirstTerritoryId; id <= kLastTerritoryId; ++id) {
    EXPECT_EQ(territoryAt(recs[id - 1].lat, recs[id - 1].lon), id) << "territory " << id;
  }
}

TEST_F(PlaceTables, GroupsExpandWithinTheirLimits) {
  for (int g = kFirstGroupId; g <= kFamilyRecordCount; ++g) {
    SCOPED_TRACE(g);
    EXPECT_LE(depth(g), kMaxGroupDepth);
    auto full = expand(g, false);
    EXPECT_FALSE(full.empty());
    EXPECT_LE(full.size(), static_cast<std::size_t>(kMaxGroupExpansion));
    for (int id : full) {
      EXPECT_GE(id, 1);
      EXPECT_LT(id, kFirstGroupId);
    }
  }
  EXPECT_EQ(expand(321, false), (std::vector<int>{92, 93, 95, 96}));
  EXPECT_EQ(expand(320, false).size(), 51u);
  auto nato = expand(347, true);
  for (int composite : {320, 321, 322}) EXPECT_NE(std::find(nato.begin(), nato.end(), composite), nato.end());
  auto natoFull = expand(347, false);
  EXPECT_NE(std::find(natoFull.begin(), natoFull.end(), 92), natoFull.end());
  EXPECT_EQ(std::find(natoFull.begin(), natoFull.end(), 320), natoFull.end());
}

TEST_F(PlaceTables, TheWorldReachesEveryRegionAndTerritory) {
  auto recs = records(kFamilyRecordsId, kFamilyRecordCount);
  auto nm = names(kFamilyNamesId, kFamilyNameCount);
  auto world = expand(kWorldId, false);
  std::set<int> reached(world.begin(), world.end());
  for (int id = 1; id <= kLastTerritoryId; ++id) {
    bool empty = nm[recs[id - 1].nameIndex - 1].empty();
    if (empty || id == kSmallIslandId || id == kOpenSeaId) continue;
    EXPECT_TRUE(reached.count(id)) << "place " << id << " is in no continent";
  }
}

TEST_F(PlaceTables, ListBoxListsOfTheCountryFamily) {
  auto recs = records(kFamilyRecordsId, kFamilyRecordCount);
  auto nm = names(kFamilyNamesId, kFamilyNameCount);
  auto nameOf = [&](int id) { return nm[recs[id - 1].nameIndex - 1]; };
  auto continents = list(kContinentListId);
  EXPECT_EQ(continents, (std::vector<std::uint16_t>{331, 387, 332, 333, 334, 335, 336}));
  for (std::uint16_t listId : {kCountryListId, kGroupListId}) {
    auto ids = list(listId);
    EXPECT_FALSE(ids.empty());
    std::set<std::uint16_t> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size()) << listId;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      ASSERT_GE(ids[i], 1);
      ASSERT_LE(ids[i], kFamilyRecordCount);
      EXPECT_FALSE(nameOf(ids[i]).empty());
      if (i > 0) {
        EXPECT_LT(NameSortKey(nameOf(ids[i - 1])), NameSortKey(nameOf(ids[i]))) << listId;
      }
    }
  }
  auto countries = list(kCountryListId);
  for (int composite : {320, 321, 322, 342, 344}) {
    EXPECT_NE(std::find(countries.begin(), countries.end(), composite), countries.end()) << composite;
  }
  for (int part : {54, 92, 128, 144}) {
    EXPECT_EQ(std::find(countries.begin(), countries.end(), part), countries.end()) << part;
  }
}

}  // namespace
}  // namespace builder
