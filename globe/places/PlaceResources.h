// The place tables of each kind, located once and read in place. Each family has its
// own failure texts; an unsupported kind is a fatal report and gives an empty table.
#pragma once

#include "globe/records/PlaceRecord.h"
#include "platform/types.h"

#include <cstdint>
#include <span>
#include <vector>

enum class PlaceFamily { Names, Records, ListBox, Quantity, Latitude, Longitude, Click };

// The resource id of a kind's table of that family; 0 after a report for a kind that
// has none.
int PlaceResourceId(PlaceFamily family, PlaceType kind);
// The locked bytes of a kind's table; empty when it cannot be had (after a report).
std::span<const std::uint8_t> LockPlaceTable(HINSTANCE instance, PlaceFamily family, PlaceType kind);
// A numbered data resource (the groups, the small territories, the name-index table),
// with the family's texts "<step> <what> failed".
std::span<const std::uint8_t> LockPlaceResource(HINSTANCE instance, int id, const char* what, bool continuable);

// The decoded records of a kind's record table (cached for the program's life).
const std::vector<PlaceRecord>& PlaceRecordsOfKind(HINSTANCE instance, PlaceType kind);
// Offsets of the NUL-terminated names of a kind's name table: only names that end
// inside the resource are counted.
const std::vector<std::uint32_t>& PlaceNameOffsets(HINSTANCE instance, PlaceType kind);

// Forgets every located table and frees the name tables.
void ForgetPlaceTables();
// Counts the times the tables were forgotten: what was worked out from them before is stale.
std::uint32_t PlaceTablesGeneration();
