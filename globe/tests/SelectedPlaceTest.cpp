/*
 * Checks how getSelectedPlaceID turns the selection in the main list into a place id, with two
 * fake callbacks standing in for the list box. Each test sets the selection and the read result in
 * the globals, installs a list with SetMainPlacesList, then checks the id and the logged message
 * boxes. The installed list outlives a call, so each test installs its own first.
 */
#include "globe/places/SelectedPlace.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "platform/user.h"

#include <gtest/gtest.h>

namespace {

int gSelection = -1;
bool gReadable = true;

int Selection() { return gSelection; }
// Fills in the data even when the read fails, so a caller that ignored the result would return a
// plausible id. Index 4 gives 0x10000 + 304, whose low word is 304.
bool ItemData(int index, LPARAM* data) {
    *data = 0x10000 + 300 + index; // the place id is the low word
    return gReadable;
}
const MainPlacesList kList{&Selection, &ItemData};

using SelectedPlace = ErrorFixture;

TEST_F(SelectedPlace, TheSelectedLineGivesItsPlace) {
    platform::ClearMessageBoxLog();
    SetMainPlacesList(kList);
    gReadable = true;
    gSelection = 4;
    EXPECT_EQ(getSelectedPlaceID(), 304);
    gSelection = -1; // nothing selected: no place, and no real place pretending to be one
    EXPECT_EQ(getSelectedPlaceID(), 0);
    EXPECT_TRUE(platform::MessageBoxLog().empty());
}

TEST_F(SelectedPlace, FailuresAreReportedAndGiveNoPlace) {
    platform::ClearMessageBoxLog();
    // One answer for each of the two failures below.
    platform::QueueMessageBoxAnswer(IDYES);
    platform::QueueMessageBoxAnswer(IDYES);
    SetMainPlacesList({});
    EXPECT_EQ(getSelectedPlaceID(), 0);
    SetMainPlacesList(kList);
    gSelection = 2;
    gReadable = false;
    EXPECT_EQ(getSelectedPlaceID(), 0);
    ASSERT_EQ(platform::MessageBoxLog().size(), 2u);
    EXPECT_NE(platform::MessageBoxLog()[0].text.find("Cannot find the main places list box"), std::string::npos);
    EXPECT_NE(platform::MessageBoxLog()[1].text.find("Cannot retrieve place ID from main places list box"),
              std::string::npos);
    SetMainPlacesList({});
}

} // namespace
