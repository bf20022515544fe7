// The country family: click regions 1-255, small territories 256-308, the empty ids
// 309-319 and the groups 320-387, all in one name table and one record table, with the
// click table, the small-territory boxes, the list-box lists and the group member lists.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/builder/ResourceList.h"
#include "tools/builder/Sources.h"

namespace builder {

inline constexpr int kFamilyRecordCount = 387;
inline constexpr int kFamilyNameCount = 374;
inline constexpr int kFirstTerritoryId = 256;
inline constexpr int kLastTerritoryId = 308;
inline constexpr int kFirstGroupId = 320;
inline constexpr int kSmallIslandId = 100;
inline constexpr int kOpenSeaId = 125;
inline constexpr int kWorldId = 330;
inline constexpr int kMaxGroupExpansion = 319;  // ids, the terminating 0 aside
inline constexpr int kMaxGroupDepth = 4;

// Resource ids of the family.
inline constexpr std::uint16_t kFamilyNamesId = 16005, kFamilyRecordsId = 16006, kCountryListId = 16007,
                               kContinentListId = 16040, kGroupListId = 16039, kClickTableId = 16003,
                               kTerritoryBoxesId = 16002, kNameIndexTableId = 16004;

enum class FamilyKind { Region, Territory, Special, Reserved, Composite, Alias, Group, Continent, World };

struct FamilyEntry {
  int id = 0;
  FamilyKind kind = FamilyKind::Reserved;
  std::string name;  // Mac Roman
  std::string code;  // ISO alpha-3, US-xx or UK-xxx; empty for none
  int parent = 0;
  std::optional<std::pair<double, double>> position;  // (latitude, longitude) given by the table
  std::vector<std::string> members;                   // codes or ids, groups only
};

// Composites, aliases, groups, continents and the world: the kinds with member lists.
bool IsGroupKind(FamilyKind kind);

// Reads facts/countryfamily.tsv: every id 1-387 exactly once, in order.
std::vector<FamilyEntry> ReadCountryFamily(const std::filesystem::path& file);

// The click regions answered by a composite (click value -> place id), besides identity.
const std::vector<std::pair<int, int>>& CompositeClickValues();

// Builds every resource of the family from the table and the sources (positions of
// countries, boxes of territories and states), checking the rules the program relies
// on: group depth and expansion size, no cycles, member ids that exist.
void AddCountryFamily(ResourceList& out, const std::vector<FamilyEntry>& family, const Sources& sources);

}  // namespace builder
