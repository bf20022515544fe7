// Row tables, block copies, pixel access, logical colours, the checkerboard, bevels and
// lines drawn into frames, on tiny pictures.
#include "imaging/DibRows.h"
#include "imaging/AppPalette.h"
#include "imaging/AviFrames.h"
#include "imaging/DibCopies.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace imgtest;

namespace {

// Adds nothing to ImagingFixture, whose SetUp unloads the palette before each test, so a test that
// needs palette colours calls LoadPalette() itself.
class DibRowsTest : public ImagingFixture {};

// Five 24-bit pixels take 15 bytes, padded to a stride of 16. A DIB stores its bottom row first,
// so the table's last entry is the start of the bits and each entry above it lies 16 bytes further
// on.
TEST_F(DibRowsTest, RowTableRunsTopFirstAtTheStandardStride) {
    LockedDib pic(NewDib(24, 5, 3));
    BYTE* rows[3];
    DIBLineStarts(pic.p, rows);
    EXPECT_EQ(rows[2], DibBits(pic.p));
    EXPECT_EQ(rows[1] - rows[2], 16);
    EXPECT_EQ(rows[0] - rows[1], 16);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(DibRowsTest, AnUnexpectedDepthIsReportedAndTheHeaderKept) {
    LockedDib pic(NewDib(1, 8, 2, {}, {RGBQUAD{}, RGBQUAD{255, 255, 255, 0}}));
    BYTE* rows[2];
    DIBLineStarts(pic.p, rows);
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_EQ(pic.p->biBitCount, 1);
    // The rows stay inside the picture: the 1-bit stride, not an 8-bit one.
    EXPECT_EQ(rows[0] - rows[1], 4);
}

TEST_F(DibRowsTest, ReverseFlipAndBlockCopy) {
    BYTE a[4] = {1, 1, 1, 1}, b[4] = {2, 2, 2, 2}, c[4] = {3, 3, 3, 3};
    BYTE* table[3] = {a, b, c};
    // Swaps the contents and leaves the pointers alone, so the middle row of an odd count keeps
    // its own bytes. Byte 3 moves too although both counts are 3: the row is copied at its padded
    // width of 4.
    ReverseRowOrder(3, 3, table);
    EXPECT_EQ(a[0], 3);
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(c[3], 1);
    // Here only the pointers trade places; the bytes stay where they are.
    FlipLineStarts(3, table);
    EXPECT_EQ(table[0], c);
    EXPECT_EQ(table[2], a);

    BYTE src[3][8], dst[3][8] = {};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 8; ++i)
            src[r][i] = static_cast<BYTE>(10 * r + i);
    BYTE* s[3] = {src[0], src[1], src[2]};
    BYTE* d[3] = {dst[0], dst[1], dst[2]};
    // Takes 6 bytes by 2 rows from column 1, row 1 of the source to column 2, row 0 of the target.
    // As src[r][i] is 10 * r + i, each value names its origin: the 16 at dst[0][7] came from row
    // 1, column 6.
    CopyRowBlock(d, s, 1, 1, 6, 2, 2, 0);
    EXPECT_EQ(dst[0][2], 11);
    EXPECT_EQ(dst[0][7], 16);
    EXPECT_EQ(dst[1][2], 21);
    EXPECT_EQ(dst[2][2], 0);
    EXPECT_EQ(dst[0][1], 0);
    CopyRowBlock(d, s, 0, 0, 8, 0, 0, 2);
    EXPECT_EQ(dst[2][0], 0);
}

TEST_F(DibRowsTest, PixelsReadAndWriteInTheirFormats) {
    LockedDib eight(NewDib(8, 4, 2));
    LockedDib deep(NewDib(24, 4, 2));
    LinePtrs r8 = GetLinePtrs(eight.p), r24 = GetLinePtrs(deep.p);
    // An 8-bit pixel keeps only the low byte, so 0x1234 is stored as 0x34.
    SetDIBPixel(eight.p, r8, 3, 0, 0x1234);
    EXPECT_EQ(GetDIBPixel(eight.p, r8, 3, 0), 0x34);
    EXPECT_EQ(DibBits(eight.p)[4 + 3], 0x34); // the top row is the second in memory
    // In a picture two rows high, y = 1 is the bottom row and so first in memory; x = 1 starts at
    // byte 3.
    SetDIBPixel(deep.p, r24, 1, 1, 0x00AABBCC);
    EXPECT_EQ(GetDIBPixel(deep.p, r24, 1, 1), 0x00AABBCC);
    EXPECT_EQ(DibBits(deep.p)[3], 0xCC); // blue first in memory
    EXPECT_EQ(DibBits(deep.p)[5], 0xAA);
    FreeLinePtrs(r8);
    FreeLinePtrs(r24);
}

// Each depth by its own layout, in a row exactly one stride long: the last pixel of an
// 8-pixel row stays inside it and its neighbours keep their values.
TEST_F(DibRowsTest, PixelsOfEveryDepthStayInTheirRow) {
    // Pixels are packed from the high end of each byte. At 1 bit, x = 6 is bit 1 of the first
    // byte, so clearing it turns 0xFF into 0xFD; at 4 bits it is the high half of byte 3, giving
    // 0x5F.
    const struct {
        int depth;
        int value;               // written at x = 6
        std::vector<BYTE> bytes; // the row afterwards, starting from all ones
    } table[] = {
        {1, 0, {0xFD, 0xFF, 0xFF, 0xFF}},
        {4, 0x5, {0xFF, 0xFF, 0xFF, 0x5F}},
        {8, 0x1234, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x34, 0xFF}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.depth);
        BITMAPINFOHEADER h{};
        h.biBitCount = static_cast<WORD>(c.depth);
        std::vector<BYTE> row(c.bytes.size(), 0xFF);
        BYTE* rows[1] = {row.data()};
        SetDIBPixel(&h, rows, 6, 0, c.value);
        EXPECT_EQ(row, c.bytes);
        EXPECT_EQ(GetDIBPixel(&h, rows, 6, 0), c.value & ((1 << c.depth) - 1));
        // Pixel 7 shares its byte with pixel 6 at 1 and 4 bits, so it must still read as all ones.
        EXPECT_EQ(GetDIBPixel(&h, rows, 7, 0), (1 << c.depth) - 1);
    }
    for (const int depth : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(depth);
        BITMAPINFOHEADER h{};
        h.biBitCount = static_cast<WORD>(depth);
        // Rounds the row up to whole 32-bit units: 8 pixels of 24 bits are 192 bits, giving 24
        // bytes, while 8 pixels of 1 bit give 4.
        std::vector<BYTE> row(static_cast<std::size_t>((8 * depth + 31) / 32 * 4));
        BYTE* rows[1] = {row.data()};
        // Shifting a 32-bit int by 32 is undefined, so the full depth takes -1, which has every
        // bit set. At 16 bits the mask is 0xFFFF, leaving 0xCDEF for a and 0x4567 for b.
        const int mask = depth >= 32 ? -1 : (1 << (depth > 24 ? 24 : depth)) - 1;
        const int a = static_cast<int>(0x89ABCDEFu) & mask, b = 0x01234567 & mask;
        // The last pixel is written before its neighbour, so a store at x = 6 that spilled over
        // would show when pixel 7 is read back.
        SetDIBPixel(&h, rows, 7, 0, a);
        SetDIBPixel(&h, rows, 6, 0, b);
        EXPECT_EQ(GetDIBPixel(&h, rows, 7, 0), a);
        EXPECT_EQ(GetDIBPixel(&h, rows, 6, 0), b);
        EXPECT_EQ(GetDIBPixel(&h, rows, 0, 0), 0);
    }
    BITMAPINFOHEADER deep{};
    deep.biBitCount = 32;
    BYTE px[4] = {};
    BYTE* one[1] = {px};
    SetDIBPixel(&deep, one, 0, 0, 0x00AABBCC);
    EXPECT_EQ(px[0], 0xCC); // blue first, as at 24 bits
    EXPECT_EQ(px[2], 0xAA);
}

// Resampling between depths goes pixel by pixel through those layouts.
TEST_F(DibRowsTest, StretchBetweenDepthsReadsAndWritesEachLayout) {
    BITMAPINFOHEADER bits1{}, bits4{};
    bits1.biBitCount = 1;
    bits4.biBitCount = 4;
    std::vector<BYTE> src1 = {0xA5, 0, 0, 0}; // 1 0 1 0 0 1 0 1
    // Starts as 0xEE so that a half byte the copy missed would differ from both 0 and 1.
    std::vector<BYTE> dst4(4, 0xEE);
    BYTE* s[1] = {src1.data()};
    BYTE* d[1] = {dst4.data()};
    // 1 << 16 is a step of 1.0 in 16.16 fixed point, one source pixel for each target pixel. Every
    // source bit becomes a 4-bit pixel of the same value, so the first pair, 1 0, gives 0x10.
    StretchToDib(0, 0, 8, 1, 1 << 16, 1 << 16, &bits1, s, &bits4, d);
    EXPECT_EQ(dst4, (std::vector<BYTE>{0x10, 0x10, 0x01, 0x01}));
    std::vector<BYTE> back(4, 0);
    BYTE* b[1] = {back.data()};
    StretchToDib(0, 0, 8, 1, 1 << 16, 1 << 16, &bits4, d, &bits1, b);
    EXPECT_EQ(back, src1);
}

// At 24 bits some indices turn into a COLORREF with red in the low byte, so yellow 251 becomes
// 0x00FFFF; others, such as 10 and the out-of-range 300, come back unchanged. At 8 bits the result
// stays an index cut to its low byte: 249 + 256 = 505 gives 249.
TEST_F(DibRowsTest, LogicalColoursForDeepAndEightBitPictures) {
    LockedDib deep(NewDib(24, 1, 1));
    LockedDib eight(NewDib(8, 1, 1));
    EXPECT_EQ(DibColourForIndex(deep.p, 251), 251); // no palette yet: unchanged
    LoadPalette();
    const struct {
        int index, colour;
    } table[] = {{0, 0x000000},  {255, 0xFFFFFF}, {251, 0x00FFFF}, {249, 0x0000FF},
                 {47, 0x00FF00}, {300, 300},      {10, 10}};
    for (const auto& c : table)
        EXPECT_EQ(DibColourForIndex(deep.p, c.index), c.colour) << c.index;
    EXPECT_EQ(DibColourForIndex(eight.p, 255), 255);
    EXPECT_EQ(DibColourForIndex(eight.p, 249), 249); // the palette's own red
    EXPECT_EQ(DibColourForIndex(eight.p, 249 + 256), 249);
}

TEST_F(DibRowsTest, CheckerboardFillsEverySecondPixelAlternatingByRow) {
    LockedDib pic(NewDib(8, 5, 2, Bytes(16, 7)));
    // Zero fills nothing. Otherwise the sign picks the value written: -3 puts 0 into the pattern
    // and 1 puts 0xFF.
    FillDibCheckerboard(pic.p, 0);
    EXPECT_EQ(DibBits(pic.p)[0], 7);
    FillDibCheckerboard(pic.p, -3);
    const BYTE* bottom = DibBits(pic.p);
    const BYTE* top = bottom + 8;
    // The pattern starts at x = 1 in the top row and at x = 0 in the bottom row. At the odd width
    // of 5 it ends before the last column, so x = 4 keeps its 7 in both.
    const BYTE wantTop[5] = {7, 0, 7, 0, 7}, wantBottom[5] = {0, 7, 0, 7, 7};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(top[x], wantTop[x]) << x;
        EXPECT_EQ(bottom[x], wantBottom[x]) << x;
    }
    FillDibCheckerboard(pic.p, 1);
    EXPECT_EQ(top[1], 0xFF);
}

TEST_F(DibRowsTest, BevelDarkensAboveAndLeftAndLightensBelowAndRight) {
    LockedDib pic(NewDib(24, 30, 30, Bytes(DibStride(30, 24) * 30, 128)));
    LinePtrs rows = GetLinePtrs(pic.p);
    // Darkening scales the channel itself: 128 * 70 >> 8 is 35 at the edge and 128 * 254 >> 8 is
    // 127 in row 1. Lightening scales the distance to 255 instead: 127 * 70 >> 8 is 34, so row 20
    // reads 221.
    BevelDibRect(pic.p, 10, 10, 10, 10);
    EXPECT_EQ(rows[10][3 * 12], 128 * 70 >> 8); // the rectangle's own edge changes most
    EXPECT_EQ(rows[9][3 * 12], 128 * 150 >> 8);
    EXPECT_EQ(rows[1][3 * 12], 128 * 254 >> 8); // the outermost ring
    EXPECT_EQ(rows[0][3 * 12], 128);
    EXPECT_EQ(rows[20][3 * 12], 255 - ((255 - 128) * 70 >> 8)); // below
    EXPECT_EQ(rows[15][3 * 15], 128);                           // inside is left alone
    BevelDibRect(pic.p, 9, 10, 10, 10);                         // no 10-pixel margin: nothing
    EXPECT_EQ(rows[15][3 * 15], 128);
    FreeLinePtrs(rows);
    // Halves round away from zero on both sides.
    EXPECT_EQ(RoundToNearest(2.5f), 3);
    EXPECT_EQ(RoundToNearest(-2.5f), -3);
}

// A cursor whose frame is a DIB of the test's own, as a fetched frame would be.
struct FakeFrame {
    LockedDib pic;
    AviFrameCursor cursor;
    // The cursor is initialised first so that this cannot undo the fields set after it.
    // BuildFrameRows comes last because it needs the frame in place.
    FakeFrame(int depth, int w, int h) : pic(NewDib(depth, w, h)) {
        initAVIFrameCursor(&cursor, nullptr, nullptr);
        cursor.frame = pic.p;
        cursor.stale = 0;
        cursor.currentFrame = 0;
        BuildFrameRows(&cursor);
    }
    // The body runs before pic is destroyed, so the rows are released while the DIB is still
    // locked; pic then frees the DIB itself.
    ~FakeFrame() { releaseAVIFrameCursorRows(&cursor); }
};

TEST_F(DibRowsTest, FramePixelsCountFromTheTopAndIgnoreOutsideWrites) {
    FakeFrame f8(8, 4, 3), f24(24, 4, 3);
    PutFramePixel(&f8.cursor, 1, 0, 9);
    EXPECT_EQ(DibBits(f8.pic.p)[2 * 4 + 1], 9);
    EXPECT_EQ(GetFramePixel(&f8.cursor, 1, 0), 9);
    PutFramePixel(&f24.cursor, 2, 2, 0x00112233); // COLORREF: red 0x33
    EXPECT_EQ(DibBits(f24.pic.p)[6 + 2], 0x33);
    // At 24 bits a pixel is written as a COLORREF but read back as 0x00RRGGBB, so red and blue
    // trade places and a value read cannot be passed straight back.
    EXPECT_EQ(GetFramePixel(&f24.cursor, 2, 2), 0x00332211);
    // Three rows of 4 bytes make the 12 compared. Without a bounds check, x = -1 in the top row
    // would land on byte 7, the last pixel of the row below.
    const Bytes before(DibBits(f8.pic.p), DibBits(f8.pic.p) + 12);
    PutFramePixel(&f8.cursor, 4, 0, 1);
    PutFramePixel(&f8.cursor, 0, -1, 1);
    PutFramePixel(&f8.cursor, -1, 0, 1);
    EXPECT_EQ(Bytes(DibBits(f8.pic.p), DibBits(f8.pic.p) + 12), before);

    AviFrameCursor empty;
    initAVIFrameCursor(&empty, nullptr, nullptr);
    PutFramePixel(&empty, 0, 0, 1); // no frame: ignored
}

TEST_F(DibRowsTest, LinesStepInFixedPointAndStopBeforeTheEnd) {
    FakeFrame f(8, 8, 8);
    // The longer axis sets the number of steps, 3 in x, while y grows by a third each time: 0,
    // 0.33 and 0.67 all cut to row 0. The end point (3, 1) is not drawn.
    const POINT last = DrawLineSegment(&f.cursor, 0, 0, 3, 1, 5);
    EXPECT_EQ(last.x, 2);
    EXPECT_EQ(last.y, 0);
    EXPECT_EQ(f.cursor.stale, 1);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(GetFramePixel(&f.cursor, x, 0), x < 3 ? 5 : 0) << x;
    EXPECT_EQ(GetFramePixel(&f.cursor, 0, 1), 0);

    // Cleared because the first line set it; a line of no length returns its start and must leave
    // the mark at 0.
    f.cursor.stale = 0;
    const POINT same = DrawLineSegment(&f.cursor, 5, 5, 5, 5, 5);
    EXPECT_EQ(same.x, 5);
    EXPECT_EQ(same.y, 5);
    EXPECT_EQ(f.cursor.stale, 0);
}

TEST_F(DibRowsTest, ThickLinesDrawParallelSegmentsAroundTheCentre) {
    FakeFrame f(8, 40, 40);
    // A width of 3 covers rows 19 to 21, and the point returned is the last one on the centre
    // line, one short of x = 15.
    const POINT end = DrawThickLine(&f.cursor, POINT{5, 20}, 15, 20, 7, 3);
    EXPECT_EQ(end.x, 14);
    EXPECT_EQ(end.y, 20);
    for (int y = 18; y <= 22; ++y)
        EXPECT_EQ(GetFramePixel(&f.cursor, 10, y), (y >= 19 && y <= 21) ? 7 : 0) << y;

    FakeFrame g(8, 40, 40);
    // Around x = 20 those offsets cover columns 16 to 25, so 25 is drawn and 15 is not. Row 10,
    // where they are counted, lies within the run from y = 5 to 30.
    DrawThickLine(&g.cursor, POINT{20, 5}, 20, 30, 7, 25); // capped at 10: offsets +5 .. -4
    int drawn = 0;
    for (int x = 0; x < 40; ++x)
        drawn += GetFramePixel(&g.cursor, x, 10) == 7;
    EXPECT_EQ(drawn, 10);
    EXPECT_EQ(GetFramePixel(&g.cursor, 25, 10), 7);
    EXPECT_EQ(GetFramePixel(&g.cursor, 15, 10), 0);
    const POINT moved = MoveToPoint(&g.cursor, POINT{1, 1}, 7, 8);
    EXPECT_EQ(moved.x, 7);
    EXPECT_EQ(moved.y, 8);
}

} // namespace

namespace {

TEST_F(DibRowsTest, FlipAndEightBitBevelsGoThroughTheirTables) {
    // Three 8-bit pixels are padded to a stride of 4, so the second row starts at byte 4 and the
    // flip exchanges the values at bytes 0 and 4.
    LockedDib pic(NewDib(8, 3, 2, {1, 2, 3, 0, 4, 5, 6, 0}));
    FlipDib8(pic.p);
    EXPECT_EQ(DibBits(pic.p)[0], 4);
    EXPECT_EQ(DibBits(pic.p)[4], 1);
    LockedDib deep(NewDib(24, 1, 2, {1, 2, 3, 0, 4, 5, 6, 0}));
    FlipDib8(deep.p); // other depths are left alone
    EXPECT_EQ(DibBits(deep.p)[0], 1);

    LoadPalette();
    LockedDib grey(NewDib(8, 30, 30, Bytes(DibStride(30, 8) * 30, 16))); // palette grey 124
    LinePtrs rows = GetLinePtrs(grey.p);
    // Index 16 is grey 16 * 8 - 4 = 124. Above, 131 * 70 >> 8 is 35, so the edge becomes 255 - 35
    // = 220; below, 124 * 70 >> 8 gives 33.
    BevelDibRectInverse(grey.p, 10, 10, 10, 10);
    const BYTE* table = PalTable();
    // Inverse: lighter above, darker below, each through the lookup table.
    EXPECT_EQ(rows[10][12], table[PalTableIndex(255 - ((255 - 124) * 70 >> 8), 255 - ((255 - 124) * 70 >> 8),
                                                255 - ((255 - 124) * 70 >> 8))]);
    EXPECT_EQ(rows[20][12], table[PalTableIndex(124 * 70 >> 8, 124 * 70 >> 8, 124 * 70 >> 8)]);
    EXPECT_EQ(rows[15][15], 16);
    FreeLinePtrs(rows);
}

} // namespace
