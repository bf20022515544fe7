// The places of a kind that may be visible in the current view, found by bisection in
// the kind's by-latitude and by-longitude lists and ordered by quantity, so that the
// labeller can take the largest first without looking at every place.
#pragma once

#include "globe/geometry/GlobeRecord.h"
#include "globe/places/PlaceIdList.h"
#include "globe/records/PlaceRecord.h"
#include "platform/types.h"

#include <vector>

enum class SortedField { Latitude = 1, Longitude = 2 };

// Bisection over positions lo..hi of a sorted id list: the position of an exact match,
// else lo (returnLow) or hi where the search closed in.
int FindInSortedPlaceList(const std::vector<PlaceRecord>& records, const PlaceIdList& sorted, int lo, int hi,
                          BinaryAngle value, int returnLow, SortedField field);

// The visible band of the kind sorted ascending by quantity; empty when the band holds
// fewer than two places.
std::vector<placeID> VisiblePlaceCandidates(HINSTANCE instance, GlobeRecord* globe, PlaceType kind);
