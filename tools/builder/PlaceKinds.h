// The place kinds that are plain lists of named points (cities, mountains, ocean depths,
// rivers, seas and lakes, volcanoes): their resource ids and how their tables are built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/ResourceList.h"

namespace builder {

struct PlaceKindIds {
  std::uint16_t names, records, listBox, byQuantity, byLatitude, byLongitude;
  std::uint16_t category;  // the record's category word
  std::uint16_t extra;     // the record's extra word (cities carry their symbol class instead)
};

inline constexpr PlaceKindIds kCityKind{16025, 16028, 16029, 16030, 16031, 16032, 32, 0};
inline constexpr PlaceKindIds kMountainKind{16033, 16034, 16035, 16036, 16037, 16038, 33, 3};
inline constexpr PlaceKindIds kOceanDepthKind{16047, 16048, 16049, 16050, 16051, 16052, 34, 4};
inline constexpr PlaceKindIds kRiverKind{16019, 16020, 16021, 16022, 16023, 16024, 35, 5};
inline constexpr PlaceKindIds kSeaLakeKind{16041, 16042, 16043, 16044, 16045, 16046, 38, 13};
inline constexpr PlaceKindIds kVolcanoKind{16013, 16014, 16015, 16016, 16017, 16018, 33, 6};

inline constexpr std::size_t kPlaceRecordSize = 18;

// One place of a plain kind. The name is in Mac Roman.
struct NamedPlace {
  std::string name;
  double latitude = 0, longitude = 0;  // degrees
  std::uint32_t quantity = 0;
  std::uint16_t extra = 0;
};

// Sorts places into name order, which is their id order (id = position + 1). Two places
// of one name are a fault of the source tables.
void SortPlacesByName(std::vector<NamedPlace>& places);

// Writes the six resources of a kind for places already in id order: the names, the
// 18-byte records (name index = id), the list-box list 1..n ending in 0, and the three
// lists of all ids sorted ascending by quantity (unsigned), latitude and longitude (signed).
void AddPlaceKind(ResourceList& out, const PlaceKindIds& ids, const std::vector<NamedPlace>& places);

// One 18-byte record.
void PutPlaceRecord(Bytes& out, std::int32_t lat, std::int32_t lon, std::uint32_t quantity, std::uint16_t category,
                    std::uint16_t nameIndex, std::uint16_t extra);

}  // namespace builder
