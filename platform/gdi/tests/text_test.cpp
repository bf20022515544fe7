/*
 * Draws and measures short strings and checks where their ink falls, without comparing glyph
 * shapes. Expected positions come from the measured extent of the same string, so the tests hold
 * for whatever font stands behind the requested face. TextSurface supplies a white surface with
 * the font selected, the text is drawn on it, and InkBox then finds the area that changed. The
 * DT_CALCRECT cases skip the drawing and check the returned height and the rewritten rectangle
 * instead.
 */
#include "platform/gdi/tests/gdi_fixture.h"

#include <algorithm>
#include <cstring>

using gdi_test::DibDc;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The box of pixels that are not white, or an empty box.
RECT InkBox(HDC dc, int w, int h) {
    // Starts inside out, so the first inked pixel sets all four sides. With no ink it stays that
    // way, with right below left.
    RECT box{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (GetPixel(dc, x, y) != kWhite) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // The right and bottom are exclusive, as in other RECTs, hence the + 1.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// An 8-bit surface draws glyphs without grey edges.
struct TextSurface {
    DibDc dib;
    HFONT font;
    HGDIOBJ old;
    TextSurface(int w, int h) : dib(w, h, 8, gdi_test::GreyTable(256)) {
        dib.Fill(kWhite);
        // A negative height asks for a character height of 13, without the internal leading; a
        // positive one would mean the whole cell.
        font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY, VARIABLE_PITCH, "Arial");
        old = SelectObject(dib.dc, font);
        // With a transparent background only the glyphs themselves count as ink.
        SetBkMode(dib.dc, TRANSPARENT);
    }
    // This body runs before the dib member is destroyed, so the DC still exists while the font is
    // selected out and deleted.
    ~TextSurface() {
        SelectObject(dib.dc, old);
        DeleteObject(font);
    }
    SIZE Extent(const char* s) {
        SIZE e{};
        GetTextExtentPoint32(dib.dc, s, static_cast<int>(std::strlen(s)), &e);
        return e;
    }
};

TEST(TextOut, InkStaysInsideTheTextCellAndFollowsAlignment) {
    TextSurface t(80, 40);
    const SIZE e = t.Extent("Hello");
    ASSERT_TRUE(TextOut(t.dib.dc, 10, 5, "Hello", 5));
    RECT ink = InkBox(t.dib.dc, 80, 40);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + e.cx);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 5 + e.cy);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) {
            const COLORREF c = GetPixel(t.dib.dc, x, y);
            ASSERT_TRUE(c == kWhite || c == kBlack) << x << "," << y; // no grey edges at 8 bits
        }
    t.dib.Fill(kWhite);
    // Now x = 70 is the right end of the text and y = 30 its baseline. "Hello" has no descenders,
    // so row 30 is the lowest allowed and the exclusive bottom is at most 31.
    SetTextAlign(t.dib.dc, TA_RIGHT | TA_BASELINE);
    TextOut(t.dib.dc, 70, 30, "Hello", 5);
    ink = InkBox(t.dib.dc, 80, 40);
    EXPECT_LE(ink.right, 70);
    EXPECT_GE(ink.left, 70 - e.cx);
    EXPECT_LE(ink.bottom, 31);
}

TEST(TextOut, OpaqueBackgroundFillsTheCell) {
    TextSurface t(60, 30);
    SetBkMode(t.dib.dc, OPAQUE);
    // Grey is not white, so InkBox counts the background too and must find exactly the measured
    // cell.
    SetBkColor(t.dib.dc, RGB(128, 128, 128));
    TextOut(t.dib.dc, 2, 3, "ab", 2);
    const SIZE e = t.Extent("ab");
    const RECT ink = InkBox(t.dib.dc, 60, 30);
    EXPECT_EQ(ink.left, 2);
    EXPECT_EQ(ink.top, 3);
    EXPECT_EQ(ink.right, 2 + e.cx);
    EXPECT_EQ(ink.bottom, 3 + e.cy);
}

TEST(ExtTextOut, OpaqueRectangleAndClipping) {
    TextSurface t(60, 30);
    SetBkColor(t.dib.dc, RGB(128, 128, 128));
    RECT r{0, 0, 6, 30};
    // The surface is in TRANSPARENT mode, yet ETO_OPAQUE still paints the rectangle. That accounts
    // for the bottom of 30, while the clip stops four wide letters at x = 6.
    ExtTextOut(t.dib.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWW", 4, nullptr);
    const RECT ink = InkBox(t.dib.dc, 60, 30);
    EXPECT_EQ(ink.right, 6);
    EXPECT_EQ(ink.bottom, 30);
}

TEST(DrawText, CalcRectMeasuresLinesPrefixesAndWrapping) {
    TextSurface t(10, 10);
    // Extents give '&' no special meaning, so this is the width that "A&&B" must have once its
    // doubled prefix is shown as one character.
    const SIZE one = t.Extent("A&B");
    RECT r{0, 0, 1000, 0};
    EXPECT_EQ(DrawText(t.dib.dc, "A&&B", -1, &r, DT_CALCRECT | DT_SINGLELINE), one.cy);
    EXPECT_EQ(r.right, one.cx);
    // DT_CALCRECT overwrites the rectangle, so it is set afresh before each measurement.
    r = RECT{0, 0, 1000, 0};
    DrawText(t.dib.dc, "A&&B", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.right, t.Extent("A&&B").cx);
    r = RECT{0, 0, 1000, 0};
    // "\r\n" counts as one break, just like a lone "\n", which makes three lines and not four.
    EXPECT_EQ(DrawText(t.dib.dc, "one\r\ntwo\nthree", -1, &r, DT_CALCRECT), 3 * one.cy);
    EXPECT_EQ(r.right, t.Extent("three").cx);
    // Words wrap at the rectangle's width; a word too long for it stays whole.
    const int width = t.Extent("alpha beta").cx;
    // The width fits "alpha beta" exactly, so only "gamma" moves to a second line.
    r = RECT{0, 0, width, 0};
    EXPECT_EQ(DrawText(t.dib.dc, "alpha beta gamma", -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * one.cy);
    r = RECT{0, 0, 5, 0};
    EXPECT_EQ(DrawText(t.dib.dc, "unbreakable", -1, &r, DT_CALCRECT | DT_WORDBREAK), one.cy);
    EXPECT_EQ(r.right, t.Extent("unbreakable").cx);
}

TEST(DrawText, CentresAndClipsToTheRectangle) {
    TextSurface t(100, 40);
    RECT r{0, 0, 100, 40};
    DrawText(t.dib.dc, "Mid", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const RECT ink = InkBox(t.dib.dc, 100, 40);
    const SIZE e = t.Extent("Mid");
    // The text cell is centred and the ink lies within it. For a width of 21 the cell runs from 39
    // to 60; the + 1 on the far sides leaves room for rounding.
    EXPECT_GE(ink.left, (100 - e.cx) / 2);
    EXPECT_LE(ink.right, (100 + e.cx) / 2 + 1);
    EXPECT_GE(ink.top, (40 - e.cy) / 2);
    EXPECT_LE(ink.bottom, (40 + e.cy) / 2 + 1);
    t.dib.Fill(kWhite);
    RECT small{0, 0, 4, 40};
    // DrawText clips to its rectangle unless DT_NOCLIP is given, so the wide letters must stop at
    // x = 4.
    DrawText(t.dib.dc, "WWWW", -1, &small, DT_LEFT | DT_SINGLELINE);
    EXPECT_LE(InkBox(t.dib.dc, 100, 40).right, 4);
}

TEST(DrawText, PrefixUnderlinesTheNextCharacter) {
    TextSurface plain(60, 30), marked(60, 30);
    RECT r{0, 0, 60, 30};
    DrawText(plain.dib.dc, "File", -1, &r, DT_SINGLELINE);
    DrawText(marked.dib.dc, "&File", -1, &r, DT_SINGLELINE);
    const RECT a = InkBox(plain.dib.dc, 60, 30), b = InkBox(marked.dib.dc, 60, 30);
    EXPECT_GT(b.bottom, a.bottom); // the underline lies below the letters
    // The '&' itself takes up no width.
    EXPECT_EQ(a.right, b.right);
}

} // namespace
