// DrawDib onto memory device contexts: placement, stretching, source rectangles
// counted from the top, and the clip region.
#include "platform/win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A 24-bit top-down DIB section selected into a memory DC, filled with one colour.
struct Target {
    static constexpr int kW = 12, kH = 10;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    BYTE* bits = nullptr;
    Target() {
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = kW;
        bmi.bmiHeader.biHeight = -kH;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 24;
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        old = SelectObject(dc, bitmap);
        std::memset(bits, 0x11, WIDTHBYTES(kW * 24) * kH);
    }
    ~Target() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Red byte of pixel (x, y), y from the top.
    BYTE red(int x, int y) const { return bits[static_cast<std::size_t>(y) * WIDTHBYTES(kW * 24) + 3 * x + 2]; }
};

// A 4x3 8-bit packed DIB, bottom-up, whose pixel at (x, y from the top) has palette
// index 10 * y + x and whose colour i has red i.
std::vector<BYTE> SmallDib() {
    std::vector<BYTE> dib(40 + 1024 + 4 * 3);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 4;
    h.biHeight = 3;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biClrUsed = 256;
    std::memcpy(dib.data(), &h, sizeof(h));
    for (int i = 0; i < 256; ++i)
        dib[40 + 4 * i + 2] = static_cast<BYTE>(i);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            dib[40 + 1024 + static_cast<std::size_t>(2 - y) * 4 + x] = static_cast<BYTE>(10 * y + x);
    return dib;
}

TEST(DrawDib, DrawsAtItsPlaceStretchedAndFromATopCountedSourceRectangle) {
    std::vector<BYTE> dib = SmallDib();
    auto* hdr = reinterpret_cast<LPBITMAPINFOHEADER>(dib.data());
    HDRAWDIB dd = DrawDibOpen();
    ASSERT_NE(dd, nullptr);
    {
        Target t;
        ASSERT_TRUE(DrawDibDraw(dd, t.dc, 1, 2, -1, -1, hdr, nullptr, 0, 0, -1, -1, 0));
        EXPECT_EQ(t.red(0, 2), 0x11);
        EXPECT_EQ(t.red(1, 2), 0);
        EXPECT_EQ(t.red(4, 2), 3);
        EXPECT_EQ(t.red(1, 4), 20);
        EXPECT_EQ(t.red(4, 4), 23);
        EXPECT_EQ(t.red(5, 4), 0x11);
    }
    {
        Target t; // the lower right 2x2 of the picture, doubled
        ASSERT_TRUE(DrawDibDraw(dd, t.dc, 0, 0, 4, 4, hdr, dib.data() + 40 + 1024, 2, 1, 2, 2, DDF_SAME_DRAW));
        EXPECT_EQ(t.red(0, 0), 12);
        EXPECT_EQ(t.red(1, 1), 12);
        EXPECT_EQ(t.red(2, 0), 13);
        EXPECT_EQ(t.red(3, 3), 23);
        EXPECT_EQ(t.red(4, 0), 0x11);
    }
    {
        Target t; // only inside the clip
        IntersectClipRect(t.dc, 2, 0, 3, 10);
        ASSERT_TRUE(DrawDibDraw(dd, t.dc, 0, 0, 4, 3, hdr, nullptr, 0, 0, 4, 3, 0));
        EXPECT_EQ(t.red(1, 0), 0x11);
        EXPECT_EQ(t.red(2, 0), 2);
        EXPECT_EQ(t.red(3, 1), 0x11);
    }
    EXPECT_TRUE(DrawDibClose(dd));
    EXPECT_FALSE(DrawDibClose(dd));
}

TEST(DrawDib, PaletteIsKeptAndBadHandlesAreRefused) {
    HDRAWDIB dd = DrawDibOpen();
    EXPECT_EQ(DrawDibGetPalette(dd), nullptr);
    std::vector<BYTE> lp(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(lp.data());
    log->palVersion = 0x300;
    log->palNumEntries = 256;
    HPALETTE pal = CreatePalette(log);
    EXPECT_TRUE(DrawDibSetPalette(dd, pal));
    EXPECT_EQ(DrawDibGetPalette(dd), pal);
    EXPECT_TRUE(DrawDibBegin(dd, nullptr, 4, 3, reinterpret_cast<LPBITMAPINFOHEADER>(SmallDib().data()), 4, 3, 0));
    EXPECT_TRUE(DrawDibEnd(dd));
    DrawDibClose(dd);
    DeleteObject(pal);
    std::vector<BYTE> dib = SmallDib();
    Target t;
    EXPECT_FALSE(DrawDibDraw(HandleFromIndex<HDRAWDIB>(77), t.dc, 0, 0, -1, -1,
                             reinterpret_cast<LPBITMAPINFOHEADER>(dib.data()), nullptr, 0, 0, -1, -1, 0));
    EXPECT_EQ(t.red(0, 0), 0x11);
}

} // namespace
