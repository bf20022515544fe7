/*
 * Checks how the program's preferences move between the settings file and the global gPreferences.
 * Most tests write a small settings text, run readPreferences or readOthers, then compare the
 * globals or the keys left in the file; one goes the other way and writes first. The globals, the
 * imaging stretch switch and the first-call state of readOthers outlive a single test, so the
 * fixture resets them around each one.
 */
#include "app/Preferences.h"
#include "app/tests/AppTestFolder.h"
#include "imaging/ImagingHost.h"

#include <gtest/gtest.h>

namespace {

class PreferencesTest : public AppTestFolder {
protected:
    void SetUp() override {
        AppTestFolder::SetUp();
        gPreferences = {};
        ResetReadOthers();
    }
    // The stretch switch goes back to 0 here because the reads under test change it, and a later
    // test in the same process would inherit it.
    void TearDown() override {
        imaging::SetOwnStretch(0);
        gPreferences = {};
        ResetReadOthers();
        AppTestFolder::TearDown();
    }
};

TEST_F(PreferencesTest, MissingKeysGiveTheDefaults) {
    // 99 and 0 differ from the defaults, so the 10 and 1 expected below can come only from the
    // read, not from values left standing.
    gPreferences.piconDelay = 99;
    gPreferences.showStars = 0;
    readPreferences();
    EXPECT_EQ(gPreferences.flyingGlobeMovements, 0);
    EXPECT_EQ(gPreferences.flyingGlobeZooms, 0);
    EXPECT_EQ(gPreferences.continuousSlaveUpdate, 0);
    EXPECT_EQ(gPreferences.continuousGridlinesUpdate, 0);
    EXPECT_EQ(gPreferences.metricMeasurementUnits, 0);
    EXPECT_EQ(gPreferences.piconDelay, 10);
    EXPECT_EQ(gPreferences.showStars, 1);
    EXPECT_EQ(imaging::OwnStretch(), 1);
}

TEST_F(PreferencesTest, ReadRules) {
    struct Case {
        const char* key;
        const char* value;
        // A pointer to member lets one loop check a different field in each row.
        int PreferencesGlobals::*field;
        int expected;
    };
    // The ordinary switches are on for exactly 1, so 2 and -1 read as off. Show stars is the
    // exception: anything but 0 turns it on, so 7 and -3 both give 1.
    const Case switches[] = {
        {"Flying globe movements", "1", &PreferencesGlobals::flyingGlobeMovements, 1},
        {"Flying globe movements", "-1", &PreferencesGlobals::flyingGlobeMovements, 0},
        {"Flying globe zooms", "1", &PreferencesGlobals::flyingGlobeZooms, 1},
        {"Continuous slave update", "2", &PreferencesGlobals::continuousSlaveUpdate, 0},
        {"Continuous gridlines update", "1", &PreferencesGlobals::continuousGridlinesUpdate, 1},
        {"Metric measurement units", "2", &PreferencesGlobals::metricMeasurementUnits, 0},
        {"Metric measurement units", "1", &PreferencesGlobals::metricMeasurementUnits, 1},
        {"Show stars", "7", &PreferencesGlobals::showStars, 1},
        {"Show stars", "0", &PreferencesGlobals::showStars, 0},
        {"Show stars", "-3", &PreferencesGlobals::showStars, 1},
    };
    for (const auto& c : switches) {
        WriteSettings(std::string("[Preferences]\r\n") + c.key + "=" + c.value + "\r\n");
        readPreferences();
        EXPECT_EQ(gPreferences.*c.field, c.expected) << c.key << "=" << c.value;
    }
    // A delay outside 0 to 1000 becomes 0 and is not clamped: 1000 stays, 1001 gives 0. Text gives
    // 0 too, unlike a missing key, which gives 10. 65537 is 65536 + 1, so a value cut to 16 bits
    // would wrongly pass as 1.
    const std::pair<const char*, int> delays[] = {{"0", 0}, {"-5", 0},  {"1001", 0}, {"1000", 1000},
                                                  {"1", 1}, {"30", 30}, {"abc", 0},  {"65537", 0}};
    for (const auto& [value, expected] : delays) {
        WriteSettings(std::string("[Preferences]\r\nPicon delay=") + value + "\r\n");
        readPreferences();
        EXPECT_EQ(gPreferences.piconDelay, expected) << value;
    }
}

TEST_F(PreferencesTest, WrittenPreferencesReadBackTheSame) {
    gPreferences = {1, 1, 1, 0, 1, 60, 0};
    writePreferences();
    EXPECT_EQ(Setting("Preferences", "Flying globe movements"), "1");
    EXPECT_EQ(Setting("Preferences", "Picon delay"), "60");
    EXPECT_EQ(Setting("Preferences", "Show stars"), "0");
    // Clearing the globals makes the read alone responsible for the values compared below.
    gPreferences = {};
    readPreferences();
    const PreferencesGlobals expected{1, 1, 1, 0, 1, 60, 0};
    EXPECT_EQ(gPreferences.flyingGlobeMovements, expected.flyingGlobeMovements);
    EXPECT_EQ(gPreferences.flyingGlobeZooms, expected.flyingGlobeZooms);
    EXPECT_EQ(gPreferences.continuousSlaveUpdate, expected.continuousSlaveUpdate);
    EXPECT_EQ(gPreferences.continuousGridlinesUpdate, expected.continuousGridlinesUpdate);
    EXPECT_EQ(gPreferences.metricMeasurementUnits, expected.metricMeasurementUnits);
    EXPECT_EQ(gPreferences.piconDelay, expected.piconDelay);
    EXPECT_EQ(gPreferences.showStars, expected.showStars);

    writePreferenceInt(5, kPiconDelayKey);
    EXPECT_EQ(Setting("Preferences", "Picon delay"), "5");
}

TEST_F(PreferencesTest, OthersAreRewrittenOnTheFirstCallOnly) {
    WriteSettings("[Others]\r\nRunCount=17\r\nQORStretchBlt=true\r\n");
    readPreferences();
    readOthers();
    EXPECT_EQ(Setting("Others", "RunCount"), "17");
    EXPECT_EQ(Setting("Others", "QORStretchBlt"), "FALSE");
    EXPECT_EQ(imaging::OwnStretch(), 0);

    // The new text replaces the whole file, so the stretch key is gone. A second rewrite would put
    // FALSE back and set the switch to 0; the missing key and the surviving 1 show that neither
    // happened.
    WriteSettings("[Others]\r\nRunCount=3\r\n");
    imaging::SetOwnStretch(1);
    readOthers();
    EXPECT_EQ(Setting("Others", "QORStretchBlt"), "<missing>");
    EXPECT_EQ(imaging::OwnStretch(), 1);
}

// Relies on the reset in SetUp: without it, an earlier test's call would count as the first and
// nothing would be written here.
TEST_F(PreferencesTest, OthersWithoutASettingsFile) {
    readOthers();
    EXPECT_EQ(Setting("Others", "RunCount"), "0");
    EXPECT_EQ(Setting("Others", "QORStretchBlt"), "FALSE");
}

} // namespace
