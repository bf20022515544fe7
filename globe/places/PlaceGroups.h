// Place groups (ids 320-387): composite countries, organisations, regions, continents
// and the world, each a resource of member ids that may name other groups. Expansion
// replaces groups by their members, recursively, keeping order and repeats.
#pragma once

#include "globe/records/PlaceRecord.h"
#include "platform/types.h"

#include <cstdint>
#include <span>
#include <vector>

// Id lists end in 0; the expansions below write one (the 0 included) into dst.
using PlaceIdVector = std::vector<std::int16_t>;

// Groups nest at most this deep, and an expansion holds at most this many ids: a
// damaged table that loops or explodes is reported and cut there.
constexpr int kMostGroupNesting = 8;
constexpr std::size_t kMostExpandedIds = 4096;

void ExpandGroupList(HINSTANCE instance, PlaceIdVector& dst, std::span<const std::int16_t> src);
// The same, but the eight composite countries stay whole.
void ExpandGroupListKeepingComposites(HINSTANCE instance, PlaceIdVector& dst, std::span<const std::int16_t> src);
void ExpandGroupResource(HINSTANCE instance, int groupId, PlaceIdVector& dst);
void ExpandGroupKeepingComposites(HINSTANCE instance, int groupId, PlaceIdVector& dst);
// An id below 320 gives [id, 0]; a group its full expansion.
PlaceIdVector& expandPlaceID(HINSTANCE instance, int id, PlaceIdVector& dst);
int isNotCompositeCountry(int id);

int IdListContains(int id, std::span<const std::int16_t> list);
int IdListLength(std::span<const std::int16_t> list);
// The ids of src that the countries list box lists, in order, ending in 0.
void FilterToCountryList(HINSTANCE instance, PlaceIdVector& dst, std::span<const std::int16_t> src);
