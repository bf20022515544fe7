/*
 * Checks how requested fonts turn into real ones: which face is chosen, what metrics and widths it
 * reports, and how a font file joins and leaves the set. Most tests create a font, select it into
 * a small DibDc and question the DC, since face and metrics belong to the selected font.
 * SelectedFont covers the select and restore steps for a scope, and FaceOf reads back the face in
 * use. The expected names and sizes depend on the Liberation and DejaVu fonts being installed.
 */
#include "platform/gdi/tests/gdi_fixture.h"
#include "platform/tests/TestFolder.h"

#include <cstdio>
#include <filesystem>
#include <string>

using gdi_test::DibDc;

namespace {

// Keeps a new font selected for the length of a scope. It must end before the DC does, which holds
// when it is declared after the DibDc, as locals are destroyed in reverse order.
struct SelectedFont {
    HDC dc;
    HFONT font;
    // Stays below font: members are initialised in declaration order, and this one's initialiser
    // selects the font.
    HGDIOBJ old;
    SelectedFont(HDC d, int height, int weight, const char* face, DWORD family = VARIABLE_PITCH | FF_SWISS)
        : dc(d), font(CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY, family, face)),
          old(SelectObject(d, font)) {}
    ~SelectedFont() {
        // The font has to be out of the DC before it is deleted.
        SelectObject(dc, old);
        DeleteObject(font);
    }
};

// Gives the name of the face really in use, not the one asked for: a request for Arial yields
// Liberation Sans.
std::string FaceOf(HDC dc) {
    char face[LF_FACESIZE] = {};
    GetTextFace(dc, sizeof face, face);
    return face;
}

TEST(Fonts, WindowsFaceNamesMapToMetricCompatibleFaces) {
    DibDc dc(4, 4, 24);
    // Known Windows names map to a fixed substitute, unknown ones fall back by family (roman to
    // serif, swiss to sans), and an installed face keeps its own name.
    struct Case {
        const char* face;
        DWORD family;
        const char* expected;
    } cases[] = {
        {"Arial", FF_SWISS, "Liberation Sans"},         {"MS Sans Serif", FF_SWISS, "Liberation Sans"},
        {"Helv", FF_SWISS, "Liberation Sans"},          {"Times New Roman", FF_ROMAN, "Liberation Serif"},
        {"No Such Face", FF_ROMAN, "Liberation Serif"}, {"No Such Face", FF_SWISS, "Liberation Sans"},
        {"DejaVu Sans", FF_SWISS, "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        SelectedFont f(dc.dc, -12, FW_NORMAL, c.face, c.family);
        EXPECT_EQ(FaceOf(dc.dc), c.expected) << c.face;
    }
}

// Liberation Sans has Arial's metrics: at a 13-pixel character height the cell is 15
// pixels (ascent 12, descent 3); a 16-pixel cell height gives exactly 16.
TEST(Fonts, MetricsFollowTheRequestedHeight) {
    DibDc dc(4, 4, 24);
    {
        // A negative height asks for the character height without internal leading. The cell is 12
        // + 3 = 15, and 15 - 13 leaves the leading of 2.
        SelectedFont f(dc.dc, -13, FW_NORMAL, "Arial");
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(dc.dc, &tm));
        EXPECT_EQ(tm.tmAscent, 12);
        EXPECT_EQ(tm.tmDescent, 3);
        EXPECT_EQ(tm.tmHeight, 15);
        EXPECT_EQ(tm.tmInternalLeading, 2);
        EXPECT_EQ(tm.tmWeight, FW_NORMAL);
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH); // set for variable pitch
        EXPECT_GT(tm.tmAveCharWidth, 0);
    }
    {
        // A positive height asks for the whole cell, leading included.
        SelectedFont f(dc.dc, 16, FW_BOLD, "Arial");
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(dc.dc, &tm));
        EXPECT_EQ(tm.tmHeight, 16);
        EXPECT_EQ(tm.tmWeight, FW_BOLD);
    }
}

TEST(Fonts, ExtentsAreTheSumOfCharacterWidths) {
    DibDc dc(4, 4, 24);
    SelectedFont f(dc.dc, -12, FW_NORMAL, "Arial");
    INT w[3] = {};
    // The range includes both ends, so three widths are written.
    ASSERT_TRUE(GetCharWidth(dc.dc, 'a', 'c', w));
    SIZE s{};
    ASSERT_TRUE(GetTextExtentPoint32(dc.dc, "abc", 3, &s));
    // Holds only while text is measured without kerning.
    EXPECT_EQ(s.cx, w[0] + w[1] + w[2]);
    TEXTMETRIC tm{};
    GetTextMetrics(dc.dc, &tm);
    EXPECT_EQ(s.cy, tm.tmHeight);
    // An empty string is valid and has no width, whereas the null pointer with a count of 3 below
    // is refused.
    ASSERT_TRUE(GetTextExtentPoint32(dc.dc, "", 0, &s));
    EXPECT_EQ(s.cx, 0);
    SIZE wide{}, narrow{};
    GetTextExtentPoint32(dc.dc, "WWW", 3, &wide);
    GetTextExtentPoint32(dc.dc, "iii", 3, &narrow);
    EXPECT_GT(wide.cx, narrow.cx);
    EXPECT_FALSE(GetTextExtentPoint32(dc.dc, nullptr, 3, &s));
}

TEST(Fonts, AWidthNarrowsOrWidensTheCharacters) {
    DibDc dc(4, 4, 24);
    // Returns the reported average width and the extent of a sample text, so a width that changed
    // only the metrics and not the characters would be noticed.
    auto averageFor = [&](int width) {
        HFONT font = CreateFont(-20, width, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY,
                                VARIABLE_PITCH | FF_SWISS, "Arial");
        HGDIOBJ old = SelectObject(dc.dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc.dc, &tm);
        SIZE s{};
        GetTextExtentPoint32(dc.dc, "abcdefgh", 8, &s);
        SelectObject(dc.dc, old);
        DeleteObject(font);
        return std::pair{tm.tmAveCharWidth, s.cx};
    };
    // Width 0 leaves the face at its natural proportions, which serves as the yardstick.
    const auto natural = averageFor(0), narrow = averageFor(5), wide = averageFor(16);
    // One pixel of leeway allows for rounding.
    EXPECT_NEAR(narrow.first, 5, 1);
    EXPECT_NEAR(wide.first, 16, 1);
    EXPECT_LT(narrow.second, natural.second);
    EXPECT_GT(wide.second, natural.second);
}

TEST(Fonts, LogicalFontsDescribeThemselves) {
    HFONT font = CreateFont(-10, 0, 0, 0, FW_BOLD, 1, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY, VARIABLE_PITCH, "Arial");
    LOGFONT lf{};
    ASSERT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    // The request comes back unchanged, sign included; the font was never selected, so no real
    // face is involved.
    EXPECT_EQ(lf.lfHeight, -10);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    DeleteObject(font);
    EXPECT_EQ(GetObjectType(GetStockObject(ANSI_VAR_FONT)), OBJ_FONT);
    EXPECT_EQ(GetObjectType(GetStockObject(SYSTEM_FONT)), OBJ_FONT);
}

TEST(Fonts, AddFontResourceRegistersTheFamilyOfAFontFile) {
    // The test needs this system font and stops at the assertion when it is missing.
    const std::filesystem::path source = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    ASSERT_TRUE(std::filesystem::exists(source));
    const testsupport::TestFolder folder;
    const auto& dir = folder.path();
    std::filesystem::copy_file(source, dir / "Added.TTF", std::filesystem::copy_options::overwrite_existing);
    // The program writes paths with backslashes and in its own case.
    std::string path = (dir / "added.ttf").string();
    // The file on disk is Added.TTF, so opening this path works only if backslashes are translated
    // and case is ignored.
    for (char& c : path)
        if (c == '/')
            c = '\\';
    // The result is the number of fonts added.
    EXPECT_EQ(AddFontResource(path.c_str()), 1);
    DibDc dc(4, 4, 24);
    {
        // Face names match without regard to case, and the answer uses the font's own spelling.
        SelectedFont f(dc.dc, -12, FW_NORMAL, "DEJAVU SERIF");
        EXPECT_EQ(FaceOf(dc.dc), "DejaVu Serif");
    }
    EXPECT_TRUE(RemoveFontResource(path.c_str()));
    // The first removal took the only registration, so the second finds nothing.
    EXPECT_FALSE(RemoveFontResource(path.c_str()));
    EXPECT_EQ(AddFontResource((dir / "missing.fon").string().c_str()), 0);
    const std::string junk = (dir / "junk.fon").string();
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    // Starts with the MZ signature of a DOS or Windows executable, as a real .fon does, but no
    // font follows.
    std::fputs("MZ not a font", f);
    std::fclose(f);
    EXPECT_EQ(AddFontResource(junk.c_str()), 0);
}

} // namespace
