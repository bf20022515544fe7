// Reads every generated place table back through the program's own readers, from the
// packed data .res file, and checks what the program relies on: counts, terminators,
// sort orders, fixed ids, click values, small territories and group depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "globe/ModuleResources.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/places/PlaceGroups.h"
#include "globe/places/PlaceResources.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "tools/builder/Angles.h"
#include "tools/builder/Cities.h"
#include "tools/builder/CountryFamily.h"
#include "tools/builder/InstallFolder.h"
#include "tools/builder/MacRoman.h"
#include "tools/builder/PlaceKinds.h"
#include "tools/builder/ResourcePack.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

// Writes the generated .res file to a scratch folder, loads it once for the whole suite and then
// asks the place code for its tables by id and kind. The plain kinds number their places from 1 in
// name order, while regions, territories, composites and groups share the one id space of the
// country family. The tests share the loaded resources and a flag that says the load worked, and
// the message box log is emptied before a test and must still be empty after it. The ids listed
// here are composites, which a full expansion must replace by their parts.
constexpr int kCompositeIds[] = {320, 321, 322, 323, 324, 325, 342, 344};

class PlaceTables : public testing::Test {
 protected:
  // The data .res is written to disk and loaded by the platform; the place code then
  // finds every table through the platform's resource table.
  static void SetUpTestSuite() {
    const DataSet* data = GeneratedData();
    // loaded_ stays false here. SetUp looks for the data first, so the tests are skipped and do
    // not fail on the flag.
    if (!data) return;
    auto file = ScratchFolder("placetables") / kDataResourceFile;
    WriteFile(file, data->files.at(kDataResourceFile));
    std::string error;
    loaded_ = platform::LoadResourceFile(file.string(), &error);
    ASSERT_TRUE(loaded_) << error;
    // The loaded bytes are compared with the builder's own before any lookup, so a later failure
    // points to the tables' content or the place code and not to the packing.
    for (const Resource& r : data->resources.all()) {
      ASSERT_TRUE(r.name.isNumber());
      // A type is either a number or a text. The text pointer stays valid during the call because
      // r refers to a resource that the data set holds.
      LPCSTR type = r.type.isNumber() ? MAKEINTRESOURCE(r.type.id) : r.type.text.c_str();
      HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(r.name.id), type);
      ASSERT_NE(found, nullptr) << "resource " << r.name.id;
      auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
      std::vector<std::uint8_t> copy(bytes, bytes + SizeofResource(nullptr, found));
      ASSERT_EQ(copy, r.data) << "resource " << r.name.id << " changed in the .res file";
    }
  }
  void SetUp() override {
    if (!GeneratedData()) GTEST_SKIP() << "sample-data sources not installed";
    ASSERT_TRUE(loaded_);
    platform::ClearMessageBoxLog();
  }
  void TearDown() override { EXPECT_TRUE(platform::MessageBoxLog().empty()) << "a lookup reported a failure"; }

  // Throws when there is no record, which ends the test at the bad id; a reference could not
  // express the missing record.
  static const PlaceRecord& record(int id, PlaceType kind) {
    const PlaceRecord* r = getPlaceRecordFromPlaceID(nullptr, id, kind);
    if (!r) throw std::runtime_error("no record " + std::to_string(id));
    return *r;
  }
  static std::string name(int id, PlaceType kind) {
    const char* n = getPlaceNameFromPlaceID(nullptr, id, kind);
    return n ? n : "<none>";
  }
  // Checks the 0 that ends an expansion and cuts it off, so the tests see member ids alone. With
  // keepComposites a composite such as 321 stays one member; without it, its parts take its place.
  static std::vector<int> expand(int group, bool keepComposites) {
    PlaceIdVector dst;
    if (keepComposites) {
      ExpandGroupKeepingComposites(nullptr, group, dst);
    } else {
      ExpandGroupResource(nullptr, group, dst);
    }
    EXPECT_FALSE(dst.empty());
    EXPECT_EQ(dst.back(), 0);
    return std::vector<int>(dst.begin(), dst.end() - (dst.empty() ? 0 : 1));
  }
  static PlaceIdList group(int id) { return PlaceIdList(LockPlaceResource(nullptr, id, "group", false)); }
  // A group with no group among its direct members has depth 1, and a group that holds such a
  // group has depth 2. The deepest member decides.
  static int depth(int id) {
    int d = 1;
    PlaceIdList members = group(id);
    for (std::size_t i = 0; i < members.lengthBeforeZero(); ++i) {
      if (members[i] >= kFirstGroupId) d = std::max(d, 1 + depth(members[i]));
    }
    return d;
  }
  static bool loaded_;
};
bool PlaceTables::loaded_ = false;

struct KindCase {
  const char* what;
  PlaceType kind;
  PlaceKindIds ids;
  int exactCount;  // 0: the count follows the fact table
};

// Every row gives an exact count, so when the number of records of a kind changes, the number here
// must change with it.
const KindCase kKinds[] = {{"cities", kPlaceCities, kCityKind, 3409},
                           {"mountains", kPlaceMountains, kMountainKind, 175},
                           {"ocean depths", kPlaceOceanDepths, kOceanDepthKind, 27},
                           {"rivers", kPlaceRivers, kRiverKind, 404},
                           {"seas and lakes", kPlaceSeasAndLakes, kSeaLakeKind, 171},
                           {"volcanoes", kPlaceVolcanoes, kVolcanoKind, 59}};

TEST_F(PlaceTables, EveryPlainKindIsConsistentAcrossItsSixTables) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.what);
    const int n = GetPlaceCount(k.kind);
    ASSERT_GT(n, 0);
    if (k.exactCount) {
      EXPECT_EQ(n, k.exactCount);
    }
    EXPECT_EQ(PlaceNameOffsets(nullptr, k.kind).size(), static_cast<std::size_t>(n)) << "one name per record";
    std::string previous;
    for (int id = 1; id <= n; ++id) {
      const PlaceRecord& r = record(id, k.kind);
      // Ids count from 1, and for the plain kinds a record's name has the same number as the
      // record.
      EXPECT_EQ(r.nameIndex, id);
      EXPECT_EQ(r.category, k.ids.category);
      if (k.kind == kPlaceCities) {
        EXPECT_LE(r.extra, 2);
      } else {
        EXPECT_EQ(r.extra, k.ids.extra);
      }
      std::string nm = name(id, k.kind);
      EXPECT_FALSE(nm.empty());
      if (id > 1) {
        // The comparison is strict, so two neighbours with the same sort key fail as well. Because
        // ids follow name order, the list box list checked below is simply 1 to n.
        EXPECT_LT(NameSortKey(previous), NameSortKey(nm)) << "ids not in name order at " << id;
      }
      previous = nm;
    }
    PlaceIdList box = getPlaceLBList(nullptr, k.kind);
    // The list box list carries a closing 0 and so has n + 1 entries, unlike the three sorted
    // lists further down, which have exactly n.
    ASSERT_EQ(box.size(), static_cast<std::size_t>(n) + 1);
    EXPECT_EQ(box[static_cast<std::size_t>(n)], 0);
    for (int i = 0; i < n; ++i) EXPECT_EQ(box[static_cast<std::size_t>(i)], i + 1);

    struct Sorted {
      const char* what;
      PlaceIdList ids;
      // The key is 64 bits wide so that one function type serves quantities and angles alike,
      // without a quantity turning negative.
      std::int64_t (*key)(const PlaceRecord&);
    } sortedLists[] = {
        {"quantity", getQuantList(nullptr, k.kind), [](const PlaceRecord& r) { return std::int64_t{r.quantity}; }},
        {"latitude", getByLatitudeList(nullptr, k.kind), [](const PlaceRecord& r) { return std::int64_t{r.latitude}; }},
        {"longitude", getByLongitudeList(nullptr, k.kind),
         [](const PlaceRecord& r) { return std::int64_t{r.longitude}; }}};
    for (const Sorted& s : sortedLists) {
      SCOPED_TRACE(s.what);
      ASSERT_EQ(s.ids.size(), static_cast<std::size_t>(n)) << "exactly the count, no terminator";
      std::set<int> seen;
      for (std::size_t i = 0; i < s.ids.size(); ++i) seen.insert(s.ids[i]);
      // n entries that are all different, with 1 as the smallest and n as the largest, can only be
      // every id once. For 59 volcanoes no number from 1 to 59 can be left out.
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(n));
      EXPECT_EQ(*seen.begin(), 1);
      EXPECT_EQ(*seen.rbegin(), n);
      for (std::size_t i = 1; i < s.ids.size(); ++i) {
        // Equal keys may stand side by side; their order among themselves is not checked.
        EXPECT_LE(s.key(record(s.ids[i - 1], k.kind)), s.key(record(s.ids[i], k.kind))) << "at " << i;
      }
    }
  }
}

TEST_F(PlaceTables, PiconCitiesAndTheHomeCitySitOnTheirFixedIds) {
  // City ids follow name order, so a city added or dropped early in the alphabet shifts the ids
  // after it. Comparing the names at the fixed ids shows such a shift.
  for (const CityAnchor& a : FixedCityIds()) EXPECT_EQ(name(a.id, kPlaceCities), a.name) << a.id;
  const PlaceRecord& london = record(1722, kPlaceCities);
  EXPECT_NEAR(AngleToDegrees(london.latitude), 51.5, 0.3);
  EXPECT_NEAR(AngleToDegrees(london.longitude), -0.1, 0.3);
  EXPECT_GT(record(3056, kPlaceCities).quantity, 1000000u);  // Tokyo
  // The first id past the last city has no record, and TearDown also requires that this lookup
  // leaves no message box behind.
  EXPECT_EQ(getPlaceRecordFromPlaceID(nullptr, 3410, kPlaceCities), nullptr);
}

TEST_F(PlaceTables, CountryFamilyRecordsNamesAndIndexTable) {
  // The raw bytes are read because the end mark, four bytes after the last record, does not show
  // through the lookups by id.
  const Bytes& raw = *GeneratedData()->resources.findRcdata(kFamilyRecordsId);
  ASSERT_EQ(raw.size(), kFamilyRecordCount * kPlaceRecordSize + 4);
  EXPECT_EQ(GetU32LE(&raw[kFamilyRecordCount * kPlaceRecordSize]), 0x80000000u);
  // For countries GetPlaceCount gives the number of names, not of records, so the loop below runs
  // to kFamilyRecordCount instead.
  EXPECT_EQ(GetPlaceCount(kPlaceCountries), kFamilyNameCount);
  PlaceIdList nameIndex(LockPlaceResource(nullptr, kNameIndexTableId, "PIXEL_TO_NAME", false));
  ASSERT_EQ(nameIndex.size(), static_cast<std::size_t>(kFamilyRecordCount));
  for (int id = 1; id <= kFamilyRecordCount; ++id) {
    SCOPED_TRACE(id);
    const PlaceRecord& r = record(id, kPlaceCountries);
    EXPECT_EQ(r.category, id);
    EXPECT_EQ(r.quantity, 0u);
    ASSERT_NE(GetPlaceName(nullptr, r.nameIndex, kPlaceCountries), nullptr);
    // The table has no entry for an id 0: id 1 is found at position 0, and the entry must agree
    // with the name index in the record itself.
    EXPECT_EQ(nameIndex[static_cast<std::size_t>(id - 1)], r.nameIndex);
    // The parent chain ends at a place that is its own parent.
    int top = id;
    // extra holds the id of the parent here. The climb takes at most four steps, so a chain that
    // is longer or runs in a circle fails the check after the loop.
    for (int step = 0; step < 4 && record(top, kPlaceCountries).extra != top; ++step) {
      top = record(top, kPlaceCountries).extra;
      // The parent must be a valid id before the loop looks it up, or record() would throw without
      // showing the bad value.
      ASSERT_GE(top, 1);
      ASSERT_LE(top, kFamilyRecordCount);
    }
    EXPECT_EQ(record(top, kPlaceCountries).extra, top);
  }
  EXPECT_EQ(name(kSmallIslandId, kPlaceCountries), "Small Island");
  EXPECT_EQ(name(320, kPlaceCountries), "United States");
  EXPECT_EQ(name(321, kPlaceCountries), "United Kingdom");
  EXPECT_EQ(name(kWorldId, kPlaceCountries), "The World");
  // Two records can share one name, so a name alone does not identify a place of this family. In
  // the click test below, 80 answers with 329.
  EXPECT_EQ(getNameIndexFromPlaceID(nullptr, 329, kPlaceCountries),
            getNameIndexFromPlaceID(nullptr, 80, kPlaceCountries));
  // The three kinds of the family share one name table.
  EXPECT_EQ(GetPlaceName(nullptr, 5, kPlaceContinents), GetPlaceName(nullptr, 5, kPlaceCountries));
  // These records are empty but present: their name is "" rather than missing, and their position
  // is 0, 0.
  for (int id = 309; id <= 319; ++id) {
    EXPECT_EQ(name(id, kPlaceCountries), "") << id;
    EXPECT_EQ(record(id, kPlaceCountries).latitude, 0);
    EXPECT_EQ(record(id, kPlaceCountries).longitude, 0);
  }
}

TEST_F(PlaceTables, ClickValuesAnswerWithTheirPlaceAndCompositePartsWithTheComposite) {
  // Maps a part's click value to the composite that answers for it. Several parts may lead to the
  // same one, as 54 and 103 do to 322; values not in the map answer with themselves.
  std::map<int, int> composite = {{54, 322}, {80, 329}, {103, 322}, {128, 342}, {144, 344}, {201, 327}, {244, 342}};
  for (int v = 1; v <= 255; ++v) {
    if (v == kSmallIslandId) continue;  // resolved by position, below
    int want = composite.count(v) ? composite[v] : v;
    EXPECT_EQ(getPlaceIDFromClickValue(nullptr, nullptr, 0, 0, v, kPlaceCountries), want) << "click value " << v;
  }
  // When the kind is not countries, the small island value is returned as it is and no position is
  // needed.
  EXPECT_EQ(getPlaceIDFromClickValue(nullptr, nullptr, 0, 0, kSmallIslandId, kPlaceCities), kSmallIslandId);
  EXPECT_EQ(getPlaceIDFromClickValue(nullptr, nullptr, 0, 0, 0, kPlaceCountries), 0);
}

TEST_F(PlaceTables, EverySmallTerritoryIsFoundAtItsOwnPosition) {
  EXPECT_EQ(CountTPLIBoxes(nullptr), kLastTerritoryId - kFirstTerritoryId + 1);
  for (int id = kFirstTerritoryId; id <= kLastTerritoryId; ++id) {
    const PlaceRecord& r = record(id, kPlaceCountries);
    // The lookup must return this very id, so where the boxes of neighbours overlap, the right
    // territory still has to win at its own position.
    EXPECT_EQ(getTPLIPlaceID(nullptr, &r.latitude, &r.longitude), id) << name(id, kPlaceCountries);
    SmallIslandBox box{};
    getTPLIBox(nullptr, &r.latitude, &r.longitude, &box);
    // Both ranges must run upwards. A box across the date line, say from 179 to -179 degrees,
    // would have its longMin above its longMax and fail the next check.
    EXPECT_LT(box.latMin, box.latMax);
    EXPECT_LT(box.longMin, box.longMax) << "box of " << id << " wraps";
  }
  BinaryAngle lat = DegreesToAngle(0), lon = DegreesToAngle(-30);  // mid-Atlantic
  // A point in no box answers 0, which is not a territory's id.
  EXPECT_EQ(getTPLIPlaceID(nullptr, &lat, &lon), 0);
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
      // A full expansion may not leave a group id among its members; nested groups must be
      // resolved down to places.
      EXPECT_LT(id, kFirstGroupId);
      EXPECT_FALSE(name(id, kPlaceCountries).empty()) << "member " << id << " is an empty record";
    }
  }
  // The order counts here as well as the members, since whole vectors are compared.
  EXPECT_EQ(expand(321, false), (std::vector<int>{92, 93, 95, 96}));
  EXPECT_EQ(expand(320, false).size(), 51u);
  // Group 347 is expanded both ways. The first keeps 320, 321 and 322 as members; the second must
  // hold 92, a part of 321, and none of the composites.
  auto nato = expand(347, true);
  for (int c : {320, 321, 322}) EXPECT_NE(std::find(nato.begin(), nato.end(), c), nato.end()) << c;
  auto natoFull = expand(347, false);
  EXPECT_NE(std::find(natoFull.begin(), natoFull.end(), 92), natoFull.end());
  for (int c : kCompositeIds) EXPECT_EQ(std::find(natoFull.begin(), natoFull.end(), c), natoFull.end());
}

TEST_F(PlaceTables, TheWorldReachesEveryRegionAndTerritory) {
  auto world = expand(kWorldId, false);
  std::set<int> reached(world.begin(), world.end());
  for (int id = 1; id <= kLastTerritoryId; ++id) {
    // Empty records and these two special ids are passed over. Any other region or territory must
    // be reached, so one that was added to the tables but to no continent is reported by name.
    if (name(id, kPlaceCountries).empty() || id == kSmallIslandId || id == kOpenSeaId) continue;
    EXPECT_TRUE(reached.count(id)) << name(id, kPlaceCountries) << " (" << id << ") is in no continent";
  }
}

TEST_F(PlaceTables, ListBoxListsOfTheCountryFamily) {
  PlaceIdList continents = getPlaceLBList(nullptr, kPlaceContinents);
  std::vector<int> got;
  for (std::size_t i = 0; i < continents.size(); ++i) got.push_back(continents[i]);
  // The exact order is required, closing 0 included, and it is not the order of the ids: 387
  // stands second.
  EXPECT_EQ(got, (std::vector<int>{331, 387, 332, 333, 334, 335, 336, 0}));
  for (PlaceType kind : {kPlaceCountries, kPlaceGroups}) {
    SCOPED_TRACE(kind);
    PlaceIdList ids = getPlaceLBList(nullptr, kind);
    std::size_t n = ids.lengthBeforeZero();
    ASSERT_GT(n, 0u);
    // lengthBeforeZero stops at the first 0, so a size of n + 1 means that this 0 is the last
    // entry and no other stands before it.
    EXPECT_EQ(ids.size(), n + 1) << "one terminating 0, at the end";
    std::set<int> unique;
    for (std::size_t i = 0; i < n; ++i) {
      unique.insert(ids[i]);
      EXPECT_FALSE(name(ids[i], kPlaceCountries).empty());
      if (i > 0) {
        // Ids in this family need not rise with the names, so the names themselves are compared
        // along the list.
        EXPECT_LT(NameSortKey(name(ids[i - 1], kPlaceCountries)), NameSortKey(name(ids[i], kPlaceCountries)));
      }
    }
    EXPECT_EQ(unique.size(), n);
  }
  PlaceIdList countries = getPlaceLBList(nullptr, kPlaceCountries);
  std::set<int> listed;
  for (std::size_t i = 0; i < countries.lengthBeforeZero(); ++i) listed.insert(countries[i]);
  // The user picks a composite as one entry: the list must hold the whole, such as 321, and not
  // its parts, such as 92.
  for (int c : {320, 321, 322, 342, 344}) EXPECT_TRUE(listed.count(c)) << c;
  for (int part : {54, 92, 128, 144}) EXPECT_FALSE(listed.count(part)) << part;
}

}  // namespace
}  // namespace builder
