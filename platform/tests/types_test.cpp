/*
 * Checks that the layer's basic types and macros keep the Windows binary layout and bit packing
 * that files and messages rely on.
 */
#include "platform/types.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

TEST(Types, BitmapHeadersHaveTheirFileLayout) {
    // bfSize follows a two-byte field directly; ordinary alignment would move it to offset 4.
    EXPECT_EQ(offsetof(BITMAPFILEHEADER, bfSize), 2u);
    EXPECT_EQ(offsetof(BITMAPFILEHEADER, bfOffBits), 10u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biBitCount), 14u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biClrImportant), 36u);
    EXPECT_EQ(offsetof(BITMAPCOREHEADER, bcBitCount), 10u);
    EXPECT_EQ(offsetof(LOGPALETTE, palPalEntry), 4u);
}

TEST(Types, MouseCoordinatesAreSigned16Bit) {
    // -5 is stored as the word 0xFFFB, and reading it back must extend the sign rather than give
    // 65531.
    const LPARAM lp = MAKELPARAM(static_cast<WORD>(-5), 300);
    EXPECT_EQ(GET_X_LPARAM(lp), -5);
    EXPECT_EQ(GET_Y_LPARAM(lp), 300);
}

TEST(Types, ColourRefIsBlueGreenRed) {
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(GetRValue(0x00563412u), 0x12);
    EXPECT_EQ(PALETTERGB(1, 2, 3), 0x02030201u);
    EXPECT_EQ(PALETTEINDEX(7), 0x01000007u);
}

TEST(Types, HandlesCarrySmallIndicesAndIntResourcesAreRecognised) {
    const HWND w = HandleFromIndex<HWND>(42);
    EXPECT_EQ(HandleIndex(w), 42u);
    EXPECT_TRUE(IS_INTRESOURCE(MAKEINTRESOURCE(16053)));
    EXPECT_FALSE(IS_INTRESOURCE("DIB"));
    EXPECT_EQ(WIDTHBYTES(312 * 8), 312u);
    // 72 bits are 9 bytes, rounded up to a multiple of four: 12.
    EXPECT_EQ(WIDTHBYTES(3 * 24), 12u);
}

} // namespace
