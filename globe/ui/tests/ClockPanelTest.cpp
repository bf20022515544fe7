/*
 * Drives the clock panel without a main window and checks list contents, selections and the
 * resulting clock values. The fixture builds a new panel for each test in a temporary directory,
 * so the saved zone of one test does not reach the next.
 */
#include "globe/ui/ClockPanel.h"

#include "framework/tests/FrameworkFixture.h"
#include "globe/clock/WorldClockFrames.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/kernel.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class ClockPanelTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        saved = std::filesystem::current_path();
        std::filesystem::current_path(imgtest::TempDir());
        // Must go before the panel is created, which reads the zone from this file.
        std::filesystem::remove("tx97_95.log");
        ASSERT_TRUE(parent.Create());
        CreateClockPanel(nullptr, parent.getHwnd(), 0);
    }
    void TearDown() override {
        DestroyClockPanel(nullptr);
        parent.DestroyW();
        // Restored after the panel is gone, so later tests start from the old directory.
        std::filesystem::current_path(saved);
        FrameworkTest::TearDown();
    }
    static int Count(int id) { return ClockPanelList(id)->itemCount(); }
    static int Selected(int id) { return ClockPanelList(id)->getCurSel(); }

    std::filesystem::path saved;
    Probe parent;
};

TEST_F(ClockPanelTest, TheListsHoldTheirItems) {
    EXPECT_EQ(Count(kClockHourList), 12);
    EXPECT_EQ(Count(kClockMinuteList), 12);
    EXPECT_EQ(Count(kClockAmPmList), 2);
    EXPECT_EQ(Count(kClockMonthList), 12);
    EXPECT_EQ(Count(kClockZoneList), 24);
    // The list starts at -11, so index 3 is -8, stored as 12.
    EXPECT_EQ(ClockPanelList(kClockZoneList)->itemAt(3)->data - 20, -8);
    EXPECT_EQ(ClockPanelList(kClockHourList)->itemAt(0)->data, 1);
    // Without a setting the zone is Pacific.
    EXPECT_EQ(CurrentClockSettings().zone, -8);
    EXPECT_EQ(Selected(kClockZoneList), 3);
}

TEST_F(ClockPanelTest, SettingThePanelSetsTheClock) {
    SetClockPanel(3, 5, 1, 2, 1, -8);
    EXPECT_EQ(Selected(kClockHourList), 2);
    EXPECT_EQ(Selected(kClockMinuteList), 1);
    EXPECT_EQ(Selected(kClockAmPmList), 1);
    EXPECT_EQ(Selected(kClockDayList), 1);
    EXPECT_EQ(Selected(kClockMonthList), 0);
    // January 2 is one full day after the start of the year, and 3 PM is hour 15; the five minutes
    // add 300 seconds.
    EXPECT_EQ(ClockTime(), 86400 + 15 * 3600 + 300);
    EXPECT_EQ(ClockTimeZoneOffset(), 28800);
}

TEST_F(ClockPanelTest, ChoosingFebruaryAfterThe30thResetsTheDay) {
    SetClockPanel(9, 0, 0, 30, 1, 0);
    // Index 1 is February. Day 30 sits at index 29, beyond the 28 days left, so the day returns to
    // 1.
    ClockPanelChanged(kClockMonthList, 1);
    EXPECT_EQ(CurrentClockSettings().month, 2);
    EXPECT_EQ(CurrentClockSettings().day, 1);
    EXPECT_EQ(Count(kClockDayList), 28);
}

TEST_F(ClockPanelTest, ANewZoneIsSaved) {
    // 16 - 11 = 5.
    ClockPanelChanged(kClockZoneList, 16); // "GMT + 5"
    EXPECT_EQ(CurrentClockSettings().zone, 5);
    // The default of 99 would show that nothing had been written.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Preferences", "Time Zone", 99, ".\\tx97_95.log")), 5);
}

} // namespace
