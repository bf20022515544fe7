#include "imaging/RegionTracers.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint16_t kEndOfList = 0xFFFF;

// Membership of the set variants, rebuilt at each set call.
BYTE gMembers[256];

struct OneRegion {
    BYTE id;
    bool inside(BYTE v) const { return v == id; }
    // Only a pixel with the id can be on the border.
    bool mayBeBoundary(BYTE self) const { return self == id; }
    // A border pixel has the id and a neighbour that has not.
    bool boundary(BYTE self, bool anyNeighbourOutside, bool) const { return self == id && anyNeighbourOutside; }
};

struct RegionSet {
    bool inside(BYTE v) const { return gMembers[v] != 0; }
    // Only a pixel outside the set can be on the ring.
    bool mayBeBoundary(BYTE self) const { return !inside(self); }
    // A ring pixel lies outside the set next to a pixel inside it.
    bool boundary(BYTE self, bool, bool anyNeighbourInside) const { return !inside(self) && anyNeighbourInside; }
};

// The boundary pixels of row r as offsets from the row's last column, in increasing
// column order, closed by kEndOfList.
template <typename Region>
void ScanRow(const Region& region, BYTE* const* rows, int width, int height, int r, std::uint16_t* list) {
    const BYTE* above = r > 0 ? rows[r - 1] : nullptr;
    const BYTE* row = rows[r];
    const BYTE* below = r + 1 < height ? rows[r + 1] : nullptr;
    int n = 0;
    for (int c = 0; c < width; ++c) {
        // Most pixels are decided by their own value: the neighbours are looked at only
        // for those that can be on the boundary.
        if (!region.mayBeBoundary(row[c]))
            continue;
        bool outside = false, inside = false;
        auto look = [&](const BYTE* line, int col) {
            if (!line || col < 0 || col >= width)
                return;
            if (region.inside(line[col]))
                inside = true;
            else
                outside = true;
        };
        for (int dc = -1; dc <= 1; ++dc) {
            look(above, c + dc);
            look(below, c + dc);
        }
        look(row, c - 1);
        look(row, c + 1);
        if (region.boundary(row[c], outside, inside))
            list[n++] = static_cast<std::uint16_t>(width - 1 - c);
    }
    list[n] = kEndOfList;
}

template <int PixelBytes>
void PaintRow(const std::uint16_t* list, int width, int r, BYTE** dstRows, BYTE colour, POINT* boxA, POINT* boxB) {
    if (list[0] == kEndOfList)
        return;
    BYTE* row = dstRows[r];
    int smallest = width, largest = -1;
    for (const std::uint16_t* p = list; *p != kEndOfList; ++p) {
        const int c = width - 1 - *p;
        std::memset(row + PixelBytes * c, colour, PixelBytes);
        smallest = std::min(smallest, c);
        largest = std::max(largest, c);
    }
    boxA->y = std::min<LONG>(boxA->y, r);
    boxB->y = std::max<LONG>(boxB->y, r);
    boxA->x = std::min<LONG>(boxA->x, smallest);
    boxB->x = std::max<LONG>(boxB->x, largest);
}

// Scans each row and paints the row below it once the row has been scanned, so that a
// destination equal to the raster changes a row only after its neighbours were examined.
template <int PixelBytes, typename Region>
void Trace(const Region& region, int width, int height, BYTE* buffer, BYTE* const* idRows, BYTE** dstRows, BYTE colour,
           POINT* boxA, POINT* boxB) {
    auto* lists = reinterpret_cast<std::uint16_t*>(buffer);
    std::uint16_t* pending = lists;           // the row scanned last, not yet painted
    std::uint16_t* fresh = lists + width + 1; // the row being scanned
    const bool cornerA = region.inside(idRows[0][0]);
    const bool cornerB = region.inside(idRows[height - 1][width - 1]);
    ScanRow(region, idRows, width, height, height - 1, pending);
    for (int r = height - 2; r >= 0; --r) {
        ScanRow(region, idRows, width, height, r, fresh);
        PaintRow<PixelBytes>(pending, width, r + 1, dstRows, colour, boxA, boxB);
        std::swap(pending, fresh);
    }
    PaintRow<PixelBytes>(pending, width, 0, dstRows, colour, boxA, boxB);
    // A region filling a corner of the raster has no border pixel there; the corner
    // still belongs to its box.
    if (cornerA)
        *boxA = POINT{0, 0};
    if (cornerB)
        *boxB = POINT{width - 1, height - 1};
}

RegionSet MakeSet(const BYTE* idList) {
    std::memset(gMembers, 0, sizeof gMembers);
    for (const BYTE* p = idList; p && *p; ++p)
        gMembers[*p] = 1;
    return RegionSet{};
}

template <int PixelBytes>
int TraceSet(const BYTE* idList, int width, int height, BYTE* buffer, BYTE* const* idRows, BYTE** dstRows, BYTE colour,
             POINT* boxA, POINT* boxB) {
    const RegionSet set = MakeSet(idList);
    const bool lastInSet = set.inside(idRows[height - 1][width - 1]);
    Trace<PixelBytes>(set, width, height, buffer, idRows, dstRows, colour, boxA, boxB);
    return lastInSet ? 255 : 0;
}

} // namespace

int TraceRegionBorder(BYTE id, std::uint16_t width, std::uint16_t height, BYTE* buffer, BYTE* const* idRows,
                      BYTE** dstRows, BYTE colour, POINT* boxA, POINT* boxB) {
    Trace<1>(OneRegion{id}, width, height, buffer, idRows, dstRows, colour, boxA, boxB);
    return id;
}

int TraceRegionBorder24(BYTE id, std::uint16_t width, std::uint16_t height, BYTE* buffer, BYTE* const* idRows,
                        BYTE** dstRows, BYTE colour, POINT* boxA, POINT* boxB) {
    Trace<3>(OneRegion{id}, width, height, buffer, idRows, dstRows, colour, boxA, boxB);
    return id;
}

int TraceRegionSetBorder(const BYTE* idList, std::uint16_t width, std::uint16_t height, BYTE* buffer,
                         BYTE* const* idRows, BYTE** dstRows, BYTE colour, POINT* boxA, POINT* boxB) {
    return TraceSet<1>(idList, width, height, buffer, idRows, dstRows, colour, boxA, boxB);
}

int TraceRegionSetBorder24(const BYTE* idList, std::uint16_t width, std::uint16_t height, BYTE* buffer,
                           BYTE* const* idRows, BYTE** dstRows, BYTE colour, POINT* boxA, POINT* boxB) {
    return TraceSet<3>(idList, width, height, buffer, idRows, dstRows, colour, boxA, boxB);
}

int TraceRegionBorderAtPoint(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height, BYTE* buffer,
                             BYTE* const* idRows, BYTE** dstRows, BYTE colour, POINT* boxA, POINT* boxB) {
    if (x >= width || y >= height)
        return -1;
    return TraceRegionBorder(idRows[y][x], width, height, buffer, idRows, dstRows, colour, boxA, boxB);
}

int TraceRegionBorderAtPoint24(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height,
                               BYTE* buffer, BYTE* const* idRows, BYTE** dstRows, BYTE colour, POINT* boxA,
                               POINT* boxB) {
    if (x >= width || y >= height)
        return -1;
    return TraceRegionBorder24(idRows[y][x], width, height, buffer, idRows, dstRows, colour, boxA, boxB);
}
