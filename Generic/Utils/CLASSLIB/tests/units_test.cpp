// The units table, the preferred units, the number separators and the 64-bit helpers.
#include "Generic/Utils/CLASSLIB/MulDiv.h"
#include "Generic/Utils/CLASSLIB/Units.h"
#include "platform/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace {

class UnitsTest : public ::testing::Test {
protected:
    // The table and the separators are shared by the whole process. Resetting them here, which
    // also happens after a failed assertion, lets a later test such as NumberSeparators count on
    // ',' and '.'.
    void TearDown() override {
        FreeUnits();
        SetNumberSeparators(',', '.');
    }
};

// Used for its address: the test checks that GetUnitNameCallback hands back this function.
int NamedFive(char* buffer, int, int, int) {
    buffer[0] = '\0';
    return 5;
}

TEST_F(UnitsTest, TableRows) {
    InitUnits(nullptr, 0, nullptr);
    const UnitTable* table = GetUnitTable();
    ASSERT_NE(table, nullptr);
    // The rows hold doubles, so the table has to start at an address aligned for them.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table) % alignof(double), 0u);
    ASSERT_EQ(table->count, 34);
    // The position of a row equals its unit id, which is what allows the cases below to index the
    // rows by id.
    for (int id = 0; id < kUnitCount; ++id)
        EXPECT_EQ(table->rows[id].unitId, id);
    // The dimension packs signed powers into bytes: 0x100 is length to the power 1, 0x200 is
    // length squared and 0x10000 is time. The factors of rows 16 and 33 agree with each other:
    // 1609.344 / 3600 = 0.44704.
    struct {
        int id;
        int system;
        std::int32_t dimension;
        double factor;
    } const cases[] = {
        {0, 0, 0, 1},
        {1, 1, 0x1, 1},
        {6, 2, 0x1, 0.028375},
        {9, 2, 0x1, 908},
        {14, 2, 0x100, 0.3048},
        {16, 2, 0x100, 1609.344},
        {21, 0, 0x10000, 31557600},
        {25, 1, 0x200, 1000000},
        {29, 2, 0x200, 4046.8564224},
        {32, 1, 0xFF0100, 1 / 3.6},
        {33, 2, 0xFF0100, 0.44704},
    };
    for (const auto& c : cases) {
        const UnitRow& row = table->rows[c.id];
        EXPECT_EQ(row.system, c.system) << c.id;
        EXPECT_EQ(row.dimension, c.dimension) << c.id;
        EXPECT_DOUBLE_EQ(row.factor, c.factor) << c.id;
    }
    // Speed is length to the power 1 and time to the power -1.
    EXPECT_EQ(static_cast<std::int8_t>((kDimensionSpeed >> 16) & 0xFF), -1);
    // 0xFF0100 shifted right by 8 ends in the byte 0x01. The cast to a signed byte matters for the
    // time power above, where 0xFF has to read as -1 and not 255.
    EXPECT_EQ(static_cast<std::int8_t>((kDimensionSpeed >> 8) & 0xFF), 1);
}

TEST_F(UnitsTest, SecondInitKeepsTheTableButTakesTheCallback) {
    InitUnits(nullptr, 0, nullptr);
    const UnitTable* first = GetUnitTable();
    const UnitNameCallback defaultCallback = GetUnitNameCallback();
    ASSERT_NE(defaultCallback, nullptr);
    InitUnits(nullptr, 3, NamedFive);
    EXPECT_EQ(GetUnitTable(), first);
    EXPECT_EQ(GetUnitNameCallback(), &NamedFive);
    // A null callback does not keep NamedFive but brings the default back, even though the table
    // already exists.
    InitUnits(nullptr, 0, nullptr);
    EXPECT_EQ(GetUnitNameCallback(), defaultCallback);
    // The string table holds no unit names.
    char name[100];
    EXPECT_EQ(defaultCallback(name, 2, 0, 0), 0);
}

TEST_F(UnitsTest, PreferredUnitList) {
    const std::int16_t ids[] = {15, 31};
    SetUnitList(ids, 2);
    int n = 0;
    const std::int16_t* list = GetUnitList(&n);
    ASSERT_EQ(n, 2);
    // The list is a copy, so the caller's array need not outlive the call.
    EXPECT_NE(list, ids);
    EXPECT_EQ(list[0], 15);
    EXPECT_EQ(list[1], 31);
    const std::int16_t more[] = {1, 2, 3};
    SetUnitList(more, 3);
    // The list is fetched anew because a pointer from before the second SetUnitList may no longer
    // be valid.
    EXPECT_EQ(GetUnitList(&n)[2], 3);
    EXPECT_EQ(n, 3);
    SetUnitList(nullptr, 0);
    EXPECT_EQ(GetUnitList(&n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST_F(UnitsTest, NumberSeparators) {
    EXPECT_EQ(GetThousandsSeparator(), ',');
    EXPECT_EQ(GetDecimalSeparator(), '.');
    // Zero means "leave this one alone", so either separator can be set without knowing the other.
    SetNumberSeparators(0, ',');
    EXPECT_EQ(GetThousandsSeparator(), ',');
    EXPECT_EQ(GetDecimalSeparator(), ',');
    SetNumberSeparators('.', 0);
    EXPECT_EQ(GetThousandsSeparator(), '.');
    EXPECT_EQ(GetDecimalSeparator(), ',');
}

TEST_F(UnitsTest, SeparatorsFromWinIni) {
    const testsupport::TestFolder temp;
    const auto& folder = temp.path();
    platform::SetWindowsFolder(folder.string());
    // The folder has no win.ini yet, so this read has to give the defaults.
    ReadNumberSeparators();
    EXPECT_EQ(GetThousandsSeparator(), ',');
    EXPECT_EQ(GetDecimalSeparator(), '.');
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read. Of the value ",x" just the first character counts.
    std::ofstream(folder / "win.ini") << "[intl]\r\nsThousand=.\r\nsDecimal=,x\r\n";
    ReadNumberSeparators();
    EXPECT_EQ(GetThousandsSeparator(), '.');
    EXPECT_EQ(GetDecimalSeparator(), ',');
    std::ofstream(folder / "win.ini") << "[Intl]\r\nsThousand=\r\n";
    // The section is found although its name is now written with a capital. The missing sDecimal
    // falls back to '.', replacing the ',' read before.
    ReadNumberSeparators(); // an empty value keeps the separator as it was
    EXPECT_EQ(GetThousandsSeparator(), '.');
    EXPECT_EQ(GetDecimalSeparator(), '.');
    // TearDown does not touch the folder setting, so it is changed here, before the temporary
    // folder goes.
    platform::SetWindowsFolder("");
}

TEST(MulDivTest, SixtyFourBitIntermediate) {
    // The product is 12000000000, too large for 32 bits, so it has to be formed in 64 before the
    // division brings it back into range.
    EXPECT_EQ(UMulDiv(4000000000u, 3, 4000000000u), 3u);
    EXPECT_EQ(UMulDiv(1, 1, 3), 0u);
    EXPECT_EQ(UMulDivUp(1, 1, 3), 1u);
    // An exact quotient must not be rounded up: 6 / 3 stays 2, whereas 1 / 3 above becomes 1.
    EXPECT_EQ(UMulDivUp(6, 1, 3), 2u);
    EXPECT_EQ(UMulDivUp(4000000000u, 4000000000u, 4000000000u), 4000000000u);
    EXPECT_EQ(MulDiv64(2000000000, 3, 1000), 6000000);
    EXPECT_EQ(MulDiv64(std::numeric_limits<std::int32_t>::max(), 1000, 1000), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(MulDiv64(7, 10, 3), 23);
    // A divisor of 0 from a damaged media file gives 0 instead of a division fault.
    EXPECT_EQ(MulDiv64(5, 5, 0), 0);
    EXPECT_EQ(UMulDiv(5, 5, 0), 0u);
    EXPECT_EQ(UMulDivUp(5, 5, 0), 0u);
}

} // namespace
