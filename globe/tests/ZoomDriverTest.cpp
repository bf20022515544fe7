#include "globe/ZoomDriver.h"

#include "FakeMainWindow.h"
#include "TestDescriptions.h"

#include <gtest/gtest.h>

namespace {

using testdata::FakeMainWindow;

TEST(ZoomDriver, TheCurrentLevelDrawsNothing) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 1);
    FakeMainWindow win(globe.get());
    EXPECT_EQ(ZoomGlobeTo(&win, 1, 7), 1);
    EXPECT_TRUE(win.drawn.empty());
    EXPECT_TRUE(win.fetched.empty());
}

TEST(ZoomDriver, FlyingZoomsDrawEveryLevelOnTheWay) {
    const struct {
        int flying;
        std::vector<int> drawn;
    } cases[] = {{0, {3}}, {1, {1, 2, 3}}};
    for (const auto& c : cases) {
        auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 0);
        FakeMainWindow win(globe.get());
        win.preferences.flyingGlobeZooms = c.flying;
        EXPECT_EQ(ZoomGlobeTo(&win, 3, 7), 3);
        EXPECT_EQ(win.drawn, c.drawn) << "flying " << c.flying;
        EXPECT_EQ(win.fetched.size(), c.drawn.size());
        EXPECT_EQ(win.fetched.back(), globe->frameIndex);
        EXPECT_EQ(win.currentFrame, globe->frameIndex);
        // The last step asks for the distance measure to be redrawn.
        EXPECT_EQ(win.featureFlags.back() & kRedrawDistance, kRedrawDistance);
        EXPECT_EQ(win.distanceDraws, 1);
    }
}

TEST(ZoomDriver, PastTheLastLevelTheCurrentFrameIsRedrawn) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, DegreesToAngle(80), DegreesToAngle(10), 3);
    FakeMainWindow win(globe.get());
    // Level 4 covers only part of the world: from here the globe may or may not get
    // there, but a level beyond every description level is never reached.
    const int reached = ZoomGlobeTo(&win, 12, 7);
    EXPECT_LE(reached, 4);
    EXPECT_EQ(reached, globe->zoomLevel);
    ASSERT_FALSE(win.drawn.empty());
    EXPECT_EQ(win.drawn.back(), reached); // the last level is always drawn
}

TEST(ZoomDriver, TheLocatorIsNotRedrawnWhereItDoesNotFollowTheZoom) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 0);
    FakeMainWindow win(globe.get());
    win.locatorFollowsZoom = 0;
    ZoomGlobeStep(&win, 1, 7, 0, 0);
    EXPECT_EQ(win.drawn.size(), 1u);
    EXPECT_EQ(win.slaveUpdates, 0);
    win.locatorFollowsZoom = 1;
    ZoomGlobeStep(&win, 1, 7, 0, 0);
    EXPECT_EQ(win.slaveUpdates, 1);
    EXPECT_EQ(win.piconUpdates, 2);
}

TEST(ZoomDriver, OutFully) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 3);
    FakeMainWindow win(globe.get());
    ZoomGlobeOutFully(&win, 7);
    EXPECT_EQ(globe->zoomLevel, 0);
    EXPECT_EQ(win.drawn, std::vector<int>{0}); // only the last step is drawn
    EXPECT_EQ(win.featureFlags.back(), 15);
}

} // namespace
