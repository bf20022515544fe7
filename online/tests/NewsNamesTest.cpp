// The dated file names of news issues and their descriptions.
#include "online/NewsNames.h"

#include <gtest/gtest.h>

namespace {

using online::NewsDate;

// Checks each date in both directions. The three characters after the tilde hold era and year code
// as one number: 7 * 4096 + 2996 = 31668, which in base 32 is UTK (30 * 1024 + 29 * 32 + 20).
// Month, day, hour and half the minute follow with one digit each, so minute 30 is F (15) and 58
// is T (29).
TEST(NewsNamesTest, DatesMakeNamesAndNamesDescribeThemselves) {
    const struct {
        // In era 7 the year is the code less 1000: 2996 reads as 1996, and 995 as 5 BC.
        NewsDate date;
        const char* name;
        // Without a month the text keeps its leading space, as in " 1996".
        const char* description;
    } cases[] = {
        {{7, 2996, 7, 4, 15, 30}, "~UTK74FF.OMP", "July 4, 1996 3:30 Pm"},
        {{4, 0, 0, 0, 0, 0}, "~G000000.OMP", " 1,000M BC"},
        {{0, 4095, 0, 0, 0, 0}, "~3VV0000.OMP", " 30,000,000M AD"},
        {{7, 2996, 1, 1, 24, 0}, "~UTK11O0.OMP", "January 1, 1996 12:00 Am"},
        {{7, 2996, 12, 31, 12, 58}, "~UTKCVCT.OMP", "December 31, 1996 12:58 Pm"},
        {{7, 995, 3, 0, 9, 10}, "~SV33000.OMP", "March 5 BC"},
        // A day without a month, an hour without a day, a minute without an hour: none kept.
        {{7, 2996, 0, 9, 10, 20}, "~UTK0000.OMP", " 1996"},
        {{7, 2996, 5, 0, 10, 20}, "~UTK5000.OMP", "May 1996"},
        {{7, 2996, 5, 2, 0, 20}, "~UTK5200.OMP", "May 2, 1996"},
        {{3, 1500, 6, 1, 13, 61}, "~DES61D0.OMP", "June 1, 5,000M AD 1:00 Pm"},
    };
    for (const auto& c : cases) {
        // The description below starts from the expected name, not the one made here, so a failure
        // in one direction does not cause one in the other.
        EXPECT_EQ(online::MakeNewsFileName(c.date), c.name);
        EXPECT_EQ(online::DescribeNewsFileName(c.name), c.description) << c.name;
    }
}

TEST(NewsNamesTest, OddNamesAreDescribedWithoutHarm) {
    const struct {
        const char* name;
        const char* description;
    } cases[] = {
        {"NOTES.OMP", "NOTES.OM"},                          // no tilde: the first 8 characters
        {"ab", "ab000000"},                                 // short names are padded
        {"~utk74ff.omp", "July 4, 1996 3:30 Pm"},           // either letter case
        {"~UT!74FF.OMP", "July 4, 10,000,000M BC 3:30 Pm"}, // a bad year digit: field 0
        {"~UTKZ4FF.OMP", " 1996"},                          // a bad month digit: no month, no day, no time
        {"~", " 10,000,000M BC"},
    };
    // A name is filled up with zeros to 8 characters before it is read, so "~" counts as
    // "~0000000", era 0 with year code 0.
    for (const auto& c : cases)
        EXPECT_EQ(online::DescribeNewsFileName(c.name), c.description) << c.name;
}

TEST(NewsNamesTest, Base32FieldsAndCommas) {
    const struct {
        int value;
        const char* text;
    } fields[] = {{0, "000"},  {31, "00V"},     {32, "010"},     {32766, "VVU"}, {40000, "VVU"},
                  {-1, "VVV"}, {-32767, "VV1"}, {-99999, "VV1"}, {-32736, "V10"}};
    // 40000 gives the text of 32766 and -99999 that of -32767, so values past either end are held
    // at the limit.
    for (const auto& f : fields)
        EXPECT_EQ(online::ToBase32Field(f.value), f.text) << f.value;
    EXPECT_EQ(online::ParseBase32Field("UTK"), 31668);
    EXPECT_EQ(online::ParseBase32Field("utk"), 31668);
    EXPECT_EQ(online::ParseBase32Field("VVV"), 1) << "above 32766 is reduced by 32766";
    EXPECT_EQ(online::ParseBase32Field("W"), 0);
    // Too many digits give 0 instead of an overflowed number.
    EXPECT_EQ(online::ParseBase32Field("VVVVVVVVVVVVVVVV"), 0);

    const struct {
        const char* in;
        const char* out;
    } commas[] = {{"12", "12"},
                  {"100", "100"},
                  {"1996", "1,996"},
                  {"4500M", "4,500M"},
                  {"30000000M", "30,000,000M"},
                  {"1000000", "1,000,000"}};
    // Groups are counted from the last digit, so a trailing M does not shift them: 4500M becomes
    // 4,500M.
    for (const auto& c : commas)
        EXPECT_EQ(online::InsertThousandsCommas(c.in), c.out) << c.in;
}

} // namespace
