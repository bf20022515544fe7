/*
 * Builds regions, clips and mappings through the GDI calls, then judges them by return codes,
 * bounding boxes, membership tests and pixels read back. The drawing tests set up a small
 * in-memory DC, fill it with a known colour, draw, and probe pixels on both sides of an expected
 * edge. Pixel reads obey the clip and the mapping mode as drawing does, so a test resets those
 * before it inspects what lies outside them. GDI objects are made and deleted by hand, and two of
 * the tests depend on exactly when a deleted object really goes.
 */
#include "platform/gdi/tests/gdi_fixture.h"

using gdi_test::DibDc;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The operands are the squares 0..10 and 5..15, which overlap in 5..10. RGN_DIFF keeps an L shape:
// its box is still 0..10, but (7, 7) has gone, so the box alone would not show the cut.
TEST(Regions, CombineTableGivesBoxesAndMembership) {
    struct Case {
        int mode;
        int complexity;
        RECT box;
        POINT inside, outside;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 7}, {7, 7}},
    };
    for (const Case& c : cases) {
        // CombineRgn writes into a region that already exists, so out starts as an empty
        // rectangle.
        HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.complexity) << c.mode;
        RECT box{};
        GetRgnBox(out, &box);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        EXPECT_TRUE(PtInRegion(out, c.inside.x, c.inside.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(out, c.outside.x, c.outside.y)) << c.mode;
        for (HRGN r : {a, b, out})
            DeleteObject(r);
    }
    HRGN a = CreateRectRgn(0, 0, 4, 4), empty = CreateRectRgn(0, 0, 0, 0);
    // Taking a region from itself leaves nothing. The handle named empty is then reused as the
    // destination of a copy and holds the same area as a.
    EXPECT_EQ(CombineRgn(empty, a, a, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(empty, a, nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(empty, a));
    // Only RGN_COPY can do without a second source; the other modes report ERROR.
    EXPECT_EQ(CombineRgn(empty, a, nullptr, RGN_AND), ERROR);
    DeleteObject(a);
    DeleteObject(empty);
}

TEST(Regions, EllipseAndPolygonCoverTheirInside) {
    HRGN e = CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_TRUE(PtInRegion(e, 10, 5));
    // The centre of pixel (1, 5) is 8.5 of 10 across and 0.5 of 5 down from the middle: 0.7225 +
    // 0.01 is below 1, so it is inside. The corner pixels give about 1.71.
    EXPECT_TRUE(PtInRegion(e, 1, 5));
    EXPECT_FALSE(PtInRegion(e, 0, 0));
    EXPECT_FALSE(PtInRegion(e, 19, 9));
    const POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
    // The slanted side runs along x + y = 10, so (1, 1) lies inside and (8, 8) well beyond it.
    EXPECT_TRUE(PtInRegion(t, 1, 1));
    EXPECT_FALSE(PtInRegion(t, 8, 8));
    // 7 is neither ALTERNATE nor WINDING, so no region is made and there is nothing to delete.
    EXPECT_EQ(CreatePolygonRgn(tri, 3, 7), nullptr);
    DeleteObject(e);
    DeleteObject(t);
}

TEST(Regions, FillAndFrameRegionsPaintInsideAndAlongTheEdge) {
    DibDc dc(8, 8, 24);
    dc.Fill(kWhite);
    // The right and bottom edges are exclusive: a covers pixels 1..3 and b covers 3..6, so they
    // share just (3, 3).
    HRGN a = CreateRectRgn(1, 1, 4, 4), b = CreateRectRgn(3, 3, 7, 7), both = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(both, a, b, RGN_OR);
    HBRUSH red = CreateSolidBrush(kRed);
    ASSERT_TRUE(FillRgn(dc.dc, both, red));
    EXPECT_EQ(GetPixel(dc.dc, 1, 1), kRed);
    EXPECT_EQ(GetPixel(dc.dc, 6, 6), kRed);
    EXPECT_EQ(GetPixel(dc.dc, 6, 1), kWhite);
    // Wipes the filled shape, as the frame check needs the inside to start white.
    dc.Fill(kWhite);
    ASSERT_TRUE(FrameRgn(dc.dc, both, red, 1, 1));
    EXPECT_EQ(GetPixel(dc.dc, 1, 1), kRed);
    EXPECT_EQ(GetPixel(dc.dc, 3, 1), kRed);
    EXPECT_EQ(GetPixel(dc.dc, 2, 2), kWhite); // inside
    EXPECT_EQ(GetPixel(dc.dc, 4, 4), kWhite); // inside the union's middle
    EXPECT_EQ(GetPixel(dc.dc, 6, 6), kRed);
    // A frame with no width is refused.
    EXPECT_FALSE(FrameRgn(dc.dc, both, red, 0, 1));
    for (HRGN r : {a, b, both})
        DeleteObject(r);
    DeleteObject(red);
}

TEST(Clipping, ClipRegionAndClipRectsLimitDrawing) {
    DibDc dc(10, 10, 24);
    dc.Fill(kWhite);
    HRGN column = CreateRectRgn(0, 0, 4, 10);
    EXPECT_EQ(SelectClipRgn(dc.dc, column), SIMPLEREGION);
    DeleteObject(column); // the DC keeps its own copy
    // Punches pixel (1, 1) out of the column, so the clip is no longer a single rectangle.
    EXPECT_EQ(ExcludeClipRect(dc.dc, 1, 1, 2, 2), COMPLEXREGION);
    // The cut to the top five rows keeps the hole, so the clip stays complex, with a box 4 wide
    // and 5 high.
    EXPECT_EQ(IntersectClipRect(dc.dc, 0, 0, 10, 5), COMPLEXREGION);
    dc.Fill(kRed);
    EXPECT_EQ(GetPixel(dc.dc, 0, 0), kRed);
    EXPECT_EQ(GetPixel(dc.dc, 1, 1), CLR_INVALID); // outside the clip
    RECT box{};
    EXPECT_EQ(GetClipBox(dc.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(box.bottom, 5);
    // A null region removes the clip, which makes the untouched pixels readable: the hole, one
    // right of the column and one below row 4.
    EXPECT_EQ(SelectClipRgn(dc.dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetPixel(dc.dc, 1, 1), kWhite);
    EXPECT_EQ(GetPixel(dc.dc, 5, 0), kWhite);
    EXPECT_EQ(GetPixel(dc.dc, 0, 6), kWhite);
}

TEST(Clipping, SaveAndRestoreBringBackClipObjectsAndColours) {
    DibDc dc(4, 4, 24);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    // SaveDC returns the depth of the stack, so the first save gives 1.
    const int level = SaveDC(dc.dc);
    EXPECT_EQ(level, 1);
    SelectObject(dc.dc, pen);
    SetTextColor(dc.dc, kRed);
    IntersectClipRect(dc.dc, 0, 0, 1, 1);
    SetMapMode(dc.dc, MM_LOMETRIC);
    EXPECT_TRUE(DeleteObject(pen)); // goes when the DC lets it go
    // -1 pops the latest saved state. The pen, text colour, clip and map mode all changed after
    // the save, so each must come back.
    EXPECT_TRUE(RestoreDC(dc.dc, -1));
    EXPECT_EQ(GetTextColor(dc.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetMapMode(dc.dc), MM_TEXT);
    EXPECT_EQ(GetCurrentObject(dc.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    RECT box{};
    GetClipBox(dc.dc, &box);
    EXPECT_EQ(box.right, 4);
    EXPECT_FALSE(RestoreDC(dc.dc, 1)); // nothing saved any more
    EXPECT_EQ(GetObjectType(pen), 0u);

    // A DC deleted with states still saved lets their objects go too.
    HDC mem = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(kRed);
    SelectObject(mem, brush);
    // The saved state keeps the brush selected even though the current state moves on to a white
    // one.
    SaveDC(mem);
    SelectObject(mem, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH); // the saved state still holds it
    DeleteDC(mem);
    EXPECT_EQ(GetObjectType(brush), 0u);
}

TEST(Mapping, ModesTurnLogicalUnitsIntoPixels) {
    DibDc dc(100, 100, 24);
    dc.Fill(RGB(255, 255, 255));
    POINT p[2] = {{100, -100}, {0, 0}};
    SetMapMode(dc.dc, MM_LOMETRIC); // 0.1 mm, y up; 96 pixels an inch
    // 100 units are 10 mm, and 10 / 25.4 * 96 is 37.8, rounded to 38. With y pointing up, -100
    // comes out as +38.
    LPtoDP(dc.dc, p, 2);
    EXPECT_EQ(p[0].x, 38);
    EXPECT_EQ(p[0].y, 38);
    SetMapMode(dc.dc, MM_ISOTROPIC);
    SetWindowExtEx(dc.dc, 426, 480, nullptr);
    // The scales asked for are 852 / 426 = 2 and 1920 / 480 = 4. The smaller one wins, so the
    // height becomes 480 * 2. The window extent has to be set first for this fit.
    SetViewportExtEx(dc.dc, 852, 1920, nullptr); // shrinks to keep units square: 852 x 960
    SIZE vp{};
    GetViewportExtEx(dc.dc, &vp);
    EXPECT_EQ(vp.cx, 852);
    EXPECT_EQ(vp.cy, 960);
    SetWindowOrgEx(dc.dc, -44, -108, nullptr);
    POINT q{0, 0};
    // The window origin is subtracted before scaling: (0 + 44) * 2 = 88 and (0 + 108) * 2 = 216.
    LPtoDP(dc.dc, &q, 1);
    EXPECT_EQ(q.x, 88);
    EXPECT_EQ(q.y, 216);
    DPtoLP(dc.dc, &q, 1);
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 0);
    // Drawing follows the mapping: a logical 10x10 rectangle covers 20x20 pixels.
    SetWindowOrgEx(dc.dc, 0, 0, nullptr);
    RECT r{0, 0, 10, 10};
    FillRect(dc.dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // GetPixel takes logical coordinates, so the mode goes back to MM_TEXT before real pixels are
    // probed.
    SetMapMode(dc.dc, MM_TEXT);
    EXPECT_EQ(GetPixel(dc.dc, 19, 19), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc.dc, 21, 0), RGB(255, 255, 255));
}

} // namespace
