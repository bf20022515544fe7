// Menu items named by their texts over the program's own menu resource, the counted
// freezing of the top-level menus and the enabling rules of the display modes.
#include "app/MenuPaths.h"

#include "framework/AppInstance.h"
#include "platform/user.h"

#include <gtest/gtest.h>

namespace {

HINSTANCE ProgramInstance() { return appInstance; }

// The bar as the running program has it: the resource with the Contents, Display and
// Trail popups inserted.
class MenuPathsTest : public ::testing::Test {
protected:
    // Order matters here because positions shift with each insertion. Display goes in at 2,
    // Contents then takes 2 and pushes Display to 3, and Trail takes 5. The tests count on the
    // result: Edit at 1, Contents 2, Display 3, Trail 5 and &Zantrop 6.
    void SetUp() override {
        bar = LoadMenu(ProgramInstance(), "MENU_APPW");
        ASSERT_NE(bar, nullptr);
        HMENU display = CreatePopupMenu();
        // These items share a placeholder text, so the tests can reach them by id only, never by
        // path.
        for (UINT id : {140u, 141u, 142u, 143u, 144u, 145u, 229u, 230u, 146u, 3400u, 135u, 136u})
            AppendMenu(display, MF_STRING, id, "item");
        InsertMenu(bar, 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(display), "&Display");
        HMENU contents = CreatePopupMenu();
        AppendMenu(contents, MF_STRING, 2000, "globe");
        InsertMenu(bar, 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(contents), "&Contents");
        HMENU trail = CreatePopupMenu();
        AppendMenu(trail, MF_STRING, 301, "Environmental Globe");
        // Trail starts out greyed. The locking test needs one entry with a state of its own, to
        // see that unlocking restores it and does not simply enable the whole bar.
        InsertMenu(bar, 5, MF_BYPOSITION | MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(trail), "&Trail");
    }
    void TearDown() override {
        // The lock count is kept outside the menu, so it would outlive this bar. A test that stops
        // halfway with locks held would otherwise leave the next test's fresh bar with a count
        // above zero.
        while (topLevelLockCount() > 0)
            unlockTopLevelMenus(bar);
        // Destroying the bar also destroys the popups attached to it, so the three created in
        // SetUp need no call of their own.
        DestroyMenu(bar);
    }

    // Turns a path into an item id in two steps: the path gives the popup and the position in it,
    // and these give the id. 0 means that the path did not resolve, which the case table below
    // uses as an expected value.
    UINT Id(const char* path) {
        HMENU menu = nullptr;
        int position = -1;
        if (!findMenuPositionByPath(path, bar, &menu, &position))
            return 0;
        return GetMenuItemID(menu, position);
    }
    // Looking up by command also searches the popups below the bar, so an id is enough wherever
    // the item sits. The id has to exist: for an unknown one GetMenuState returns all bits set,
    // which would read as greyed and checked.
    bool Greyed(UINT id) { return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
    bool Checked(UINT id) { return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    // For an entry that opens a popup, the high byte of this value holds the popup's item count.
    // Test it with a flag mask and do not compare it whole.
    UINT BarState(int position) { return GetMenuState(bar, static_cast<UINT>(position), MF_BYPOSITION); }

    HMENU bar = nullptr;
};

TEST_F(MenuPathsTest, TheLastComponentIsACaseSensitivePrefixTheOthersMatchInFull) {
    const struct {
        const char* path;
        UINT id; // 0: does not resolve
    } cases[] = {
        {"&Edit\n&Undo", 110},
        {"&Edit\n&undo", 0},
        {"&edit\n&Undo", 0},
        {"&Edit\n&Delete", 114}, // never "Delete &Map Pin"
        {"&Edit\nDelete &Map Pin", 221},
        {"&Edit\n&New Map Pin...", 219},
        {"&Ed\n&Undo", 0}, // only the last component is a prefix
        {"&File\nOpen Special &List\nTen Highest &Volcanoes", 214},
        {"&File\nOpen Special &List\n&US", 215},
        {"&Sound\nVolume 7", 157},
    };
    // The menu texts can carry a shortcut after a tab, as "&Undo\tCtrl+U" does. Prefix matching
    // lets "&Undo" find 110 without it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Id(c.path), c.id);
    }
    HMENU menu = nullptr;
    UINT id = 0;
    // The same path that gave 110 through Id() fails here, because this lookup wants the tab and
    // the shortcut as well.
    EXPECT_FALSE(findMenuItemByPath("&Edit\n&Undo", bar, &menu, &id)) << "the by-item walk compares in full";
    EXPECT_TRUE(findMenuItemByPath("&Edit\n&Undo\tCtrl+U", bar, &menu, &id));
    EXPECT_EQ(id, 110u);

    std::string path;
    ASSERT_TRUE(getMenuPathFromID(221, path, bar));
    EXPECT_EQ(path, "&Edit\nDelete &Map Pin");
    EXPECT_FALSE(getMenuPathFromID(214, path, bar)) << "only direct items of the bar's popups";
}

TEST_F(MenuPathsTest, AOneComponentPathActsOnTheBarEntryAndAnUnknownPathOnNothing) {
    EXPECT_TRUE(BarState(5) & MF_GRAYED);
    // The by-path functions return 1 when they found something to act on and 0 when they did not.
    ASSERT_EQ(enableMenuItemByPath("&Trail", bar), 1);
    EXPECT_FALSE(BarState(5) & MF_GRAYED);
    EXPECT_EQ(greyMenuPopupByPath("&Edit", bar), 1);
    // Greying a popup by its path reaches the items inside it, as 112 and 137 show.
    EXPECT_TRUE(Greyed(112));
    EXPECT_TRUE(Greyed(137));
    EXPECT_EQ(enableMenuPopupByPath("&Edit", bar), 1);
    EXPECT_FALSE(Greyed(112));
    EXPECT_EQ(greyMenuItemByPath("&Edit\n&Nothing Like This", bar), 0);
    EXPECT_EQ(checkMenuItemByPath("&Sound\nVolume 1", bar), 1);
    EXPECT_TRUE(Checked(121));
    EXPECT_EQ(setMenuItemTextByPath("&Sound\nVolume 1", "Quiet", bar), 1);
    // The new text is what the path lookup sees from now on, so the item is found as "Quiet" under
    // its old id.
    EXPECT_EQ(Id("&Sound\nQuiet"), 121u);
    EXPECT_TRUE(Checked(121)) << "the text changes, the id and check stay";
}

TEST_F(MenuPathsTest, LockingIsCountedAndGreyingIsNot) {
    lockTopLevelMenus(bar);
    lockTopLevelMenus(bar);
    // Two locks and one unlock leave the count at 1, so the entries at 0 to 5 must still be
    // disabled.
    unlockTopLevelMenus(bar);
    for (int p = 0; p < 6; ++p)
        EXPECT_TRUE(BarState(p) & MF_DISABLED) << p;
    EXPECT_FALSE(BarState(6) & MF_DISABLED) << "&Zantrop is never frozen";
    // The count reaches 0 here, and only now do the entries get back the states they had before
    // the first lock.
    unlockTopLevelMenus(bar);
    for (int p = 0; p < 5; ++p)
        EXPECT_FALSE(BarState(p) & (MF_DISABLED | MF_GRAYED)) << p;
    EXPECT_TRUE(BarState(5) & MF_GRAYED) << "the Trail's own greyed state comes back";
    // One unlock more than there were locks: the count stays at 0 and does not go to -1, which
    // would swallow the next lock.
    unlockTopLevelMenus(bar);
    EXPECT_EQ(topLevelLockCount(), 0);

    // Without a count, the second call saves the states the first one left, all greyed. The single
    // restore therefore puts entry 0 back as greyed.
    greyTopLevelMenus(bar);
    greyTopLevelMenus(bar);
    restoreTopLevelMenus(bar);
    EXPECT_TRUE(BarState(0) & MF_GRAYED) << "a second grey saved the greyed states";
}

TEST_F(MenuPathsTest, PopupStatesSaveAndRestoreItemByItem) {
    // One state is saved for each position in the popup, so the vector fits only a popup with the
    // same items in the same order.
    const std::vector<int> states = saveMenuPopupStates("&Edit", bar);
    ASSERT_EQ(states.size(), static_cast<std::size_t>(GetMenuItemCount(GetSubMenu(bar, 1))));
    // Enabling everything in between gives the restore something to do: 110 was greyed when saved
    // and must become so again, while 112 was enabled and must stay so.
    enableMenuPopupByPath("&Edit", bar);
    restoreMenuPopupStates("&Edit", bar, states);
    EXPECT_TRUE(Greyed(110));
    EXPECT_FALSE(Greyed(112));
    EXPECT_TRUE(saveMenuPopupStates("&Edit\n&Copy", bar).empty()) << "not a popup";
}

TEST_F(MenuPathsTest, TheStatisticsMenuGoesBeforeHelpAndComesOffAgain) {
    // The statistics functions take a window and work on its menu, so the bar is attached to a
    // small window that is never shown.
    HWND window = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, ProgramInstance(), nullptr);
    ASSERT_NE(window, nullptr);
    SetMenu(window, bar);
    const int count = GetMenuItemCount(bar);
    buildStatisticsMenu(window);
    ASSERT_EQ(GetMenuItemCount(bar), count + 1);
    char text[80];
    // The new entry takes the old last position and moves Help up by one. In a bar of 8 entries it
    // would be at 7, with Help at 8.
    GetMenuString(bar, static_cast<UINT>(count - 1), text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "St&atistics");
    EXPECT_EQ(Id("St&atistics\n&Scatter"), 3206u);
    // The last component is the text of the new item here, and the part before it names the popup
    // that receives it.
    EXPECT_EQ(addMenuItemByPath("St&atistics\nExtra", 3999, bar, MF_STRING), 1);
    EXPECT_EQ(Id("St&atistics\nExtra"), 3999u);
    deleteLastTopLevelMenu(window);
    EXPECT_EQ(GetMenuItemCount(bar), count);
    // A window destroys the menu attached to it. Detaching the bar first leaves it alive for
    // TearDown, which unlocks and destroys it.
    SetMenu(window, nullptr);
    DestroyWindow(window);
}

TEST_F(MenuPathsTest, DisplayChecksFollowTheFeatureBits) {
    // Two bits are set, 0x1000 and 0x0002, and two items are checked, 141 and 142.
    setDisplayMenuChecks(bar, 0x1002, true, false);
    EXPECT_FALSE(Checked(140));
    EXPECT_TRUE(Checked(141));
    EXPECT_TRUE(Checked(142));
    for (UINT id : {143u, 144u, 145u, 229u, 230u, 146u})
        EXPECT_FALSE(Checked(id)) << id;
    EXPECT_FALSE(Greyed(135));
    EXPECT_TRUE(Greyed(136));
    // This runs on the same bar, so it must also clear the checks of the first call. With no bit
    // set, 140 is the item that carries the check.
    setDisplayMenuChecks(bar, 0, false, true);
    EXPECT_TRUE(Checked(140));
    EXPECT_FALSE(Checked(141));
    EXPECT_TRUE(Greyed(135));
}

// The states each mode's menu set leaves, with nothing selected and no pins.
TEST_F(MenuPathsTest, EachModeLeavesItsMenuStates) {
    MenuFacts facts;
    facts.trailEntries = 1;
    facts.canZoomIn = true;
    facts.canZoomOut = true;
    // Ids that a row does not list are not tested for that mode. 2000 is the item SetUp puts into
    // Contents, and 135 and 140 are in Display.
    const struct {
        int mode;
        std::vector<UINT> enabled;
        std::vector<UINT> greyed;
        std::vector<int> greyedBar; // bar positions
    } cases[] = {
        {2000, {103, 104, 219, 137, 117, 135, 120}, {218, 105, 217, 110, 111, 220, 115, 116}, {}},
        {2003, {106, 107, 218, 137, 120}, {103, 104, 105, 217, 219, 115}, {}},
        {2004, {106, 107}, {103, 218, 219, 120, 206, 135, 2000}, {}},
        {2005, {}, {}, {0, 1, 2, 3, 4}},
        {2006, {218, 2000}, {103, 219, 135, 140}, {}},
        {2402, {2000}, {103, 218, 219, 135}, {}},
        {2101, {103, 219, 117, 137, 140}, {218, 110, 220, 115}, {}},
        {2107, {140, 137}, {103, 218, 219, 220, 115, 116}, {}},
        {2201, {2000, 117}, {103, 218, 219, 140}, {}},
        {2502, {117, 137, 2000}, {104, 218, 219, 220, 110}, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Every case starts from everything enabled.
        for (const char* popup : {"&File", "&Edit", "&Contents", "&Display", "&Sound", "&Trail"})
            enableMenuPopupByPath(popup, bar);
        setMenusForSubmode(bar, c.mode, facts);
        for (UINT id : c.enabled)
            EXPECT_FALSE(Greyed(id)) << id << " should be enabled";
        for (UINT id : c.greyed)
            EXPECT_TRUE(Greyed(id)) << id << " should be greyed";
        for (int p : c.greyedBar)
            EXPECT_TRUE(BarState(p) & MF_GRAYED) << "bar entry " << p;
        // This holds for each row, including 2005, which greys the entries at 0 to 4 and leaves
        // Trail at 5 usable.
        EXPECT_FALSE(BarState(5) & MF_GRAYED) << "the trail holds an entry";
    }
}

// Back from the quiz, which greys Contents, Display, Music and Narration, every globe mode
// of the animations gives them back, whichever way it is reached.
TEST_F(MenuPathsTest, TheAnimatedModesGiveBackWhatTheQuizGreyed) {
    MenuFacts facts;
    facts.trailEntries = 2;
    facts.canZoomIn = true;
    for (int mode : {2101, 2102, 2103, 2108, 2701, 2707}) {
        SCOPED_TRACE(mode);
        for (const char* popup : {"&File", "&Edit", "&Contents", "&Display", "&Sound", "&Trail"})
            enableMenuPopupByPath(popup, bar);
        // Nothing is enabled between the quiz's call and the next mode's, so an item found enabled
        // afterwards was given back by that mode's own menu set.
        setMenusForSubmode(bar, 2004, facts);
        // If the quiz stopped greying these, the checks below would pass without proving anything,
        // so the test ends here in that case.
        ASSERT_TRUE(Greyed(120));
        ASSERT_TRUE(Greyed(206));
        setMenusForSubmode(bar, mode, facts);
        EXPECT_FALSE(BarState(2) & MF_GRAYED) << "Contents";
        EXPECT_FALSE(BarState(3) & MF_GRAYED) << "Display";
        for (UINT id : {120u, 206u, 135u, 2000u})
            EXPECT_FALSE(Greyed(id)) << id;
    }
}

TEST_F(MenuPathsTest, TheSelectedPlaceDecidesThePinAndHomeItems) {
    MenuFacts facts;
    facts.hasSelection = true;
    facts.mapPinCount = 2;
    const struct {
        int mode;
        MenuSelection place;
        bool setHome, distance, editPin, showPin;
    } cases[] = {
        {2000, {5, 1, 308}, true, true, true, true},           // a user pin
        {2000, {5, 1, 308 | 0x8000}, true, true, false, true}, // a built-in pin: info stays
        {2000, {5, 1, 313}, false, false, true, true},         // a pin drawn as an area
        {2000, {3, 44, 130}, false, false, false, false},      // a country is not a point
        {2001, {1, 7, 302}, true, true, false, false},         // a city
        {2101, {1, 7, 302}, true, false, false, false},        // no distance in this mode
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " kind " << c.place.kind << " icon " << c.place.iconId);
        for (const char* popup : {"&File", "&Edit"})
            enableMenuPopupByPath(popup, bar);
        facts.selection = c.place;
        setMenusForSubmode(bar, c.mode, facts);
        EXPECT_EQ(!Greyed(115), c.setHome);
        EXPECT_EQ(!Greyed(116), c.distance);
        EXPECT_EQ(!Greyed(220), c.editPin);
        EXPECT_EQ(!Greyed(222), c.showPin);
        // With two pins, 217 is enabled whatever is selected, even for a country. In the earlier
        // test without pins, mode 2000 greys it.
        EXPECT_FALSE(Greyed(217)) << "pins to save";
    }
}

} // namespace
