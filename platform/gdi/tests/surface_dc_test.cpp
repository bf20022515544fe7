#include "platform/gdi/tests/gdi_fixture.h"

using namespace platform::gdi;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

TEST(SurfaceDc, DrawsAtItsOriginInsideItsVisibleRegion) {
    ASSERT_TRUE(ConfigureScreen(40, 30, 24));
    // A window's client area at (10, 5), 8 wide, with its right part covered.
    HDC dc = CreateSurfaceDC(ScreenSurface(), POINT{10, 5}, Region::FromRect(RECT{10, 5, 15, 15}));
    ASSERT_NE(dc, nullptr);
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(SetPixel(dc, 0, 0, kRed), kRed);
    EXPECT_EQ(Screen().Get(10, 5), 0xFF0000u);
    EXPECT_EQ(Screen().Get(9, 5), 0u);  // left of the window
    EXPECT_EQ(Screen().Get(15, 6), 0u); // the covered part
    EXPECT_EQ(Screen().Get(14, 14), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(dc, 6, 0), CLR_INVALID);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 5);
    // The window moves: the same DC follows.
    ASSERT_TRUE(SetSurfaceDCArea(dc, POINT{0, 0}, std::nullopt));
    SetPixel(dc, 0, 0, kRed);
    EXPECT_EQ(Screen().Get(0, 0), 0xFF0000u);
    std::vector<std::uint32_t> rgb;
    ScreenToRgb(rgb);
    ASSERT_EQ(rgb.size(), 40u * 30u);
    EXPECT_EQ(rgb[0], 0xFF0000u);
    EXPECT_EQ(rgb[5 * 40 + 11], 0xFFFFFFu);
    // Screen-compatible bitmaps take the screen's depth.
    HBITMAP bmp = CreateCompatibleBitmap(dc, 4, 4);
    BITMAP bm{};
    GetObject(bmp, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    DeleteObject(bmp);
    EXPECT_TRUE(ReleaseSurfaceDC(dc));
    EXPECT_FALSE(ReleaseSurfaceDC(dc));
    HDC mem = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(ReleaseSurfaceDC(mem)); // memory DCs go through DeleteDC
    DeleteDC(mem);
    ConfigureScreen(800, 600, 24);
}

TEST(SurfaceDc, CapsReportTheScreenUnlessOverridden) {
    ASSERT_TRUE(ConfigureScreen(640, 480, 24));
    HDC mem = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 24); // the device's depth, not the selected bitmap's
    EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(mem, VERTRES), 480);
    EXPECT_EQ(GetDeviceCaps(mem, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSY), 96);
    EXPECT_TRUE(SetDeviceCapsOverride(mem, LOGPIXELSY, 300));
    EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSY), 300);
    DeleteDC(mem);
    EXPECT_FALSE(ConfigureScreen(640, 480, 12));
    ConfigureScreen(800, 600, 24);
}

// A printer's page: a true-colour surface even beside an 8-bit screen, and bitmaps
// made compatible with it take its format.
TEST(SurfaceDc, PageSurfacesMakeBitmapsInTheirOwnFormat) {
    ASSERT_TRUE(ConfigureScreen(64, 64, 8));
    HDC page = CreateSurfaceDC(MakeSurface(100, 50, 24, ColourModel::Direct, 4, false), POINT{0, 0}, std::nullopt);
    SetDeviceCapsOverride(page, TECHNOLOGY, DT_RASPRINTER);
    HBITMAP bmp = CreateCompatibleBitmap(page, 10, 10);
    BITMAP bm{};
    GetObject(bmp, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    HDC mem = CreateCompatibleDC(page);
    EXPECT_EQ(GetDeviceCaps(mem, TECHNOLOGY), DT_RASPRINTER);
    DeleteDC(mem);
    DeleteObject(bmp);
    ReleaseSurfaceDC(page);
    ConfigureScreen(800, 600, 24);
}

} // namespace
