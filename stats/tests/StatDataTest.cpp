/*
 * Checks the statistics module from the bottom up: formatting and rounding of single values, then
 * country IDs and list texts, then records, names, units and categories read from a generated data
 * set. The later tests share a fixture that builds the data set, loads it and counts the error
 * boxes raised. Some of them rewrite the values file or the offsets table and load again, so that
 * the same reading path meets both good and damaged bytes.
 */
#include "stats/StatData.h"
#include "stats/tests/StatFixture.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Surplus digits are cut rather than rounded: 2345678 gives 2.345M, not 2.346M. The value handed
// back through the pointer need not equal the text, as 1234.5 shows as 1,230 but comes back as
// 1234.5. Millions end just below 1e10, where the exponent form takes over.
TEST(StatValueText, FormatsAsTheChartsShowValues) {
    struct Case {
        double v;
        int digits;
        const char* text;
        double rounded;
    };
    const Case cases[] = {
        {1234.5, 4, "1,230", 1234.5},
        {12345.678, 4, "12,300", 12345},
        {123.456, 4, "123.45", 123.45},
        {1.5, 4, "1.5", 1.5},
        {0.0567, 4, "0.05", 0.0567},
        {-7.25, 4, "-7.25", -7.25},
        {2345678, 4, "2.345M", 2345000},
        {3e11, 4, "3.0E+11", 3e11},
        {1234, 2, "1,000", 1000},
        {12.5, 2, "10", 10},
        {5, 2, "5.0", 5},
        {12345678, 2, "12.3M", 12300000},
        {0.25, 1, "0.2", 0.2},
        {0, 4, "0.0E+000", 0},
        {1000000, 4, "1.0M", 1000000},
        {9.99e9, 4, "9990.0M", 9.99e9},
        {1e10, 4, "1.0E+10", 1e10},
        {1e-6, 4, "1.0E-6", 1e-6},
        {1.5e-7, 4, "1.5E-7", 1.5e-7},
        {-1234.5, 4, "-1,230", -1234.5},
        {-2345678, 4, "-2.345M", -2345000},
        // Magnitudes just under a power of ten keep a digit instead of showing zeros.
        {9.99, 2, "9.0", 9},
        {99999, 2, "90,000", 90000},
    };
    for (const Case& c : cases) {
        // No row expects -1, so a call that leaves the output unset fails.
        double rounded = -1;
        const std::string text = FormatStatValue(c.v, c.digits, &rounded);
        EXPECT_EQ(text, c.text) << c.v << " at " << c.digits;
        // The tolerance scales with the expected value; the added 1e-12 keeps it above zero for
        // the row that expects 0.
        EXPECT_NEAR(rounded, c.rounded, std::fabs(c.rounded) * 1e-6 + 1e-12) << c.v << " at " << c.digits;
    }
}

TEST(StatValueText, NonFiniteValuesNeitherHangNorCrash) {
    EXPECT_EQ(FormatStatValue(INFINITY, 4), "-");
    EXPECT_EQ(FormatStatValue(NAN, 2), "-");
}

// From 1 upwards four significant digits stay, so 123456 becomes 123500. The two fractions below 1
// keep three, so 0.0123456 becomes 0.0123.
TEST(StatValues, ReadRoundingKeepsFourDigitsAndTheMissingValue) {
    struct Case {
        float in, out;
    };
    const Case cases[] = {{123456.0f, 123500.0f},   {2.71828f, 2.718f}, {0.123456f, 0.123f}, {0.0123456f, 0.0123f},
                          {-123456.0f, -123500.0f}, {0.0f, 0.0f},       {1.0f, 1.0f}};
    // For the zero row the tolerance is zero too, so zero must come back exactly.
    for (const Case& c : cases)
        EXPECT_NEAR(RoundStatValue(c.in), c.out, std::fabs(c.out) * 1e-6) << c.in;
    // The missing marker has to survive rounding, and infinity and NaN must turn into a missing
    // value instead of passing through as numbers.
    EXPECT_FALSE(IsStatValuePresent(RoundStatValue(statMissingValue)));
    EXPECT_FALSE(IsStatValuePresent(RoundStatValue(INFINITY)));
    EXPECT_FALSE(IsStatValuePresent(RoundStatValue(NAN)));
    // Being present and having data are separate questions: a zero, even a negative one, is a
    // present value but does not count as data.
    EXPECT_TRUE(IsStatValuePresent(-0.0f));
    EXPECT_FALSE(StatValueHasData(-0.0f));
    // The sign is dropped before the base-10 logarithm, so -1000 gives 3, and zero gives 0 where a
    // plain logarithm would give minus infinity.
    EXPECT_DOUBLE_EQ(static_cast<double>(LogMagnitude(-1000.0f)), 3.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(LogMagnitude(0.0f)), 0.0);
}

// Country 80 is shown under the ID 329, while an ID without an alias, such as 330, maps to itself.
TEST(StatCountries, AliasAndRegionIds) {
    EXPECT_EQ(DisplayCountryID(80), 329);
    EXPECT_EQ(DisplayCountryID(330), 330);
    EXPECT_EQ(GetStatRegionIDCount(), 32);
    EXPECT_EQ(GetStatExtraCountryIDCount(), 7);
    EXPECT_TRUE(IsStatRegionID(330));
    EXPECT_FALSE(IsStatRegionID(329));
    // The opening words are shortened only when a dash and more text follow; the bare name in the
    // last check stays whole.
    EXPECT_EQ(StatListText("Gross Domestic Product - Agriculture"), "GDP - Agriculture");
    EXPECT_EQ(StatListText("Gross National Product - Constant"), "GNP - Constant");
    EXPECT_EQ(StatListText("Gross National Product"), "Gross National Product");
}

// Gives each test its own loaded data set. The data set goes away before the base class is torn
// down, the reverse of the order in which they were set up.
class StatDataTest : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        // The data set must exist before the load, because its constructor registers the tables
        // and sets the path that loadStatData relies on.
        data = std::make_unique<StatFixtureData>(SmallStatistics());
        ASSERT_TRUE(loadStatData());
    }
    void TearDown() override {
        data.reset();
        ErrorFixture::TearDown();
    }
    // A damaged record is refused with a report and leaves the slot empty; nothing crashes.
    void expectRefused(int n) {
        // Counting from the boxes already shown lets a test call this in a loop and still demand
        // exactly one new report for each refused load.
        const std::size_t before = BoxTexts().size();
        EXPECT_EQ(LoadFirstStatistic(n), nullptr);
        EXPECT_TRUE(GetFirstStatRecord()->values.empty());
        EXPECT_EQ(GetFirstStatRecord()->yearCount(), 0);
        const auto texts = BoxTexts();
        // This has to stop the helper on failure, since back() on an empty list is undefined.
        ASSERT_EQ(texts.size(), before + 1);
        EXPECT_NE(texts.back().find("cannot be shown"), std::string::npos) << texts.back();
    }
    std::unique_ptr<StatFixtureData> data;
};

TEST_F(StatDataTest, ReadsRecordsNamesAndUnits) {
    EXPECT_EQ(GetStatCount(), 2);
    StatRecord* r = LoadFirstStatistic(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->statisticID, 1);
    EXPECT_EQ(r->yearCount(), 3);
    EXPECT_EQ(r->countryCount, 4);
    EXPECT_EQ(r->countryIDs, (std::vector<std::int16_t>{12, 80, 44, 330}));
    // The first index is the country row and the second the year column, so (0, 0) is country 12
    // in 1990 and (1, 1) is country 80 in 1995, the one missing value.
    EXPECT_FLOAT_EQ(r->value(0, 0), -3.5f);
    EXPECT_FALSE(IsStatValuePresent(r->value(1, 1)));
    EXPECT_EQ(r->rowOf(44), 2);
    // Reading again into the same slot keeps one copy.
    ASSERT_EQ(LoadFirstStatistic(1), r);
    // Four countries times three years make 12 values; appending on the second read would leave
    // 24.
    EXPECT_EQ(r->values.size(), 12u);

    char text[kStatNameLength];
    ASSERT_EQ(GetStatName(text, sizeof text, 1), 1);
    EXPECT_STREQ(text, "Gross Domestic Product - Growth rate");
    ASSERT_EQ(GetStatName(text, 6, 1), 1);
    EXPECT_STREQ(text, "Gross"); // cut with room for the terminator
    ASSERT_EQ(GetStatUnits(text, kStatUnitsLength, 2), 1);
    EXPECT_STREQ(text, "000s");
    EXPECT_EQ(GetStatName(text, sizeof text, 9), 0);
    // A statistic without a unit text gives an empty one.
    EXPECT_EQ(GetStatUnits(text, kStatUnitsLength, 9), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(StatIncludesRegions(1), 1);
    EXPECT_EQ(StatIncludesRegions(2), 0);
    EXPECT_EQ(StatIncludesRegions(kUserStatistic), 1);
    EXPECT_TRUE(BoxTexts().empty());
}

// The list holds column indexes, not years: 0 and 2 stand for 1990 and 2000. Column 1 drops out
// because 1995 has only zeros and a missing value.
TEST_F(StatDataTest, ValidYearsNeedAValueOtherThanZero) {
    int count = -1;
    std::vector<std::int16_t> list;
    ASSERT_EQ(GetValidYears(LoadFirstStatistic(1), &count, &list), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list, (std::vector<std::int16_t>{0, 2}));
    // A null record must also clear both outputs, which still hold the previous result here.
    EXPECT_EQ(GetValidYears(nullptr, &count, &list), 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(StatDataTest, TheUserStatisticIsCopiedNotShared) {
    StatRecord* user = GetUserStatRecord();
    EXPECT_EQ(user->statisticID, kUserStatistic);
    // Before one is made, the read meets step 0 and no arrays, and must not divide by it.
    StatRecord* empty = LoadFirstStatistic(kUserStatistic);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->yearCount(), 0);
    user->firstYear = 1990;
    user->lastYear = 1991;
    user->yearStep = 1;
    user->countryCount = 1;
    user->countryIDs = {12};
    user->values = {1.23456f, 2.0f};
    SetUserStatName("Mine");
    StatRecord* copy = LoadFirstStatistic(kUserStatistic);
    ASSERT_NE(copy, nullptr);
    // Rounding on read would have turned this into 1.235.
    EXPECT_FLOAT_EQ(copy->values[0], 1.23456f); // not rounded again
    copy->values[0] = 9;
    EXPECT_FLOAT_EQ(user->values[0], 1.23456f);
    char text[kStatNameLength];
    ASSERT_EQ(GetStatName(text, sizeof text, kUserStatistic), 1);
    EXPECT_STREQ(text, "Mine");
}

// The fixture lists statistic 1 under category 1 and statistic 2 under category 5. A category
// number past the last one gives an empty list.
TEST_F(StatDataTest, CategoriesKeepTheirSelectionInsideTheirLists) {
    EXPECT_EQ(GetStatCategoryList(1), (std::vector<int>{1}));
    EXPECT_EQ(GetStatCategoryList(5), (std::vector<int>{2}));
    EXPECT_TRUE(GetStatCategoryList(8).empty());
    EXPECT_EQ(GetStatCategorySelection(1), 0); // 84 remembered, one item listed
    SetStatCategory(5);
    SetStatCategorySelection(0);
    EXPECT_EQ(GetStatCategorySelection(5), 0);
    SetStatCategory(1);
}

TEST_F(StatDataTest, AZeroStepIsReadAsOne) {
    auto bytes = data->fileBytes();
    const std::size_t at = data->offset(2);
    // The step sits at byte 64 of a record, after 4 bytes of number, 56 of name and 2 each for the
    // first and last year.
    bytes[at + 64] = 0;
    bytes[at + 65] = 0;
    data->writeFile(bytes);
    StatRecord* r = LoadFirstStatistic(2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->yearStep, 1);
    EXPECT_EQ(r->yearCount(), 1);
    EXPECT_FLOAT_EQ(r->values[0], 123500.0f);
}

TEST_F(StatDataTest, DamagedRecordsAreRefusedWithAReport) {
    const auto good = data->fileBytes();
    const std::size_t end = good.size(); // record 2 is last
    // Record 2 takes 74 bytes: 68 of header, 2 for one country ID and 4 for one value. Each
    // shorter length is tried, from nothing left of the record to a single byte lacking.
    for (std::size_t cut = data->offset(2); cut < end; ++cut) {
        data->writeFile(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)));
        SCOPED_TRACE(cut);
        expectRefused(2);
    }
    // Overwrites one 16-bit field of record 1, high byte first as the values file stores it.
    struct Damage {
        std::size_t at;
        std::uint8_t hi, lo;
    };
    const std::size_t r1 = data->offset(1);
    const Damage damages[] = {
        {r1 + 62, 0x07, 0xC5}, // last year 1989, before the first
        {r1 + 66, 0x00, 0x00}, // no countries
        {r1 + 66, 0x7F, 0xFF}, // far more countries than the file holds
    };
    for (const Damage& d : damages) {
        // Starting from the good bytes each time keeps the damages from adding up.
        auto bytes = good;
        bytes[d.at] = d.hi;
        bytes[d.at + 1] = d.lo;
        data->writeFile(bytes);
        SCOPED_TRACE(d.at);
        expectRefused(1);
    }
    data->writeFile(good);
    data->setOffset(1, static_cast<std::int32_t>(good.size() + 10));
    // setOffset only registers a new table, so the loaded data is dropped and loaded again for the
    // changed offset to be used.
    freeStatData();
    ASSERT_TRUE(loadStatData());
    expectRefused(1);
    data->setOffset(1, -5);
    freeStatData();
    ASSERT_TRUE(loadStatData());
    expectRefused(1);
    // The good record still reads afterwards.
    EXPECT_NE(LoadFirstStatistic(2), nullptr);
}

} // namespace
