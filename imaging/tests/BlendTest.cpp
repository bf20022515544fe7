// Blending picons through their masks and drawing blended text, on 24-bit and on 8-bit
// screens, with the mask thresholds and the row clipping of the text.
#include "imaging/BLEND.h"
#include "imaging/AppPalette.h"
#include "imaging/DibRows.h"
#include "imaging/ImagingHost.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/gdi/dc_internal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace imgtest;
using ::testing::HasSubstr;

namespace {

// Runs the picon and text blending on small bitmaps and compares single pixels with values worked
// out by hand or taken from the blend tables. The palette is loaded before each test, since the
// blends take its handle and the 8-bit paths look colours up through it. Tests for 8-bit screens
// switch both the emulated screen and the host's depth callback, and set the screen back to 800 x
// 600 at 24 bits when they end. Refused arguments are checked by the return value and by the
// message left in Reports().
class BlendTest : public ImagingFixture {
protected:
    void SetUp() override {
        ImagingFixture::SetUp();
        LoadPalette();
    }
    // A made-up handle: no window is created behind it.
    HWND window = reinterpret_cast<HWND>(1);
};

TEST_F(BlendTest, TwentyFourBitScreensMixAtTheirThresholds) {
    // The values sit on both sides of the two limits: 6 keeps the background, 7 and 248 mix, and
    // 249 takes the picon's pixel whole.
    const Bytes mask = {6, 7, 248, 249};
    HDIB maskDib = NewDib(8, 4, 1, mask);
    // A 24-bit picon of grey 200 and an 8-bit one of palette grey 25 (196).
    HDIB deep = NewDib(24, 4, 1, Bytes(12, 200));
    HDIB eight = NewDib(8, 4, 1, Bytes(4, 25));
    // The mask is used for both picons, so Blend must leave it usable and unfreed.
    for (HDIB picon : {deep, eight}) {
        HBITMAP under = FilledBitmap(4, 1, RGB(100, 100, 100));
        HBITMAP dest = FilledBitmap(10, 5, RGB(0, 0, 0));
        ASSERT_EQ(Blend(picon, maskDib, window, AppPaletteHandle(), dest, under, 3, 2, 0), 1);
        const int p = picon == deep ? 200 : 196;
        // The weights add up to 255 but the sum is divided by 256, so mixes come out slightly
        // dark. For p = 200 the two mixed pixels are 26200 >> 8 = 102 and 50300 >> 8 = 196.
        const int want[4] = {100, (p * 7 + 100 * 248) >> 8, (p * 248 + 100 * 7) >> 8, p};
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetRValue(BitmapPixel(dest, 3 + x, 2)), want[x]) << x;
        // The picon starts at x = 3, so the pixel just left of it must stay black.
        EXPECT_EQ(BitmapPixel(dest, 2, 2), RGB(0, 0, 0));
        DeleteObject(under);
        DeleteObject(dest);
    }
    EXPECT_TRUE(Reports().empty());
    GlobalFree(deep);
    GlobalFree(eight);
    GlobalFree(maskDib);
}

TEST_F(BlendTest, MasksMustBeEightBit) {
    HDIB picon = NewDib(8, 4, 1);
    HDIB mask24 = NewDib(24, 4, 1);
    // A null mask is refused silently, while a mask of the wrong depth is refused with a report.
    // Both happen before the null bitmaps matter.
    EXPECT_EQ(Blend(picon, nullptr, window, AppPaletteHandle(), nullptr, nullptr, 0, 0, 0), 0);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Blend(picon, mask24, window, AppPaletteHandle(), nullptr, nullptr, 0, 0, 0), 0);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("checkMaskDepth found a mask with non-8bit depth."));
    EXPECT_EQ(checkMaskDepth(nullptr), 0);
    GlobalFree(picon);
    GlobalFree(mask24);
}

TEST_F(BlendTest, EightBitScreensMixThroughTheLookupTable) {
    // The screen opens with the desktop at its first DC; then it is made 8-bit.
    ReleaseDC(nullptr, GetDC(nullptr));
    ASSERT_TRUE(platform::gdi::ConfigureScreen(64, 48, 8));
    imaging::Host host = imaging::GetHost();
    // The imaging code asks the host for the screen depth, so the callback has to agree with the
    // screen configured above.
    host.screenBitsPerPixel = [] { return 8; };
    imaging::SetHost(host);
    HDC screen = GetDC(nullptr);
    // The palette is realized before the bitmaps are blended because the checks below compare raw
    // bitmap bytes with indices of the application palette.
    HPALETTE old = SelectPalette(screen, AppPaletteHandle(), FALSE);
    RealizePalette(screen);

    HDIB picon = NewDib(8, 4, 1, Bytes(4, 255)); // white
    // Both limits lie one higher than on 24-bit screens: here 7 still keeps the background and 249
    // still mixes.
    HDIB mask = NewDib(8, 4, 1, {7, 8, 249, 250});
    HBITMAP under = CreateBitmap(4, 1, 1, 8, nullptr);
    const BYTE black[4] = {0, 0, 0, 0};
    SetBitmapBits(under, 4, black);
    HBITMAP dest = CreateBitmap(4, 1, 1, 8, nullptr);
    ASSERT_EQ(Blend(picon, mask, window, AppPaletteHandle(), dest, under, 0, 0, 0), 1);
    BYTE got[4] = {};
    GetBitmapBits(dest, 4, got);
    const BYTE* table = PalTable();
    // White over black gives 255 * 8 >> 8 = 7 and 255 * 249 >> 8 = 248. These greys then go
    // through the lookup table to become palette indices.
    const BYTE want[4] = {0, table[PalTableIndex(7, 7, 7)], table[PalTableIndex(248, 248, 248)], 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(got[x], want[x]) << x;
    // If the mix at 249 mapped to white as well, the test could not tell mixing from plain
    // copying.
    EXPECT_NE(want[2], 255);

    // The old palette goes back in before the DC is released, so the screen DC does not keep the
    // application's palette selected.
    SelectPalette(screen, old, FALSE);
    ReleaseDC(nullptr, screen);
    DeleteObject(under);
    DeleteObject(dest);
    GlobalFree(picon);
    GlobalFree(mask);
    platform::gdi::ConfigureScreen(800, 600, 24);
}

// A 4-bit text mask of 4 x h whose every pixel has coverage `level`.
HDIB TextMask(int h, int level) {
    // The colour table is left black because a text mask's pixel values are read as coverage, not
    // as colours.
    std::vector<RGBQUAD> sixteen(16);
    // Multiplying by 17 puts the level into both halves of a byte: 15 * 17 = 0xFF, two pixels at
    // level 15.
    return NewDib(4, 4, h, Bytes(DibStride(4, 4) * static_cast<std::size_t>(h), static_cast<BYTE>(level * 17)),
                  sixteen);
}

TEST_F(BlendTest, BlendedTextDrawsTheRowsThatExist) {
    LockedDib mask(TextMask(50, 15));
    LockedDib background(NewDib(24, 4, 50)); // black
    HDC screen = GetDC(nullptr);
    // The mask has 50 rows. Asking for 40 from row 26 draws the 24 that are left, a first row of
    // 60 is pulled back to the last row, 49, and a request that fits is drawn as asked.
    struct Case {
        int firstRow, rowCount, from, to;
    } cases[] = {{26, 40, 26, 49}, {60, 5, 49, 49}, {0, 3, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstRow);
        HBITMAP dest = FilledBitmap(4, 60, RGB(1, 2, 3));
        EXPECT_EQ(DrawBlendedText(screen, 0xFFFFFF, mask.p, dest, background.p, AppPaletteHandle(), 0, 0, c.firstRow,
                                  c.rowCount),
                  1);
        for (int y = 0; y < 60; ++y) {
            const bool drawn = y >= c.from && y <= c.to;
            // Level 15 weighs 15/16, not 1, so white over black gives 255 * 15 / 16 = 239. Rows
            // outside the range keep the bitmap's own colour.
            EXPECT_EQ(BitmapPixel(dest, 1, y), drawn ? RGB(239, 239, 239) : RGB(1, 2, 3)) << y;
        }
        DeleteObject(dest);
    }
    // Coverage 0 keeps the background exactly.
    LockedDib clear(TextMask(2, 0));
    HBITMAP dest = FilledBitmap(4, 2, RGB(9, 9, 9));
    DrawBlendedText(screen, 0xFFFFFF, clear.p, dest, background.p, AppPaletteHandle(), 0, 0, 0, 2);
    // The black comes from the background picture. The bitmap's grey 9 is overwritten, so pixels
    // without coverage are written too.
    EXPECT_EQ(BitmapPixel(dest, 0, 0), RGB(0, 0, 0));
    DeleteObject(dest);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(Reports().empty());

    LockedDib eightBit(NewDib(8, 4, 2));
    // The depth is checked before the null DC, bitmap and palette are used.
    EXPECT_EQ(DrawBlendedText(nullptr, 0, eightBit.p, nullptr, background.p, nullptr, 0, 0, 0, 1), 0);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("DrawBlendedText expects alpha with depth 4. Got 8"));
    EXPECT_EQ(DrawBlendedText(nullptr, 0, nullptr, nullptr, background.p, nullptr, 0, 0, 0, 1), 0);
}

TEST_F(BlendTest, BlendedTextOnEightBitScreensGoesThroughTheColourTable) {
    // The screen opens with the desktop at its first DC; then it is made 8-bit.
    ReleaseDC(nullptr, GetDC(nullptr));
    ASSERT_TRUE(platform::gdi::ConfigureScreen(64, 48, 8));
    imaging::Host host = imaging::GetHost();
    host.screenBitsPerPixel = [] { return 8; };
    imaging::SetHost(host);
    LockedDib mask(TextMask(2, 15));
    {
        // The left pixel of each pair at level 15, the right one at 0.
        BYTE* bits = DibBits(mask.p);
        // A row of four 4-bit pixels takes two bytes padded to four, so the second row starts at
        // byte 4. The high half of a byte is the left pixel.
        bits[0] = bits[1] = bits[4] = bits[5] = 0xF0;
    }
    LockedDib background(NewDib(8, 4, 2, Bytes(8, 20)));
    HBITMAP dest = CreateBitmap(4, 2, 1, 8, nullptr);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(DrawBlendedText(screen, 0xFFFFFF, mask.p, dest, background.p, AppPaletteHandle(), 0, 0, 0, 2), 1);
    ReleaseDC(nullptr, screen);
    // The bitmap holds screen indices: compare the colours they show.
    const BYTE* table = GetTextBlendTable(AppPaletteHandle(), 0xFFFFFF);
    ASSERT_NE(table, nullptr);
    auto colourOf = [](int index) {
        const PALETTEENTRY& e = Palette()[static_cast<std::size_t>(index)];
        return RGB(e.peRed, e.peGreen, e.peBlue);
    };
    // The table has 16 levels for each background index, so index 20 at level 15 is at 20 * 16 +
    // 15 = 335. It must differ from 20, or the two pixel checks below would prove nothing.
    EXPECT_NE(table[20 * 16 + 15], 20);
    EXPECT_EQ(BitmapPixel(dest, 0, 0), colourOf(table[20 * 16 + 15]));
    EXPECT_EQ(BitmapPixel(dest, 1, 1), colourOf(20)); // coverage 0 keeps the background
    DeleteObject(dest);
    EXPECT_TRUE(Reports().empty());
    // The tables stay cached after the drawing call, so the test frees them itself.
    FreeTextBlendTables();
    platform::gdi::ConfigureScreen(800, 600, 24);
}

TEST_F(BlendTest, TextTablesAreSharedPerColour) {
    const BYTE* red = GetTextBlendTable(AppPaletteHandle(), 0xFF0000);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red[0 * 16 + 0], 0);      // black at level 0 stays black
    EXPECT_EQ(red[249 * 16 + 15], 249); // red over red stays red
    // Another palette and the same three colour bytes: the same table.
    EXPECT_EQ(GetTextBlendTable(reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0x01FF0000), red);
    ReleaseTextBlendTable(0xFF0000);
    EXPECT_TRUE(Reports().empty());
    // The colour's high byte is red: 0x12, 0x34 and 0x56 are the 18, 52 and 86 in the message.
    // Releasing a colour that has no table is reported, unlike the release above.
    ReleaseTextBlendTable(0x123456);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("Couldn't find rgb value (18,52,86) in lookup table"));
    FreeTextBlendTables();
}

} // namespace
