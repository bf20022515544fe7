/*
 * Draws country-coloured frames and region outlines into a fake main window and reads the pixels
 * back. A small click-map movie and a colour table file are written to the temporary folder first;
 * a pixel's click value selects its colour and the relief already in the window's frame shades it.
 * The drawing code keeps its colour mode, tables, statistics lookup and open movie between calls,
 * so the fixture resets them around each test.
 */
#include "globe/colouring/CountryFrames.h"

#include "FakeMainWindow.h"
#include "TestDescriptions.h"
#include "imaging/AppPalette.h"
#include "imaging/DibRows.h"
#include "imaging/ImagingHost.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/media/avi_writer.h"
#include "stats/StatServices.h"

#include <gtest/gtest.h>

namespace {

using namespace imgtest;
using testdata::FakeMainWindow;

constexpr int kSide = 312;
constexpr BYTE kLand = 5;
constexpr BYTE kBoxCountry = 7;

// Click map: land (5) in the left half, sea (125) in the right, and a 40-pixel square of
// country 7 in the middle; rows bottom-up as the movie holds them.
Bytes ClickFrame() {
    // At 8 bits a row of 312 pixels is already a multiple of 4 bytes, so a DIB row needs no
    // padding and y * kSide + x finds the pixel.
    Bytes px(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            BYTE v = x < kSide / 2 ? kLand : kSeaClickValue;
            // The square covers 136 to 175 both ways. Turned upside down, row 136 becomes 311 -
            // 136 = 175, so it looks the same whichever end the rows start from.
            if (x >= 136 && x < 176 && y >= 136 && y < 176)
                v = kBoxCountry;
            px[static_cast<std::size_t>(y * kSide + x)] = v;
        }
    return px;
}

// The asserts need a void function, and a failed one leaves only this helper; SetUp then carries
// on.
void WriteCountryMovie() {
    platform::AviWriter writer;
    platform::AviVideoSettings v;
    v.width = v.height = kSide;
    v.bitsPerPixel = 8;
    v.codec = platform::AviCodec::Rle8;
    for (int i = 0; i < 256; ++i)
        v.palette[static_cast<std::size_t>(i)] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    ASSERT_TRUE(writer.open(TempPath("gcountry.avi"), v)) << writer.error();
    const Bytes frame = ClickFrame();
    // The frames are identical, so the expected pixels do not depend on which one gets decoded.
    for (int f = 0; f < 3; ++f)
        writer.addFrame(frame.data());
    ASSERT_TRUE(writer.close()) << writer.error();
}

// Entries not set here stay black. Land, entry 5, starts at 8 + 8 * 5 = 48, with its red at byte
// 50.
void WritePoliticalClut() {
    Bytes file(kPoliticalClutMinimumSize, 0);
    auto entry = [&](int i, int r, int g, int b) {
        const std::size_t at = 8 + 8 * static_cast<std::size_t>(i);
        file[at + 2] = static_cast<BYTE>(r);
        file[at + 4] = static_cast<BYTE>(g);
        file[at + 6] = static_cast<BYTE>(b);
    };
    entry(kLand, 255, 0, 0);
    entry(kSeaClickValue, 0, 0, 255);
    entry(kBoxCountry, 255, 255, 0);
    WriteFile(TempPath("POLICLUT.STS"), file);
}

class CountryFramesTest : public ImagingFixture {
protected:
    // The base fixture is set up first, before any file is written through TempPath. Clearing
    // colourTablesMode makes the next draw read the colour table again instead of keeping tables
    // from an earlier test.
    void SetUp() override {
        ImagingFixture::SetUp();
        LoadPalette();
        AVIFileInit();
        WriteCountryMovie();
        WritePoliticalClut();
        colourTablesMode = 0;
    }
    // The movie has to be closed before AVIFileExit gives up the AVI library. The lookup table is
    // reset because one test passes an array on its own stack, which is gone by the time this
    // runs.
    void TearDown() override {
        CloseCountryFrames();
        SetShadedStatLookupTable(nullptr);
        AVIFileExit();
        ImagingFixture::TearDown();
    }
    // SetHost replaces the whole host, so the file name hook must be given again along with the
    // depth. The depth is captured by value because the hook outlives this call.
    static void UseScreenDepth(int bits) {
        imaging::Host host;
        host.fileName = [](const char* name) { return TempPath(name); };
        host.screenBitsPerPixel = [bits] { return bits; };
        imaging::SetHost(std::move(host));
    }
    static void FillRelief(FakeMainWindow& win, BYTE grey) { win.clearFrame(grey); }
};

TEST_F(CountryFramesTest, DeepScreensMixTheCountryColourWithTheRelief) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription());
    FakeMainWindow win(globe.get(), 24);
    // With grey 200 a full component comes out as 255 * 200 / 256 = 199, or 0xC7.
    FillRelief(win, 200);
    // Success returns the very cursor that was passed in; failure returns null, as the
    // missing-file test shows.
    ASSERT_EQ(DrawCountryColouredFrame(win.frameCursor, 2, kPoliticalColourTables), win.frameCursor);
    EXPECT_EQ(colourTablesMode, kPoliticalColourTables);
    // Left half land (red), right half sea (blue): the colour scaled by the grey 200.
    EXPECT_EQ(win.pixel(10, 10), 0xC70000);   // 0xRRGGBB: red 199
    EXPECT_EQ(win.pixel(300, 10), 0x0000C7);  // blue 199
    EXPECT_EQ(win.pixel(150, 150), 0xC7C700); // the yellow box
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CountryFramesTest, EightBitScreensMixInAChequerAndTheStatisticsSeaIsFixed) {
    UseScreenDepth(8);
    auto globe = testdata::MakeGlobe(testdata::MainDescription());
    FakeMainWindow win(globe.get(), 8);
    FillRelief(win, 20);
    ASSERT_NE(DrawCountryColouredFrame(win.frameCursor, 2, kPoliticalColourTables), nullptr);
    // Half the land pixels carry the country's colour, the other half the relief's.
    const int landColour = CountryColourMap[kLand];
    // Two neighbours are compared and either may hold the country's colour, so the test does not
    // depend on which square the chequer starts with.
    EXPECT_NE(win.pixel(10, 10), win.pixel(11, 10));
    EXPECT_TRUE(win.pixel(10, 10) == landColour || win.pixel(11, 10) == landColour);

    // The statistics globe: the sea is always palette index 53.
    std::uint8_t lookup[256] = {};
    lookup[kLand] = 200;
    // The sea gets a lookup value of its own to show that it is ignored: the map must still hold
    // the fixed sea index afterwards.
    lookup[kSeaClickValue] = 3;
    SetShadedStatLookupTable(lookup);
    // The political draw has mixed its colours into the frame, so plain relief has to be laid down
    // again.
    FillRelief(win, 20);
    ASSERT_NE(DrawCountryColouredFrame(win.frameCursor, 2, kStatisticsColourTables), nullptr);
    EXPECT_EQ(colourTablesMode, kStatisticsColourTables);
    EXPECT_EQ(CountryColourMap[kSeaClickValue], kStatSeaPaletteIndex);
    EXPECT_TRUE(win.pixel(300, 10) == kStatSeaPaletteIndex || win.pixel(301, 10) == kStatSeaPaletteIndex);
    EXPECT_EQ(CountryColourIndex[1], kStatNoDataPaletteIndex);

    // Back to the political globe: its tables are read again.
    ASSERT_NE(DrawCountryColouredFrame(win.frameCursor, 2, kPoliticalColourTables), nullptr);
    // Only the change of mode is checked here. The frame still held the statistics picture, so its
    // pixels would mean nothing.
    EXPECT_EQ(colourTablesMode, kPoliticalColourTables);
}

TEST_F(CountryFramesTest, AMissingColourFileIsReported) {
    // SetUp has just written this file and cleared the mode, so the draw below must try to read it
    // and fail.
    std::filesystem::remove(TempPath("POLICLUT.STS"));
    auto globe = testdata::MakeGlobe(testdata::MainDescription());
    FakeMainWindow win(globe.get(), 24);
    EXPECT_EQ(DrawCountryColouredFrame(win.frameCursor, 2, kPoliticalColourTables), nullptr);
    ASSERT_FALSE(Reports().empty());
    EXPECT_NE(Reports().front().find("Political map CLUT not available"), std::string::npos);
}

TEST_F(CountryFramesTest, HighlightsOutlineTheRegionAndGiveItsLabelPoint) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription());
    FakeMainWindow win(globe.get(), 8);
    OpenCountryFrames();
    ASSERT_TRUE(CountryFramesOpen());
    // The main window's own click-map cursor over the same movie.
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileOpen(&file, TempPath("gcountry.avi").c_str(), OF_READ, nullptr), AVIERR_OK);
    ASSERT_EQ(AVIFileGetStream(file, &stream, streamtypeVIDEO, 0), AVIERR_OK);
    // Decoding at 8 bits keeps the pixel values equal to the click values, which the region search
    // compares with the country number.
    PGETFRAME decoder = QOR_AVIStreamOpenFrame(stream, 8);
    AviFrameCursor clickMap{};
    initAVIFrameCursor(&clickMap, decoder, stream);

    const POINT p = HighlightRegion(&win, &clickMap, nullptr, kBoxCountry);
    // The box spans 136..175 both ways (y from the frame's bottom): a large region, so
    // the label goes to its centre.
    EXPECT_NEAR(p.x, globe->globeRect.left + 155, 1);
    EXPECT_NEAR(p.y, globe->globeRect.top + (kSide - 155), 1);
    // White is looked up as a pixel value of this frame. The border of a 40-pixel square is 4 * 39
    // = 156 pixels, so more than 100 shows an outline and not a few stray dots.
    const int white = DibColourForIndex(win.cursor.frame, 255);
    EXPECT_GT(win.countPixels(white), 100);
    // This 7 is the fill value of the fake window's clearFrame, not the country number, though the
    // two are equal.
    EXPECT_EQ(win.pixel(155, 155), 7); // the inside is not painted

    // Released in the reverse order of opening: the rows belong to the cursor, the decoder was
    // made from the stream, and the stream came from the file.
    releaseAVIFrameCursorRows(&clickMap);
    AVIStreamGetFrameClose(decoder);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

TEST_F(CountryFramesTest, BlankRowsFill) {
    HDIB eight = NewDib(8, 10, 10);
    HDIB deep = NewDib(24, 10, 10);
    LockedDib a(eight), b(deep);
    // An 8-bit picture is filled with the palette index held in entry 1; a 24-bit one gets
    // kBlankFillByte in each byte.
    CountryColourIndex[1] = 33;
    // The arguments are x, y, width and height: columns 2 to 5 of rows 3 and 4. The checks below
    // take two opposite corners and the first pixel beyond each edge.
    FillDibRows(a.p, 2, 3, 4, 2);
    // Of the 10 by 10 asked for, only columns 8 and 9 of row 9 lie inside the picture.
    FillDibRows(b.p, 8, 9, 10, 10); // cut at the picture's edges
    LinePtrs rowsA = GetLinePtrs(a.p);
    LinePtrs rowsB = GetLinePtrs(b.p);
    EXPECT_EQ(rowsA[3][2], 33);
    EXPECT_EQ(rowsA[4][5], 33);
    EXPECT_EQ(rowsA[5][2], 0);
    EXPECT_EQ(rowsA[3][6], 0);
    EXPECT_EQ(rowsB[9][8 * 3], kBlankFillByte);
    EXPECT_EQ(rowsB[9][9 * 3 + 2], kBlankFillByte);
    EXPECT_EQ(rowsB[8][8 * 3], 0);
    FreeLinePtrs(rowsA);
    FreeLinePtrs(rowsB);
}

} // namespace
