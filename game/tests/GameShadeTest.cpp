/*
 * Checks the shadows that bars cast, first as bare rectangles and then as shading on a copy of a
 * background. The background has a black and a white band, so a pixel's colour tells which rows
 * the copy was taken from. The globals smallScreen and smallScreenOffset steer that choice, and
 * the test sets them back to 0 so that later tests don't inherit them.
 */
#include "game/GameShade.h"

#include "framework/AppInstance.h"
#include "imaging/DibRows.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

using namespace game;
using namespace imgtest;

namespace {

class GameShade : public ImagingFixture {};

// A 64x48 picture of the test palette: rows 0 to 23 (from the top) black, the others white.
HDIB TwoBandPicture() {
    Bytes bits(64 * 48, 255);
    // A width of 64 is a multiple of 4, so rows carry no padding and 64 * 24 bytes are exactly one
    // half.
    std::fill(bits.begin() + 64 * 24, bits.end(), BYTE{0}); // bottom row first
    return NewDib(8, 64, 48, bits);
}

int PixelAt(const BITMAPINFOHEADER* dib, int x, int y) {
    LinePtrs rows = GetLinePtrs(dib);
    const int pixel = GetDIBPixel(dib, rows, x, y);
    FreeLinePtrs(rows);
    return pixel;
}

} // namespace

TEST_F(GameShade, TheShadowOfABarIsTheStripUnderItAndTheBarBothCastDownAndRight) {
    const std::vector<ShadeRecord> records = GetGameShadeStructs({{10, 20}, {0, 0}}, {30, 5}, 8, 3);
    ASSERT_EQ(records.size(), 4u);
    // Two records for each bar, the strip first. The bar at (10, 20), 30 wide and 8 high with a
    // shadow of 3, gives x 13 to 43 for both, y 28 to 31 for the strip and 23 to 31 for the
    // shifted bar.
    const RECT expected[] = {{13, 28, 43, 31}, {13, 23, 43, 31}, {3, 8, 8, 11}, {3, 3, 8, 11}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(EqualRect(&records[i].pixels, &expected[i])) << i;
        EXPECT_TRUE(EqualRect(&records[i].factors, &expected[i])) << i;
    }
    EXPECT_TRUE(GetGameShadeStructs({{1, 1}}, {}, 8, 3).empty()) << "a point without a width casts nothing";
}

TEST_F(GameShade, ACopyOfTheBackgroundCarriesTheShadowsAndFollowsTheSmallScreen) {
    LoadPalette();
    LockedDib picture(TwoBandPicture());
    const struct {
        int small;
        int offset;
        int top; // the copy's first rows: black, or white from lower on the picture
    } screens[] = {{0, 0, 0}, {1, 30, 255}};
    for (const auto& s : screens) {
        smallScreen = s.small;
        smallScreenOffset = s.offset;
        // The offset of 30 moves rows 0 to 16 to rows 30 to 46, inside the white band. In the
        // copy's own coordinates the shadow covers x 7 to 27 and y 5 to 11.
        BITMAPINFOHEADER* copy = GetShadedDibRectBits(RECT{8, 0, 56, 16}, picture.p, {{4, 2}}, {20}, 6, 3);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->biWidth, 48);
        EXPECT_EQ(std::abs(copy->biHeight), 16);
        EXPECT_EQ(PixelAt(copy, 40, 1), s.top) << "outside the shadow";
        // On the black band a pixel differs from 255 with or without shading, so the check would
        // prove nothing there.
        if (s.top == 255) {
            EXPECT_NE(PixelAt(copy, 15, 8), 255) << "white greyed inside the shadow";
        }
        EXPECT_EQ(PixelAt(copy, 5, 3), s.top) << "the bar's own place, left of and above its shadow, is kept";
        FreeDIBCopy(copy);
    }
    smallScreen = 0;
    smallScreenOffset = 0;
    EXPECT_EQ(GetShadedDibRectBits(RECT{70, 0, 90, 10}, picture.p, {}, {}, 6, 3), nullptr) << "off the picture";
    EXPECT_EQ(Reports().size(), 2u) << "the failed copy is reported, then the shading";
}
