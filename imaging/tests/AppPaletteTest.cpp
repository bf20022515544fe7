// The palette file, the colour lookup table and the nearest-colour search.
#include "imaging/AppPalette.h"
#include "imaging/DibTypes.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace imgtest;
using ::testing::HasSubstr;

namespace {

// Checks the loading of palette files and the lookup table, and the search and copying done on
// palette entries. Most tests write a small file into the temporary directory, run the loader on
// it and then look at the returned status or at the palette and table that the library keeps
// globally. Because that state outlives a call, a test unloads or frees it before loading a
// changed file. Failures that the user would see are read back through Reports().
class AppPaletteTest : public ImagingFixture {};

// Colour line i reads "i 1 2", so red tells the lines apart while green and blue stay fixed. The
// line ending applies to the colour lines only; the head brings its own.
std::string Lines(const std::string& head, int colourLines, const std::string& end = "\n") {
    std::string text = head;
    for (int i = 0; i < colourLines; ++i)
        text += std::to_string(i) + " 1 2" + end;
    return text;
}

TEST_F(AppPaletteTest, PaletteFileHeadersAndColourLines) {
    struct Case {
        const char* name;
        std::string text;
        PaletteFileStatus status;
    };
    // The last case has 10 + 1 + 245 = 256 lines after the header, as many as a good file, but one
    // of them holds no number. It therefore counts as a missing colour and gives Short, not
    // Corrupt.
    const Case cases[] = {
        {"LF", Lines("JASC-PAL\n0100\n256\n", 256), PaletteFileStatus::Ok},
        {"CR LF", Lines("JASC-PAL\r\n0100\r\n256\r\n", 256, "\r\n"), PaletteFileStatus::Ok},
        {"extra character after the name", Lines("JASC-PALX\n0100\n256\n", 256), PaletteFileStatus::Corrupt},
        {"wrong version", Lines("JASC-PAL\n0200\n256\n", 256), PaletteFileStatus::Corrupt},
        {"wrong count", Lines("JASC-PAL\n0100\n255\n", 256), PaletteFileStatus::Corrupt},
        {"only 255 colours", Lines("JASC-PAL\n0100\n256\n", 255), PaletteFileStatus::Short},
        {"a line without numbers", Lines("JASC-PAL\n0100\n256\n", 10) + "x\n" + Lines("", 245),
         PaletteFileStatus::Short},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath("case.pal");
        WriteFile(path, c.text);
        std::array<PALETTEENTRY, 256> entries{};
        EXPECT_EQ(ReadJascPalette(path.c_str(), entries), c.status);
    }
    // A file that cannot be opened has its own status, apart from the two for bad contents.
    std::array<PALETTEENTRY, 256> entries{};
    EXPECT_EQ(ReadJascPalette(TempPath("missing.pal").c_str(), entries), PaletteFileStatus::CannotOpen);
}

TEST_F(AppPaletteTest, NumbersKeepTheirLowByteAndShortLinesKeepThePreviousValues) {
    // Two hand-written colour lines and 254 generated ones make up the required 256.
    std::string text = "JASC-PAL\n0100\n256\n300 20 -1\n7\n";
    text += Lines("", 254);
    const std::string path = TempPath("bytes.pal");
    WriteFile(path, text);
    std::array<PALETTEENTRY, 256> e{};
    ASSERT_EQ(ReadJascPalette(path.c_str(), e), PaletteFileStatus::Ok);
    // 300 - 256 = 44, and -1 has the low byte 255.
    EXPECT_EQ(e[0].peRed, 44);
    EXPECT_EQ(e[0].peGreen, 20);
    EXPECT_EQ(e[0].peBlue, 255);
    // The line "7" sets red only; green 20 and blue 255 are carried over from the line before.
    EXPECT_EQ(e[1].peRed, 7);
    EXPECT_EQ(e[1].peGreen, 20);
    EXPECT_EQ(e[1].peBlue, 255);
    // The flag changes between 9 and 10 and again between 245 and 246. That leaves ten entries at
    // each end unreserved, the places Windows keeps for its static colours.
    EXPECT_EQ(e[9].peFlags, 0);
    EXPECT_EQ(e[10].peFlags, PC_RESERVED);
    EXPECT_EQ(e[245].peFlags, PC_RESERVED);
    EXPECT_EQ(e[246].peFlags, 0);
}

TEST_F(AppPaletteTest, LoadsOnceAndReportsAShortFileByName) {
    LoadPalette();
    ASSERT_NE(AppPaletteHandle(), nullptr);
    EXPECT_EQ(AppPaletteEntries()[249].peRed, 255);
    HPALETTE first = AppPaletteHandle();
    // The second load has to keep the existing handle, which other code may have selected into a
    // DC.
    LoadAppPalette();
    EXPECT_EQ(AppPaletteHandle(), first);
    EXPECT_TRUE(Reports().empty());

    // Without unloading first, the next load would keep the palette it already has and not look at
    // the short file.
    imaging::UnloadAppPalette();
    WriteFile(TempPath("terroxpal.sts"), Lines("JASC-PAL\n0100\n256\n", 255));
    LoadAppPalette();
    EXPECT_EQ(AppPaletteHandle(), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("terroxpal.sts"));
}

TEST_F(AppPaletteTest, LookupTableMustBeComplete) {
    LoadPalette();
    ASSERT_NE(PalTable(), nullptr);
    EXPECT_EQ(PalTable()[PalTableIndex(255, 255, 255)], 255);
    // The index packs 5 bits of red, 6 of green and 5 of blue: 31 * 2048 + 63 * 32 + 31 = 65535.
    // Pure green is 63 * 32 = 2016.
    EXPECT_EQ(PalTableIndex(255, 255, 255), 65535);
    EXPECT_EQ(PalTableIndex(0, 255, 0), 2016);
    FreePalTable();
    EXPECT_EQ(PalTable(), nullptr);

    Bytes shortTable = PalTableBytes();
    // One byte less than the full table is enough for the load to be refused, and no partly filled
    // table stays behind.
    shortTable.pop_back();
    WriteFile(TempPath("paltable.sts"), shortTable);
    LoadPalTable();
    EXPECT_EQ(PalTable(), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("Error reading lookup table"));
}

TEST_F(AppPaletteTest, NearestIndexPrefersTheLowerIndexOnTies) {
    BYTE table[256 * 4] = {};
    for (int i = 0; i < 256; ++i)
        table[4 * i] = 200; // every entry far from the colours below
    // Table entries are four bytes in the order red, green, blue, unused, whereas the pixels
    // searched for start with blue.
    auto set = [&](int i, BYTE r, BYTE g, BYTE b) {
        table[4 * i] = r;
        table[4 * i + 1] = g;
        table[4 * i + 2] = b;
    };
    set(7, 10, 20, 30);
    set(200, 10, 20, 30);
    const BYTE exact[4] = {30, 20, 10, 0}; // blue, green, red
    EXPECT_EQ(NearestPaletteIndex(exact, table), 7);
    set(7, 0, 0, 0);
    set(200, 0, 0, 20);
    // Blue 10 lies 10 away from both entry 7 (blue 0) and entry 200 (blue 20), so only the tie
    // rule decides.
    const BYTE halfway[4] = {10, 0, 0, 0};
    EXPECT_EQ(NearestPaletteIndex(halfway, table), 7);
    // Green weighs more than red: a red miss of 2 beats a green miss of 2.
    set(7, 2, 0, 0);
    set(200, 0, 2, 0);
    const BYTE black[4] = {0, 0, 0, 0};
    EXPECT_EQ(NearestPaletteIndex(black, table), 7);
}

TEST_F(AppPaletteTest, PaletteColoursCopyAndEdit) {
    LoadPalette();
    BYTE out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // Five colours are asked for from 254 on, but only 254 and 255 exist, so 2 is returned and the
    // 8-byte buffer is large enough. The fourth byte of a colour is not written, which is why
    // out[7] keeps its 9.
    EXPECT_EQ(GetAppPaletteColours(254, 5, out), 2);
    EXPECT_EQ(out[4], 255);
    EXPECT_EQ(out[7], 9);
    EXPECT_EQ(GetAppPaletteColours(256, 1, out), 0);
    SetAppPaletteColour(3, 1, 2, 3);
    EXPECT_EQ(AppPaletteEntries()[3].peBlue, 3);
    // An edited entry is marked reserved even at index 3, below the range that the file reader
    // marks.
    EXPECT_EQ(AppPaletteEntries()[3].peFlags, PC_RESERVED);
    HDC dc = CreateCompatibleDC(nullptr);
    RealizeAppPalette(dc);
    DeleteDC(dc);
}

} // namespace
