/*
 * Checks the blit calls by putting known pixels into small memory surfaces, blitting, and reading
 * single pixels back. Each test builds its own DibDc objects, so none relies on what another drew.
 * GetPixel reports a COLORREF whatever the depth, which lets the same colour constants serve as
 * expectations for monochrome, palette and direct-colour surfaces. Device makes the device bitmaps
 * used for masks; the plain constructor makes the others, with a colour table where one is needed.
 */
#include "platform/gdi/tests/gdi_fixture.h"

using gdi_test::DibDc;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(BitBlt, SrcCopyMovesPixelsAndClipsToTheDestination) {
    DibDc src(4, 4, 24), dst(4, 4, 24);
    src.Fill(kRed);
    SetPixel(src.dc, 0, 0, kBlue);
    dst.Fill(kWhite);
    // The 4 by 4 block placed at (2, 2) would reach to 6, so only its top left 2 by 2 pixels fit.
    // Clipping is not a failure: the call must still return true.
    ASSERT_TRUE(BitBlt(dst.dc, 2, 2, 4, 4, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 1, 1), kWhite);
    EXPECT_EQ(GetPixel(dst.dc, 2, 2), kBlue);
    EXPECT_EQ(GetPixel(dst.dc, 3, 3), kRed);
}

// Each ROP over a source and destination pair, bit for bit at 24 bits.
TEST(BitBlt, RasterOperationsCombineSourceDestinationAndPattern) {
    // The red bytes 0xF0 and 0xCC between them hold all four pairings of a source bit with a
    // destination bit, so a wrong operation shows up.
    constexpr COLORREF s = RGB(0xF0, 0x0F, 0x55);
    constexpr COLORREF d = RGB(0xCC, 0x33, 0xAA);
    constexpr COLORREF p = RGB(0x12, 0x34, 0x56);
    // Inverting a COLORREF also sets its unused top byte: ~s is 0xFFAAF00F, but the pixel reads
    // back as 0x00AAF00F.
    auto rgb = [](COLORREF c) { return c & 0xFFFFFF; };
    struct Case {
        DWORD rop;
        COLORREF expected;
    } cases[] = {
        {SRCCOPY, s},
        {SRCAND, s & d},
        {SRCPAINT, s | d},
        {SRCINVERT, s ^ d},
        {SRCERASE, rgb(s & ~d)},
        {NOTSRCCOPY, rgb(~s)},
        {NOTSRCERASE, rgb(~(s | d))},
        {MERGECOPY, p & s},
        {MERGEPAINT, rgb(~s | d)},
        {PATCOPY, p},
        {PATINVERT, p ^ d},
        {PATPAINT, rgb(p | ~s | d)},
        {DSTINVERT, rgb(~d)},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        // Fresh surfaces for each case, since the blit overwrites the destination that the next
        // case needs as `d`.
        DibDc src(2, 1, 24), dst(2, 1, 24);
        src.Fill(s);
        dst.Fill(d);
        HBRUSH brush = CreateSolidBrush(p);
        HGDIOBJ oldBrush = SelectObject(dst.dc, brush);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, c.rop));
        EXPECT_EQ(GetPixel(dst.dc, 1, 0), c.expected) << std::hex << c.rop;
        // The brush must be out of the DC before it is deleted.
        SelectObject(dst.dc, oldBrush);
        DeleteObject(brush);
    }
}

TEST(BitBlt, ColourToMonochromeMakesTheSourceBackgroundWhite) {
    DibDc colour(3, 1, 24);
    DibDc mono = DibDc::Device(3, 1, 1);
    SetPixel(colour.dc, 0, 0, RGB(255, 0, 255));
    SetPixel(colour.dc, 1, 0, kBlack);
    SetPixel(colour.dc, 2, 0, kWhite);
    // Going to monochrome, the source DC's background colour decides: pixels equal to it become 1,
    // all others 0.
    SetBkColor(colour.dc, RGB(255, 0, 255));
    ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(mono.dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(mono.dc, 1, 0), kBlack);
    EXPECT_EQ(GetPixel(mono.dc, 2, 0), kBlack); // white is not the background: 0
}

TEST(BitBlt, MonochromeToColourUsesTheDestinationTextAndBackground) {
    DibDc mono = DibDc::Device(2, 1, 1);
    DibDc colour(2, 1, 24);
    SetPixel(mono.dc, 0, 0, kWhite);
    SetPixel(mono.dc, 1, 0, kBlack);
    // Going from monochrome, the colours come from the destination DC instead, so they are set on
    // `colour` and not on `mono`.
    SetTextColor(colour.dc, kRed);
    SetBkColor(colour.dc, kBlue);
    ASSERT_TRUE(BitBlt(colour.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(colour.dc, 0, 0), kBlue); // 1 -> background
    EXPECT_EQ(GetPixel(colour.dc, 1, 0), kRed);  // 0 -> text colour
}

// The transparent blit: a mask made from a key colour, ANDed in, then the picture ORed.
TEST(BitBlt, MaskThenPaintDrawsAPictureOverABackground) {
    constexpr COLORREF key = RGB(255, 0, 255);
    DibDc picture(2, 1, 24), background(2, 1, 24);
    DibDc mask = DibDc::Device(2, 1, 1);
    SetPixel(picture.dc, 0, 0, key);
    SetPixel(picture.dc, 1, 0, kRed);
    background.Fill(kBlue);
    SetBkColor(picture.dc, key);
    BitBlt(mask.dc, 0, 0, 2, 1, picture.dc, 0, 0, SRCCOPY); // key -> 1
    SetBkColor(picture.dc, kBlack);
    // The picture is now the destination, so mask 1 turns into black and mask 0 into white. ANDing
    // with black wipes the key pixel; ANDing with white leaves the red one alone.
    SetTextColor(picture.dc, kWhite);
    BitBlt(picture.dc, 0, 0, 2, 1, mask.dc, 0, 0, SRCAND); // key pixels -> black
    // The opposite pairing: mask 1 becomes white and keeps the blue, mask 0 becomes black and
    // clears the spot for the picture.
    SetBkColor(background.dc, kWhite);
    SetTextColor(background.dc, kBlack);
    BitBlt(background.dc, 0, 0, 2, 1, mask.dc, 0, 0, SRCAND); // hole where the picture is
    // Each pixel now has black on one side of the OR: blue | black = blue, black | red = red.
    BitBlt(background.dc, 0, 0, 2, 1, picture.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(GetPixel(background.dc, 0, 0), kBlue);
    EXPECT_EQ(GetPixel(background.dc, 1, 0), kRed);
}

TEST(StretchBlt, NearestNeighbourDoublesAndMirrors) {
    DibDc src(2, 1, 24), dst(4, 2, 24);
    SetPixel(src.dc, 0, 0, kRed);
    SetPixel(src.dc, 1, 0, kBlue);
    // This mode picks source pixels without averaging them, so exact colours can be expected.
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), kRed);
    EXPECT_EQ(GetPixel(dst.dc, 1, 1), kRed);
    EXPECT_EQ(GetPixel(dst.dc, 2, 0), kBlue);
    EXPECT_EQ(GetPixel(dst.dc, 3, 1), kBlue);
    // The negative width runs leftwards from x = 3, so the first source pixel lands at 3 and the
    // last one at 0.
    ASSERT_TRUE(StretchBlt(dst.dc, 3, 0, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), kBlue);
    EXPECT_EQ(GetPixel(dst.dc, 3, 0), kRed);
}

// A zoom far beyond the destination only works out the pixels it can reach.
TEST(StretchBlt, HugeEnlargementTouchesOnlyTheVisiblePart) {
    DibDc src(2, 1, 24), dst(4, 1, 24);
    SetPixel(src.dc, 0, 0, kRed);
    SetPixel(src.dc, 1, 0, kBlue);
    constexpr int kHuge = 1 << 28;
    // The left edge is 2 - 2^28 and the width 2^29, which puts the boundary between the two source
    // pixels exactly at x = 2. Only 4 of the 536,870,912 columns are on the surface.
    ASSERT_TRUE(StretchBlt(dst.dc, -kHuge + 2, 0, 2 * kHuge, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), kRed);
    EXPECT_EQ(GetPixel(dst.dc, 2, 0), kBlue);
}

TEST(BitBlt, OverlappingCopyOnOneSurfaceScrolls) {
    DibDc dc(4, 1, 8, gdi_test::GreyTable(256));
    for (int x = 0; x < 4; ++x)
        SetPixel(dc.dc, x, 0, RGB(x * 10, x * 10, x * 10));
    // Pixels 0, 10, 20 move right by one onto themselves. Copying in place from the left would
    // spread the first pixel, and x = 3 would read 0 in place of 20.
    ASSERT_TRUE(BitBlt(dc.dc, 1, 0, 3, 1, dc.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dc.dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc.dc, 3, 0), RGB(20, 20, 20));

    DibDc tall = DibDc::Device(1, 4, 24);
    for (int y = 0; y < 4; ++y)
        SetPixel(tall.dc, 0, y, RGB(y * 10, 0, 0));
    // Rows 0, 10, 20, 30 become 10, 20, 30, 30. Working from the bottom row up would smear 30 into
    // row 0.
    ASSERT_TRUE(BitBlt(tall.dc, 0, 0, 1, 3, tall.dc, 0, 1, SRCCOPY)); // up by one row
    EXPECT_EQ(GetPixel(tall.dc, 0, 0), RGB(10, 0, 0));
    EXPECT_EQ(GetPixel(tall.dc, 0, 2), RGB(30, 0, 0));
    // This direction needs the reverse row order: from the top down, row 3 would end up as 10. The
    // right result is 10, 10, 20, 30.
    ASSERT_TRUE(BitBlt(tall.dc, 0, 1, 1, 3, tall.dc, 0, 0, SRCCOPY)); // and down again
    EXPECT_EQ(GetPixel(tall.dc, 0, 1), RGB(10, 0, 0));
    EXPECT_EQ(GetPixel(tall.dc, 0, 3), RGB(30, 0, 0));
}

TEST(BitBlt, EightBitSourcesMapThroughTheirColourTables) {
    // RGBQUAD lists blue first, so {0, 0, 255, 0} is red.
    std::vector<RGBQUAD> table = {{0, 0, 255, 0}, {255, 0, 0, 0}}; // red, blue
    DibDc src(2, 1, 8, table), dst(2, 1, 24);
    // Indices are written straight into memory, in swapped order, so the result depends on the
    // table lookup and not on how SetPixel matches colours.
    static_cast<std::uint8_t*>(src.bits)[0] = 1;
    static_cast<std::uint8_t*>(src.bits)[1] = 0;
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), kBlue);
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), kRed);

    // Every destination depth, copied and stretched, and written from an offset so the
    // last pixel of a row ends exactly at the row's end.
    std::vector<RGBQUAD> four = {{0, 0, 255, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {255, 255, 255, 0}};
    DibDc strip(4, 1, 8, four);
    for (int i = 0; i < 4; ++i)
        static_cast<std::uint8_t*>(strip.bits)[i] = static_cast<std::uint8_t>(i);
    // Components are only 0 or 255, which survive 16 bits exactly: five bits of 31 expand back to
    // 255.
    const COLORREF expected[4] = {kRed, kBlue, RGB(0, 255, 0), kWhite};
    for (int bpp : {16, 24, 32}) {
        // Nine columns let the copy at x = 5 finish on the last one, while the stretch fills 0 to
        // 7 and leaves column 8 free.
        DibDc out(9, 2, bpp);
        out.Fill(kBlack);
        ASSERT_TRUE(BitBlt(out.dc, 5, 0, 4, 1, strip.dc, 0, 0, SRCCOPY)) << bpp;
        ASSERT_TRUE(StretchBlt(out.dc, 0, 1, 8, 1, strip.dc, 0, 0, 4, 1, SRCCOPY)) << bpp;
        // The pixel just before the copy must stay untouched, as must column 8 after the stretch,
        // checked below.
        EXPECT_EQ(GetPixel(out.dc, 4, 0), kBlack) << bpp;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(GetPixel(out.dc, 5 + i, 0), expected[i]) << bpp << " copy " << i;
            // Four pixels stretched to eight: source pixel i fills columns 2i and 2i + 1.
            EXPECT_EQ(GetPixel(out.dc, 2 * i, 1), expected[i]) << bpp << " stretch " << i;
            EXPECT_EQ(GetPixel(out.dc, 2 * i + 1, 1), expected[i]) << bpp << " stretch " << i;
        }
        EXPECT_EQ(GetPixel(out.dc, 8, 1), kBlack) << bpp;
    }
}

// A monochrome source read from odd bit positions, across byte boundaries.
TEST(BitBlt, MonochromeSpansStartAnywhereInAByte) {
    DibDc mask = DibDc::Device(21, 1, 1);
    mask.Fill(kBlack);
    // These sit at the edges of bytes: 8 and 16 are the first pixels of bytes 1 and 2, and 15 is
    // the last of byte 1.
    for (int x : {3, 8, 9, 15, 16, 20})
        SetPixel(mask.dc, x, 0, kWhite);
    DibDc out(18, 1, 24);
    // Starts at bit 3 of the first byte and ends at pixel 20, the last in the row. The output DC
    // keeps its default black text and white background, so 1 reads back as white.
    ASSERT_TRUE(BitBlt(out.dc, 0, 0, 18, 1, mask.dc, 3, 0, SRCCOPY));
    for (int x = 0; x < 18; ++x) {
        // The white positions above less the source offset of 3: 3, 8, 9, 15, 16, 20 become 0, 5,
        // 6, 12, 13, 17.
        const bool white = x == 0 || x == 5 || x == 6 || x == 12 || x == 13 || x == 17;
        EXPECT_EQ(GetPixel(out.dc, x, 0), white ? kWhite : kBlack) << x;
    }
}

TEST(PatBlt, PaintsTheBrushAndInverts) {
    DibDc dc(2, 2, 32);
    dc.Fill(kWhite);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(dc.dc, brush);
    ASSERT_TRUE(PatBlt(dc.dc, 0, 0, 1, 2, PATCOPY));
    // The left column is red by now, and this inverts the top row without using the brush: red
    // turns to cyan at (0, 0) and white to black at (1, 0). The bottom row shows each earlier
    // state unchanged.
    ASSERT_TRUE(PatBlt(dc.dc, 0, 0, 2, 1, DSTINVERT));
    EXPECT_EQ(GetPixel(dc.dc, 0, 0), RGB(0, 255, 255));
    EXPECT_EQ(GetPixel(dc.dc, 1, 0), kBlack);
    EXPECT_EQ(GetPixel(dc.dc, 0, 1), kRed);
    EXPECT_EQ(GetPixel(dc.dc, 1, 1), kWhite);
    EXPECT_FALSE(PatBlt(dc.dc, 0, 0, 1, 1, SRCCOPY)); // needs a source
    SelectObject(dc.dc, old);
    DeleteObject(brush);
}

} // namespace
