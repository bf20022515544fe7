/*
 * Exercises the pin table through its public functions only, checking what an added pin looks
 * like, which id, slot and display position it gets, and how lists are emptied, set aside and
 * brought back. The table is state shared by the whole process, so both fixtures empty it before
 * and after each test. The id counter runs on from one test to the next, which is why expectations
 * are built from the ids that adding returns and not from fixed numbers. Slot numbers can't be
 * read directly, so they are inferred from which of two equally named pins a name search finds
 * first.
 */
#include "mappins/table/MapPinTable.h"

#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorTexts.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class MapPinTable : public ::testing::Test {
protected:
    void SetUp() override { RemoveAllMapPins(); }
    void TearDown() override { RemoveAllMapPins(); }
};

// Copies the display order up to its ending 0, which cannot be mistaken for a pin because ids
// start at 1.
std::vector<std::uint16_t> Order() {
    std::vector<std::uint16_t> ids;
    for (const std::uint16_t* p = GetMapPinOrder(); *p; ++p) {
        ids.push_back(*p);
    }
    return ids;
}

TEST_F(MapPinTable, EntriesBeginWithThePlaceRecordFields) {
    // The icon field is 0x8138: bit 15 marks a built-in pin and the low bits hold icon 312.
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
    // The media exists here because a text file was named; it is null for a pin without text,
    // picture or file, so check it before following it.
    ASSERT_TRUE(e->media);
    EXPECT_EQ(e->media->textFile, "camp.txt");
    EXPECT_EQ(e->media->pictureFile, "nullpinfilename");
    EXPECT_STREQ(GetMapPinName(first), "Base camp");
}

TEST_F(MapPinTable, IdsCountUpAndTheOrderFollowsAddsAndRemovals) {
    // The first and third pins share a position, so the position search has to choose between
    // them.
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
    // The last pin moves into the removed pin's place.
    EXPECT_EQ(Order(), (std::vector<std::uint16_t>{static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(b)}));
    const int d = AddMapPin(3, 3, "d", 0, nullptr, nullptr, nullptr);
    EXPECT_TRUE(RemoveMapPin(d)); // the last one: the rest stay as they were
    EXPECT_EQ(Order(), (std::vector<std::uint16_t>{static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(b)}));
    // 0 is also the category of a free slot, so looking it up must not return one.
    EXPECT_EQ(FindMapPin(a), nullptr);
    EXPECT_EQ(FindMapPin(0), nullptr);
    EXPECT_EQ(FindMapPin(c + 1), nullptr); // never issued
    EXPECT_EQ(GetMapPinName(a), nullptr);
}

TEST_F(MapPinTable, LongNamesAreCut) {
    int id = AddMapPin(0, 0, "A name that is far longer than thirty-two characters", 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::string(GetMapPinName(id)).size(), kMapPinNameLength);
    EXPECT_EQ(GetMapPinCount(), 1);
    RemoveAllMapPins();
    EXPECT_EQ(GetMapPinCount(), 0);
    // Even an empty list yields a readable order holding just the ending 0, so callers can walk it
    // without asking for the count.
    EXPECT_EQ(*GetMapPinOrder(), 0);
}

} // namespace

namespace {

// These tests also touch the file name, the altered flag, the stash and the removal hook, so
// removing the pins alone would not be enough between them.
class MapPinList : public ::testing::Test {
protected:
    void SetUp() override { FreeMapPinData(); }
    void TearDown() override {
        FreeMapPinData();
        SetMapPinRemovedHook(nullptr);
    }
};

TEST_F(MapPinList, FreeSlotsAreReusedButIdsNeverAre) {
    const int a = AddMapPin(0, 0, "a", 0, nullptr, nullptr, nullptr);
    AddMapPin(0, 0, "b", 0, nullptr, nullptr, nullptr);
    RemoveMapPin(a);
    const int d = AddMapPin(0, 0, "d", 0, nullptr, nullptr, nullptr);
    // The id after the first went to "b", so "d" gets a later one although it takes over the first
    // pin's slot.
    EXPECT_GT(d, a + 1);
    EXPECT_EQ(FindMapPinByName("d"), d);
    EXPECT_EQ(FindMapPinByName("a"), -1);
    // Slot and display position are separate: "d" sits in the first slot but was appended after
    // "b", giving position 1.
    EXPECT_EQ(GetMapPinIndexInPinList(d), 1);
    EXPECT_EQ(mappinNameIsUnique(d, "d"), 1);
    // Id 0 excludes no pin, so the pin "d" itself makes the name taken.
    EXPECT_EQ(mappinNameIsUnique(0, "d"), 0);
    // An edit in place keeps the id and the place in the order.
    ASSERT_TRUE(UpdateMapPin(d, 5, 6, "e", 300));
    EXPECT_EQ(GetMapPinIndexInPinList(d), 1);
    EXPECT_STREQ(GetMapPinName(d), "e");
    EXPECT_EQ(RemoveAllMapPins(), 1);
    EXPECT_EQ(RemoveAllMapPins(), 0);
}

// A new pin takes the lowest free slot of the table, which decides the table order that
// finding by name follows; across many slots and after a list is emptied and refilled.
TEST_F(MapPinList, NewPinsTakeTheLowestFreeSlot) {
    std::vector<int> ids;
    for (int i = 0; i < 200; ++i)
        ids.push_back(AddMapPin(0, 0, ("p" + std::to_string(i)).c_str(), 0, nullptr, nullptr, nullptr));
    // Freed from the highest slot down, so handing slots out in the order they were freed would
    // put the first "dup" at 150 and fail the search below.
    RemoveMapPin(ids[150]);
    RemoveMapPin(ids[70]);
    RemoveMapPin(ids[3]);
    const int first = AddMapPin(0, 0, "dup", 0, nullptr, nullptr, nullptr);  // slot 3
    const int second = AddMapPin(0, 0, "dup", 0, nullptr, nullptr, nullptr); // slot 70
    EXPECT_EQ(FindMapPinByName("dup"), first);
    RemoveMapPin(first);
    EXPECT_EQ(FindMapPinByName("dup"), second);
    const int third = AddMapPin(0, 0, "dup", 0, nullptr, nullptr, nullptr); // slot 3 again
    // The newer pin wins because slot 3 comes before slot 70; age plays no part in the search.
    EXPECT_EQ(FindMapPinByName("dup"), third);
    AddMapPin(0, 0, "p150 again", 0, nullptr, nullptr, nullptr);              // slot 150
    const int beyond = AddMapPin(0, 0, "last", 0, nullptr, nullptr, nullptr); // a new slot
    RemoveMapPin(third);
    RemoveMapPin(second);
    EXPECT_EQ(FindMapPinByName("dup"), -1);
    EXPECT_EQ(AddMapPin(0, 0, "last", 0, nullptr, nullptr, nullptr), beyond + 1); // slot 3, before "beyond"
    EXPECT_EQ(FindMapPinByName("last"), beyond + 1);
    // Emptied and refilled, the list takes its slots from the first again.
    RemoveAllMapPins();
    const int a = AddMapPin(0, 0, "same", 0, nullptr, nullptr, nullptr);
    for (int i = 0; i < 150; ++i)
        AddMapPin(0, 0, "other", 0, nullptr, nullptr, nullptr);
    const int b = AddMapPin(0, 0, "same", 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(FindMapPinByName("same"), a);
    RemoveMapPin(a);
    EXPECT_EQ(FindMapPinByName("same"), b);
    // 152 pins were added since the list was emptied and one was removed.
    EXPECT_EQ(GetMapPinCount(), 151);
}

TEST_F(MapPinList, IconFieldsAndPinKinds) {
    // An argument of 1 leaves bit 15 clear, while 0 sets it: 308 stays 308 or becomes 33076.
    EXPECT_EQ(MakeMapPinIconField(1, 308), 308);
    EXPECT_EQ(MakeMapPinIconField(0, 308), 0x8000 | 308);
    EXPECT_EQ(GetMapPinKind(308), kUserMapPin);
    EXPECT_EQ(GetMapPinKind(0x8000 | 308), kBuiltInMapPin);
    // An empty list counts as all user pins.
    EXPECT_EQ(AllMapPinsAreUserPins(), 1);
    AddMapPin(0, 0, "a", 308, nullptr, nullptr, nullptr);
    EXPECT_EQ(AllMapPinsAreUserPins(), 1);
    MakeAllMapPinsBuiltIn();
    EXPECT_EQ(AllMapPinsAreUserPins(), 0);
}

TEST_F(MapPinList, ComboTextsFromPaths) {
    SetComboMenuTextFromPath("C:\\PINS\\WORLD.PIN");
    EXPECT_STREQ(GetComboMenuText(), "World");
    SetComboMenuTextFromPath("/home/me/my.trip.pin");
    // Just the last extension is dropped, and the first character keeps its case.
    EXPECT_STREQ(GetComboMenuText(), "my.trip");
    SetComboMenuTextFromPath(nullptr);
    EXPECT_STREQ(GetComboMenuText(), "Map Pins");
}

TEST_F(MapPinList, AStashedListComesBackWhole) {
    AddMapPin(1, 1, "mine", 300, nullptr, nullptr, nullptr);
    ResetCurrentPinFileName("mine.pin");
    SetMapPinsAltered(1);
    EXPECT_EQ(StashUserMapPins(), 1);
    // A second stash is refused; accepting it would replace the user's pins with the list being
    // shown.
    EXPECT_EQ(StashUserMapPins(), 0);
    EXPECT_EQ(GetMapPinCount(), 0);
    EXPECT_EQ(GetCurrentPinFileName(), nullptr);
    AddMapPin(2, 2, "shown", 0x8000 | 300, nullptr, nullptr, nullptr);
    EXPECT_EQ(RestoreUserMapPins(), 1);
    EXPECT_EQ(RestoreUserMapPins(), 0);
    ASSERT_EQ(GetMapPinCount(), 1);
    EXPECT_STREQ(GetMapPinName(GetMapPinOrder()[0]), "mine");
    EXPECT_STREQ(GetCurrentPinFileName(), "mine.pin");
    EXPECT_EQ(GetMapPinsAltered(), 1);
}

// Ids are never reset within a run, so the run that uses them up is a child process.
TEST_F(MapPinList, WhenIdsRunOutANewPinIsRefused) {
    // The child reports through its exit code, 0 when every condition held, and the ids it spends
    // do not count against the parent.
    EXPECT_EXIT(
        {
            RegisterErrorTexts();
            ErrorInit(HandleFromIndex<HINSTANCE>(1));
            int last = AddMapPin(0, 0, "p", 0, nullptr, nullptr, nullptr);
            while (last != 0 && last < kLargestMapPinId) {
                // Each pin goes before the next is added, so the ids run out while the table holds
                // a single pin.
                RemoveMapPin(last);
                last = AddMapPin(0, 0, "p", 0, nullptr, nullptr, nullptr);
            }
            const bool lastWasIssued = last == kLargestMapPinId;
            platform::ClearMessageBoxLog();
            const bool refused = AddMapPin(0, 0, "q", 0, nullptr, nullptr, nullptr) == 0;
            const bool unchanged = GetMapPinCount() == 1 && FindMapPin(last) != nullptr;
            // The user is told plainly why.
            const auto& boxes = platform::MessageBoxLog();
            const bool said = boxes.size() == 1 &&
                              boxes[0].text.find("No more map pins can be made in this session.") != std::string::npos &&
                              boxes[0].text.find("All 32767 pin numbers") != std::string::npos;
            std::exit(lastWasIssued && refused && unchanged && said ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Global so that it outlives the test body: the hook is still set when the fixture's teardown
// frees the data.
std::vector<int> gRemoved;

TEST_F(MapPinList, TheMainWindowHearsOfEveryPinThatGoes) {
    gRemoved.clear();
    SetMapPinRemovedHook([](int id) { gRemoved.push_back(id); });
    const int a = AddMapPin(0, 0, "a", 0, nullptr, nullptr, nullptr);
    const int b = AddMapPin(0, 0, "b", 0, nullptr, nullptr, nullptr);
    RemoveAllMapPins();
    // Emptying the whole list reports each pin once, here in the order they were added.
    EXPECT_EQ(gRemoved, (std::vector<int>{a, b}));
}

} // namespace
