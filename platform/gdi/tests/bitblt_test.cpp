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
    ASSERT_TRUE(BitBlt(dst.dc, 2, 2, 4, 4, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 1, 1), kWhite);
    EXPECT_EQ(GetPixel(dst.dc, 2, 2), kBlue);
    EXPECT_EQ(GetPixel(dst.dc, 3, 3), kRed);
}

// Each ROP over a source and destination pair, bit for bit at 24 bits.
TEST(BitBlt, RasterOperationsCombineSourceDestinationAndPattern) {
    constexpr COLORREF s = RGB(0xF0, 0x0F, 0x55);
    constexpr COLORREF d = RGB(0xCC, 0x33, 0xAA);
    constexpr COLORREF p = RGB(0x12, 0x34, 0x56);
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
        DibDc src(2, 1, 24), dst(2, 1, 24);
        src.Fill(s);
        dst.Fill(d);
        HBRUSH brush = CreateSolidBrush(p);
        HGDIOBJ oldBrush = SelectObject(dst.dc, brush);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, c.rop));
        EXPECT_EQ(GetPixel(dst.dc, 1, 0), c.expected) << std::hex << c.rop;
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
    SetTextColor(picture.dc, kWhite);
    BitBlt(picture.dc, 0, 0, 2, 1, mask.dc, 0, 0, SRCAND); // key pixels -> black
    SetBkColor(background.dc, kWhite);
    SetTextColor(background.dc, kBlack);
    BitBlt(background.dc, 0, 0, 2, 1, mask.dc, 0, 0, SRCAND); // hole where the picture is
    BitBlt(background.dc, 0, 0, 2, 1, picture.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(GetPixel(background.dc, 0, 0), kBlue);
    EXPECT_EQ(GetPixel(background.dc, 1, 0), kRed);
}

TEST(StretchBlt, NearestNeighbourDoublesAndMirrors) {
    DibDc src(2, 1, 24), dst(4, 2, 24);
    SetPixel(src.dc, 0, 0, kRed);
    SetPixel(src.dc, 1, 0, kBlue);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), kRed);
    EXPECT_EQ(GetPixel(dst.dc, 1, 1), kRed);
    EXPECT_EQ(GetPixel(dst.dc, 2, 0), kBlue);
    EXPECT_EQ(GetPixel(dst.dc, 3, 1), kBlue);
    ASSERT_TRUE(StretchBlt(dst.dc, 3, 0, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), kBlue);
    EXPECT_EQ(GetPixel(dst.dc, 3, 0), kRed);
}

TEST(BitBlt, OverlappingCopyOnOneSurfaceScrolls) {
    DibDc dc(4, 1, 8, gdi_test::GreyTable(256));
    for (int x = 0; x < 4; ++x)
        SetPixel(dc.dc, x, 0, RGB(x * 10, x * 10, x * 10));
    ASSERT_TRUE(BitBlt(dc.dc, 1, 0, 3, 1, dc.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dc.dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc.dc, 3, 0), RGB(20, 20, 20));
}

TEST(BitBlt, EightBitSourcesMapThroughTheirColourTables) {
    std::vector<RGBQUAD> table = {{0, 0, 255, 0}, {255, 0, 0, 0}}; // red, blue
    DibDc src(2, 1, 8, table), dst(2, 1, 24);
    static_cast<std::uint8_t*>(src.bits)[0] = 1;
    static_cast<std::uint8_t*>(src.bits)[1] = 0;
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), kBlue);
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), kRed);
}

TEST(PatBlt, PaintsTheBrushAndInverts) {
    DibDc dc(2, 2, 32);
    dc.Fill(kWhite);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(dc.dc, brush);
    ASSERT_TRUE(PatBlt(dc.dc, 0, 0, 1, 2, PATCOPY));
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
