// A Windows bitmap font (.fnt, the resource a .fon file carries) made byte by byte:
// two characters, 'A' a solid 6x10 block and 'B' an 8-pixel-wide outline.
#include "platform/gdi/font.h"
#include "platform/gdi/tests/gdi_fixture.h"
#include "platform/tests/TestFolder.h"

#include <cstdio>
#include <filesystem>
#include <string>

using gdi_test::DibDc;

namespace {

constexpr int kHeight = 10;
constexpr int kAscent = 8;

struct Writer {
    std::vector<std::uint8_t> bytes;
    void U8(int v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void U16(int v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(std::uint32_t v) {
        U16(static_cast<int>(v & 0xFFFF));
        U16(static_cast<int>(v >> 16));
    }
    void PatchU32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
};

std::vector<std::uint8_t> TinyFnt(int height = kHeight) {
    Writer w;
    w.U16(0x0200); // version 2
    w.U32(0);      // file size, patched below
    for (int i = 0; i < 60; ++i)
        w.U8(0);    // copyright
    w.U16(0);       // raster font
    w.U16(8);       // points
    w.U16(96);      // vertical resolution
    w.U16(96);      // horizontal resolution
    w.U16(kAscent); // ascent
    w.U16(1);       // internal leading
    w.U16(0);       // external leading
    w.U8(0);        // italic
    w.U8(0);        // underline
    w.U8(0);        // strike out
    w.U16(400);     // weight
    w.U8(0);        // ANSI character set
    w.U16(0);       // variable width
    w.U16(height);  // pixel height
    w.U8(VARIABLE_PITCH | FF_SWISS);
    w.U16(7);  // average width
    w.U16(8);  // maximum width
    w.U8('A'); // first character
    w.U8('B'); // last character
    w.U8(0);   // default character, from the first
    w.U8(0);   // break character
    w.U16(2);  // bytes per row of the whole strike
    w.U32(0);  // device name
    const std::size_t faceAt = w.bytes.size();
    w.U32(0); // face name offset, patched
    w.U32(0); // bits pointer
    const std::size_t bitsAt = w.bytes.size();
    w.U32(0); // bits offset, patched
    w.U8(0);  // reserved
    // Character table: width and offset of 'A', 'B' and the closing entry.
    const std::uint32_t table = static_cast<std::uint32_t>(w.bytes.size());
    const std::uint32_t glyphs = table + 3 * 4;
    w.U16(6);
    w.U16(static_cast<int>(glyphs));
    w.U16(8);
    w.U16(static_cast<int>(glyphs + height));
    w.U16(8);
    w.U16(static_cast<int>(glyphs + 2 * height));
    // Glyph bits, one byte per row of each 8-pixel column.
    for (int y = 0; y < height; ++y)
        w.U8(0xFC);
    for (int y = 0; y < height; ++y)
        w.U8(y == 0 || y == height - 1 ? 0xFF : 0x81);
    for (int y = 0; y < height; ++y)
        w.U8(0);
    const std::uint32_t face = static_cast<std::uint32_t>(w.bytes.size());
    for (char c : std::string("Tiny Test"))
        w.U8(c);
    w.U8(0);
    w.PatchU32(faceAt, face);
    w.PatchU32(bitsAt, glyphs);
    w.PatchU32(2, static_cast<std::uint32_t>(w.bytes.size()));
    return w.bytes;
}

std::string WriteFont(const std::filesystem::path& dir, const char* name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (dir / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

TEST(BitmapFonts, AddedFntFontDrawsItsOwnGlyphsAndMetrics) {
    const testsupport::TestFolder folder;
    const auto& dir = folder.path();
    const std::string path = WriteFont(dir, "tiny.fnt", TinyFnt());
    ASSERT_EQ(AddFontResource(path.c_str()), 1);

    DibDc dc(20, 12, 8, gdi_test::GreyTable(256));
    dc.Fill(RGB(255, 255, 255));
    HFONT font = CreateFont(kHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY,
                            VARIABLE_PITCH | FF_SWISS, "Tiny Test");
    HGDIOBJ old = SelectObject(dc.dc, font);
    char face[LF_FACESIZE] = {};
    GetTextFace(dc.dc, sizeof face, face);
    EXPECT_STREQ(face, "Tiny Test");
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc.dc, &tm));
    EXPECT_EQ(tm.tmHeight, kHeight);
    EXPECT_EQ(tm.tmAscent, kAscent);
    EXPECT_EQ(tm.tmInternalLeading, 1);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    INT widths[2] = {};
    ASSERT_TRUE(GetCharWidth(dc.dc, 'A', 'B', widths));
    EXPECT_EQ(widths[0], 6);
    EXPECT_EQ(widths[1], 8);
    SetBkMode(dc.dc, TRANSPARENT);
    TextOut(dc.dc, 1, 1, "AB", 2);
    EXPECT_EQ(GetPixel(dc.dc, 1, 1), RGB(0, 0, 0)); // 'A' is solid
    EXPECT_EQ(GetPixel(dc.dc, 6, 10), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc.dc, 7, 1), RGB(0, 0, 0));       // 'B' starts after 6 pixels: its top edge
    EXPECT_EQ(GetPixel(dc.dc, 9, 5), RGB(255, 255, 255)); // 'B' is hollow
    EXPECT_EQ(GetPixel(dc.dc, 0, 0), RGB(255, 255, 255));
    SelectObject(dc.dc, old);
    DeleteObject(font);
    EXPECT_TRUE(RemoveFontResource(path.c_str()));
}

// A family whose sizes come in separate bitmap fonts: the height picks the size.
TEST(BitmapFonts, TheNearestSizeOfAFamilyIsChosen) {
    const testsupport::TestFolder folder;
    const auto& dir = folder.path();
    const std::string small = WriteFont(dir, "small.fnt", TinyFnt(10));
    const std::string large = WriteFont(dir, "large.fnt", TinyFnt(16));
    ASSERT_EQ(AddFontResource(small.c_str()), 1);
    ASSERT_EQ(AddFontResource(large.c_str()), 1);
    DibDc dc(4, 4, 8, gdi_test::GreyTable(256));
    for (int wanted : {9, 10, 15, 16, 30}) {
        HFONT font = CreateFont(wanted, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY,
                                VARIABLE_PITCH | FF_SWISS, "Tiny Test");
        HGDIOBJ old = SelectObject(dc.dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc.dc, &tm);
        EXPECT_EQ(tm.tmHeight, wanted <= 12 ? 10 : 16) << wanted;
        SelectObject(dc.dc, old);
        DeleteObject(font);
    }
    RemoveFontResource(small.c_str());
    RemoveFontResource(large.c_str());
}

// Adding and removing a font file again and again leaves the cache of sized fonts as it was:
// faces sized before the fonts changed, the added font's and the system's alike, go.
TEST(BitmapFonts, AddingAndRemovingAFontFileLeavesNoFacesBehind) {
    const testsupport::TestFolder folder;
    const auto& dir = folder.path();
    const std::string path = WriteFont(dir, "tiny.fnt", TinyFnt());
    DibDc dc(20, 12, 8, gdi_test::GreyTable(256));
    std::size_t afterFirst = 0;
    for (int cycle = 0; cycle < 4; ++cycle) {
        ASSERT_EQ(AddFontResource(path.c_str()), 1);
        for (const char* faceName : {"Tiny Test", "Arial"}) {
            HFONT font = CreateFont(kHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY,
                                    VARIABLE_PITCH | FF_SWISS, faceName);
            HGDIOBJ old = SelectObject(dc.dc, font);
            TextOut(dc.dc, 1, 1, "AB", 2);
            SelectObject(dc.dc, old);
            DeleteObject(font);
        }
        ASSERT_TRUE(RemoveFontResource(path.c_str()));
        TextOut(dc.dc, 1, 1, "AB", 2); // the DC's own font, sized again after the removal
        if (cycle == 0)
            afterFirst = platform::gdi::RealizedFontCount();
        EXPECT_EQ(platform::gdi::RealizedFontCount(), afterFirst) << "cycle " << cycle;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
