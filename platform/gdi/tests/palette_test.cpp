/*
 * Exercises palettes on a simulated 8-bit screen, where a pixel is an index and realizing a
 * palette decides which colour each index shows. The EightBitScreen fixture switches the screen to
 * 8 bits, builds a 256-colour palette and returns to 24 bits afterwards. Its tests generally
 * select the palette, realize it, draw, and then read raw indices from the screen or colours
 * through GetPixel. Selecting alone doesn't load the system palette, so the realize call has to
 * come before the drawing.
 */
#include "platform/gdi/tests/gdi_fixture.h"

#include <cstring>
#include <memory>

using namespace platform::gdi;

namespace {

// An application palette laid out like the system palette: the twenty static colours
// at 0-9 and 246-255 and reserved colours between.
std::vector<std::uint8_t> AppPaletteBlock() {
    // LOGPALETTE already contains one entry, so 255 more make 256.
    std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    HDC probe = CreateCompatibleDC(nullptr);
    HPALETTE def = reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    PALETTEENTRY statics[20];
    EXPECT_EQ(GetPaletteEntries(def, 0, 20, statics), 20u);
    DeleteDC(probe);
    for (int i = 0; i < 256; ++i) {
        PALETTEENTRY& e = lp->palPalEntry[i];
        if (i < 10 || i >= 246) {
            // The twenty static colours are stored in a row: 0-9 map straight, and 246-255 take
            // 10-19, as 246 - 236 = 10.
            e = statics[i < 10 ? i : i - 236];
        } else {
            // Gives each index its own colour, so a pixel can be traced to its entry: index 100 is
            // (100, 155, 50).
            e = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), PC_RESERVED};
        }
    }
    return block;
}

// Provides an 8-bit screen, a DC on it and the application palette, created but not yet selected,
// so each test chooses when to select and realize it.
class EightBitScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the DC is made, because the DC is created on the surface configured here. A
        // failure skips the test body.
        ASSERT_TRUE(ConfigureScreen(64, 48, 8));
        screen = CreateSurfaceDC(ScreenSurface(), POINT{0, 0}, std::nullopt);
        block = AppPaletteBlock();
        palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(block.data()));
    }
    void TearDown() override {
        // Takes the application palette out of the DC so that it can be deleted.
        SelectPalette(screen, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        DeleteObject(palette);
        ReleaseSurfaceDC(screen);
        // Other tests count on a 24-bit screen, such as the last one here and the LoadBitmap test.
        ConfigureScreen(800, 600, 24);
    }
    // Makes a 4x1 device bitmap from 8-bit pixels and checks it holds the same indices.
    HBITMAP DeviceBitmapKeeping(const BITMAPINFO* bi, UINT usage, const std::uint8_t (&pixels)[4]) {
        // The usage argument tells whether the colour table holds colours or palette indices. Four
        // 8-bit pixels fill a row exactly, so no padding is needed.
        HBITMAP bmp = CreateDIBitmap(screen, &bi->bmiHeader, CBM_INIT, pixels, bi, usage);
        EXPECT_NE(bmp, nullptr);
        std::uint8_t raw[4] = {};
        EXPECT_EQ(GetBitmapBits(bmp, 4, raw), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(raw[i], pixels[i]) << i;
        // The caller deletes the bitmap.
        return bmp;
    }

    HDC screen = nullptr;
    HPALETTE palette = nullptr;
    // Kept after the palette is created because the tests compare the screen with its entries.
    std::vector<std::uint8_t> block;
};

TEST_F(EightBitScreen, ReportsAPaletteDevice) {
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
    // Counts only the static colours, while SIZEPALETTE gives all 256 entries.
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), 20);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 256);
    EXPECT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 64);
}

TEST_F(EightBitScreen, RealizingTheAppPaletteMakesTheScreenShowItIndexForIndex) {
    ASSERT_NE(SelectPalette(screen, palette, FALSE), nullptr);
    // The result is the number of system entries that changed.
    EXPECT_GT(RealizePalette(screen), 0u);
    PALETTEENTRY sys[256];
    ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, sys), 256u);
    const auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(sys[i].peRed, lp->palPalEntry[i].peRed) << i;
        EXPECT_EQ(sys[i].peGreen, lp->palPalEntry[i].peGreen) << i;
    }
    // PALETTERGB takes the palette's entry; a plain RGB the nearest static colour.
    SetPixel(screen, 0, 0, PALETTERGB(100, 155, 50));
    EXPECT_EQ(Screen().Get(0, 0), 100u);
    SetPixel(screen, 1, 0, RGB(100, 155, 50));
    EXPECT_TRUE(Screen().Get(1, 0) < 10 || Screen().Get(1, 0) >= 246);
    std::vector<std::uint32_t> rgb;
    ScreenToRgb(rgb);
    // ScreenToRgb puts red in the high byte, unlike COLORREF: 0x64, 0x9B, 0x32 are 100, 155, 50.
    EXPECT_EQ(rgb[0], 0x649B32u);
    // Realizing the same palette again changes nothing.
    EXPECT_EQ(RealizePalette(screen), 0u);
}

TEST_F(EightBitScreen, DeviceBitmapsKeepPaletteIndicesThroughDibCalls) {
    SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    // An 8-bit DIB in the application palette becomes a device bitmap with the same
    // indices, and GetDIBits gives them back.
    std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    // Describes a 4x1 picture, uncompressed, with a table of 256 colours.
    bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 1, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    const auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    for (int i = 0; i < 256; ++i)
        bi->bmiColors[i] = RGBQUAD{lp->palPalEntry[i].peBlue, lp->palPalEntry[i].peGreen, lp->palPalEntry[i].peRed, 0};
    // Takes in static entries (0 and 255) as well as application entries (47 and 125).
    const std::uint8_t pixels[4] = {0, 47, 125, 255};
    HBITMAP bmp = DeviceBitmapKeeping(bi, DIB_RGB_COLORS, pixels);
    BITMAP bm{};
    GetObject(bmp, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    std::uint8_t back[4] = {};
    // Going back works through colours again: index 47 stands for (47, 208, 23), which is found at
    // 47.
    EXPECT_EQ(GetDIBits(screen, bmp, 0, 1, back, bi, DIB_RGB_COLORS), 1);
    EXPECT_EQ(back[1], 47);
    EXPECT_EQ(back[3], 255);
    DeleteObject(bmp);
}

TEST_F(EightBitScreen, PicturesInTheAppPaletteReachTheScreenIndexForIndex) {
    SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    std::vector<std::uint8_t> packed(sizeof(BITMAPINFOHEADER) + 256 * 4 + 8);
    auto* bi = reinterpret_cast<BITMAPINFO*>(packed.data());
    bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 2, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    const auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    for (int i = 0; i < 256; ++i)
        bi->bmiColors[i] = RGBQUAD{lp->palPalEntry[i].peBlue, lp->palPalEntry[i].peGreen, lp->palPalEntry[i].peRed, 0};
    std::uint8_t* bits = packed.data() + sizeof(BITMAPINFOHEADER) + 256 * 4;
    // Shown doubled, the first four bytes cover screen rows 2 and 3 and the last four rows 0 and
    // 1.
    const std::uint8_t rows[8] = {10, 53, 125, 245, 247, 0, 200, 100}; // bottom row first
    std::memcpy(bits, rows, 8);
    // Doubled, as the zoomed globe is drawn.
    EXPECT_EQ(StretchDIBits(screen, 0, 0, 8, 4, 0, 0, 4, 2, bits, bi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(Screen().Get(0, 3), 10u);
    // Halving the position finds the source: x = 3 is column 1 of the bottom row, 53. Likewise (5,
    // 1) is column 2 of the top row, 200.
    EXPECT_EQ(Screen().Get(3, 2), 53u);
    EXPECT_EQ(Screen().Get(7, 2), 245u);
    EXPECT_EQ(Screen().Get(0, 0), 247u);
    EXPECT_EQ(Screen().Get(5, 1), 200u);
}

TEST_F(EightBitScreen, PaletteIndexedDibsUseTheSelectedPalette) {
    SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    // A DIB whose colour table holds palette indices, not colours.
    std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * 2);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 1, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    for (int i = 0; i < 256; ++i) {
        const WORD index = static_cast<WORD>(i);
        // With DIB_PAL_COLORS the table is made of 16-bit indices, two bytes apart, so they are
        // copied in place rather than written through bmiColors. Entry i names palette entry i,
        // which should leave the pixels unchanged.
        std::memcpy(info.data() + sizeof(BITMAPINFOHEADER) + 2 * i, &index, 2);
    }
    const std::uint8_t pixels[4] = {12, 99, 180, 250};
    DeleteObject(DeviceBitmapKeeping(bi, DIB_PAL_COLORS, pixels));
}

TEST_F(EightBitScreen, BackgroundRealizationKeepsTheForegroundColours) {
    SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    PALETTEENTRY before[256];
    GetSystemPaletteEntries(screen, 0, 256, before);
    // A second palette realized in the background finds no free entries and maps its
    // colours onto the nearest ones instead of taking entries away.
    std::vector<std::uint8_t> other(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(other.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 2;
    lp->palPalEntry[0] = PALETTEENTRY{1, 2, 3, 0};
    lp->palPalEntry[1] = PALETTEENTRY{101, 154, 50, 0};
    HPALETTE second = CreatePalette(lp);
    HDC other_dc = CreateSurfaceDC(ScreenSurface(), POINT{0, 0}, std::nullopt);
    // TRUE asks for a background palette, even though the DC is on the same screen.
    SelectPalette(other_dc, second, TRUE);
    // Zero means that no system entry was changed.
    EXPECT_EQ(RealizePalette(other_dc), 0u);
    PALETTEENTRY after[256];
    GetSystemPaletteEntries(screen, 0, 256, after);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(after[i].peRed, before[i].peRed) << i;
    // Names entry 1 of the second palette, (101, 154, 50). The application palette has that very
    // colour at 101, since 255 - 101 = 154.
    SetPixel(other_dc, 0, 0, PALETTEINDEX(1));
    EXPECT_EQ(Screen().Get(0, 0), 101u); // the nearest colour the screen has: entry 101
    // The second palette must leave its DC before it can be deleted.
    SelectPalette(other_dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), TRUE);
    ReleaseSurfaceDC(other_dc);
    DeleteObject(second);
}

// Colours matched onto one palette are remembered between drawing calls; realizing
// another palette must not reuse them.
TEST_F(EightBitScreen, PicturesDrawnAfterAPaletteChangeMatchTheNewPalette) {
    std::vector<std::uint8_t> other = block;
    auto* lp = reinterpret_cast<LOGPALETTE*>(other.data());
    for (int i = 10; i < 246; ++i)
        lp->palPalEntry[i] =
            PALETTEENTRY{static_cast<BYTE>(255 - i), static_cast<BYTE>(i), static_cast<BYTE>(i / 2), PC_RESERVED};
    HPALETTE second = CreatePalette(lp);
    gdi_test::DibDc truecolour(1, 1, 24);
    truecolour.Fill(RGB(100, 155, 50)); // entry 100 of the first palette
    // One colour and one padded row. The zeroed bytes already hold pixel index 0.
    std::vector<std::uint8_t> packed(sizeof(BITMAPINFOHEADER) + 4 + 4);
    auto* bi = reinterpret_cast<BITMAPINFO*>(packed.data());
    bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1, 1, 1, 8, BI_RGB, 0, 0, 0, 1, 0};
    bi->bmiColors[0] = RGBQUAD{50, 155, 100, 0};
    const void* bits = packed.data() + sizeof(BITMAPINFOHEADER) + 4; // one pixel of index 0

    // Draws the same colour by two routes, a 24-bit bitmap and an 8-bit DIB with its own table,
    // because either could reuse old matches.
    auto drawBoth = [&] {
        BitBlt(screen, 0, 0, 1, 1, truecolour.dc, 0, 0, SRCCOPY);
        StretchDIBits(screen, 1, 0, 1, 1, 0, 0, 1, 1, bits, bi, DIB_RGB_COLORS, SRCCOPY);
    };
    SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    drawBoth();
    EXPECT_EQ(GetPixel(screen, 0, 0), RGB(100, 155, 50));
    EXPECT_EQ(GetPixel(screen, 1, 0), RGB(100, 155, 50));

    SelectPalette(screen, second, FALSE);
    RealizePalette(screen);
    drawBoth();
    // The entry with this red and green, 155, has blue 77 instead of 50, so the expected colour is
    // looked up rather than assumed.
    const PALETTEENTRY nearest = lp->palPalEntry[GetNearestPaletteIndex(second, RGB(100, 155, 50))];
    const COLORREF expected = RGB(nearest.peRed, nearest.peGreen, nearest.peBlue);
    // If the two were equal, a stale match to index 100 would pass unnoticed.
    ASSERT_NE(expected, RGB(155, 100, 50)); // what index 100 shows now
    EXPECT_EQ(GetPixel(screen, 0, 0), expected);
    EXPECT_EQ(GetPixel(screen, 1, 0), expected);
    // Frees the second palette for deletion and leaves the fixture's own selected, as TearDown
    // expects to find it.
    SelectPalette(screen, palette, FALSE);
    DeleteObject(second);
}

TEST_F(EightBitScreen, NoStaticUseFreesTheStaticEntries) {
    // The call returns the previous mode, so this also checks that the static colours were
    // reserved at the start.
    EXPECT_EQ(SetSystemPaletteUse(screen, SYSPAL_NOSTATIC), SYSPAL_STATIC);
    EXPECT_EQ(GetSystemPaletteUse(screen), SYSPAL_NOSTATIC);
    SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    PALETTEENTRY sys[256];
    GetSystemPaletteEntries(screen, 0, 256, sys);
    // Entry 128 of the application palette still lands at index 128 in this mode.
    EXPECT_EQ(sys[128].peRed, 128);
    // Puts the usual mode back, and the result confirms that the other one lasted through the
    // realization.
    EXPECT_EQ(SetSystemPaletteUse(screen, SYSPAL_STATIC), SYSPAL_NOSTATIC);
}

TEST(Palettes, EntriesAndNearestIndex) {
    // Two entries besides the built-in one give three.
    std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 3;
    lp->palPalEntry[0] = {0, 0, 0, 0};
    lp->palPalEntry[1] = {200, 0, 0, 0};
    lp->palPalEntry[2] = {200, 0, 0, 0};
    HPALETTE pal = CreatePalette(lp);
    ASSERT_NE(pal, nullptr);
    // Entries 1 and 2 hold the same colour, so only the tie rule separates them.
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(190, 10, 0)), 1u); // ties go to the lower index
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(20, 0, 0)), 0u);
    PALETTEENTRY e[3];
    // Five entries are asked for from index 1, but only two exist there, and the count is cut to
    // fit.
    EXPECT_EQ(GetPaletteEntries(pal, 1, 5, e), 2u);
    // Without a buffer the call reports the size of the palette.
    EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 3u);
    WORD count = 0;
    // For a palette, GetObject delivers just the entry count as a two-byte WORD.
    EXPECT_EQ(GetObject(pal, sizeof count, &count), 2);
    EXPECT_EQ(count, 3);
    // CreatePalette accepts version 0x300, so the same block is now refused; the palette made
    // earlier stays usable.
    lp->palVersion = 0x200;
    EXPECT_EQ(CreatePalette(lp), nullptr);
    // On a 24-bit screen palettes select but realize nothing, and there is no system palette.
    HDC dc = CreateCompatibleDC(nullptr);
    // Returns the palette selected before, which is not null even in a new DC.
    EXPECT_NE(SelectPalette(dc, pal, FALSE), nullptr);
    EXPECT_EQ(RealizePalette(dc), 0u);
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 3, e), 0u);
    DeleteDC(dc);
    // Works because the DC that held the palette is already gone.
    EXPECT_TRUE(DeleteObject(pal));
}

} // namespace
