// Part copies, colour tables and their translation, the checkerboard remap, transparent
// copies, frames into DIBs and grey shading, on tiny 8-bit pictures.
#include "imaging/DibCopies.h"
#include "imaging/AppPalette.h"
#include "imaging/DIB.h"
#include "imaging/DibRows.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace imgtest;
using ::testing::HasSubstr;

namespace {

// Builds tiny pictures with NewDib or Numbered, runs one copy, translation or shading call on
// them, and reads the pixels back through At or DibBits. Expected values are palette indices
// worked out by hand, so tests that match colours call LoadPalette first. Refusals are checked
// through the shared Reports() log: a count of one holds only if nothing earlier in the test
// reported, or if the log was cleared. Returned copies belong to the test and are released with
// FreeDIBCopy, or with std::free for the grey 24-bit picture.
class DibCopiesTest : public ImagingFixture {};

// Builds and frees the row pointers on each call, so it suits a few probes rather than whole
// pictures. y counts from the top, as in Numbered.
int At(const BITMAPINFOHEADER* p, int x, int y) {
    LinePtrs rows = GetLinePtrs(p);
    const int v = GetDIBPixel(p, rows, x, y);
    FreeLinePtrs(rows);
    return v;
}

// An 8-bit picture whose pixel (x, y from the top) is (10 * y + x) & 0xFF.
HDIB Numbered(int w, int h) {
    // The value wraps in a byte: pixel (99, 99) is 1089, stored as 65. The handle goes back
    // unlocked, so the caller takes its own lock before using the header.
    HDIB dib = NewDib(8, w, h);
    auto* p = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    LinePtrs rows = GetLinePtrs(p);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows[y][x] = static_cast<BYTE>(10 * y + x);
    FreeLinePtrs(rows);
    GlobalUnlock(dib);
    return dib;
}

TEST_F(DibCopiesTest, PartCopiesTakeTheRectangleFromTheTopLeft) {
    LockedDib src(Numbered(100, 100));
    // Right and bottom are exclusive: 5 to 8 gives width 3 and 5 to 9 gives height 4. Three 8-bit
    // pixels pad to a 4-byte row, hence 16 bytes of image.
    BITMAPINFOHEADER* part = CreatePartDIBCopy(src.p, 5, 5, 8, 9);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->biWidth, 3);
    EXPECT_EQ(part->biHeight, 4);
    EXPECT_EQ(part->biSizeImage, 16u);
    EXPECT_EQ(part->biClrUsed, 256u);
    EXPECT_EQ(At(part, 0, 0), 55);
    // Pixel (2, 3) of the part is (7, 8) of the source, 10 * 8 + 7 = 87.
    EXPECT_EQ(At(part, 2, 3), (10 * 8 + 7) & 0xFF);
    EXPECT_EQ(DibColours(part)[249].rgbRed, 255);
    FreeDIBCopy(part);

    // Edges equal to the source size are accepted because they are exclusive; 101 in the table
    // below is the first value refused.
    BITMAPINFOHEADER* corner = CreatePartDIBCopy(src.p, 90, 90, 100, 100);
    EXPECT_NE(corner, nullptr);
    FreeDIBCopy(corner);
    FreeDIBCopy(nullptr);
    EXPECT_TRUE(Reports().empty());

    // The all-zero rectangle gives null quietly, unlike the reversed ones below, which give null
    // with a report.
    EXPECT_EQ(CreatePartDIBCopy(src.p, 0, 0, 0, 0), nullptr);
    EXPECT_TRUE(Reports().empty());
    const struct {
        int l, t, r, b;
        const char* why;
    } refused[] = {
        {90, 90, 101, 100, "(right,bottom) not on source"},
        {-1, 0, 5, 5, "(left,top) not on source"},
        {100, 0, 100, 5, "(left,top) not on source"}, // the corner is checked before the size
        {0, 100, 5, 100, "(left,top) not on source"},
        {8, 5, 5, 9, "empty"}, // right < left: once a negative stride
        {5, 9, 8, 5, "empty"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        // Without clearing, reports from earlier cases would add up and the count of one would
        // fail from the second case on.
        platform::ClearMessageBoxLog();
        EXPECT_EQ(CreatePartDIBCopy(src.p, c.l, c.t, c.r, c.b), nullptr);
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_THAT(Reports()[0], HasSubstr(c.why));
    }
}

TEST_F(DibCopiesTest, PartCopyFromAFile) {
    LockedDib src(Numbered(20, 10));
    const std::string path = TempPath("part.bmp");
    ASSERT_EQ(DibToFile(path.c_str(), src.dib), 1);
    BITMAPINFOHEADER* part = DIBRectLineStartsFromDibFile(path.c_str(), 2, 3, 6, 5);
    ASSERT_NE(part, nullptr);
    // The part starts at (2, 3), where Numbered stored 10 * 3 + 2 = 32.
    EXPECT_EQ(At(part, 0, 0), 32);
    FreeDIBCopy(part);
    EXPECT_EQ(DIBRectLineStartsFromDibFile(TempPath("nothing.bmp").c_str(), 0, 0, 1, 1), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("DIBRectLineStartsFromDibFile failed to open"));
}

TEST_F(DibCopiesTest, ColourTablesCompareCopyAndTranslate) {
    LoadPalette();
    LockedDib a(NewDib(8, 4, 1, {1, 2, 3, 4}));
    LockedDib b(NewDib(8, 4, 1, {1, 2, 3, 4}));
    EXPECT_EQ(EqualColourTables(a.p, b.p), 1);
    DibColours(b.p)[3].rgbReserved = 99; // the fourth byte does not count
    EXPECT_EQ(EqualColourTables(a.p, b.p), 1);

    // A target whose colours are the test palette's in reverse order.
    std::vector<RGBQUAD> reversed = PaletteQuads();
    // Entry i now holds palette colour 255 - i, so index 6 is the palette's 249 (red) and index 0
    // is its 255 (white).
    std::reverse(reversed.begin(), reversed.end());
    LockedDib target(NewDib(8, 4, 1, {0, 6, 255 - 249, 255}, reversed));
    EXPECT_EQ(EqualColourTables(a.p, target.p), 0);
    // The first picture supplies the colours and the second is changed: it takes over the table,
    // and its pixels are renumbered so that they keep their look. Index 6 becomes 249.
    ConvertDIBColors(a.p, target.p);
    EXPECT_EQ(EqualColourTables(a.p, target.p), 1);
    const BYTE want[4] = {255, 249, 249, 0}; // white, red, red, black
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(DibBits(target.p)[x], want[x]) << x;

    const Bytes before(DibBits(a.p), DibBits(a.p) + 4);
    // The tables still differ in the reserved byte set above, which does not make them unequal, so
    // no pixel is renumbered.
    ConvertDIBColors(b.p, a.p); // same colours: untouched
    EXPECT_EQ(Bytes(DibBits(a.p), DibBits(a.p) + 4), before);

    BYTE* table = BuildPaletteEntryOfDIBColorTable(a.p);
    // Entries are four bytes with red first, the reverse of RGBQUAD's blue first, so byte 4 * 249
    // is the red of entry 249.
    EXPECT_EQ(table[4 * 249], 255);
    std::free(table);
    LockedDib small(NewDib(8, 1, 1, {}, {RGBQUAD{}, RGBQUAD{}}));
    CopyDIBColorTable(small.p, a.p);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("unequal color table sizes"));
}

TEST_F(DibCopiesTest, CheckerboardRemapMixesTwoPictures) {
    BYTE clut[512];
    // The first 256 bytes remap source pixels and the next 256 remap destination pixels. The
    // ranges 100 and 200 show which half a result came from.
    for (int i = 0; i < 256; ++i) {
        clut[i] = static_cast<BYTE>(100 + (i & 0x0F));       // A
        clut[256 + i] = static_cast<BYTE>(200 + (i & 0x0F)); // B
    }
    BYTE s0[4] = {1, 1, 1, 1}, s1[4] = {1, 1, 1, 1};
    BYTE d0[4] = {2, 2, 2, 2}, d1[4] = {2, 2, 2, 2};
    BYTE* src[2] = {s0, s1};
    BYTE* dst[2] = {d0, d1};
    RemapRowsCheckerboard(src, dst, clut, 4, 2);
    // Source value 1 becomes 101 and destination value 2 becomes 202. The pattern starts with the
    // source on the first row and with the destination on the second; kept destination pixels are
    // remapped too.
    const BYTE row1[4] = {101, 202, 101, 202}, row2[4] = {202, 101, 202, 101};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(d0[x], row1[x]) << x;
        EXPECT_EQ(d1[x], row2[x]) << x;
    }
}

TEST_F(DibCopiesTest, TransparentCopyLeavesOutTheKeyColour) {
    LoadPalette();
    const DWORD magenta = 0xFF00FF;
    LockedDib dst(NewDib(8, 4, 1, {1, 1, 1, 1}));
    LockedDib src(NewDib(8, 4, 1, {7, 253, 9, 253}));
    // Index 253 is magenta in the test palette. Where the source holds it, the destination keeps
    // its 1.
    TransparentCopyDibSourceKey(dst.p, src.p, magenta);
    const BYTE want[4] = {7, 1, 9, 1};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(DibBits(dst.p)[x], want[x]) << x;

    LockedDib keyed(NewDib(8, 4, 1, {253, 2, 253, 2}));
    // Here the key is looked for in the destination: source pixels land on the two 253s, and the
    // 2s stay even where the source is magenta itself.
    TransparentCopyDibDestKey(keyed.p, src.p, magenta);
    const BYTE wantKeyed[4] = {7, 2, 9, 2};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(DibBits(keyed.p)[x], wantKeyed[x]) << x;

    // A source in other colours goes through the lookup table onto the palette.
    std::vector<RGBQUAD> own(256, RGBQUAD{0, 0, 255, 0}); // all red
    // Index 3 is red in this picture's own table, so the copy must write 249, the palette's red,
    // and not the raw 3.
    LockedDib foreign(NewDib(8, 4, 1, {3, 3, 3, 3}, own));
    TransparentCopyDibSourceKey(dst.p, foreign.p, magenta);
    EXPECT_EQ(DibBits(dst.p)[0], 249);

    LockedDib other(NewDib(8, 5, 1));
    TransparentCopyDib(dst.p, other.p, magenta, 1);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("unequal dimensions"));
}

TEST_F(DibCopiesTest, FrameCopyPlacesTheFrameTopRowAtTheGivenRow) {
    LockedDib frame(Numbered(50, 40));
    AviFrameCursor cursor;
    initAVIFrameCursor(&cursor, nullptr, nullptr);
    // The frame is set by hand instead of coming from a stream. BuildFrameRows has to follow,
    // because the copy reads through cursor.rows.
    cursor.frame = frame.p;
    BuildFrameRows(&cursor);
    BYTE* const rowsBefore = cursor.rows[0];
    LockedDib dib(NewDib(8, 60, 50, Bytes(DibStride(60, 8) * 50, 0xEE)));
    // A second pass gives the same pixels only if the first left the cursor's row pointers where
    // they were.
    for (int pass = 0; pass < 2; ++pass) {
        CopyPAVIOntoDIB(&cursor, dib.p, 10, 10);
        EXPECT_EQ(At(dib.p, 10, 10), 0);
        // At (10, 10) the 50 x 40 frame exactly fills the rest of the 60 x 50 DIB, so (59, 49) is
        // frame pixel (49, 39): 439 & 0xFF = 183. One column further right no longer fits.
        EXPECT_EQ(At(dib.p, 59, 49), (10 * 39 + 49) & 0xFF);
        EXPECT_EQ(At(dib.p, 9, 10), 0xEE);
        EXPECT_EQ(At(dib.p, 10, 9), 0xEE);
    }
    EXPECT_EQ(cursor.rows[0], rowsBefore);
    CopyPAVIOntoDIB(&cursor, dib.p, 11, 10);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("does not fit on DIB"));
    releaseAVIFrameCursorRows(&cursor);
}

TEST_F(DibCopiesTest, ShadingGreysTowardsAThirdInside) {
    LoadPalette();
    LockedDib pic(NewDib(8, 20, 20, Bytes(DibStride(20, 8) * 20, 255))); // white
    ShadeDIBRect(0, pic.p, RECT{0, 0, 19, 19});
    const BYTE* table = PalTable();
    // Shaded pixels are palette indices, so the expected grey level goes through the same colour
    // table before comparing.
    auto grey = [&](int level) { return table[PalTableIndex(level, level, level)]; };
    // The level is factor * 255 >> 8: 254 at the edge gives 253, 245 one pixel in gives 244, and
    // 85 from five pixels in gives 84, about a third of white.
    EXPECT_EQ(At(pic.p, 0, 0), grey(254 * 255 >> 8));
    EXPECT_EQ(At(pic.p, 1, 10), grey(245 * 255 >> 8));
    EXPECT_EQ(At(pic.p, 10, 10), grey(85 * 255 >> 8));
    EXPECT_EQ(At(pic.p, 5, 5), grey(85 * 255 >> 8));
    EXPECT_EQ(ShadeFactorAt(RECT{0, 0, 19, 19}, 4, 10), 160);

    BYTE greys[256];
    LockedDib twoColours(NewDib(8, 1, 1, {}, {RGBQUAD{}, RGBQUAD{}}));
    EXPECT_EQ(FillGreysAndPaletteFromDib(0, greys, nullptr, twoColours.p), 2);
    EXPECT_EQ(Reports().size(), 1u); // a faulty colour count is reported and the work goes on

    BYTE identity[256];
    for (int i = 0; i < 256; ++i)
        identity[i] = static_cast<BYTE>(i);
    // With the identity table an index is its own grey level. The second pixel starts at byte 3,
    // and its blue and red bytes both hold 200.
    LockedDib small(NewDib(8, 2, 1, {3, 200}));
    BITMAPINFOHEADER* grey24 = MakeGreyDib24(small.p, identity);
    ASSERT_NE(grey24, nullptr);
    EXPECT_EQ(grey24->biBitCount, 24);
    EXPECT_EQ(DibBits(grey24)[3], 200);
    EXPECT_EQ(DibBits(grey24)[5], 200);
    std::free(grey24);
}

} // namespace
