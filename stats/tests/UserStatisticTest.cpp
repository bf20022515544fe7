/*
 * Checks how two statistics are combined into the user statistic, working outwards from one pair
 * of values to the common years, whole records and finally BuildUserStatistic. The earlier tests
 * need no files, as they combine records made in memory by TestRecord. The last one registers and
 * loads a data set of three statistics, builds from it by number and reads the result back as the
 * user statistic. Refusals are checked along the way for their message and for leaving the earlier
 * result alone.
 */
#include "stats/UserStatistic.h"
#include "stats/tests/StatFixture.h"
#include "stats/tests/TestRecord.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace {

const float m = statMissingValue;

// Compares bits, so a result must be the exact missing marker, and 0 and -0.0 count as different.
bool SameValue(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The change is (b - a) / a * 100 with the sign of a kept, so -4 to -2 is 2 / -4, or -50. A
// missing operand makes the result missing, as do division by zero, a change from zero to another
// value and a result too large for a float. Zero to zero is a change of 0, and it must be positive
// zero even from -0.0.
TEST(UserStatistic, TheFiveOperatorsWithMissingAndZeroValues) {
    const float big = std::numeric_limits<float>::max();
    struct Case {
        float a, b;
        int op;
        float result;
    } cases[] = {
        {2, 3, kStatAdd, 5},          {2, 3, kStatSubtract, -1},     {2, 3, kStatMultiply, 6},
        {3, 2, kStatDivide, 1.5f},    {10, 12, kStatChange, 20},     {-4, -2, kStatChange, -50},
        {m, 3, kStatAdd, m},          {2, m, kStatSubtract, m},      {m, m, kStatMultiply, m},
        {2, m, kStatDivide, m},       {m, 12, kStatChange, m},       {10, m, kStatChange, m},
        {5, 0, kStatDivide, m},       {5, -0.0f, kStatDivide, m},    {0, 5, kStatDivide, 0},
        {0, 0, kStatChange, 0},       {-0.0f, 0, kStatChange, 0},    {0, 7, kStatChange, m},
        {0, 0, kStatAdd, 0},          {0, 0, kStatMultiply, 0},      {6, 3, 9, 2}, // other numbers divide
        {big, big, kStatMultiply, m}, {big, 1e-30f, kStatDivide, m}, {big, big, kStatAdd, m},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameValue(CombineStatValues(c.a, c.b, c.op), c.result))
            << c.a << StatOperatorText(c.op) << c.b << " gave " << CombineStatValues(c.a, c.b, c.op);
}

// A common year must be a value year of both records, not merely lie within both spans. Steps of 5
// and 2 from 1980 meet every 10 years, which gives 1980, 1990 and 2000. With one common year or
// none the step is reported as 1.
TEST(UserStatistic, CommonYearsAreValueYearsOfBoth) {
    struct Case {
        int f1, l1, s1, f2, l2, s2;
        std::vector<int> years;
        int step;
    } cases[] = {
        {1980, 2000, 5, 1980, 2000, 2, {1980, 1990, 2000}, 10},
        {1985, 1995, 5, 1985, 1995, 5, {1985, 1990, 1995}, 5},
        {1980, 1995, 5, 1990, 1994, 1, {1990}, 1},
        {1990, 1991, 1, 1995, 1999, 1, {}, 1},
        {1993, 1993, 0, 1990, 1995, 1, {1993}, 1}, // a step of 0 counts as 1
    };
    for (const Case& c : cases) {
        // Only the year fields matter to this search, so the records carry no countries or values.
        StatRecord a = TestRecord(c.f1, c.l1, c.s1, {}, {});
        StatRecord b = TestRecord(c.f2, c.l2, c.s2, {}, {});
        std::vector<int> years;
        int first = 0, last = 0, step = 0;
        EXPECT_EQ(FindCommonStatYears(a, b, years, first, last, step), static_cast<int>(c.years.size()));
        EXPECT_EQ(years, c.years);
        EXPECT_EQ(step, c.step);
        // The first and last year are checked only when there is a common year to compare them
        // with.
        if (!c.years.empty()) {
            EXPECT_EQ(first, c.years.front());
            EXPECT_EQ(last, c.years.back());
        }
    }
}

TEST(UserStatistic, CombinesTheCommonCountriesOverTheCommonYears) {
    // A: 1990-2000 by 5, countries 1, 2, 3. B: 1990-2000 by 10, countries 3, 1.
    const StatRecord a = TestRecord(1990, 2000, 5, {1, 2, 3}, {10, 20, 30, 1, 2, 3, 4, m, 0});
    // B lists country 3 first, with 2 and 0, then country 1, with 5 and 10, so rows have to be
    // matched by ID and not by position. A's middle column, 1995, has to be skipped because B has
    // no value for that year.
    const StatRecord b = TestRecord(1990, 2000, 10, {3, 1}, {2, 0, 5, 10});
    StatRecord out;
    std::string refusal;
    ASSERT_TRUE(CombineStatRecords(a, &b, kStatDivide, out, refusal));
    EXPECT_EQ(out.firstYear, 1990);
    EXPECT_EQ(out.lastYear, 2000);
    EXPECT_EQ(out.yearStep, 10);
    EXPECT_EQ(out.countryIDs, (std::vector<std::int16_t>{1, 3})); // A's order, only those B lists
    ASSERT_EQ(out.values.size(), 4u);
    EXPECT_FLOAT_EQ(out.values[0], 2.0f);     // 10 / 5
    EXPECT_FLOAT_EQ(out.values[1], 3.0f);     // 30 / 10
    EXPECT_FLOAT_EQ(out.values[2], 2.0f);     // 4 / 2
    EXPECT_TRUE(SameValue(out.values[3], m)); // 0 / 0
}

// 300 common countries over 300 common years: every one of them is in the result.
TEST(UserStatistic, ALargeBuildKeepsEveryCommonCountryAndYear) {
    constexpr int kCount = 300;
    std::vector<std::int16_t> ids;
    std::vector<float> a, b;
    for (int c = 0; c < kCount; ++c) {
        ids.push_back(static_cast<std::int16_t>(c + 1));
        for (int y = 0; y < kCount; ++y) {
            // Each value encodes its own row and column, so a value taken from the wrong cell
            // shows up in the sum.
            a.push_back(static_cast<float>(c * 1000 + y));
            b.push_back(1.0f);
        }
    }
    const StatRecord first = TestRecord(1700, 1700 + kCount - 1, 1, ids, a);
    const StatRecord second = TestRecord(1700, 1700 + kCount - 1, 1, ids, b);
    StatRecord out;
    std::string refusal;
    ASSERT_TRUE(CombineStatRecords(first, &second, kStatAdd, out, refusal)) << refusal;
    EXPECT_EQ(out.firstYear, 1700);
    EXPECT_EQ(out.lastYear, 1700 + kCount - 1);
    EXPECT_EQ(out.yearCount(), kCount);
    EXPECT_EQ(out.countryCount, kCount);
    EXPECT_EQ(out.countryIDs, ids);
    ASSERT_EQ(out.values.size(), static_cast<std::size_t>(kCount * kCount));
    // The last cell is 299 * 1000 + 299, plus 1 from the second record, or 299300. Floats hold
    // whole numbers of this size exactly.
    EXPECT_FLOAT_EQ(out.value(kCount - 1, kCount - 1), (kCount - 1) * 1000.0f + kCount - 1 + 1);
    // Row 257 lies past what one byte can count; an index cut to 8 bits would land on row 1
    // instead.
    EXPECT_FLOAT_EQ(out.value(257, 3), 257003.0f + 1);
}

// Without a second record each year is compared with the one before, so the result starts in 1991
// and has three columns. Country 7 goes from 10 to 12, a change of 20, and then its missing 1992
// spoils both 1992 and 1993. Country 8 gives 0 for zero to zero, missing for 0 to 5, and 100 for 5
// to 10.
TEST(UserStatistic, ChangeFromYearToYearSpreadsAMissingValueOverTwoYears) {
    const StatRecord a = TestRecord(1990, 1993, 1, {7, 8}, {10, 12, m, 6, 0, 0, 5, 10});
    StatRecord out;
    std::string refusal;
    ASSERT_TRUE(CombineStatRecords(a, nullptr, kStatChange, out, refusal));
    EXPECT_EQ(out.firstYear, 1991);
    EXPECT_EQ(out.lastYear, 1993);
    EXPECT_EQ(out.yearStep, 1);
    EXPECT_EQ(out.countryIDs, (std::vector<std::int16_t>{7, 8}));
    const std::vector<float> expected{20, m, m, 0, m, 100};
    ASSERT_EQ(out.values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(SameValue(out.values[i], expected[i])) << i << ": " << out.values[i];
}

TEST(UserStatistic, RefusalsLeaveTheResultUntouched) {
    const StatRecord one = TestRecord(1990, 1990, 1, {1}, {5});
    // Country 1 is in this record too, so only the years can cause the refusal. The next record
    // shares the year 1990 and differs only in its country.
    const StatRecord other = TestRecord(1991, 1995, 1, {1, 2, 3, 4, 5}, std::vector<float>(25, 1));
    const StatRecord elsewhere = TestRecord(1990, 1990, 1, {9}, {5});
    struct Case {
        const StatRecord* a;
        const StatRecord* b;
        int op;
        const char* message;
    } cases[] = {
        {&one, nullptr, kStatChange, "You can't calculate the change from year to year for a one-year statistic"},
        {&one, &other, kStatAdd, "These statistics have no years in common"},
        {&one, &elsewhere, kStatMultiply, "These statistics have no countries in common"},
    };
    for (const Case& c : cases) {
        // The result starts out holding country 42, which must still be there after the refusal.
        StatRecord out = TestRecord(2000, 2000, 1, {42}, {1});
        std::string refusal;
        EXPECT_FALSE(CombineStatRecords(*c.a, c.b, c.op, out, refusal));
        EXPECT_EQ(refusal, c.message);
        EXPECT_EQ(out.countryIDs, (std::vector<std::int16_t>{42}));
    }
}

// Adds a third statistic to the small data set, over the same years as statistic 1 but with two
// countries, listed as 44 and then 12.
class UserStatisticBuild : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        FixtureStatistic second{"Population - Total",       "Population - Total", "000s", 5, 0, 1990, 2000, 5, {44, 12},
                                {100, 200, 400, 10, 20, 40}};
        auto stats = SmallStatistics();
        stats.push_back(second);
        data = std::make_unique<StatFixtureData>(stats);
        ASSERT_TRUE(loadStatData());
    }
    void TearDown() override {
        data.reset();
        ErrorFixture::TearDown();
    }
    std::unique_ptr<StatFixtureData> data;
};

TEST_F(UserStatisticBuild, MakesTheUserStatisticThatEveryChartReads) {
    std::string refusal;
    ASSERT_TRUE(BuildUserStatistic(1, 3, kStatMultiply, "Growth * People", "% * 000s", refusal)) << refusal;
    StatRecord copy;
    ASSERT_EQ(readStatRecord(kUserStatistic, copy), 1);
    // Statistic 1 sets the order, and its countries 80 and 330 drop out because statistic 3
    // doesn't list them.
    EXPECT_EQ(copy.countryIDs, (std::vector<std::int16_t>{12, 44}));
    EXPECT_EQ(copy.firstYear, 1990);
    EXPECT_EQ(copy.yearStep, 5);
    EXPECT_FLOAT_EQ(copy.value(0, 0), -35.0f); // -3.5 * 10
    EXPECT_FLOAT_EQ(copy.value(1, 2), 0.0f);   // 0 * 400
    // Country 12 is the second row of statistic 3, so its value for 2000 is 40 and the product is
    // 90.
    EXPECT_FLOAT_EQ(copy.value(0, 2), 2.25f * 40);
    char text[kStatNameLength];
    GetStatName(text, sizeof text, kUserStatistic);
    EXPECT_STREQ(text, "Growth * People");
    GetStatUnits(text, sizeof text, kUserStatistic);
    EXPECT_STREQ(text, "% * 000s");

    // The same statistic divided or subtracted is refused and the statistic stays.
    EXPECT_FALSE(BuildUserStatistic(3, 3, kStatDivide, "x", "y", refusal));
    EXPECT_EQ(refusal, "Dividing a statistic by itself is a pointless exercise, as every value will become one.");
    EXPECT_FALSE(BuildUserStatistic(3, 3, kStatSubtract, "x", "y", refusal));
    EXPECT_NE(refusal.find("every value will become zero"), std::string::npos);
    GetStatName(text, sizeof text, kUserStatistic);
    EXPECT_STREQ(text, "Growth * People");
    // Adding a statistic to itself is allowed, unlike dividing or subtracting it.
    EXPECT_TRUE(BuildUserStatistic(3, 3, kStatAdd, "Twice", "000s", refusal));
}

} // namespace
