/*
 * Checks how mini flags are cut from a larger frame, stored by slot, darkened and brightened. A
 * flag is first made from a frame; after that the dark version is a separate copy that the caller
 * frees, while brightening changes the stored flag itself. The helpers build and read 8-bit
 * pictures by coordinates from the top, whichever way the rows are stored.
 */
#include "game/MiniFlagPictures.h"

#include "imaging/DibCopies.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace game;
using namespace imgtest;

namespace {

// An 8-bit DIB of the test palette whose pixel (x, y from the top) is `pixel(x, y)`.
HDIB Frame(int width, int height, int (*pixel)(int x, int y)) {
    // Rows are padded to a multiple of 4 bytes: a width of 66 takes 68, and 160 stays 160.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    Bytes bits(stride * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x)] =
                static_cast<BYTE>(pixel(x, y));
    return NewDib(8, width, height, bits);
}

int PixelOf(const BITMAPINFOHEADER* lpbi, int x, int y) {
    const int height = std::abs(lpbi->biHeight);
    const std::size_t stride = (static_cast<std::size_t>(lpbi->biWidth) + 3) & ~std::size_t{3};
    // The pixels follow the header and a full table of 256 colours of 4 bytes, so this reader fits
    // 8-bit pictures with a complete palette.
    const auto* bits = reinterpret_cast<const BYTE*>(lpbi) + lpbi->biSize + 256 * 4;
    // A positive height means the bottom row is stored first, so in a picture 80 high y = 0 is row
    // 79.
    const int row = lpbi->biHeight > 0 ? height - 1 - y : y;
    return bits[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x)];
}

// The flag is the top-left part of its frame, its width by 80; the highlight darkens
// every second pixel and the flash brightens them.
TEST(MiniFlagPictures, AFlagIsTheTopLeftOfItsFrameAndLightsByHalves) {
    // The flag area holds 7 and the rest 9, so a copy shifted or taken from the bottom would show
    // a 9 in one of its corners.
    LockedDib frame(Frame(160, 90, [](int x, int y) { return x < 66 && y < 80 ? 7 : 9; }));
    MiniFlagPictures flags;
    ASSERT_TRUE(flags.makeFlagCopy(1, frame.p, 66));
    const BITMAPINFOHEADER* flag = flags.flag(1);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->biWidth, 66);
    EXPECT_EQ(std::abs(flag->biHeight), 80);
    for (const auto& [x, y] : {std::pair{0, 0}, {65, 0}, {0, 79}, {65, 79}})
        EXPECT_EQ(PixelOf(flag, x, y), 7) << x << "," << y;

    BITMAPINFOHEADER* dark = flags.darkCopy(1);
    ASSERT_NE(dark, nullptr);
    int black = 0;
    // Of these 4 by 2 pixels half must be black; the comparison after the count rules out plain
    // vertical stripes.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            black += PixelOf(dark, x, y) == 0;
    EXPECT_EQ(black, 4) << "every second pixel";
    EXPECT_NE(PixelOf(dark, 0, 0), PixelOf(dark, 0, 1)) << "alternating by row";
    FreeDIBCopy(dark);
    EXPECT_EQ(PixelOf(flag, 0, 0), 7) << "the stored flag is untouched by the highlight";
    flags.brighten(1);
    // Fetched anew after brightening; exactly one of two neighbours has turned white.
    EXPECT_EQ((PixelOf(flags.flag(1), 0, 0) == 255) + (PixelOf(flags.flag(1), 1, 0) == 255), 1);
}

TEST(MiniFlagPictures, NoFrameOrAnOversizeFlagIsRefused) {
    MiniFlagPictures flags;
    EXPECT_FALSE(flags.makeFlagCopy(0, nullptr, 120));
    LockedDib wide(Frame(1000, 80, [](int, int) { return 1; }));
    EXPECT_FALSE(flags.makeFlagCopy(0, wide.p, 1000)) << "bigger than any mini flag";
    // The width of 120 is acceptable, so the slot number alone causes this refusal.
    EXPECT_FALSE(flags.makeFlagCopy(3, wide.p, 120)) << "slots 0 to 2 only";
    // Both refusals for slot 0 must leave it empty, and an empty slot has no dark copy either.
    EXPECT_EQ(flags.flag(0), nullptr);
    EXPECT_EQ(flags.darkCopy(0), nullptr);
}

} // namespace
