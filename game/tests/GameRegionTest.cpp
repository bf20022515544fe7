/*
 * Checks point lookup in rectangles, the union of GDI regions, the centring of texts and a string
 * length limit. Lookup and centring run through tables of inputs and expected results, so a new
 * case is a new row. The region test owns the combined region as well as the parts, and deletes
 * them before it resets the desktop.
 */
#include "game/GameRegion.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

using namespace game;

TEST(GameRegion, PointInRectsGivesTheFirstRectangleThatHoldsThePoint) {
    const std::vector<RECT> rects{{0, 0, 10, 10}, {5, 5, 20, 20}, {30, 0, 40, 10}};
    const struct {
        POINT p;
        int index;
    } cases[] = {{{2, 2}, 1}, {{7, 7}, 1}, {{15, 15}, 2}, {{35, 5}, 3}, {{10, 2}, 0}, {{25, 25}, 0}};
    // (7, 7) lies in the first two rectangles and gives the earlier one, counted from 1. (10, 2)
    // gives 0 because a right edge is outside its rectangle.
    for (const auto& c : cases)
        EXPECT_EQ(PointInRects(c.p, rects), c.index) << c.p.x << "," << c.p.y;
    EXPECT_EQ(PointInRects({1, 1}, {}), 0);
}

TEST(GameRegion, FourRegionsCombineIntoANewOneAndTheirOwnAreKept) {
    platform::UseHeadlessDesktop();
    std::array<HRGN, 4> parts{CreateRectRgn(0, 0, 10, 10), nullptr, CreateRectRgn(50, 40, 60, 45),
                              CreateRectRgn(5, 5, 15, 15)};
    HRGN all = CombineFourRegions(parts);
    RECT box{};
    GetRgnBox(all, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 60);
    EXPECT_EQ(box.bottom, 45);
    // (12, 12) lies in the fourth part alone; (30, 30) is inside the bounding box but in no part.
    EXPECT_TRUE(PtInRegion(all, 12, 12));
    EXPECT_FALSE(PtInRegion(all, 30, 30));
    RECT first{};
    GetRgnBox(parts[0], &first);
    EXPECT_EQ(first.right, 10) << "the parts are not changed";
    DeleteObject(all);
    for (HRGN r : parts)
        if (r)
            DeleteObject(r);
    platform::ResetDesktop();
}

TEST(GameRegion, CentredTextsStartWhereTheirAreaCentresThem) {
    const struct {
        int width;
        int mode;
        int x;
    } cases[] = {
        {100, 4, 270},
        {639, 4, 0},
        {640, 4, 0},
        {900, 13, 0},
        {100, kTravelTextMode, 150},
        {339, kTravelTextMode, 30},
        {340, kTravelTextMode, 40},
        {0, kTravelTextMode, 200},
    };
    // Mode 4 centres in 640 pixels: (640 - 639) / 2 rounds down to 0, and 900 wide stays at 0
    // instead of going negative. Travel text centres in 400, so 339 gives 30, yet 340 gives 40 and
    // not (400 - 340) / 2 = 30.
    for (const auto& c : cases)
        EXPECT_EQ(CentreTextX(c.width, c.mode), c.x) << c.width << " wide, mode " << c.mode;
}

class GameStrings : public ErrorFixture {};

TEST_F(GameStrings, OnlyAStringLongerThanItsLimitIsReported) {
    EXPECT_TRUE(CheckString("", 0));
    EXPECT_TRUE(CheckString(std::string(122, 'a'), 122));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(CheckString(std::string(123, 'a'), 122));
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("CheckString found an over-long string."), std::string::npos) << BoxTexts()[0];
}
