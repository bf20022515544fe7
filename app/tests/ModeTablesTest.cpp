/*
 * Checks the lookups that turn a mode id into a display name, family memberships, file names, map
 * pin lists and setup parameters, against expected values written out by id. The file name lookups
 * are given a caller's buffer and return null when they have nothing, in many cases after showing
 * a message box. The tests read the logged boxes through the fixture, and since the log keeps
 * growing within a test, the checks for no box come before the calls that are meant to fail. Scale
 * pictures also depend on the global screen depth, which the fixture resets after each test.
 */
#include "app/AppLink.h"
#include "app/ModeTables.h"
#include "Generic/Utils/CLASSLIB/String.h"
#include "app/Settings.h"
#include "app/StartupGlobals.h"
#include "app/tests/AppTestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class ModeTablesTest : public AppTestFolder {
protected:
    // The base class is set up first and torn down last, so this class's own work always happens
    // inside the base's lifetime.
    void SetUp() override {
        AppTestFolder::SetUp();
        MakeDefaultFolders();
    }
    void TearDown() override {
        // The scale picture test sets this global to 24 and then 8. Without the reset the last
        // depth would carry over into the tests that follow.
        screenBitsPerPixel = 0;
        AppTestFolder::TearDown();
    }
};

// Named modes the main window cannot show.
const std::set<int> kNotSetUp{2005, 2101, 2105, 2106, 2401, 2405, 2407, 2507, 2601, 2603, 2605, 2610, 2614, 2617, 2619};

TEST_F(ModeTablesTest, UserNamesLoseTheirMarkersAndTheOzoneModesGetSuffixes) {
    // The tab and shortcut of 2005 are part of the name that comes back, so a caller that shows it
    // outside a menu gets them too.
    const std::pair<int, const char*> cases[] = {
        {2000, "Environmental Globe"}, {2002, "Political Globe"},  {2404, "Ozone Timelapse"},
        {2608, "Ozone Story"},         {2005, "Browser\tCtrl+B"},  {2004, "Around The World"},
        {2707, "Rotating Heads"},      {2307, "Temperate Forest"},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(GetModeUserName(id), name) << id;
    // The buffer starts with text in it to show that the overload replaces the contents and does
    // not append.
    String out("old");
    GetModeUserName(2103, out);
    EXPECT_STREQ(out.text(), "Earth's Crust");
    // Needed before the failing call below: with the log known to be empty, the single box counted
    // there must come from mode 2006.
    EXPECT_THAT(BoxTexts(), IsEmpty());

    // 2006 is the country view, which has a kind but no row in the name table. The result is an
    // empty name and one report.
    EXPECT_EQ(GetModeUserName(2006), "");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_THAT(Boxes()[0].text, HasSubstr("TERROXGLO, line 1744 : Unrecognised mode id 2006 in GetModeUserName()."));
}

TEST_F(ModeTablesTest, TheNameTableHoldsFiftyFiveDistinctModes) {
    std::set<int> ids;
    for (const ModeName& row : ModeNameTable())
        ids.insert(row.id);
    // A set drops repeated ids, so equal sizes of table and set mean that no mode is listed twice.
    EXPECT_EQ(ModeNameTable().size(), 55u);
    EXPECT_EQ(ids.size(), 55u);
}

TEST_F(ModeTablesTest, ModeFamilies) {
    EXPECT_EQ(GlobeModeTable().size(), 26u);
    // The family is not a plain range: 2614 and 2619 belong to it, while 2617 between them does
    // not.
    const std::pair<int, int> globe[] = {{2000, 1}, {2106, 1}, {2614, 1}, {2619, 1}, {2707, 1},
                                         {2004, 0}, {2006, 0}, {2505, 0}, {2617, 0}, {2201, 0}};
    for (const auto& [id, expected] : globe)
        EXPECT_EQ(IsGlobeMode(id), expected) << id;
    // The four arrays are read by the same index and must stay equally long. At index 6, 2611 is a
    // story only; at 7, 2612 is an issue globe only; at 8, 2617 is none of the three.
    const int ids[] = {1999, 2000, 2002, 2003, 2600, 2601, 2611, 2612, 2617, 2619, 2620};
    const int main[] = {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    const int story[] = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    const int issue[] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        EXPECT_EQ(IsMainGlobeMode(ids[i]), main[i]) << ids[i];
        EXPECT_EQ(IsStoryMode(ids[i]), story[i]) << ids[i];
        EXPECT_EQ(IsIssueGlobeMode(ids[i]), issue[i]) << ids[i];
    }
    for (int type = 0; type <= 12; ++type)
        EXPECT_EQ(IsPointPlaceType(type), type == 1 || type == 5 || type == 6 || type == 7 || type == 10) << type;
}

// The sets the main window's handlers, controls and commands choose by, at their edges.
TEST_F(ModeTablesTest, ModeSetsAtTheirEdges) {
    struct Row {
        int id;
        bool movie, timeLine, timeLineBar, animated, cityMap;
    };
    // Neighbouring ids pin down where a set begins and ends: 2400 is no time-line mode, 2401 and
    // 2407 are, 2408 is not. Other rows show gaps inside a range: 2404 is a time-line mode without
    // the bar, and 2505 is no city map although 2504 and 2506 are. The last row, 5, is a country
    // id and belongs to no set.
    const Row rows[] = {
        {2000, false, false, false, false, false}, {2101, false, false, false, true, false},
        {2102, false, false, false, true, false},  {2103, false, false, false, false, false},
        {2200, false, false, false, false, false}, {2201, true, false, false, false, false},
        {2204, true, false, false, false, false},  {2301, true, false, false, false, false},
        {2309, true, false, false, false, false},  {2400, false, false, false, false, false},
        {2401, false, true, true, false, false},   {2403, false, true, true, false, false},
        {2404, false, true, false, false, false},  {2405, false, true, true, false, false},
        {2407, false, true, true, false, false},   {2408, false, false, false, false, false},
        {2501, false, false, false, false, true},  {2504, false, false, false, false, true},
        {2505, false, false, false, false, false}, {2506, false, false, false, false, true},
        {2507, false, false, false, false, false}, {2601, true, false, false, false, false},
        {2611, true, false, false, false, false},  {2612, false, false, false, false, false},
        {2700, false, false, false, false, false}, {2701, false, false, false, true, false},
        {2707, false, false, false, true, false},  {2708, false, false, false, false, false},
        {5, false, false, false, false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsMovieMode(row.id), row.movie) << row.id;
        EXPECT_EQ(IsTimeLineMode(row.id), row.timeLine) << row.id;
        EXPECT_EQ(HasTimeLineBar(row.id), row.timeLineBar) << row.id;
        EXPECT_EQ(IsAnimatedMode(row.id), row.animated) << row.id;
        EXPECT_EQ(IsCityMapMode(row.id), row.cityMap) << row.id;
    }
    EXPECT_EQ(GetModeKind(2006), ModeKind::CountryView);
    EXPECT_EQ(GetModeKind(2108), ModeKind::Earth);
    EXPECT_EQ(GetModeKind(2619), ModeKind::IssueGlobe);
    EXPECT_EQ(GetModeKind(1999), ModeKind::None);
    EXPECT_EQ(GetModeKind(2100), ModeKind::None);
    // Level 0 is both the level of 2000 and the answer for modes such as 2003 and 2612, so it does
    // not identify the first globe. The first element spells out std::pair because bare braces
    // give the loop no type to deduce.
    for (const auto& [id, level] : {std::pair{2000, 0}, {2001, 1}, {2002, 2}, {2003, 0}, {2612, 0}})
        EXPECT_EQ(LocatorZoomLevel(id), level) << id;
    // 2702 and 2706 are both tested with the shifted grid, and their neighbours 2701 and 2707 each
    // have a different one.
    const std::pair<int, ClickMapGrid> grids[] = {
        {2000, ClickMapGrid::WholeWorld},        {2101, ClickMapGrid::TenCells},
        {2102, ClickMapGrid::FortyCells},        {2103, ClickMapGrid::WholeWorld},
        {2701, ClickMapGrid::TenCells},          {2702, ClickMapGrid::FortyCellsShifted},
        {2706, ClickMapGrid::FortyCellsShifted}, {2707, ClickMapGrid::EightCellRow},
    };
    for (const auto& [id, grid] : grids)
        EXPECT_EQ(ModeClickMapGrid(id), grid) << id;
}

TEST_F(ModeTablesTest, BackgroundsAreBitmapNamesAndIndex52HasNone) {
    char buffer[kFileNameBufferSize];
    // 0 and 65 are the first and last valid indexes. The table holds only the stem, and the lookup
    // adds the folder and the extension.
    EXPECT_STREQ(GetBackgoundFileName(0, buffer), "dibs\\bgenvi.bmp");
    EXPECT_STREQ(GetBackgoundFileName(65, buffer), "dibs\\rttnhead.bmp");
    EXPECT_THAT(BoxTexts(), IsEmpty());

    // One gap inside the range and the first index beyond each end.
    for (int index : {52, -1, 66}) {
        // Clearing the log for each index makes sure that the box found belongs to this index and
        // not to the one before.
        platform::ClearMessageBoxLog();
        EXPECT_EQ(BackgroundStem(index), nullptr);
        EXPECT_EQ(GetBackgoundFileName(index, buffer), nullptr);
        EXPECT_THAT(Boxes(),
                    ShownBox("GetBackgoundFileName has no background file for index " + std::to_string(index) + ".",
                             "Fatal Error"));
    }
}

TEST_F(ModeTablesTest, PerModeFilesAndTheirReports) {
    char buffer[kFileNameBufferSize];
    EXPECT_STREQ(GetModeSpecificAVIFileName(2000, buffer), "avi\\genv.avi");
    // The controls' movie of the world clock is not the globe movie of its parameters.
    EXPECT_STREQ(GetModeSpecificAVIFileName(2108, buffer), "avi\\gnight.avi");
    EXPECT_STREQ(FindModeSetup(2108, 0)->globeMovie, "GDAY.AVI");
    EXPECT_STREQ(GetModeSpecificSoundFileName(2000, buffer), "sounds\\musicenv.wav");
    EXPECT_STREQ(GetModeSpecificSoundFileName(2619, buffer), "sounds\\toxicg.wav");
    EXPECT_THAT(BoxTexts(), IsEmpty());

    // Neither the quiz nor the country view has a sound, and neither says so.
    EXPECT_EQ(GetModeSpecificSoundFileName(2004, buffer), nullptr);
    // Two kinds of null have to be kept apart: these modes return it silently, while 2201 below
    // returns it and shows a box.
    EXPECT_EQ(GetModeSpecificSoundFileName(2006, buffer), nullptr);
    EXPECT_THAT(BoxTexts(), IsEmpty());

    EXPECT_EQ(GetModeSpecificSoundFileName(2201, buffer), nullptr);
    EXPECT_THAT(Boxes(), ShownBox("GetModeSpecificSoundFileName has no sound for current mode.", "Internal Error"));
    EXPECT_EQ(GetModeSpecificAVIFileName(2002, buffer), nullptr);
    // The log is not cleared between these calls, so by now it holds the sound message too, and
    // the matcher has to find its own among them.
    EXPECT_THAT(Boxes(), ShownBox("GetModeSpecificAVIFileName has no AVI file for current mode.", "Fatal Error"));
    EXPECT_EQ(GetBackgroundScaleFileName(2000, buffer), nullptr);
    EXPECT_THAT(Boxes(),
                ShownBox("GetBackgroundScaleFileName has no background scale for current mode.", "Fatal Error"));
}

TEST_F(ModeTablesTest, ScalePicturesFollowTheScreenDepth) {
    char buffer[kFileNameBufferSize];
    // The screen depth reaches the pictures through the program's links, as at start-up.
    InstallProgramLinks();
    // The depth goes into the file name as a number, so 24 gives "physC24.bmp" and 8 gives
    // "oceaC8.bmp". It is read at each call, as changing it halfway through the test shows.
    screenBitsPerPixel = 24;
    EXPECT_STREQ(GetBackgroundScaleFileName(2001, buffer), "dibs\\physC24.bmp");
    EXPECT_STREQ(ModeStripName(), "fstrip24.bmp");
    screenBitsPerPixel = 8;
    EXPECT_STREQ(GetBackgroundScaleFileName(2706, buffer), "dibs\\oceaC8.bmp");
    EXPECT_STREQ(ModeStripName(), "fstrip8.bmp");
    // Statistics has a scale picture but is not among the modes that draw one.
    EXPECT_STREQ(BackgroundScaleName(2003, false), "statsc24.bmp");
    const std::pair<int, int> has[] = {{2001, 1}, {2105, 1}, {2702, 1}, {2706, 1}, {2003, 0}, {2000, 0}, {2707, 0}};
    for (const auto& [id, expected] : has)
        EXPECT_EQ(HasBackgroundScale(id), expected) << id;
    // EXPECT checks do not leave the test, so this line is reached after a mismatch too. An ASSERT
    // added above could return early and leave the links installed for later tests.
    ClearProgramLinks();
}

TEST_F(ModeTablesTest, MapPinListsAndTitles) {
    char buffer[kFileNameBufferSize];
    const char* current = "mypins.pin";
    // 209 and 215 are menu command ids, not modes; 215 is the "&US" item of the special lists in
    // the File menu. One function serves both kinds of id.
    const std::pair<int, const char*> lists[] = {
        {209, "cities"}, {215, "us_state"}, {2107, "plates"}, {2612, "extinct"}, {2619, "toxic"},
    };
    for (const auto& [id, stem] : lists)
        EXPECT_STREQ(GetModeSpecificMappinFileName(id, buffer, current), stem) << id;
    for (int id : {2000, 2106, 2108, 2707})
        EXPECT_EQ(GetModeSpecificMappinFileName(id, buffer, current), current) << id;
    // 208 and 216 lie just outside the menu's list ids, and the other three are modes that have no
    // pin list at all.
    for (int id : {208, 216, 2003, 2201, 2617})
        EXPECT_EQ(GetModeSpecificMappinFileName(id, buffer, current), nullptr) << id;

    const std::pair<int, const char*> titles[] = {
        {2000, "Map Pins"},
        {2105, "Map Pins"},
        {2707, "Map Pins"},
        {2107, "Plate Names"},
        {2619, "Toxic Waste Map Pins"},
        {2003, ""},
        {2617, ""},
        {2201, ""},
    };
    for (const auto& [id, title] : titles)
        EXPECT_EQ(GetModeMapPinTitle(id), title) << id;
}

TEST_F(ModeTablesTest, EveryNamedModeWithParametersIsComplete) {
    for (const ModeName& row : ModeNameTable()) {
        const ModeSetup* setup = FindModeSetup(row.id, 374);
        // The exceptions are checked as well as skipped: a mode that gains parameters fails here
        // until it is taken out of the set.
        if (kNotSetUp.contains(row.id)) {
            EXPECT_EQ(setup, nullptr) << row.id;
            continue;
        }
        ASSERT_NE(setup, nullptr) << row.id;
        EXPECT_EQ(setup->currentMode, row.id);
        EXPECT_NE(BackgroundStem(setup->backgroundIndex), nullptr) << row.id;
        EXPECT_NE(setup->globeMovie, nullptr) << row.id;
        // This works both ways: a main globe mode without a locator movie fails, and so does
        // another mode that has one.
        EXPECT_EQ(setup->locatorMovie != nullptr, IsMainGlobeMode(row.id) == 1) << row.id;
    }
    // 2006 cannot be looked up by its own id. Its parameters are reached through a country id, as
    // the last test shows.
    for (int id : {2006, 2100, 3000, -5})
        EXPECT_EQ(FindModeSetup(id, 374), nullptr) << id;
}

TEST_F(ModeTablesTest, ModeParametersEdges) {
    // The modes that leave the previous mode's colour alone.
    for (int id : {2201, 2004, 2107})
        EXPECT_EQ(FindModeSetup(id, 0)->colour, ModeColourRule::Keep) << id;
    for (int id : {2202, 2203, 2204})
        EXPECT_EQ(FindModeSetup(id, 0)->colour, ModeColourRule::C) << id;
    EXPECT_EQ(ModeColourValue(ModeColourRule::A), RGB(176, 160, 123));

    // A story's submode is its issue globe.
    const std::pair<int, int> stories[] = {{2602, 2612}, {2604, 2613}, {2606, 2615}, {2607, 2616},
                                           {2608, 2404}, {2609, 2618}, {2611, 2402}};
    for (const auto& [story, globe] : stories) {
        // The submode field holds the target only under the Fixed rule. Under Keep, as for the
        // quiz below, the previous submode stays.
        EXPECT_EQ(FindModeSetup(story, 0)->submodeRule, SubmodeRule::Fixed);
        EXPECT_EQ(FindModeSetup(story, 0)->submode, globe) << story;
    }
    EXPECT_EQ(FindModeSetup(2004, 0)->submodeRule, SubmodeRule::Keep);
    EXPECT_FALSE(FindModeSetup(2004, 0)->setsStrip);
    EXPECT_EQ(FindModeSetup(2003, 0)->submode, 13);
    EXPECT_EQ(FindModeSetup(2707, 0)->globeKind, 5);
    EXPECT_EQ(FindModeSetup(2505, 0)->globeMode, 1);
}

TEST_F(ModeTablesTest, ACountryIdOpensTheCountryView) {
    // The second argument is the highest country id and is itself included: 1 and 374 are the two
    // ends, and 375 below already fails.
    for (int id : {1, 17, 374}) {
        const ModeSetup* setup = FindModeSetup(id, 374);
        ASSERT_NE(setup, nullptr) << id;
        // The id that was asked for does not appear as the current mode. All countries share one
        // mode and one background, and the CountryId rule marks that the submode comes from the
        // id.
        EXPECT_EQ(setup->currentMode, kCountryViewMode);
        EXPECT_EQ(setup->backgroundIndex, 64);
        EXPECT_EQ(setup->submodeRule, SubmodeRule::CountryId);
        // No globe movie here, unlike the named modes with parameters, so code that uses this
        // field must allow for null.
        EXPECT_EQ(setup->globeMovie, nullptr);
        EXPECT_EQ(setup->distanceInfoOn, 0);
        EXPECT_EQ(setup->infoTextOn, 1);
    }
    for (int id : {0, -1, 375, 1999})
        EXPECT_EQ(FindModeSetup(id, 374), nullptr) << id;
    // Mode ids start at 2000 and win over countries. Even with a highest country id of 5000, 1999
    // is still a country and 2000 is the globe.
    EXPECT_TRUE(IsCountryViewId(1999, 5000));
    EXPECT_FALSE(IsCountryViewId(2000, 5000));
    EXPECT_EQ(FindModeSetup(2000, 5000)->currentMode, 2000);
}

} // namespace
