// DIBs to device bitmaps and back, DIBs onto bitmaps and DCs, copies through regions,
// the occupied area of a bitmap and the resampling stretch blit.
#include "imaging/AppPalette.h"
#include "imaging/DIB.h"
#include "imaging/DibCopies.h"
#include "imaging/DibRows.h"
#include "imaging/ImagingHost.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace imgtest;

namespace {

// Moves pictures between DIBs, device bitmaps, DCs, windows, resources and the screen, and reads
// back pixels at the edges of the copied area. Many sources are gradients whose colour gives the
// pixel's own position, so a shifted, flipped or clipped copy shows up as a wrong colour. DIB rows
// are stored from the bottom up while the checks count from the top, so the expected values also
// prove the orientation. Bitmaps are taken out of their DC before they are read or deleted, and
// each test frees what it creates.
class DibBitmapsTest : public ImagingFixture {
protected:
    void TearDown() override {
        // The switch is global, so it is turned off here in case a test leaves early through a
        // failed assertion.
        imaging::SetOwnStretch(0);
        ImagingFixture::TearDown();
    }
};

// A 24-bit w x h DIB whose pixel (x, y from the top) is RGB(x, y, 7).
HDIB Gradient(int w, int h) {
    // Positions go straight into colour bytes, so width and height must not exceed 256.
    HDIB dib = NewDib(24, w, h);
    auto* p = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    LinePtrs rows = GetLinePtrs(p);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetDIBPixel(p, rows, x, y, (x << 16) | (y << 8) | 7);
    // The row pointers point into the locked block, so they are given up before it is unlocked.
    FreeLinePtrs(rows);
    GlobalUnlock(dib);
    return dib;
}

TEST_F(DibBitmapsTest, BitmapsFromDibsLeaveOutTheTopRowsAsked) {
    HDIB dib = Gradient(4, 100);
    HBITMAP whole = BitmapFromDib(dib, nullptr, DIB_RGB_COLORS, 0);
    // Leaving out 20 of 100 rows gives a bitmap 80 high whose row 0 is the picture's row 20 and
    // whose row 79 is its row 99.
    HBITMAP lower = BitmapFromDib(dib, nullptr, DIB_RGB_COLORS, 20);
    BITMAP bm{};
    GetObject(lower, sizeof bm, &bm);
    EXPECT_EQ(bm.bmHeight, 80);
    EXPECT_EQ(BitmapPixel(whole, 2, 0), RGB(2, 0, 7));
    EXPECT_EQ(BitmapPixel(lower, 2, 0), RGB(2, 20, 7));
    EXPECT_EQ(BitmapPixel(lower, 3, 79), RGB(3, 99, 7));
    {
        DibLock p(dib);
        EXPECT_EQ(p->biHeight, 100); // the picture's own header is left as it was
    }
    EXPECT_EQ(BitmapFromDib(nullptr, nullptr, DIB_RGB_COLORS, 0), nullptr);

    // The way back at the same depth must lose nothing.
    HDIB back = DibFromBitmap(whole, BI_RGB, 24, nullptr, DIB_RGB_COLORS);
    ASSERT_NE(back, nullptr);
    {
        DibLock a(dib), b(back);
        // A row is 4 * 3 = 12 bytes, already a multiple of four, so there are no padding bytes
        // that could make the comparison fail by chance.
        EXPECT_EQ(std::memcmp(DibBits(a.get()), DibBits(b.get()), DibImageSize(a.get())), 0);
    }
    GlobalFree(back);
    // The copy starts at (1, 10) and is 2 x 3, so its own (0, 0) shows the source's (1, 10).
    HBITMAP copy = CopyBitmapRect(whole, 1, 10, 2, 3);
    EXPECT_EQ(BitmapPixel(copy, 0, 0), RGB(1, 10, 7));
    HBITMAP full = CopyBitmap(whole);
    EXPECT_EQ(BitmapPixel(full, 3, 99), RGB(3, 99, 7));
    for (HBITMAP b : {whole, lower, copy, full})
        DeleteObject(b);
    GlobalFree(dib);
}

TEST_F(DibBitmapsTest, DibsGoOntoBitmapsAndDcsAtAPoint) {
    LockedDib dib(Gradient(3, 2));
    HBITMAP dest = FilledBitmap(10, 10, RGB(0, 0, 0));
    // The 3 x 2 picture placed at (4, 5) covers columns 4 to 6 and rows 5 to 6, so (7, 5) is the
    // first pixel beyond it.
    CopyDIBOntoBmp(4, 5, nullptr, dest, nullptr, dib.p);
    EXPECT_EQ(BitmapPixel(dest, 4, 5), RGB(0, 0, 7));
    EXPECT_EQ(BitmapPixel(dest, 6, 6), RGB(2, 1, 7));
    EXPECT_EQ(BitmapPixel(dest, 7, 5), RGB(0, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dest);
    CopyDIBOntoDC(0, 0, dc, nullptr, dib.p);
    // GDI lets a bitmap be selected into only one DC at a time, so it is released here before its
    // pixels are read again.
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(BitmapPixel(dest, 1, 1), RGB(1, 1, 7));
    DeleteObject(dest);
}

TEST_F(DibBitmapsTest, RegionCopiesStayInsideTheRegion) {
    HBITMAP src = FilledBitmap(20, 20, RGB(9, 9, 9));
    HBITMAP dst = FilledBitmap(20, 20, RGB(0, 0, 0));
    // The right and bottom edges of a GDI region are exclusive: it covers columns 5 to 7 and rows
    // 5 and 6.
    HRGN region = CreateRectRgn(5, 5, 8, 7);
    CopyBmpRegionOntoBmp(region, nullptr, src, dst);
    EXPECT_EQ(BitmapPixel(dst, 5, 5), RGB(9, 9, 9));
    EXPECT_EQ(BitmapPixel(dst, 7, 6), RGB(9, 9, 9));
    EXPECT_EQ(BitmapPixel(dst, 8, 6), RGB(0, 0, 0));
    EXPECT_EQ(BitmapPixel(dst, 5, 7), RGB(0, 0, 0));
    DeleteObject(region);

    // A background file restores just the region's box.
    HDIB background = Gradient(20, 20);
    const std::string path = TempPath("background.bmp");
    ASSERT_EQ(DibToFile(path.c_str(), background), 1);
    // The restore below works from the file's path, so the picture in memory is no longer needed.
    GlobalFree(background);
    HRGN box = CreateRectRgn(2, 3, 4, 5);
    ClearRegionOfBackgroundFromDIBFile(box, nullptr, dst, nullptr, path.c_str());
    DeleteObject(box);
    // The part copy is 8-bit only: a 24-bit background is refused with a report.
    EXPECT_FALSE(Reports().empty());
    DeleteObject(src);
    DeleteObject(dst);
}

TEST_F(DibBitmapsTest, ContentRectangleOfABitmap) {
    HBITMAP bm = FilledBitmap(100, 50, RGB(255, 255, 255));
    int x = -1, y = -1, w = -1, h = -1;
    // A bitmap that is all background has no content rectangle, and 0 says so.
    EXPECT_EQ(FindBitmapContentRect(bm, &x, &y, &w, &h, RGB(255, 255, 255)), 0);
    SetBitmapPixel(bm, 10, 20, RGB(1, 2, 3));
    SetBitmapPixel(bm, 30, 25, RGB(1, 2, 3));
    EXPECT_EQ(FindBitmapContentRect(bm, &x, &y, &w, &h, RGB(255, 255, 255)), 1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    // Both marked pixels belong to the rectangle: 30 - 10 + 1 = 21 columns and 25 - 20 + 1 = 6
    // rows.
    EXPECT_EQ(w, 21);
    EXPECT_EQ(h, 6);
    DeleteObject(bm);
}

TEST_F(DibBitmapsTest, OwnStretchPicksEverySecondPixelAndClipsItsSource) {
    ProbeDisplay();
    HDIB dib = Gradient(8, 8);
    HBITMAP source = BitmapFromDib(dib, nullptr, DIB_RGB_COLORS, 0);
    GlobalFree(dib);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, source);
    // Switched off, it is StretchBlt with the same arguments.
    auto stretched = [&](bool own) {
        imaging::SetOwnStretch(own ? 1 : 0);
        HBITMAP target = FilledBitmap(10, 10, RGB(0, 0, 0));
        HDC dst = CreateCompatibleDC(nullptr);
        HGDIOBJ oldDst = SelectObject(dst, target);
        // The first blit halves a 6 x 6 area and the second copies 2 x 2 pixels at their own size,
        // so reduction and plain copying are both covered.
        EXPECT_TRUE(QOR_StretchBlt(dst, 1, 1, 3, 3, src, 1, 2, 6, 6, SRCCOPY, nullptr));
        EXPECT_TRUE(QOR_StretchBlt(dst, 6, 6, 2, 2, src, 3, 3, 2, 2, SRCCOPY, nullptr));
        // The target leaves its DC before it is returned, because the caller reads it and then
        // deletes it.
        SelectObject(dst, oldDst);
        DeleteDC(dst);
        return target;
    };
    HBITMAP plain = FilledBitmap(10, 10, RGB(0, 0, 0));
    {
        // Plain StretchBlt calls with the same arguments build the reference picture.
        HDC dst = CreateCompatibleDC(nullptr);
        HGDIOBJ oldDst = SelectObject(dst, plain);
        StretchBlt(dst, 1, 1, 3, 3, src, 1, 2, 6, 6, SRCCOPY);
        StretchBlt(dst, 6, 6, 2, 2, src, 3, 3, 2, 2, SRCCOPY);
        SelectObject(dst, oldDst);
        DeleteDC(dst);
    }
    HBITMAP off = stretched(false);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(BitmapPixel(off, x, y), BitmapPixel(plain, x, y)) << x << "," << y;
    // Switched on, a 2:1 reduction takes every second pixel from (xSrc, ySrc) on.
    HBITMAP own = stretched(true);
    // Target (1, 1) takes source (1, 2), one step right takes x = 1 + 2 = 3, and (3, 3) takes (1 +
    // 2 * 2, 2 + 2 * 2) = (5, 6). In the unscaled blit, (7, 7) takes (3 + 1, 3 + 1) = (4, 4).
    EXPECT_EQ(BitmapPixel(own, 1, 1), RGB(1, 2, 7));
    EXPECT_EQ(BitmapPixel(own, 2, 1), RGB(3, 2, 7));
    EXPECT_EQ(BitmapPixel(own, 3, 3), RGB(5, 6, 7));
    EXPECT_EQ(BitmapPixel(own, 7, 7), RGB(4, 4, 7));
    for (HBITMAP b : {plain, off, own})
        DeleteObject(b);
    // A source rectangle reaching past the bitmap reads only what is there.
    imaging::SetOwnStretch(1);
    HBITMAP target = FilledBitmap(10, 10, RGB(0, 0, 0));
    HDC dst = CreateCompatibleDC(nullptr);
    HGDIOBJ oldDst = SelectObject(dst, target);
    // The source asked for runs from 4 to 19, but the bitmap ends at 7. At 2:1 only target columns
    // and rows 0 and 1 have a source pixel, and the rest must keep their black.
    QOR_StretchBlt(dst, 0, 0, 8, 8, src, 4, 4, 16, 16, SRCCOPY, nullptr);
    SelectObject(dst, oldDst);
    DeleteDC(dst);
    EXPECT_EQ(BitmapPixel(target, 1, 1), RGB(6, 6, 7));
    EXPECT_EQ(BitmapPixel(target, 2, 2), RGB(0, 0, 0)); // (8, 8) lies off the source
    DeleteObject(target);
    // GDI does not delete a bitmap that is still selected, so the old one goes back in first.
    SelectObject(src, oldSrc);
    DeleteDC(src);
    DeleteObject(source);
}

} // namespace

namespace {

TEST_F(DibBitmapsTest, DibResourcesAreReadWithoutBeingWritten) {
    BmpLayout layout;
    layout.width = 2;
    layout.height = 2;
    layout.colours = PaletteQuads(); // with a colour count of 0, which the reader fills in
    // Each row of two pixels is padded to four bytes. The first row is the bottom one, red (249)
    // and green (47); the second is the top one, white (255) and black (0).
    layout.pixels = {249, 47, 0, 0, 255, 0, 0, 0};
    Bytes bmp = BuildBmp(layout);
    platform::RegisterResource("DIB", MAKEINTRESOURCE(270), bmp);
    // 60 bytes hold the 14-byte file header, the 40-byte info header and just 6 bytes of the
    // colour table, so the picture is cut off before its pixels.
    platform::RegisterResource("DIB", MAKEINTRESOURCE(271), Bytes(bmp.begin(), bmp.begin() + 60));
    HBITMAP face = BitmapFromDibResource(nullptr, 270, nullptr, DIB_RGB_COLORS, 0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(BitmapPixel(face, 0, 0), RGB(255, 255, 255)); // the top row is the second in the file
    EXPECT_EQ(BitmapPixel(face, 0, 1), RGB(255, 0, 0));
    DeleteObject(face);
    // Filling in the colour count must happen in a copy; the stored resource has to match the
    // original byte for byte.
    const std::span<BYTE> stored = platform::ResourceBytes("DIB", MAKEINTRESOURCE(270));
    EXPECT_EQ(Bytes(stored.begin(), stored.end()), bmp);
    EXPECT_EQ(BitmapFromDibResource(nullptr, 271, nullptr, DIB_RGB_COLORS, 0), nullptr); // cut short
    EXPECT_EQ(BitmapFromDibResource(nullptr, 272, nullptr, DIB_RGB_COLORS, 0), nullptr); // missing

    // A loaded resource holding a bare packed DIB, without the file header.
    platform::RegisterResource("DIB", MAKEINTRESOURCE(273), Bytes(bmp.begin() + 14, bmp.end()));
    // The resource was registered from byte 14 on, past the file header, so this reader has to
    // find the info header at the very start.
    HGLOBAL loaded = LoadResource(nullptr, FindResource(nullptr, MAKEINTRESOURCE(273), "DIB"));
    HBITMAP bare = BitmapFromDibResourceData(loaded, nullptr, DIB_RGB_COLORS, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(BitmapPixel(bare, 1, 1), RGB(0, 255, 0));
    DeleteObject(bare);
    FreeResource(loaded);
}

} // namespace

namespace {

// The window class needs a procedure, and default handling is enough because the test draws from
// outside.
LRESULT CALLBACK QuietProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(DibBitmapsTest, WindowRestoresStayInsideTheRegion) {
    WNDCLASS wc{};
    wc.lpfnWndProc = QuietProc;
    wc.lpszClassName = "ImagingRestore";
    RegisterClass(&wc);
    // A popup without border or caption has its client area at the window's own corner, so window
    // coordinates and bitmap coordinates agree.
    HWND window = CreateWindowEx(0, "ImagingRestore", "restore", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HBITMAP saved = FilledBitmap(100, 100, RGB(0, 200, 0));
    // The region covers columns 10 to 19 and rows 10 to 14, so (20, 14) and (10, 15) are the
    // nearest pixels outside it.
    HRGN region = CreateRectRgn(10, 10, 20, 15);
    RestoreRegionOnWindow(nullptr, window, saved); // no region: nothing happens
    RestoreRegionOnWindow(region, window, saved);
    HDC dc = GetDC(window);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 200, 0));
    EXPECT_EQ(GetPixel(dc, 19, 14), RGB(0, 200, 0));
    EXPECT_NE(GetPixel(dc, 20, 14), RGB(0, 200, 0));
    EXPECT_NE(GetPixel(dc, 10, 15), RGB(0, 200, 0));
    ReleaseDC(window, dc);
    EXPECT_TRUE(Reports().empty());
    // A missing bitmap is reported, whereas the missing region above was passed over in silence.
    CopyBmpRegionOntoWindow(region, window, nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(Reports()[0].find("CopyBmpRegionOntoWindow - passed NULL bmp."), std::string::npos);
    DeleteObject(region);
    DeleteObject(saved);
    DestroyWindow(window);
    platform::ResetDesktop();
}

} // namespace

namespace {

TEST_F(DibBitmapsTest, PalettesAndStretchesOfDibs) {
    LoadPalette();
    // No colour list is given, so the DIB gets the helper's default colours, in which 249 is red,
    // 47 green and 255 white.
    LockedDib eight(NewDib(8, 2, 2, {249, 47, 0, 0, 255, 0, 0, 0}));
    HPALETTE palette = PaletteFromDib(eight.p);
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entry{};
    EXPECT_EQ(GetPaletteEntries(palette, 249, 1, &entry), 1u);
    EXPECT_EQ(entry.peRed, 255);
    EXPECT_EQ(entry.peGreen, 0);
    LockedDib deep(NewDib(24, 1, 1));
    // A 24-bit DIB has no colour table to build a palette from.
    EXPECT_EQ(PaletteFromDib(deep.p), nullptr);

    // The colour table starts out all black, so a green found in it afterwards can only come from
    // the palette.
    HDIB blank = NewDib(8, 2, 2, {}, std::vector<RGBQUAD>(256));
    EXPECT_EQ(SetDibColorsFromPalette(blank, palette, DIB_RGB_COLORS), 1);
    {
        DibLock p(blank);
        EXPECT_EQ(DibColours(p.get())[47].rgbGreen, 255);
    }
    // In this mode the table holds 16-bit palette indices instead of four-byte colours, each entry
    // naming its own position. It is therefore read as WORDs below.
    EXPECT_EQ(SetDibColorsFromPalette(blank, palette, DIB_PAL_COLORS), 1);
    {
        DibLock p(blank);
        EXPECT_EQ(reinterpret_cast<const WORD*>(DibColours(p.get()))[5], 5);
    }
    EXPECT_EQ(SetDibColorsFromPalette(nullptr, palette, DIB_RGB_COLORS), 0);
    GlobalFree(blank);
    DeleteObject(palette);

    // The 2 x 2 picture doubled onto a bitmap and onto a DC.
    HBITMAP target = FilledBitmap(6, 6, RGB(1, 1, 1));
    HDC screen = GetDC(nullptr);
    // Each source pixel becomes a 2 x 2 block, so the picture fills columns and rows 1 to 4 and
    // (5, 5) keeps the old colour.
    StretchDibOntoBitmap(screen, target, eight.p, 1, 1, 4, 4, AppPaletteHandle());
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(BitmapPixel(target, 1, 1), RGB(255, 255, 255)); // the top row
    EXPECT_EQ(BitmapPixel(target, 2, 4), RGB(255, 0, 0));
    EXPECT_EQ(BitmapPixel(target, 4, 4), RGB(0, 255, 0));
    EXPECT_EQ(BitmapPixel(target, 5, 5), RGB(1, 1, 1));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    // A negative target size is a zoom factor, so -3 turns 2 pixels into 6. With -1 as the source
    // size the whole picture is used, as the corner pixels checked below show.
    EXPECT_EQ(StretchDibOntoDC(dc, 0, 0, -3, -3, eight.dib, nullptr, 0, 0, -1, -1, SRCCOPY, DIB_RGB_COLORS), 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(BitmapPixel(target, 5, 5), RGB(0, 255, 0)); // zoomed 3 times: 6 x 6
    EXPECT_EQ(BitmapPixel(target, 5, 0), RGB(0, 0, 0));
    EXPECT_EQ(BitmapPixel(target, 0, 5), RGB(255, 0, 0));
    DeleteObject(target);

    HBITMAP red = FilledBitmap(3, 3, RGB(255, 0, 0));
    // Reducing to 8 bits needs a palette, which supplies the colour table of the new DIB.
    LockedDib fromBitmap(DibFromBitmap(red, BI_RGB, 8, AppPaletteHandle(), DIB_RGB_COLORS));
    DeleteObject(red);
    ASSERT_NE(fromBitmap.p, nullptr);
    EXPECT_EQ(fromBitmap.p->biBitCount, 8);
    EXPECT_EQ(fromBitmap.p->biClrUsed, 256u);
    // The colour is looked up through the pixel's index, so the test does not depend on which
    // entry was chosen for red.
    const RGBQUAD c = DibColours(fromBitmap.p)[DibBits(fromBitmap.p)[0]];
    EXPECT_EQ(c.rgbRed, 255);
    EXPECT_EQ(c.rgbGreen, 0);
}

} // namespace

namespace {

TEST_F(DibBitmapsTest, ScreenBlitsAndBitmapCopies) {
    // Pixels are stored as blue, green, red, so the first is red and the second blue. The last two
    // bytes pad the row from 6 to 8.
    LockedDib dib(NewDib(24, 2, 1, {0, 0, 255, 255, 0, 0, 0, 0}));
    DibFastSlapUpOnTheScreen(dib.p);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(screen, 1, 0), RGB(0, 0, 255));
    ReleaseDC(nullptr, screen);

    HBITMAP dst = FilledBitmap(6, 6, RGB(0, 0, 0)), src = FilledBitmap(2, 2, RGB(5, 6, 7));
    // The 2 x 2 source covers columns 3 and 4 and rows 4 and 5, so (2, 5) lies just to its left.
    EXPECT_EQ(BltBitmapOntoBitmap(dst, src, 3, 4), 1);
    EXPECT_EQ(BitmapPixel(dst, 4, 5), RGB(5, 6, 7));
    EXPECT_EQ(BitmapPixel(dst, 2, 5), RGB(0, 0, 0));
    DeleteObject(dst);
    DeleteObject(src);

    // The caller owns the drawing handle and has to close it with DrawDibClose.
    HDRAWDIB hdd = DrawDibOpenAndSetPalette(nullptr);
    EXPECT_NE(hdd, nullptr);
    DrawDibClose(hdd);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
