// The window geometry start-up works out from the screen, and the trail of visited modes.
#include "app/Startup.h"
#include "app/TrailMenu.h"

#include <gtest/gtest.h>

namespace {

ScreenMetrics Screen(int width, int height) {
    ScreenMetrics m;
    m.width = width;
    m.height = height;
    m.captionHeight = 18;
    m.menuHeight = 19;
    m.edgeX = 2;
    m.edgeY = 2;
    return m;
}

TEST(WindowGeometryTest, LayoutByScreenSize) {
    struct Case {
        int width, height;
        WindowGeometry expected;
    };
    const Case cases[] = {
        // Centred 640x480 client area with its caption, menu and edges.
        {800, 600, {78, 41, 644, 519, 0, 0}},
        {640, 481, {0, -19, 640, 519, 0, 0}},
        // A 480-line screen: the window covers it and fixed positions move up by the chrome.
        {640, 480, {0, 0, 640, 480, 1, 39}},
        // Narrower than the window: exactly as wide as the screen.
        {600, 400, {0, 0, 600, 480, 1, 39}},
    };
    for (const Case& c : cases) {
        const WindowGeometry g = ComputeWindowGeometry(Screen(c.width, c.height));
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(g.x, c.expected.x);
        EXPECT_EQ(g.y, c.expected.y);
        EXPECT_EQ(g.width, c.expected.width);
        EXPECT_EQ(g.height, c.expected.height);
        EXPECT_EQ(g.smallScreen, c.expected.smallScreen);
        EXPECT_EQ(g.smallScreenOffset, c.expected.smallScreenOffset);
    }
}

// A window frame wider than the edges sizes the window round its 640x480 client area; the
// small screen's offset stays the caption, the menu and one edge.
TEST(WindowGeometryTest, TheWindowFrameSizesTheWindowAndNotTheOffset) {
    ScreenMetrics m = Screen(800, 600);
    m.frameX = 3;
    m.frameY = 3;
    const WindowGeometry large = ComputeWindowGeometry(m);
    EXPECT_EQ(large.width, 646);
    EXPECT_EQ(large.height, 480 + 18 + 19 + 6);
    m.width = 640;
    m.height = 480;
    const WindowGeometry small = ComputeWindowGeometry(m);
    EXPECT_EQ(small.smallScreenOffset, 18 + 19 + 2);
    EXPECT_EQ(small.width, 640);
}

TEST(RectsOverlapTest, TouchingCountsAsOverlapSideBySideDoesNot) {
    EXPECT_TRUE(RectsOverlap(0, 0, 10, 10, 5, 5, 20, 20));
    EXPECT_TRUE(RectsOverlap(0, 0, 10, 10, 10, 10, 20, 20));
    EXPECT_FALSE(RectsOverlap(0, 0, 10, 10, 11, 0, 20, 10));
    EXPECT_FALSE(RectsOverlap(0, 0, 10, 10, 0, 11, 10, 20));
}

// A trail with a real popup menu, read back item by item.
class TrailMenuTest : public ::testing::Test {
protected:
    void SetUp() override { trail.setPopup(CreatePopupMenu()); }

    std::vector<std::pair<int, std::string>> Items() const {
        std::vector<std::pair<int, std::string>> items;
        HMENU popup = trail.popup();
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            char text[64] = {};
            GetMenuString(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            items.emplace_back(static_cast<int>(GetMenuItemID(popup, i)), text);
        }
        return items;
    }
    int CheckedItem() const {
        for (int i = 0; i < GetMenuItemCount(trail.popup()); ++i) {
            if (GetMenuState(trail.popup(), static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED)
                return i;
        }
        return -1;
    }

    TrailMenu trail{nullptr, 20};
};

TEST_F(TrailMenuTest, VisitsAfterGoingBackDropTheEntriesAfterTheCurrentOne) {
    trail.AddItem("A", 2000);
    trail.AddItem("B", 2001);
    trail.AddItem("C", 2002);
    trail.back(nullptr);
    trail.AddItem("B again", 2001); // the visit the back step makes is not recorded
    trail.back(nullptr);
    trail.AddItem("A again", 2000);
    trail.AddItem("D", 2102);
    EXPECT_EQ(Items(), (std::vector<std::pair<int, std::string>>{{301, "A"}, {302, "D"}}));
    EXPECT_EQ(trail.current(), 1);
    EXPECT_EQ(CheckedItem(), 1);
}

TEST_F(TrailMenuTest, AFullTrailDropsTheOldestAndKeepsEveryEntrySelectable) {
    for (int i = 0; i < 25; ++i)
        trail.AddItem(("mode " + std::to_string(i)).c_str(), 2000 + i);
    const auto items = Items();
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(items.front().second, "mode 5");
    EXPECT_EQ(items.back().second, "mode 24");
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].first, TrailMenu::kFirstCommandId + static_cast<int>(i));
    EXPECT_EQ(CheckedItem(), 19);
    EXPECT_EQ(trail.selectByID(nullptr, 301), 1);
    EXPECT_EQ(CheckedItem(), 0);
    EXPECT_EQ(trail.selectByID(nullptr, 321), 0);
}

} // namespace
