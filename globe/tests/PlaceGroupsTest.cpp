/*
 * Checks how group ids are replaced by the ids of their members, in lists that end with a zero.
 * The plain calls open composites as well, while the "KeepingComposites" calls leave those ids
 * standing. Groups can name other groups, so nesting and total size are limited, and hitting the
 * nesting limit is reported in a message box.
 */
#include "globe/places/PlaceGroups.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "TestPlaces.h"
#include "platform/user.h"

#include <gtest/gtest.h>

namespace {

using Ids = std::vector<std::int16_t>;

class PlaceGroups : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        testdata::PutPlaceTables();
    }
};

TEST_F(PlaceGroups, ExpansionReplacesGroupsByTheirMembers) {
    PlaceIdVector out;
    EXPECT_EQ(expandPlaceID(nullptr, 150, out), (Ids{150, 0}));
    EXPECT_EQ(expandPlaceID(nullptr, 321, out), (Ids{92, 93, 95, 96, 0}));
    ExpandGroupResource(nullptr, 347, out);
    // Group 347 holds 322, 321, 320 and 2. They open to 54 103, then 92 93 95 96, then 1 2, and
    // the last 2 is the group's own member.
    EXPECT_EQ(out, (Ids{54, 103, 92, 93, 95, 96, 1, 2, 2, 0}));
    ExpandGroupKeepingComposites(nullptr, 347, out);
    EXPECT_EQ(out, (Ids{322, 321, 320, 2, 0}));
    // Repeats through different members are kept, in order.
    ExpandGroupResource(nullptr, 330, out);
    EXPECT_EQ(out, (Ids{54, 103, 92, 93, 95, 96, 1, 2, 2, 92, 93, 95, 96, 266, 0}));
}

TEST_F(PlaceGroups, ListsOfIdsExpandUpToTheirZero) {
    PlaceIdVector out;
    // The 321 behind the zero in src is not expanded.
    const Ids src{5, 322, 7, 0, 321};
    ExpandGroupList(nullptr, out, src);
    EXPECT_EQ(out, (Ids{5, 54, 103, 7, 0}));
    ExpandGroupListKeepingComposites(nullptr, out, src);
    EXPECT_EQ(out, (Ids{5, 322, 7, 0}));
    const Ids plain{3, 4, 0};
    ExpandGroupList(nullptr, out, plain);
    EXPECT_EQ(out, plain);
    EXPECT_EQ(IdListLength(src), 3);
    EXPECT_EQ(IdListContains(7, src), 1);
    EXPECT_EQ(IdListContains(321, src), 0);
    EXPECT_EQ(isNotCompositeCountry(344), 0);
    // 347 does not count as a composite, which is why the call that keeps composites still opens
    // it.
    EXPECT_EQ(isNotCompositeCountry(347), 1);
}

TEST_F(PlaceGroups, ALoopInTheGroupTablesIsCutAndReported) {
    testdata::PutRcData(360, testdata::Ids({1, 361, 0}));
    testdata::PutRcData(361, testdata::Ids({2, 360, 0}));
    // The answer is queued before the expansion, which raises the message box.
    platform::QueueMessageBoxAnswer(IDYES);
    PlaceIdVector out;
    ExpandGroupResource(nullptr, 360, out);
    // Each level of the loop adds one id, so the length stays near the nesting limit; the 2 leaves
    // room for the closing zero.
    EXPECT_LE(out.size(), static_cast<std::size_t>(kMostGroupNesting + 2));
    EXPECT_EQ(out.front(), 1);
    EXPECT_EQ(out.back(), 0);
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_NE(platform::MessageBoxLog()[0].text.find("nests too deep"), std::string::npos);
}

TEST_F(PlaceGroups, AnExpansionThatExplodesIsCut) {
    // Each level names the next one twice: 2^6 leaves of 100 ids each.
    for (int g = 370; g < 376; ++g) {
        testdata::PutRcData(g,
                            testdata::Ids({static_cast<std::uint16_t>(g + 1), static_cast<std::uint16_t>(g + 1), 0}));
    }
    std::vector<std::uint16_t> leaf(100, 7);
    leaf.push_back(0);
    testdata::PutRcData(376, testdata::Ids(leaf));
    platform::QueueMessageBoxAnswer(IDYES);
    PlaceIdVector out;
    ExpandGroupResource(nullptr, 370, out);
    // Uncut, 64 leaves of 100 ids would give 6400. The extra 1 is the closing zero, kept even when
    // the list is cut.
    EXPECT_EQ(out.size(), kMostExpandedIds + 1);
    EXPECT_EQ(out.back(), 0);
}

TEST_F(PlaceGroups, FilterKeepsTheCountriesOfTheListBoxList) {
    PlaceIdVector out;
    FilterToCountryList(nullptr, out, Ids{2, 93, 54, 266, 0});
    // 93 and 266 are dropped, and the ids that stay keep their order.
    EXPECT_EQ(out, (Ids{2, 54, 0}));
}

} // namespace
