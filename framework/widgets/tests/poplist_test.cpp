/*
 * Checks a drop-down list that answers combo box messages and opens as a menu, and a variant whose
 * items can have sub-items. Requests go in as messages through Cb; the answers to a choice come
 * back as commands to the parent, where the hook records their notification codes. Notes handles
 * the queue first and then empties the record, so each check sees only what happened since the
 * last call. Opening the menu blocks until it closes, so key presses are scripted beforehand.
 */
#include "framework/widgets/PopList.h"
#include "framework/widgets/Subplist.h"
#include "framework/widgets/tests/WidgetFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Casts a string for a message parameter. A null pointer is passed on as 0, which some of the
// cases below use on purpose.
LPARAM Text(const char* text) { return reinterpret_cast<LPARAM>(text); }

class PopListTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Keeps only the high word of each command, the CBN_ code, in order of arrival. The sender
        // isn't checked, so a test should have just one list sending commands.
        parent.hook = [this](const std::string& name, UINT, WPARAM wParam, LPARAM) -> LRESULT {
            if (name == "ProcessCommand")
                notes.push_back(HIWORD(wParam));
            return 0;
        };
    }
    // The notifications that reached the parent, after the queued ones are handled.
    std::vector<int> Notes() {
        DrainQuits();
        std::vector<int> taken = notes;
        // Clearing here lets a test call Notes and drop the result, to discard whatever filling
        // the list has sent.
        notes.clear();
        return taken;
    }
    // A template so that both list types are created the same way. It returns void because
    // ASSERT_TRUE can't be used in a function that returns a value.
    template <typename List> void Create(List& list) {
        ASSERT_TRUE(list.CreateW(parent.getHwnd(), WindowRect(10, 30, 120, 20)));
    }
    static LRESULT Cb(Control& list, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessage(list.getHwnd(), msg, wParam, lParam);
    }
    static std::string TextAt(Control& list, int i) {
        // The buffer starts as "?", so a request that writes nothing gives a text that matches no
        // item.
        char buffer[80] = "?";
        Cb(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }

    std::vector<int> notes;
};

TEST_F(PopListTest, ComboMessagesKeepTheItems) {
    PopList list(3, 0);
    Create(list);
    EXPECT_EQ(Cb(list, CB_GETCURSEL), 0); // a new list reports item 0
    // Adding answers 0 each time and not the new item's index, so callers can't use the result as
    // a position.
    EXPECT_EQ(Cb(list, CB_ADDSTRING, 0, Text("Alpha")), 0);
    EXPECT_EQ(Cb(list, CB_ADDSTRING, 0, Text("beta")), 0);
    // With two items, index 1 goes between them. -1 appends but answers -1, the same value as a
    // failure. Index 4 equals the count by then and is still allowed, while 9 lies beyond it and
    // adds nothing, which leaves five items.
    struct Insert {
        int index;
        const char* text;
        LRESULT result;
    } inserts[] = {{1, "Between", 1}, {-1, "Last", -1}, {4, "End", 4}, {9, "Nowhere", -1}};
    for (const Insert& c : inserts)
        EXPECT_EQ(Cb(list, CB_INSERTSTRING, static_cast<WPARAM>(c.index), Text(c.text)), c.result) << c.text;
    EXPECT_EQ(Cb(list, CB_GETCOUNT), 5);
    EXPECT_EQ(TextAt(list, 1), "Between");
    EXPECT_EQ(TextAt(list, 4), "End");
    // Item 3 is "Last", four characters long. Index 5 is the first one past the end.
    EXPECT_EQ(Cb(list, CB_GETLBTEXTLEN, 3), 4);
    EXPECT_EQ(Cb(list, CB_GETLBTEXTLEN, 5), -1);
    // The bad index has to be refused before the null buffer is written to.
    EXPECT_EQ(Cb(list, CB_GETLBTEXT, 7, Text(nullptr)), -1);

    EXPECT_EQ(Cb(list, CB_SETITEMDATA, 2, 42), 0);
    EXPECT_EQ(Cb(list, CB_GETITEMDATA, 2), 42);
    EXPECT_EQ(Cb(list, CB_SETITEMDATA, 5, 1), -1);
    EXPECT_EQ(list.findItemData(42), 2);
    EXPECT_EQ(list.findItemData(77), -1);

    EXPECT_EQ(Cb(list, CB_SETCURSEL, 4), 4);
    // Both refused values leave the selection at 4. Even -1 doesn't clear it, unlike in a standard
    // combo box.
    EXPECT_EQ(Cb(list, CB_SETCURSEL, 5), -1);
    EXPECT_EQ(Cb(list, CB_SETCURSEL, static_cast<WPARAM>(-1)), -1);
    EXPECT_EQ(Cb(list, CB_GETCURSEL), 4);

    // The result is the number of items left: "Alpha" goes, four remain, and "Between" moves up to
    // index 0.
    EXPECT_EQ(Cb(list, CB_DELETESTRING, static_cast<WPARAM>(-1)), 4); // -1 removes the first item
    EXPECT_EQ(TextAt(list, 0), "Between");
    EXPECT_EQ(Cb(list, CB_DELETESTRING, 9), -1);

    Cb(list, CB_RESETCONTENT);
    EXPECT_EQ(Cb(list, CB_GETCOUNT), 0);
    // An emptied list reports -1, although a newly created one reports 0.
    EXPECT_EQ(Cb(list, CB_GETCURSEL), -1);
    EXPECT_EQ(Cb(list, CB_GETITEMDATA, 0), -1);
    UpdateWindow(list.getHwnd()); // an empty face paints
}

TEST_F(PopListTest, SearchesStartAfterTheStartAndWrap) {
    PopList list(0);
    Create(list);
    for (const char* text : {"Paris", "London", "lyon", "Rome"})
        Cb(list, CB_ADDSTRING, 0, Text(text));
    // A search begins with the item after the start and comes round to the start itself last: "l"
    // from 2 passes Rome and Paris and finds London at 1, and "par" from 0 finds item 0 again. The
    // exact search needs the whole text, so "ly" fails where "LYON" succeeds. A null text finds
    // nothing.
    struct Case {
        UINT msg;
        int start;
        const char* text;
        LRESULT found;
    } cases[] = {
        {CB_FINDSTRING, -1, "l", 1},         {CB_FINDSTRING, 1, "L", 2},         {CB_FINDSTRING, 2, "l", 1},
        {CB_FINDSTRING, 0, "par", 0},        {CB_FINDSTRING, -1, "x", -1},       {CB_FINDSTRING, 3, "x", -1},
        {CB_FINDSTRINGEXACT, -1, "LYON", 2}, {CB_FINDSTRINGEXACT, -1, "ly", -1}, {CB_FINDSTRING, -1, nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cb(list, c.msg, static_cast<WPARAM>(c.start), Text(c.text)), c.found)
            << (c.text ? c.text : "null") << " from " << c.start;
    EXPECT_EQ(Cb(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), Text("ro")), 3);
    EXPECT_EQ(list.getCurSel(), 3);
}

TEST_F(PopListTest, AChoicePostsSelChangeOrSelEndOkAndSeparatorsCannotBeChosen) {
    PopList list(5, 0);
    Create(list);
    list.addItem("One", nullptr, 10);
    list.addItem("", nullptr, -1); // a separator
    list.addItem("Three", nullptr, 30);
    Notes();

    // A menu command has lParam 0 and carries the item's index in wParam. The new list stands at
    // 0, so choosing 2 is a change and gives CBN_SELCHANGE; choosing 2 again changes nothing and
    // gives CBN_SELENDOK.
    SendMessage(list.getHwnd(), WM_COMMAND, 2, 0);
    EXPECT_EQ(list.getCurSel(), 2);
    EXPECT_EQ(Notes(), (std::vector<int>{CBN_SELCHANGE}));
    SendMessage(list.getHwnd(), WM_COMMAND, 2, 0);
    EXPECT_EQ(Notes(), (std::vector<int>{CBN_SELENDOK}));
    SendMessage(list.getHwnd(), WM_COMMAND, 1, 0);
    SendMessage(list.getHwnd(), WM_COMMAND, 0, reinterpret_cast<LPARAM>(parent.getHwnd())); // not from the menu
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(list.getCurSel(), 2);
    EXPECT_EQ(Cb(list, CB_SETCURSEL, 1), 1); // the index comes back, the selection stays
    EXPECT_EQ(list.getCurSel(), 2);
}

TEST_F(PopListTest, MenuEntriesMeasureAndShowTheirTextAsStored) {
    PopList list(0);
    Create(list);
    list.addItem("Salt && Pepper", nullptr, 0);
    // The item data -1 marks a separator, as it does in addItem. It gets a fixed size of 1 by 12,
    // while a real entry is measured from its content.
    MEASUREITEMSTRUCT separator{ODT_MENU, 0, 0, 0, 0, static_cast<ULONG_PTR>(-1)};
    SendMessage(list.getHwnd(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&separator));
    EXPECT_EQ(separator.itemWidth, 1u);
    EXPECT_EQ(separator.itemHeight, 12u);
    MEASUREITEMSTRUCT entry{ODT_MENU, 0, 0, 0, 0, 0};
    SendMessage(list.getHwnd(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&entry));
    EXPECT_GT(entry.itemWidth, 0u);
    EXPECT_GT(entry.itemHeight, 0u);

    // Each run of ampersands shrinks to one, whatever its length: four, two and one all end as a
    // single "&". The change is made in place, so the text has to be a writable array.
    char text[] = "a&&&&b&&c&d";
    SingleAmpersands(text);
    EXPECT_STREQ(text, "a&b&c&d");
}

TEST_F(PopListTest, TheDropDownReportsTheChoiceAfterItCloses) {
    PopList list(5, 0);
    Create(list);
    for (const char* text : {"One", "Two", "Three"})
        list.addItem(text, nullptr, 0);
    // Starting from item 2 makes the later choice of item 1 a real change, so CBN_SELCHANGE is
    // expected and not CBN_SELENDOK.
    list.setCurSel(2);
    Notes();
    // Two steps down from where the menu opens and Enter.
    platform::ScriptKeyPress(VK_DOWN, 10);
    platform::ScriptKeyPress(VK_DOWN, 10);
    platform::ScriptKeyPress(VK_RETURN, 10);
    EXPECT_EQ(Cb(list, CB_SHOWDROPDOWN, 1), 1);
    // By the time the message returns, the menu is closed and its handle cleared. The choice is
    // reported after CBN_CLOSEUP, so a parent handling it finds the list already closed.
    EXPECT_EQ(list.openMenuHandle(), nullptr);
    EXPECT_EQ(Cb(list, CB_GETDROPPEDSTATE), 0);
    EXPECT_EQ(Notes(), (std::vector<int>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_EQ(list.getCurSel(), 1);

    // Escape closes it without a choice; an empty list opens an empty menu.
    Cb(list, CB_RESETCONTENT);
    platform::ScriptKeyPress(VK_ESCAPE, 10);
    // A mouse press opens the menu just as CB_SHOWDROPDOWN does and also waits for the scripted
    // key.
    SendMessage(list.getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(Notes(), (std::vector<int>{CBN_DROPDOWN, CBN_CLOSEUP}));
    EXPECT_EQ(Cb(list, CB_GETCURSEL), -1);
}

class SubPopListTest : public PopListTest {
protected:
    // A (top), its two sub-items, B (top), and one sub-item under B although group 5 is
    // given: the value names no index, it only makes a sub-item of the last top item.
    void Fill(SubPopList& list) {
        // Group -1 makes a top item. The data values show where each item belongs: 100 to 102 for
        // A and its sub-items, 200 and 201 for B and its own.
        list.addItem(-1, "A", nullptr, 100);
        list.addItem(0, "a1", nullptr, 101);
        list.addItem(0, "a2", nullptr, 102);
        list.addItem(-1, "B", nullptr, 200);
        list.addItem(5, "b1", nullptr, 201);
    }
};

TEST_F(SubPopListTest, FlatIndicesCountTopItemsAndTheirSubItemsInOrder) {
    SubPopList list(8, 0);
    Create(list);
    Fill(list);
    const char* flat[5] = {"A", "a1", "a2", "B", "b1"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(list.itemAt(i), nullptr);
        EXPECT_STREQ(list.itemAt(i)->text.text(), flat[i]);
        // The expected data follows the flat order: index 2 gives 100 + 2 = 102, and index 4 gives
        // 200 + (4 - 3) = 201.
        EXPECT_EQ(Cb(list, CB_GETITEMDATA, static_cast<WPARAM>(i)), i < 3 ? 100 + i : 200 + (i - 3));
    }
    EXPECT_EQ(list.itemAt(5), nullptr);
    EXPECT_EQ(list.itemAt(-1), nullptr);
    EXPECT_EQ(list.getItemCount(), 5);
    EXPECT_EQ(Cb(list, CB_GETCOUNT), 2); // top-level items only

    // Group 1, position 0 is b1, the first sub-item of B. A, a1, a2 and B come before it, so its
    // flat index is 4.
    list.setCurSel(1, 0);
    EXPECT_EQ(Cb(list, CB_GETCURSEL), 4);
    // Flat index 3 is B itself and reads back as group 1, position 0, while a2 at 2 reads back as
    // group 0, position 1.
    list.setCurSel(3);
    EXPECT_EQ(list.getCurrentGroup(), 1);
    EXPECT_EQ(list.getCurrentPosition(), 0);
    list.setCurSel(2);
    EXPECT_EQ(list.getCurrentGroup(), 0);
    EXPECT_EQ(list.getCurrentPosition(), 1);
    list.setCurSel(9);
    EXPECT_EQ(list.getCurrentGroup(), -1);
    EXPECT_EQ(Cb(list, CB_GETCURSEL), 2); // an index outside the items leaves the current one

    // Group -1 picks among the top items. Position 0x7FFF takes the last item of the group, so
    // (-1, 0x7FFF) is B at 3 and (0, 0x7FFF) is a2 at 2. Position -1 takes the first sub-item, a1
    // at 1.
    struct Case {
        int group, position, flatIndex;
    } byGroup[] = {{-1, 0, 0}, {-1, 0x7FFF, 3}, {0, -1, 1}, {0, 0x7FFF, 2}, {1, 0, 4}};
    for (const Case& c : byGroup) {
        list.setCurSel(c.group, c.position);
        EXPECT_EQ(Cb(list, CB_GETCURSEL), c.flatIndex) << c.group << "," << c.position;
    }
    list.setCurSel(0, 7); // no such sub-item: nothing changes
    EXPECT_EQ(Cb(list, CB_GETCURSEL), 4);

    EXPECT_EQ(Cb(list, CB_SETCURSEL, 1), 1); // below the top-level count: a flat index
    EXPECT_EQ(Cb(list, CB_GETCURSEL), 1);
    // Flat index 3 exists, but the message checks against the two top items and refuses it. The
    // setCurSel method has no such limit.
    EXPECT_EQ(Cb(list, CB_SETCURSEL, 3), -1);

    Notes();
    // The command carries a flat index, so 4 chooses b1. The first one moves the selection from 1;
    // the second finds it already there.
    SendMessage(list.getHwnd(), WM_COMMAND, 4, 0);
    SendMessage(list.getHwnd(), WM_COMMAND, 4, 0);
    EXPECT_EQ(Notes(), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK}));

    list.clear();
    EXPECT_EQ(Cb(list, CB_GETCURSEL), -1);
    EXPECT_EQ(list.getCurrentGroup(), -1);
}

TEST_F(SubPopListTest, AnEntryIdThatIsNoItemAndNoSubMenuIsReported) {
    SubPopList list(0);
    Create(list);
    Fill(list);
    // The list has five items, so 50000 is no flat index, and it isn't a sub-menu's id either.
    // Both handlers must answer 0 and report the id in a message box.
    MEASUREITEMSTRUCT m{ODT_MENU, 0, 50000, 0, 0, 0};
    EXPECT_EQ(SendMessage(list.getHwnd(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&m)), 0);
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_MENU;
    d.itemID = 50000;
    EXPECT_EQ(SendMessage(list.getHwnd(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d)), 0);
    std::vector<std::string> texts = BoxTexts();
    // Looks for the text anywhere in any box, so neither the order of the boxes nor additional
    // wording around the message matters.
    auto has = [&](const char* part) {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("Unexpected itemID 50000 in SubPopList::Process_MEASUREITEM."));
    EXPECT_TRUE(has("Unexpected itemID 50000 in SubPopList::ProcessDrawItem."));
}

TEST_F(SubPopListTest, GroupEntriesAreMeasuredAndDrawnThroughTheirSubMenus) {
    SubPopList list(8, 0);
    Create(list);
    HBITMAP icon = SolidBitmap(16, 16, RGB(0, 0, 255));
    list.addItem(-1, "Group", icon, 100);
    list.addItem(0, "Inside", icon, 101);
    list.addItem(-1, "Plain", icon, 200);
    // The icon is deleted before the menu opens, so the entries are measured and drawn after the
    // caller's handle has gone.
    DeleteObject(icon);
    // The menu loop measures and draws each entry through the list; the group entry comes
    // with its sub-menu's handle and is measured as its top item, widened by its height.
    platform::ScriptKeyPress(VK_ESCAPE, 10);
    Notes();
    EXPECT_EQ(Cb(list, CB_SHOWDROPDOWN, 1), 1);
    EXPECT_EQ(Notes(), (std::vector<int>{CBN_DROPDOWN, CBN_CLOSEUP}));
    EXPECT_TRUE(BoxTexts().empty()); // no entry id went unrecognised
}

} // namespace
