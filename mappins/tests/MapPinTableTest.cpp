#include "mappins/MapPinTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MapPinTable : public ::testing::Test {
protected:
    void SetUp() override { ClearMapPins(); }
    void TearDown() override { ClearMapPins(); }
};

std::vector<std::uint16_t> Order() {
    std::vector<std::uint16_t> ids;
    for (const std::uint16_t* p = GetMapPinOrder(); *p; ++p) {
        ids.push_back(*p);
    }
    return ids;
}

TEST_F(MapPinTable, EntriesBeginWithThePlaceRecordFields) {
    int first = AddMapPin(100, 200, "Base camp", 0x8000 | 312, "camp.txt", nullptr, nullptr);
    ASSERT_GT(first, 0);
    const MapPinEntry* e = FindMapPin(first);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->place.latitude, 100);
    EXPECT_EQ(e->place.longitude, 200);
    EXPECT_EQ(e->place.quantity, 0u);
    EXPECT_EQ(e->place.category, first);
    EXPECT_EQ(e->place.nameIndex, first);
    EXPECT_EQ(e->place.extra, 0x8000 | 312);
    EXPECT_EQ(MapPinIconID(e->place.extra), 312);
    EXPECT_EQ(e->pictureFile, "nullpinfilename");
    EXPECT_STREQ(GetMapPinName(first), "Base camp");
}

TEST_F(MapPinTable, IdsCountUpAndTheOrderFollowsAddsAndRemovals) {
    int a = AddMapPin(1, 1, "a", 0, nullptr, nullptr, nullptr);
    int b = AddMapPin(2, 2, "b", 0, nullptr, nullptr, nullptr);
    int c = AddMapPin(1, 1, "c", 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);
    EXPECT_EQ(GetMapPinCount(), 3);
    EXPECT_EQ(FindMapPinAt(1, 1), a); // the first in display order
    EXPECT_TRUE(RemoveMapPin(a));
    EXPECT_FALSE(RemoveMapPin(a));
    EXPECT_EQ(FindMapPinAt(1, 1), c);
    EXPECT_EQ(FindMapPinAt(9, 9), -1);
    EXPECT_EQ(Order(), (std::vector<std::uint16_t>{static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(c)}));
    EXPECT_EQ(FindMapPin(a), nullptr);
    EXPECT_EQ(FindMapPin(0), nullptr);
    EXPECT_EQ(FindMapPin(c + 1), nullptr); // never issued
    EXPECT_EQ(GetMapPinName(a), nullptr);
}

TEST_F(MapPinTable, LongNamesAreCut) {
    int id = AddMapPin(0, 0, "A name that is far longer than thirty-two characters", 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::string(GetMapPinName(id)).size(), kMapPinNameLength);
    EXPECT_EQ(GetMapPinCount(), 1);
    ClearMapPins();
    EXPECT_EQ(GetMapPinCount(), 0);
    EXPECT_EQ(*GetMapPinOrder(), 0);
}

} // namespace
