/*
 * Picks the places of one kind that a view may show by cutting a contiguous run out of a list
 * already sorted by latitude or longitude, then ordering that run by quantity. The visible quad
 * supplies angle limits, Bisect turns them into list positions, and Slice copies the ids between
 * them. With a pole in view one latitude limit is enough; otherwise a latitude and a longitude
 * band are measured and one is taken. The cut is made on one axis only, so the result can still
 * hold places outside the view.
 */
#include "globe/places/PlaceCandidates.h"

#include "globe/geometry/GlobeMovement.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/places/PlaceResources.h"

#include <algorithm>
#include <limits>

namespace {

// Ids count from 1, so id 1 is records[0]; 0 and ids past the end give null.
const PlaceRecord* RecordOf(const std::vector<PlaceRecord>& records, placeID id) {
    return id >= 1 && id <= records.size() ? &records[id - 1u] : nullptr;
}

BinaryAngle FieldOf(const std::vector<PlaceRecord>& records, placeID id, SortedField field) {
    const PlaceRecord* r = RecordOf(records, id);
    if (!r) {
        // An id without a record compares as angle 0, which lets the bisection go on without a
        // special case.
        return 0;
    }
    return field == SortedField::Latitude ? r->latitude : r->longitude;
}

enum class MatchEnd { Low, High };

struct Window {
    int lo;
    int hi;
    bool matched;
};

// Closes lo and hi in on the value; an exact match ends the search at the end the
// caller names.
Window Bisect(const std::vector<PlaceRecord>& records, const PlaceIdList& list, int lo, int hi, BinaryAngle value,
              SortedField field, MatchEnd match) {
    // The list must ascend in the chosen field. mid lies strictly between lo and hi, so the
    // starting ends are not read and hi = n stays inside the list. With angles 10, 20, 30, 40 at
    // positions 1 to 4, the value 25 reads 20 (lo = 2), then 30 (hi = 3), and returns {2, 3,
    // false}; the value 30 returns {3, 4} for Low and {2, 3} for High.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        const BinaryAngle x = FieldOf(records, list[static_cast<std::size_t>(mid)], field);
        if (x == value) {
            (match == MatchEnd::Low ? lo : hi) = mid;
            return {lo, hi, true};
        }
        (x >= value ? hi : lo) = mid;
    }
    return {lo, hi, false};
}

std::vector<placeID> Slice(const PlaceIdList& list, int first, int last) {
    std::vector<placeID> out;
    // Both ends are held to the list, since a position less 1 is -1 when n is 0; a last below
    // first gives an empty vector.
    for (int i = std::max(first, 0); i <= last && static_cast<std::size_t>(i) < list.size(); ++i) {
        out.push_back(list[static_cast<std::size_t>(i)]);
    }
    return out;
}

std::vector<placeID> Whole(const PlaceIdList& list, int n) { return Slice(list, 0, n - 1); }

} // namespace

int FindInSortedPlaceList(const std::vector<PlaceRecord>& records, const PlaceIdList& sorted, int lo, int hi,
                          BinaryAngle value, int returnLow, SortedField field) {
    const Window w = Bisect(records, sorted, lo, hi, value, field, MatchEnd::Low);
    return w.matched || returnLow ? w.lo : w.hi;
}

std::vector<placeID> VisiblePlaceCandidates(HINSTANCE instance, GlobeRecord* globe, PlaceType kind) {
    const std::vector<PlaceRecord>& records = PlaceRecordsOfKind(instance, kind);
    const PlaceIdList byLat = getByLatitudeList(instance, kind);
    const PlaceIdList byLong = getByLongitudeList(instance, kind);
    // Positions never run past what both lists and the records hold.
    const int n = static_cast<int>(std::min({records.size(), byLat.size(), byLong.size()}));

    VisibleQuad q{};
    GetGlobeVisibleQuad(globe, q);
    BinaryAngle latLow = -kQuarterTurn, latHigh = kQuarterTurn;
    BinaryAngle longLow = std::numeric_limits<BinaryAngle>::min(), longHigh = std::numeric_limits<BinaryAngle>::max();
    // When these two corners share a longitude the quad is not used, and the limits keep the full
    // range of both axes.
    if (q.p0.lon != q.p1.lon) {
        latLow = q.p2.lat;
        latHigh = q.p0.lat;
        longLow = q.p3.lon;
        longHigh = q.p1.lon;
    }

    std::vector<placeID> band;
    // Meridians run together at a pole, so longitude is no useful limit while one is in view.
    if (IsLatLongVisible(globe, kQuarterTurn, 0)) {
        const Window w = Bisect(records, byLat, 1, n, latLow, SortedField::Latitude, MatchEnd::High);
        band = q.p0.lat == 0 ? Whole(byLong, n) : Slice(byLat, w.hi - 1, n - 1);
    } else if (IsLatLongVisible(globe, -kQuarterTurn, 0)) {
        const Window w = Bisect(records, byLat, 1, n, latHigh, SortedField::Latitude, MatchEnd::Low);
        band = q.p0.lat == 0 ? Whole(byLong, n) : Slice(byLat, 0, w.lo - 1);
    } else {
        const int r1 = Bisect(records, byLat, 1, n, latLow, SortedField::Latitude, MatchEnd::Low).lo;
        const int r2 = Bisect(records, byLat, r1, n, latHigh, SortedField::Latitude, MatchEnd::High).hi;
        const int r3 = Bisect(records, byLong, 1, n, longLow, SortedField::Longitude, MatchEnd::Low).lo;
        const int r4 = Bisect(records, byLong, r3, n, longHigh, SortedField::Longitude, MatchEnd::High).hi;
        const int latCount = r2 - r1;
        long long longCount = r4 - r3;
        // A band ten times narrower on one axis (a view across the 180th meridian gives a
        // longitude band of about one place) is not trusted: the latitude band is taken.
        if (latCount / 10 > longCount || longCount / 10 > latCount) {
            // With 400 places by latitude and 30 by longitude, 40 > 30 holds, so the longitude
            // count is raised to the maximum and the latitude band wins although it is longer.
            longCount = std::numeric_limits<long long>::max();
        }
        band = longCount > latCount ? Slice(byLat, r1 - 1, r2 - 1) : Slice(byLong, r3 - 1, r4 - 1);
    }
    if (band.size() < 2) {
        return {};
    }
    // Smallest quantity first, places of equal quantity in band order: each place sorts
    // as one number made of its quantity and its position in the band.
    std::vector<std::uint64_t> keys(band.size());
    for (std::size_t i = 0; i < band.size(); ++i) {
        const PlaceRecord* r = RecordOf(records, band[i]);
        // Quantity 5 at position 3 gives 5 * 2^32 + 3. The position makes the keys distinct, so
        // std::sort need not be stable. An id without a record counts as quantity 0.
        keys[i] = static_cast<std::uint64_t>(r ? r->quantity : 0u) << 32 | static_cast<std::uint32_t>(i);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<placeID> sorted(band.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The cast keeps the low 32 bits, which are the position in the band.
        sorted[i] = band[static_cast<std::uint32_t>(keys[i])];
    }
    return sorted;
}
