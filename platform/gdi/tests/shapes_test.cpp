/*
 * Draws lines, rectangles, ellipses, polygons and brush patterns on tiny bitmaps and compares the
 * exact pixels. Most line and rectangle checks turn a row into a string through Row, so a shift by
 * one pixel shows up in the failure text; curved and slanted shapes are probed at single points
 * well clear of their edges. The tests start from a filled surface, because later expectations
 * include the pixels that drawing must leave alone. Pens and brushes made here are selected out of
 * the DC, or never selected, before they are deleted.
 */
#include "platform/gdi/tests/gdi_fixture.h"

using gdi_test::DibDc;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A row of a DC as a string: '.' white, '#' black, 'r' red, 'b' blue, '?' others.
std::string Row(HDC dc, int y, int w) {
    std::string s;
    for (int x = 0; x < w; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        // Colours must match exactly, so a blended pixel or the CLR_INVALID of a clipped or
        // outside one shows up as '?'.
        s += c == kWhite ? '.' : c == kBlack ? '#' : c == kRed ? 'r' : c == kBlue ? 'b' : '?';
    }
    return s;
}

TEST(Shapes, LinesLeaveOutTheirEndPoint) {
    DibDc dc(6, 3, 24);
    dc.Fill(kWhite);
    MoveToEx(dc.dc, 0, 0, nullptr);
    LineTo(dc.dc, 4, 0);
    LineTo(dc.dc, 4, 2);
    EXPECT_EQ(Row(dc.dc, 0, 6), "#####."); // the second line starts on the first one's end
    EXPECT_EQ(Row(dc.dc, 1, 6), "....#.");
    EXPECT_EQ(Row(dc.dc, 2, 6), "......");
    POINT pos{};
    GetCurrentPositionEx(dc.dc, &pos);
    // The position moves to the end point although that pixel was not painted, which is what lets
    // the next line begin there.
    EXPECT_EQ(pos.x, 4);
    EXPECT_EQ(pos.y, 2);
}

TEST(Shapes, LinesFromFarAwayAreCutToTheSurface) {
    DibDc dc(6, 3, 24);
    dc.Fill(kWhite);
    // The line is 4,000,000,000 pixels long, more than a signed 32-bit int can hold, so its length
    // cannot be worked out in plain int.
    MoveToEx(dc.dc, -2000000000, 1, nullptr);
    LineTo(dc.dc, 2000000000, 1);
    EXPECT_EQ(Row(dc.dc, 1, 6), "######");
    EXPECT_EQ(Row(dc.dc, 0, 6), "......");
}

TEST(Shapes, XorPenDrawnTwiceRestores) {
    DibDc dc(5, 1, 24);
    dc.Fill(kRed);
    HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
    HGDIOBJ old = SelectObject(dc.dc, pen);
    // White XOR red gives 0, 255, 255, and XOR with white again brings red back.
    SetROP2(dc.dc, R2_XORPEN);
    for (int i = 0; i < 2; ++i) {
        // LineTo leaves the position at x = 5, so the second pass has to return to the start to
        // cover the same pixels.
        MoveToEx(dc.dc, 0, 0, nullptr);
        LineTo(dc.dc, 5, 0);
        EXPECT_EQ(GetPixel(dc.dc, 2, 0), i == 0 ? RGB(0, 255, 255) : kRed);
    }
    SelectObject(dc.dc, old);
    DeleteObject(pen);
}

TEST(Shapes, DottedPensLeaveGapsWhenTransparent) {
    DibDc dc(8, 1, 24);
    dc.Fill(kWhite);
    HPEN pen = CreatePen(PS_DOT, 1, kBlack);
    HGDIOBJ old = SelectObject(dc.dc, pen);
    SetBkMode(dc.dc, TRANSPARENT);
    MoveToEx(dc.dc, 0, 0, nullptr);
    LineTo(dc.dc, 8, 0);
    // The pen draws three pixels and skips three, so pixels 6 and 7 begin the next dash.
    EXPECT_EQ(Row(dc.dc, 0, 8), "###...##");
    SetBkMode(dc.dc, OPAQUE);
    // In OPAQUE mode the gaps take the background colour. The line repaints all eight pixels, so
    // no fresh fill is needed.
    SetBkColor(dc.dc, kRed);
    MoveToEx(dc.dc, 0, 0, nullptr);
    LineTo(dc.dc, 8, 0);
    EXPECT_EQ(Row(dc.dc, 0, 8), "###rrr##");
    SelectObject(dc.dc, old);
    DeleteObject(pen);
}

TEST(Shapes, RectangleFramesWithThePenAndFillsWithTheBrush) {
    DibDc dc(6, 5, 24);
    dc.Fill(kWhite);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(dc.dc, brush);
    // The right and bottom edges are exclusive: 5 and 4 give columns 0..4 and rows 0..3, with the
    // pen's outline inside that area.
    Rectangle(dc.dc, 0, 0, 5, 4);
    EXPECT_EQ(Row(dc.dc, 0, 6), "#####.");
    EXPECT_EQ(Row(dc.dc, 1, 6), "#rrr#.");
    EXPECT_EQ(Row(dc.dc, 3, 6), "#####.");
    EXPECT_EQ(Row(dc.dc, 4, 6), "......");
    // Without a pen the fill is a pixel smaller to the right and below.
    SelectObject(dc.dc, GetStockObject(NULL_PEN));
    SelectObject(dc.dc, GetStockObject(BLACK_BRUSH));
    // The box 1, 1, 4, 3 would cover columns 1..3 and rows 1..2; without the pen only columns 1..2
    // of row 1 are filled.
    Rectangle(dc.dc, 1, 1, 4, 3);
    EXPECT_EQ(Row(dc.dc, 1, 6), "###r#.");
    EXPECT_EQ(Row(dc.dc, 2, 6), "#rrr#.");
    SelectObject(dc.dc, old);
    DeleteObject(brush);
}

TEST(Shapes, FillFrameAndSystemColourBrushes) {
    DibDc dc(5, 5, 24);
    dc.Fill(kWhite);
    HBRUSH blue = CreateSolidBrush(kBlue);
    RECT r{1, 1, 4, 4};
    // The border is one pixel wide and painted with the brush, not the pen, and the centre (2, 2)
    // is left as it was.
    FrameRect(dc.dc, &r, blue);
    EXPECT_EQ(Row(dc.dc, 1, 5), ".bbb.");
    EXPECT_EQ(Row(dc.dc, 2, 5), ".b.b.");
    RECT all{0, 0, 5, 1};
    // A system colour can stand in for a brush handle as its index plus one, which keeps index 0
    // apart from a null handle. There is no object to delete.
    FillRect(dc.dc, &all, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(6 + 1))); // COLOR_WINDOWFRAME
    EXPECT_EQ(Row(dc.dc, 0, 5), "#####");
    DeleteObject(blue);
}

TEST(Shapes, EllipseAndPolygonFillTheirInside) {
    DibDc dc(10, 10, 24);
    dc.Fill(kWhite);
    SelectObject(dc.dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc.dc, 0, 0, 10, 10);
    EXPECT_EQ(GetPixel(dc.dc, 5, 5), kBlack);
    EXPECT_EQ(GetPixel(dc.dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(dc.dc, 9, 9), kWhite);
    dc.Fill(kWhite);
    // Without an outline, the pixels tested can only come from the polygon's fill. Its slanted
    // side is x + y = 8.
    SelectObject(dc.dc, GetStockObject(NULL_PEN));
    const POINT tri[] = {{0, 0}, {8, 0}, {0, 8}};
    Polygon(dc.dc, tri, 3);
    EXPECT_EQ(GetPixel(dc.dc, 1, 1), kBlack);
    EXPECT_EQ(GetPixel(dc.dc, 7, 7), kWhite);
    SelectObject(dc.dc, GetStockObject(BLACK_PEN));
    SelectObject(dc.dc, GetStockObject(WHITE_BRUSH));
}

TEST(Shapes, BrushesDescribeThemselves) {
    LOGBRUSH in{BS_HATCHED, RGB(1, 2, 3), HS_CROSS};
    HBRUSH brush = CreateBrushIndirect(&in);
    LOGBRUSH out{};
    // GetObject returns the number of bytes it copied, so a full LOGBRUSH proves that all fields
    // below were filled in.
    ASSERT_EQ(GetObject(brush, sizeof out, &out), static_cast<int>(sizeof out));
    EXPECT_EQ(out.lbStyle, BS_HATCHED);
    EXPECT_EQ(out.lbColor, RGB(1, 2, 3));
    EXPECT_EQ(out.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
    EXPECT_TRUE(UnrealizeObject(brush));
    // 99 is not a hatch style, so creation fails instead of falling back to another pattern.
    LOGBRUSH bad{BS_HATCHED, 0, 99};
    EXPECT_EQ(CreateBrushIndirect(&bad), nullptr);
    DeleteObject(brush);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH))); // stock objects stay
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
}

TEST(Shapes, PatternBrushTilesItsBitmap) {
    const std::uint8_t rows[] = {0x40, 0, 0x80, 0}; // 2x2 mono: 0 1 / 1 0
    // Rows handed to CreateBitmap are padded to 16 bits, so each two-pixel row takes two bytes.
    HBITMAP pattern = CreateBitmap(2, 2, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern); // the brush keeps its own copy
    DibDc dc(4, 2, 24);
    // A mono pattern has no colours of its own: they come from the DC when it paints. Bits 0 1
    // repeated over four pixels therefore give "rbrb".
    SetTextColor(dc.dc, kRed); // 0 bits
    SetBkColor(dc.dc, kBlue);  // 1 bits
    RECT r{0, 0, 4, 2};
    FillRect(dc.dc, &r, brush);
    EXPECT_EQ(Row(dc.dc, 0, 4), "rbrb");
    EXPECT_EQ(Row(dc.dc, 1, 4), "brbr");
    DeleteObject(brush);
}

} // namespace
