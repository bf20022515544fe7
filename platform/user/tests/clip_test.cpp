/*
 * Checks on single screen pixels what drawing through client, window, paint and screen DCs may
 * touch, and what scrolling, an 8-bit screen and a palette change do. A test usually makes
 * windows, calls Drain so that their first painting is done, draws, and reads pixels back with
 * ScreenPixel. The class background colours tell which window shows at a point. The place of each
 * Drain matters: pixels read before it show the drawing or copying itself, pixels read after it
 * may show a repaint.
 */
#include "platform/backend/png.h"
#include "platform/tests/TestFolder.h"
#include "recorder.h"

#include <cstdio>
#include <filesystem>

namespace {

// Window DCs are clipped as on Windows; checked on the screen's pixels.
class Clipping : public usertest::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // A class may give a system colour index plus one in place of a brush; the one keeps index
        // 0 apart from a null brush.
        Register("White", 0, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1)));
        Register("Gray", 0, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNSHADOW + 1)));
    }
    // Fills a window's whole client area through GetDC.
    static void FillThroughGetDC(HWND hwnd, COLORREF colour) {
        HDC hdc = GetDC(hwnd);
        // Reaches past every edge of the windows used here, so only the DC's clip can limit the
        // fill.
        RECT r{-1000, -1000, 1000, 1000};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(hdc, &r, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, hdc);
    }
    static constexpr COLORREF kRed = RGB(255, 0, 0);
    const COLORREF white = GetSysColor(COLOR_WINDOW);
    const COLORREF gray = GetSysColor(COLOR_BTNSHADOW);
};

TEST_F(Clipping, AParentDrawsOverItsChildrenUnlessItClipsThem) {
    struct Case {
        DWORD parentStyle;
        COLORREF insideChild;
    };
    const Case cases[] = {{0, kRed}, {WS_CLIPCHILDREN, GetSysColor(COLOR_BTNSHADOW)}};
    for (const Case& c : cases) {
        const HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE | c.parentStyle, "White");
        // The child covers 50 to 100 both ways: (60, 60) lies in it, (10, 10) only in the parent.
        Child(top, 1, 50, 50, 50, 50, WS_CHILD | WS_VISIBLE, "Gray");
        Drain();
        EXPECT_EQ(platform::ScreenPixel(60, 60), gray);
        FillThroughGetDC(top, kRed);
        EXPECT_EQ(platform::ScreenPixel(60, 60), c.insideChild) << std::hex << c.parentStyle;
        EXPECT_EQ(platform::ScreenPixel(10, 10), kRed);
        EXPECT_EQ(platform::ScreenPixel(210, 10), GetSysColor(COLOR_BACKGROUND)) << "nothing outside the client";
        DestroyWindow(top);
    }
}

TEST_F(Clipping, SiblingsClipOnlyWithClipSiblingsButTopLevelWindowsAlways) {
    const HWND top = Top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE, "White");
    // The gray children are created first, so they lie above a and c where they
    // overlap (60..100).
    Child(top, 2, 60, 0, 100, 100, WS_CHILD | WS_VISIBLE, "Gray");
    const HWND a = Child(top, 1, 0, 0, 100, 100, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, "White");
    Child(top, 4, 60, 150, 100, 100, WS_CHILD | WS_VISIBLE, "Gray");
    const HWND c = Child(top, 3, 0, 150, 100, 100, WS_CHILD | WS_VISIBLE, "White");
    Drain();
    FillThroughGetDC(a, kRed);
    FillThroughGetDC(c, kRed);
    // x 80 lies in a (0 to 100) and in the gray sibling (60 to 160). WS_CLIPSIBLINGS on a keeps
    // its red off the gray.
    EXPECT_EQ(platform::ScreenPixel(80, 50), gray) << "a clips its siblings above";
    // The same overlap 150 pixels lower, where c lacks the style and paints over its sibling.
    EXPECT_EQ(platform::ScreenPixel(80, 200), kRed) << "c does not";
    EXPECT_EQ(platform::ScreenPixel(50, 50), kRed);

    const HWND above = Top(250, 250, 100, 100, WS_POPUP | WS_VISIBLE, "Gray");
    Drain();
    FillThroughGetDC(top, kRed);
    // top reaches to 300 and the new window starts at 250, so both cover this point. Neither asks
    // for WS_CLIPSIBLINGS, yet the fill stops at the upper one, unlike between children.
    EXPECT_EQ(platform::ScreenPixel(270, 270), gray) << "a top-level window above is never drawn over";
    EXPECT_EQ(platform::ScreenPixel(240, 240), kRed);
    (void)above;
}

TEST_F(Clipping, BeginPaintDrawsOnlyWithinTheUpdateRegion) {
    const HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE, "White");
    Drain();
    recorder.handlers[top] = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg != WM_PAINT)
            return false;
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(top, &ps);
        // Covers the whole client area, so only the clip from BeginPaint can confine the red.
        RECT all{0, 0, 200, 200};
        HBRUSH brush = CreateSolidBrush(kRed);
        FillRect(hdc, &all, brush);
        DeleteObject(brush);
        EndPaint(top, &ps);
        return true;
    };
    // Two separate rectangles through a region.
    HRGN rgn = CreateRectRgn(10, 10, 20, 20);
    HRGN second = CreateRectRgn(100, 100, 120, 110);
    CombineRgn(rgn, rgn, second, RGN_OR);
    InvalidateRgn(top, rgn, FALSE);
    // The window keeps its own record of the invalid area, so the handles can go before the paint.
    DeleteObject(second);
    DeleteObject(rgn);
    RECT update;
    GetUpdateRect(top, &update, FALSE);
    // GetUpdateRect gives the bounding box: 10..20 and 100..120 across, 10..20 and 100..110 down,
    // make {10, 10, 120, 110}.
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.bottom, 110);
    Drain();
    EXPECT_EQ(platform::ScreenPixel(15, 15), kRed);
    EXPECT_EQ(platform::ScreenPixel(110, 105), kRed);
    // Inside that box but in neither rectangle, so this fails if painting is clipped to the bounds
    // instead of the region.
    EXPECT_EQ(platform::ScreenPixel(50, 50), white) << "between the two rectangles";
}

TEST_F(Clipping, ScreenAndWholeWindowDCs) {
    const HWND top = Top(20, 20, 100, 100, WS_POPUP | WS_VISIBLE | WS_BORDER, "White");
    Drain();
    EXPECT_EQ(platform::ScreenPixel(20, 20), GetSysColor(COLOR_WINDOWFRAME)) << "the border";
    HDC window = GetWindowDC(top);
    SetPixel(window, 0, 0, kRed);
    ReleaseDC(top, window);
    EXPECT_EQ(platform::ScreenPixel(20, 20), kRed) << "the window DC starts at the window's corner";
    HDC screen = GetDC(nullptr);
    SetPixel(screen, 50, 50, kRed);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(platform::ScreenPixel(50, 50), kRed) << "the screen DC draws over windows";
    HDC client = GetDC(top);
    SetPixel(client, 0, 0, RGB(0, 255, 0));
    ReleaseDC(top, client);
    // The border is one pixel wide, so client (0, 0) of a window at (20, 20) is screen (21, 21).
    EXPECT_EQ(platform::ScreenPixel(21, 21), RGB(0, 255, 0));
}

TEST_F(Clipping, ScrollingMovesTheBitsAndTheChildrenAndInvalidatesWhatItUncovers) {
    const HWND top = Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE, "White");
    const HWND child = Child(top, 1, 10, 10, 20, 20, WS_CHILD | WS_VISIBLE, "Gray");
    Drain();
    HDC hdc = GetDC(top);
    const RECT bar{40, 0, 60, 100};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(hdc, &bar, red);
    DeleteObject(red);
    ReleaseDC(top, hdc);
    // A part still waiting to be painted moves along with the bits.
    const RECT stale{100, 0, 110, 10};
    InvalidateRect(top, &stale, FALSE);

    ASSERT_TRUE(ScrollWindow(top, 50, 0, nullptr, nullptr));
    // The bar from 40..60 now lies at 90..110. No Drain has run since the scroll, so this and the
    // next check see copied bits, not a repaint.
    EXPECT_EQ(platform::ScreenPixel(100, 50), kRed) << "the bar moved right";
    EXPECT_EQ(platform::ScreenPixel(75, 20), gray) << "the child's bits moved";
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 60) << "the child moved with the whole client area";
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(top, update, FALSE);
    // The client is 200 wide, so bits moved by 50 land on 50..200 and leave 0..50 to paint: x 49
    // is in the update region, x 50 is not.
    EXPECT_TRUE(PtInRegion(update, 0, 50)) << "the uncovered strip";
    EXPECT_TRUE(PtInRegion(update, 49, 99));
    EXPECT_FALSE(PtInRegion(update, 50, 50));
    // The stale part at 100..110 moves to 150..160.
    EXPECT_TRUE(PtInRegion(update, 155, 5)) << "the stale part, moved";
    DeleteObject(update);
    Drain();
    // This point was under the child before the scroll, and (65, 15) is under it now.
    EXPECT_EQ(platform::ScreenPixel(15, 15), white) << "the strip was repainted";
    EXPECT_EQ(platform::ScreenPixel(65, 15), gray);

    // Scrolling a part leaves the children where they are and changes nothing outside it.
    const RECT upper{0, 0, 200, 50};
    ASSERT_TRUE(ScrollWindow(top, 0, -20, &upper, nullptr));
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 60);
    // Even a part as wide as the client leaves the child alone; only a null rectangle moves
    // children.
    EXPECT_EQ(r.top, 10);
    EXPECT_TRUE(GetUpdateRect(top, &r, FALSE));
    // Rows 0..50 moved up by 20 fill 0..30 after clipping, so 30..50 must be painted. The Drain
    // above emptied the update region, so the box holds this scroll alone.
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.bottom, 50);
    EXPECT_EQ(platform::ScreenPixel(100, 60), kRed) << "below the part nothing moved";
    EXPECT_FALSE(ScrollWindow(nullptr, 1, 1, nullptr, nullptr));
}

// The screen exists from the first call that draws on it: what is drawn through the
// desktop's DC before any window is still there for the first screenshot and afterwards.
TEST_F(Clipping, DrawingOnTheScreenBeforeAnyWindowIsKept) {
    HDC hdc = GetDC(nullptr);
    ASSERT_NE(hdc, nullptr);
    const RECT r{10, 10, 50, 50};
    HBRUSH brush = CreateSolidBrush(kRed);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(nullptr, hdc);
    EXPECT_EQ(platform::ScreenPixel(20, 20), kRed);
    EXPECT_EQ(platform::ScreenPixel(60, 60), GetSysColor(COLOR_BACKGROUND));
    const HWND top = Top(100, 100, 50, 50, WS_POPUP | WS_VISIBLE, "White");
    Drain();
    EXPECT_EQ(platform::ScreenPixel(20, 20), kRed) << "the desktop was painted before the drawing";
    EXPECT_EQ(platform::ScreenPixel(110, 110), white);
    DestroyWindow(top);
}

TEST_F(Clipping, AnEightBitDesktopShowsThroughThePaletteAndSavesAsPng) {
    // The mode can be set only before the desktop opens, as the refused 800 by 600 attempt below
    // shows, so the desktop is reset first. That also forgets the window classes, which are
    // registered again.
    platform::ResetDesktop();
    platform::UseHeadlessDesktop();
    ASSERT_TRUE(platform::SetDesktopMode(platform::DesktopMode{640, 480, 8}));
    Register("Logged", 0);
    Register("White", 0, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1)));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    const HWND top = Top(10, 10, 100, 50, WS_POPUP | WS_VISIBLE, "White");
    Drain();
    EXPECT_EQ(platform::CurrentDesktopMode().bitsPerPixel, 8);
    EXPECT_EQ(platform::ScreenPixel(5, 5), GetSysColor(COLOR_BACKGROUND));
    // Compared exactly, so the system colours must come through the 8-bit palette without
    // rounding.
    EXPECT_EQ(platform::ScreenPixel(20, 20), white);
    // Column 640 is one past the last. The answer for points off the screen has its top byte set,
    // which no RGB colour has.
    EXPECT_EQ(platform::ScreenPixel(640, 0), 0xFFFFFFFFu);
    EXPECT_FALSE(platform::SetDesktopMode(platform::DesktopMode{800, 600, 24})) << "too late once open";
    const testsupport::TestFolder folder;
    const auto path = folder.File("clip_8bit.png");
    ASSERT_TRUE(platform::SaveScreenshot(path));
    const auto image = platform::backend::ReadPng(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 640);
    // Row 20, column 20 at three bytes a pixel: (12800 + 20) * 3 = 38460.
    const std::size_t at = (20 * 640 + 20) * 3;
    EXPECT_EQ(RGB(image->rgb[at], image->rgb[at + 1], image->rgb[at + 2]), white);
    (void)top;
}

TEST_F(Clipping, APaletteChangeNamesTheWindowThatRealizedIt) {
    platform::ResetDesktop();
    platform::UseHeadlessDesktop();
    ASSERT_TRUE(platform::SetDesktopMode(platform::DesktopMode{640, 480, 8}));
    Register("Logged", 0);
    const HWND first = Top(0, 0, 100, 100);
    const HWND second = Top(200, 0, 100, 100);
    const HWND child = Child(second, 1, 10, 10, 50, 50);
    // The palette is realized in the other window's child, so the active window and the realizer
    // differ and the wParam check can tell them apart.
    SetActiveWindow(first);
    Drain();
    // Forgets the messages from creating and activating the windows, leaving only what the palette
    // causes.
    recorder.Clear();

    // A child of the inactive window realizes a palette of its own colours.
    std::vector<std::uint8_t> buf(sizeof(LOGPALETTE) + 16 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 16;
    // Sixteen different colours, from (1, 200, 77) at 0 to (196, 185, 77) at 15.
    for (int i = 0; i < 16; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i * 13 + 1), static_cast<BYTE>(200 - i), 77, 0};
    HPALETTE pal = CreatePalette(lp);
    HDC hdc = GetDC(child);
    HPALETTE old = SelectPalette(hdc, pal, FALSE);
    ASSERT_GT(RealizePalette(hdc), 0u);
    // WM_PALETTECHANGED is posted, not sent, so it reaches the log only when the queue is drained.
    Drain();
    std::vector<usertest::Logged> changes;
    for (const usertest::Logged& l : recorder.log)
        if (l.msg == WM_PALETTECHANGED)
            changes.push_back(l);
    ASSERT_EQ(changes.size(), 2u) << "each top-level window hears of it once";
    for (const usertest::Logged& l : changes)
        EXPECT_EQ(reinterpret_cast<HWND>(l.wParam), child) << "the realizer, not the active window";

    // Realizing the same colours again changes nothing and tells nobody.
    recorder.Clear();
    RealizePalette(hdc);
    Drain();
    for (const usertest::Logged& l : recorder.log)
        EXPECT_NE(l.msg, static_cast<UINT>(WM_PALETTECHANGED));
    // The old palette goes back first, so that pal is not selected in a DC when it is deleted.
    SelectPalette(hdc, old, FALSE);
    ReleaseDC(child, hdc);
    DeleteObject(pal);
}

} // namespace
