// The texts' printf conversions keep their Windows meaning on a 64-bit host.
#include "Generic/Utils/ERROR/ErrorFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The buffer is left uninitialised, so the returned string depends on FormatErrorText terminating
// it; at most 63 characters come back.
std::string Format(const char* format, ...) {
    char out[64];
    va_list args;
    va_start(args, format);
    FormatErrorText(out, sizeof out, format, args);
    va_end(args);
    return out;
}

// 4000000000 does not fit a signed 32-bit integer, so it also shows that %lu reads its value as
// unsigned.
TEST(ErrorFormat, LongConversionsTakeThirtyTwoBitValues) {
    const std::int32_t negative = -2;
    const std::uint32_t large = 4000000000u;
    EXPECT_EQ(Format("Unable to retrieve chunk ID %ld.", negative), "Unable to retrieve chunk ID -2.");
    EXPECT_EQ(Format("%lu|%lx|%lX|%5ld|", large, 0xBEEFu, 0xBEEFu, 42), "4000000000|beef|BEEF|   42|");
    // Several in a row, so a misread argument would shift every later one.
    EXPECT_EQ(Format("%ld %ld %s", 1, -1, "end"), "1 -1 end");
}

// -5000000000 needs more than 32 bits, so narrowing would change the printed number.
TEST(ErrorFormat, SixtyFourBitConversionsStayWide) {
    const std::int64_t big = -5000000000LL;
    EXPECT_EQ(Format("%lld %I64d", big, big), "-5000000000 -5000000000");
}

TEST(ErrorFormat, ConversionsThatMustNotBeObeyedPrintAsText) {
    int written = 7;
    // A real int is passed so that an obeyed %n would change the 7 checked below.
    EXPECT_EQ(Format("a%nb", &written), "a%nb");
    EXPECT_EQ(written, 7);
    EXPECT_EQ(Format("100%"), "100%");
    // The unknown %q takes no argument, which leaves the 3 for %d.
    EXPECT_EQ(Format("%q %d", 3), "%q 3");
    EXPECT_EQ(Format("50%% off"), "50% off");
}

TEST(ErrorFormat, OrdinaryConversionsAsPrintf) {
    // The star takes the 3 as width, then 9 is the value, giving two blanks and the digit.
    EXPECT_EQ(Format("%-4s|%04d|%.2f|%c|%*d", "ab", 7, 2.5, 'x', 3, 9), "ab  |0007|2.50|x|  9");
    EXPECT_EQ(Format("(%dx%dx%d)", 640, 480, 8), "(640x480x8)");
}

TEST(ErrorFormat, CutsToTheBufferAndTakesNoFormat) {
    EXPECT_EQ(Format("%s", std::string(100, 'z').c_str()), std::string(63, 'z'));
    EXPECT_EQ(Format(nullptr), "");
}

} // namespace
