// Text forms, the character tables and the text utilities.
#include "Generic/Utils/CLASSLIB/CharTables.h"
#include "Generic/Utils/CLASSLIB/TextForm.h"
#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// ConvertText with its result freed; "<null>" for no result.
std::string Convert(const std::string& text, int from, int to) {
    // The block belongs to the caller and goes back through MemFree, so the text is copied into a
    // string first.
    char* result = ConvertText(text.c_str(), from, to);
    if (!result)
        return "<null>";
    std::string s = result;
    EXPECT_EQ(MemSize(result), s.size() + 1) << "the block is trimmed to the text";
    MemFree(result);
    return s;
}

TEST(ConvertTextTest, BothWays) {
    // Form 2 is Mac text with CR line ends and form 3 is Windows text with CR LF. Towards Windows
    // each CR or LF stands for a line end by itself, so "\r\n" becomes two. Towards Mac a mixed
    // pair, in either order, becomes one CR, while two equal bytes remain two line ends. Equal
    // forms and the pair 2 to 7 copy the text as it is, and form 1 to a different form gives null.
    struct {
        const char* name;
        std::string text;
        int from, to;
        std::string expected;
    } const cases[] = {
        {"Mac line end", "A\rB", 2, 3, "A\r\nB"},
        {"Mac LF too", "A\nB", 2, 3, "A\r\nB"},
        {"Mac CR LF gives two", "A\r\nB", 2, 3, "A\r\n\r\nB"},
        {"Mac blank line", "A\r\rB", 2, 3, "A\r\n\r\nB"},
        {"Windows line end", "A\r\nB", 3, 2, "A\rB"},
        {"Windows blank line kept", "A\r\n\r\nB", 3, 2, "A\r\rB"},
        {"Windows LF CR pair", "A\n\rB", 3, 2, "A\rB"},
        {"Windows lone LF", "A\nB", 3, 2, "A\rB"},
        {"Windows lone CRs", "A\r\rB", 3, 2, "A\r\rB"},
        {"Windows LFs", "A\n\nB\n", 3, 2, "A\r\rB\r"},
        {"apostrophe to Mac", "it's", 3, 2, "it\xD5s"},
        {"hyphen and grave to Mac", "a-b`", 3, 2,
         "a\xD1"
         "b\xD4"},
        {"Mac i circumflex", "\x94", 2, 3, "\xCE"},
        {"Mac quotes and dash", "\xD2x\xD3\xD5\xD1", 2, 3, "\"x\"'-"},
        {"Mac unmapped stays", "\x80\xD0", 2, 3, "\x80\xD0"},
        {"equal forms copy", "a\rb'", 3, 3, "a\rb'"},
        {"empty equal forms", "", 2, 2, ""},
        {"from none", "abc", 1, 3, "<null>"},
        {"none to none", "abc", 1, 1, "abc"},
        {"other pair copies", "a\r'", 2, 7, "a\r'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Convert(c.text, c.from, c.to), c.expected) << c.name;
}

TEST(ConvertTextTest, NullTextGivesNull) { EXPECT_EQ(ConvertText(nullptr, 2, 3), nullptr); }

TEST(ConvertTextTest, LongTextsAreNotCut) {
    std::string windows;
    // Each piece has 8 bytes, 160000 in all, which is more than a 16-bit length can hold. As Mac
    // text a piece shrinks to 6 bytes, "line" and two CRs, hence 120000; the way back has to grow
    // the text again.
    for (int i = 0; i < 20000; ++i)
        windows += "line\r\n\r\n";
    ASSERT_GT(windows.size(), 65536u);
    const std::string mac = Convert(windows, 3, 2);
    EXPECT_EQ(mac.size(), 20000u * 6);
    EXPECT_EQ(Convert(mac, 2, 3), windows);
}

TEST(ConvertTextTest, RoundTripOfMacText) {
    const std::string mac = "Par\x8Es\r\rcaf\x8E, \xD2quoted\xD3\r";
    // Line ends and the accented byte survive the round trip, but the curly quotes do not: they
    // become plain quotes on the way to Windows and stay plain on the way back.
    EXPECT_EQ(Convert(Convert(mac, 2, 3), 3, 2), "Par\x8Es\r\rcaf\x8E, \"quoted\"\r");
}

TEST(CharTablesTest, OnlyTheListedBytesChange) {
    // Counts the bytes that a table maps to something other than themselves. The totals differ, 72
    // against 36, so the tables cannot be inverses of each other.
    auto changed = [](const ByteTable& t) {
        int n = 0;
        for (int b = 0; b < 256; ++b)
            n += t[static_cast<std::size_t>(b)] != b;
        return n;
    };
    EXPECT_EQ(changed(MacToAnsiTable()), 72);
    EXPECT_EQ(changed(AnsiToMacTable()), 36);
    EXPECT_EQ(MacToAnsiTable()[0x07], 0xE1);
    EXPECT_EQ(MacToAnsiTable()[0xF4], 0xF9);
    // The same byte 0xF4 gives 0xF9 through the other table, so the direction matters even for a
    // single character.
    EXPECT_EQ(AnsiToMacTable()[0xF4], 0x99);
}

TEST(TextUtilsTest, StripAccents) {
    // The buffer starts zeroed because StripAccents writes no terminator; without it the string
    // comparison below would read past the result.
    char out[16] = {};
    // One byte goes in and one comes out, so the length is kept. The sharp s 0xDF becomes B, while
    // 0xF0 and 0xD7 pass through unchanged.
    StripAccents("\xFC\xC0\xD1\xDF\xE7\xF0\xD7 x", out);
    EXPECT_STREQ(out, "uANBc\xF0\xD7 x");
    char keep[8];
    std::memset(keep, '#', sizeof keep);
    StripAccents("abc", keep);
    EXPECT_EQ(std::string(keep, 4), "abc#"); // no terminator of its own
}

TEST(TextUtilsTest, MacToAnsiInPlaceAndCopy) {
    char text[] = "caf\x8E \xD5";
    MacToAnsi(text);
    EXPECT_STREQ(text, "caf\xE9 '");
    char dst[16];
    const char* src = "\x87t\x8E";
    // The result points at the terminator of the source, 3 bytes on, and not into the destination,
    // which does get its own terminator.
    EXPECT_EQ(MacToAnsiCopy(src, dst), src + 3);
    EXPECT_STREQ(dst, "\xE1t\xE9");
}

TEST(TextUtilsTest, MacToAnsiBufferDropsZerosAndSaysTheLength) {
    // The z lies beyond the length of 5 passed below and must survive. Of those five bytes two are
    // zeros, so 3 remain, moved together, and the freed tail is filled with zeros.
    char data[] = {'a', '\0', '\x8E', '\0', 'b', 'z'};
    EXPECT_EQ(MacToAnsiBuffer(data, 5), 3u);
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xE9 escape.
    EXPECT_EQ(std::string(data, 6), std::string("a\xE9"
                                                "b\0\0z",
                                                6));
}

TEST(TextUtilsTest, CollapseLineBreaks) {
    // A run of the same break byte shrinks to one, but CR followed by LF is kept as a pair:
    // "\r\r\n\n" becomes "\r\n". The return value is the length without the terminator.
    struct {
        const char* src;
        const char* expected;
    } const cases[] = {
        {"a\r\r\rb", "a\rb"}, {"a\n\nb", "a\nb"}, {"a\r\nb\r\n", "a\r\nb\r\n"}, {"a\r\r\n\nb", "a\r\nb"}, {"", ""},
    };
    for (const auto& c : cases) {
        char dst[32];
        EXPECT_EQ(CollapseLineBreaks(dst, c.src), static_cast<int>(std::strlen(c.expected))) << c.src;
        EXPECT_STREQ(dst, c.expected);
    }
}

TEST(TextUtilsTest, WrapTextAtSpaces) {
    // Wrapping turns a space into a CR, so the text keeps its length and can be changed in place.
    // With width 9, "aaaa bbbb" fits exactly and the break falls before cccc. A word longer than
    // the width is left whole, and the no-break space 0xA0 is not a place to break.
    struct {
        const char* text;
        int width;
        int lines;
        const char* expected;
    } const cases[] = {
        {"a thirty character text here.", 40, 1, "a thirty character text here."},
        {"aaaa bbbb", 4, 2, "aaaa\rbbbb"},
        {"aaaa bbbb cccc", 4, 3, "aaaa\rbbbb\rcccc"},
        {"aaaa bbbb cccc", 9, 2, "aaaa bbbb\rcccc"},
        {"aa bb", 1, 2, "aa\rbb"},
        {"longword next", 3, 2, "longword\rnext"},
        {"nobreakatall", 4, 1, "nobreakatall"},
        {"x \xA0y", 1, 2, "x\r\xA0y"},
    };
    for (const auto& c : cases) {
        char text[64];
        std::strcpy(text, c.text);
        EXPECT_EQ(WrapTextAtSpaces(text, c.width), c.lines) << c.text;
        EXPECT_STREQ(text, c.expected);
    }
}

TEST(TextUtilsTest, FitTextEllipsis) {
    // One unit per byte.
    const TextMeasure measure = [](const char*, int n) { return n; };
    // With one unit per byte the dots cost 3, so a width of 9 leaves room for 6 letters. At width
    // 2 not even the dots fit, yet they are still written, so the result can be wider than asked.
    struct {
        const char* text;
        int width;
        const char* expected;
    } const cases[] = {
        {"Madagascar", 10, "Madagascar"},
        {"Madagascar", 9, "Madaga..."},
        {"Madagascar", 4, "M..."},
        {"Madagascar", 2, "..."},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        char text[32];
        std::strcpy(text, c.text);
        FitTextEllipsisWith(text, c.width, measure);
        EXPECT_STREQ(text, c.expected) << c.text << " in " << c.width;
    }
}

TEST(TextUtilsTest, FitTextEllipsisInAFont) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font =
        CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY, VARIABLE_PITCH, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    auto width = [dc](const char* s) {
        SIZE e{};
        GetTextExtentPoint32(dc, s, static_cast<int>(std::strlen(s)), &e);
        return static_cast<int>(e.cx);
    };
    // A width of zero would make the fitting checks below meaningless, so the test stops here if
    // the font cannot be measured.
    ASSERT_GT(width("Mad..."), 0);
    char text[32] = "Madagascar";
    FitTextEllipsis(dc, text, width("Madagascar"));
    EXPECT_STREQ(text, "Madagascar");
    // The limits are measured in the same device context as the fitting, so the expectation holds
    // even if Windows substitutes another font for Arial.
    FitTextEllipsis(dc, text, width("Mad..."));
    EXPECT_STREQ(text, "Mad...");
    // A font must not be deleted while it is selected, so the previous one goes back first.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

TEST(TextUtilsTest, TrimTrailingZeros) {
    // One digit after the point is always kept: "7.000" becomes "7.0". Zeros in a text without a
    // point are significant, so "100" stays.
    struct {
        const char* text;
        const char* expected;
    } const cases[] = {
        {"2.50", "2.5"}, {"2.0", "2.0"}, {"10.00", "10.0"}, {"7", "7"},      {"7.000", "7.0"},
        {"100", "100"},  {"", ""},       {".0", ".0"},      {"3.10", "3.1"},
    };
    for (const auto& c : cases) {
        char text[16];
        std::strcpy(text, c.text);
        TrimTrailingZeros(text);
        EXPECT_STREQ(text, c.expected) << c.text;
    }
    TrimTrailingZeros(nullptr);
}

} // namespace
