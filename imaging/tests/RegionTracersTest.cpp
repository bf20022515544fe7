// Region outlines in small id rasters: the border of one region, the ring around a set,
// the corner rule, and tracing in place.
#include "imaging/RegionTracers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A raster from rows of digits (the ids), with a destination of the same size.
struct Raster {
    int w, h;
    std::vector<std::vector<BYTE>> ids, dst;
    // Pointers into ids and dst, the form the tracers take; those vectors must keep their size,
    // and a copied Raster would still point into the one it came from.
    std::vector<BYTE*> idRows, dstRows;
    std::vector<BYTE> buffer;
    POINT a, b;

    // The width comes from the first row, so all rows need one length. pixelBytes widens only the
    // destination; an id is one byte in either case.
    Raster(std::initializer_list<std::string> rows, int pixelBytes = 1)
        : w(static_cast<int>(rows.begin()->size())), h(static_cast<int>(rows.size())) {
        for (const std::string& r : rows) {
            std::vector<BYTE> line;
            for (char c : r)
                line.push_back(static_cast<BYTE>(c - '0'));
            ids.push_back(line);
            dst.emplace_back(static_cast<std::size_t>(w * pixelBytes), 0);
        }
        for (int y = 0; y < h; ++y) {
            idRows.push_back(ids[static_cast<std::size_t>(y)].data());
            dstRows.push_back(dst[static_cast<std::size_t>(y)].data());
        }
        // The work space starts non-zero, so a tracer that reads it before writing it does not
        // find zeros.
        buffer.assign(static_cast<std::size_t>(w + 1) * 4, 0xCD);
        // An inverted box that holds no pixel: for a 3 x 3 raster a is (3, 3) and b is (-1, -1).
        a = POINT{w, h};
        b = POINT{-1, -1};
    }
    // The painted pixels as rows of '#' and '.'.
    std::vector<std::string> painted(const std::vector<std::vector<BYTE>>& rows, int pixelBytes = 1) const {
        std::vector<std::string> out;
        for (const auto& r : rows) {
            std::string line;
            // Only the first byte of a pixel is looked at. The tests paint with 9, so 9 must not
            // serve as an id in a raster traced in place.
            for (int x = 0; x < w; ++x)
                line += r[static_cast<std::size_t>(x * pixelBytes)] == 9 ? '#' : '.';
            out.push_back(line);
        }
        return out;
    }
};

using Picture = std::vector<std::string>;

TEST(RegionTracers, OneCentrePixelAndTheRingAroundIt) {
    Raster r({"00000", "00000", "00700", "00000", "00000"});
    EXPECT_EQ(TraceRegionBorder(7, 5, 5, r.buffer.data(), r.idRows.data(), r.dstRows.data(), 9, &r.a, &r.b), 7);
    EXPECT_EQ(r.painted(r.dst), (Picture{".....", ".....", "..#..", ".....", "....."}));
    EXPECT_EQ(r.a.x, 2);
    EXPECT_EQ(r.a.y, 2);
    EXPECT_EQ(r.b.x, 2);
    EXPECT_EQ(r.b.y, 2);

    Raster s({"00000", "00000", "00700", "00000", "00000"});
    const BYTE set[] = {7, 0};
    EXPECT_EQ(TraceRegionSetBorder(set, 5, 5, s.buffer.data(), s.idRows.data(), s.dstRows.data(), 9, &s.a, &s.b), 0);
    // The ring lies on the pixels outside the region, corners included, and its box is the ring's
    // own: 1 to 3 around a region at 2.
    EXPECT_EQ(s.painted(s.dst), (Picture{".....", ".###.", ".#.#.", ".###.", "....."}));
    EXPECT_EQ(s.a.x, 1);
    EXPECT_EQ(s.a.y, 1);
    EXPECT_EQ(s.b.x, 3);
    EXPECT_EQ(s.b.y, 3);
}

TEST(RegionTracers, ARegionFillingTheRasterHasNoBorderButTheWholeBox) {
    Raster r({"777", "777", "777"});
    TraceRegionBorder(7, 3, 3, r.buffer.data(), r.idRows.data(), r.dstRows.data(), 9, &r.a, &r.b);
    // No 7 has a neighbour of another id, so nothing is painted, yet the box spans the region and
    // not the painted pixels.
    EXPECT_EQ(r.painted(r.dst), (Picture{"...", "...", "..."}));
    EXPECT_EQ(r.a.x, 0);
    EXPECT_EQ(r.a.y, 0);
    EXPECT_EQ(r.b.x, 2);
    EXPECT_EQ(r.b.y, 2);
    const BYTE set[] = {7, 0};
    // No pixel is left for a ring, and the result is 255 where the ring around one pixel gave 0.
    EXPECT_EQ(TraceRegionSetBorder(set, 3, 3, r.buffer.data(), r.idRows.data(), r.dstRows.data(), 9, &r.a, &r.b), 255);
}

TEST(RegionTracers, EdgesOfTheRasterAreNoBorderByThemselves) {
    Raster r({"0000", "7700", "7700", "0000"});
    TraceRegionBorder(7, 4, 4, r.buffer.data(), r.idRows.data(), r.dstRows.data(), 9, &r.a, &r.b);
    // Column 0 is painted because of the 0s above and below, not the raster's left edge: (0, 1)
    // touches (0, 0), and (0, 2) touches (0, 3).
    EXPECT_EQ(r.painted(r.dst), (Picture{"....", "##..", "##..", "...."}));
    Raster left({"0000", "7000", "7700", "7700", "7700", "0000"});
    // (0, 2) has 7s above, below and to its right; only the 0 at its diagonal neighbour (1, 1)
    // makes it a border pixel.
    TraceRegionBorder(7, 4, 6, left.buffer.data(), left.idRows.data(), left.dstRows.data(), 9, &left.a, &left.b);
    // (0, 3) has only 7s and the raster's edge around it.
    EXPECT_EQ(left.painted(left.dst), (Picture{"....", "#...", "##..", ".#..", "##..", "...."}));
}

TEST(RegionTracers, AnAbsentIdPaintsNothing) {
    Raster r({"000", "010", "000"});
    TraceRegionBorder(5, 3, 3, r.buffer.data(), r.idRows.data(), r.dstRows.data(), 9, &r.a, &r.b);
    // The box comes back inverted, which tells an absent id from a region that merely has no
    // border pixels.
    EXPECT_LT(r.b.x, 0);
    EXPECT_EQ(r.a.x, 3);
}

TEST(RegionTracers, TracingInPlacePaintsTheSamePixels) {
    Raster apart({"0000000", "0077700", "0077700", "0000000"});
    Raster inPlace({"0000000", "0077700", "0077700", "0000000"});
    TraceRegionBorder(7, 7, 4, apart.buffer.data(), apart.idRows.data(), apart.dstRows.data(), 9, &apart.a, &apart.b);
    // Source and destination are the same rows, so a painted 9 replaces an id that may still be
    // needed as a neighbour.
    TraceRegionBorder(7, 7, 4, inPlace.buffer.data(), inPlace.idRows.data(), inPlace.idRows.data(), 9, &inPlace.a,
                      &inPlace.b);
    // The ids were only 0 and 7, so a 9 found in them now was painted by the trace.
    EXPECT_EQ(inPlace.painted(inPlace.ids), apart.painted(apart.dst));

    const BYTE set[] = {7, 0};
    Raster ringApart({"0000000", "0077700", "0000000"});
    Raster ringInPlace({"0000000", "0077700", "0000000"});
    TraceRegionSetBorder(set, 7, 3, ringApart.buffer.data(), ringApart.idRows.data(), ringApart.dstRows.data(), 9,
                         &ringApart.a, &ringApart.b);
    TraceRegionSetBorder(set, 7, 3, ringInPlace.buffer.data(), ringInPlace.idRows.data(), ringInPlace.idRows.data(), 9,
                         &ringInPlace.a, &ringInPlace.b);
    EXPECT_EQ(ringInPlace.painted(ringInPlace.ids), ringApart.painted(ringApart.dst));
}

TEST(RegionTracers, TwentyFourBitDestinationsGetAGrey) {
    Raster r({"00000", "00700", "00000"}, 3);
    TraceRegionBorder24(7, 5, 3, r.buffer.data(), r.idRows.data(), r.dstRows.data(), 9, &r.a, &r.b);
    // Pixel 2 takes bytes 6 to 8 of its row, and all three get the value; byte 9 belongs to pixel
    // 3.
    EXPECT_EQ(r.dst[1][6], 9);
    EXPECT_EQ(r.dst[1][7], 9);
    EXPECT_EQ(r.dst[1][8], 9);
    EXPECT_EQ(r.dst[1][9], 0);
    const BYTE set[] = {7, 0};
    Raster s({"00000", "00700", "00000"}, 3);
    TraceRegionSetBorder24(set, 5, 3, s.buffer.data(), s.idRows.data(), s.dstRows.data(), 9, &s.a, &s.b);
    EXPECT_EQ(s.painted(s.dst, 3), (Picture{".###.", ".#.#.", ".###."}));
}

TEST(RegionTracers, PointVariantsTraceTheRegionUnderThePoint) {
    Raster r({"00000", "00700", "00000"});
    // x = 5 is one past the last column: the result is -1 and the box keeps its starting value, so
    // r can serve the next call.
    EXPECT_EQ(TraceRegionBorderAtPoint(5, 0, 5, 3, r.buffer.data(), r.idRows.data(), r.dstRows.data(), 9, &r.a, &r.b),
              -1);
    EXPECT_EQ(r.a.x, 5);
    EXPECT_EQ(TraceRegionBorderAtPoint(2, 1, 5, 3, r.buffer.data(), r.idRows.data(), r.dstRows.data(), 9, &r.a, &r.b),
              7);
    EXPECT_EQ(r.dst[1][2], 9);
    Raster d({"00000", "00700", "00000"}, 3);
    EXPECT_EQ(TraceRegionBorderAtPoint24(0, 3, 5, 3, d.buffer.data(), d.idRows.data(), d.dstRows.data(), 9, &d.a, &d.b),
              -1);
}

} // namespace
