/*
 * Checks small kernel calls against fixed expected results: number and text formatting, scaled
 * division, string comparison and copying, the version number, the random sequence, the fatal exit
 * and the conversions between Windows-1252, UTF-8 and UTF-16. The tests are independent of each
 * other, and most are short lists of inputs whose exact output callers may rely on.
 */
#include "platform/win.h"

#include <gtest/gtest.h>

#include <cstring>

#include <climits>

namespace {

TEST(Wsprintf, WindowsFormatRules) {
    char out[1100];
    // The wsprintf call is an argument, so it has filled out before this body compares the text; n
    // must equal the length without the terminator.
    auto check = [&](const char* expected, int n) {
        EXPECT_STREQ(out, expected);
        EXPECT_EQ(n, static_cast<int>(std::strlen(expected)));
    };
    check("12 -7 ff FF", wsprintf(out, "%d %i %x %X", 12, -7, 255, 255));
    check("[  42][42  ][0042][-042]", wsprintf(out, "[%4d][%-4d][%04d][%04d]", 42, 42, 42, -42));
    check("4294967295 -1", wsprintf(out, "%lu %ld", 0xFFFFFFFFu, -1)); // "l" is 32 bits
    check("9000000000", wsprintf(out, "%I64d", 9000000000LL));
    check("abc|ab|(null)|  x", wsprintf(out, "%s|%.2s|%s|%3c", "abc", "abc", static_cast<const char*>(nullptr), 'x'));
    check("0x1f 100%", wsprintf(out, "%#x %d%%", 31, 100));
    check("007", wsprintf(out, "%.3u", 7u));
    check("f", wsprintf(out, "%f", 1.5)); // no floating point: the type letter prints
    const std::string big(2000, 'y');
    EXPECT_EQ(wsprintf(out, "%s", big.c_str()), 1024); // output stops at 1024
    EXPECT_EQ(std::strlen(out), 1024u);
}

TEST(MulDiv, RoundsAndRefuses) {
    struct Case {
        int a, b, c, result;
    } cases[] = {
        {12, 96, 72, 16},    {10, 1, 4, 3},
        {-10, 1, 4, -3},     {10, -1, 4, -3},
        {9, 1, 4, 2},        {1, 1, 0, -1},
        {INT_MAX, 2, 1, -1}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {-12, -96, 72, 16},  {INT_MIN, 1, 1, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "*" + std::to_string(c.b) + "/" + std::to_string(c.c));
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result);
    }
}

TEST(KernelStrings, CompareCopyAndLength) {
    EXPECT_EQ(lstrcmpi("Button", "BUTTON"), 0);
    EXPECT_EQ(lstrcmpi("caf\xE9", "CAF\xC9"), 0); // Windows-1252 letters fold too
    EXPECT_LT(lstrcmpi("abc", "abd"), 0);
    EXPECT_GT(lstrcmpi("abcd", "ABC"), 0);
    EXPECT_NE(lstrcmp("a", "A"), 0);
    char buf[4];
    // The size counts the terminator, so a buffer of 4 takes three letters.
    lstrcpyn(buf, "abcdef", sizeof buf);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrlen("four"), 4);
}

TEST(KernelMisc, VersionAndRandom) {
    const DWORD v = GetVersion();
    EXPECT_EQ(LOBYTE(LOWORD(v)), 4);
    EXPECT_EQ(HIBYTE(LOWORD(v)), 0);
    EXPECT_NE(v & 0x80000000u, 0u); // not NT
    // Seed 1 must give the well-known first numbers of the Microsoft C runtime's rand.
    platform::WinSrand(1);
    const int first[] = {41, 18467, 6334, 26500, 19169};
    for (int expected : first)
        EXPECT_EQ(platform::WinRand(), expected);
    for (int i = 0; i < 1000; ++i) {
        const int r = platform::WinRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, platform::kWinRandMax);
    }
}

// The statement runs in a child process, so neither the exit nor the installed reporter touches
// the other tests.
TEST(KernelMiscDeathTest, FatalAppExitReportsAndEnds) {
    EXPECT_EXIT(
        {
            platform::SetFatalAppExitReporter([](const char* text) { std::fprintf(stderr, "box: %s\n", text); });
            FatalAppExit(0, "Out of memory");
        },
        testing::ExitedWithCode(255), "box: Out of memory");
}

TEST(Text1252, ConversionsRoundTrip) {
    std::string all;
    // The loop includes the five bytes that Windows-1252 leaves undefined, such as 0x81; they must
    // survive the round trip too.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(platform::Utf16ToAnsi(platform::AnsiToUtf16(all)), all);
    EXPECT_EQ(platform::Utf8ToAnsi(platform::AnsiToUtf8(all)), all);
    EXPECT_EQ(platform::AnsiToUtf8("\x80"), "\xE2\x82\xAC"); // the euro sign
    EXPECT_EQ(platform::Utf16ToAnsi(u"\u4E16x"), "?x");      // outside the code page
    EXPECT_EQ(platform::Utf8ToAnsi("\xE2\x82"), "??");       // a cut sequence
    EXPECT_EQ(platform::Utf8ToAnsi("\xFFok"), "?ok");
}

} // namespace
