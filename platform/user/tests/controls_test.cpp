// The standard controls: the button press protocol, list boxes (messages as a table,
// owner drawing, user selection), scroll bars and combo boxes.
#include "recorder.h"

#include <cstring>
#include <string>

namespace {

using usertest::DesktopTest;
using usertest::Logged;

// Tests place controls by coordinates in the parent and aim the scripted mouse in screen
// coordinates. The two differ by the position given to Top, so for a window at 0, 0 they are the
// same.
class ControlsTest : public DesktopTest {
protected:
    // Each control goes below the ones before it, as a dialog's controls do, so the
    // order of groups is the order of creation.
    HWND Control(HWND parent, const char* cls, DWORD style, int id, int x, int y, int w, int h, const char* text = "") {
        // For a child window the menu argument carries the control's id, which comes back in
        // WM_COMMAND and in the owner-draw structures.
        const HWND made = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                         reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
        // Only the order changes: the flags make the zero position and size ignored and leave the
        // activation alone.
        SetWindowPos(made, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return made;
    }
    std::vector<Logged> Commands() const { return recorder.Only(WM_COMMAND); }
};

TEST_F(ControlsTest, SystemClassesAreFoundWithoutRegardToCase) {
    const HWND top = Top(0, 0, 200, 200);
    // The reported name is the spelling the class was registered with, whatever spelling was asked
    // for.
    const struct {
        const char* asked;
        const char* reported;
    } cases[] = {{"button", "Button"},   {"STATIC", "Static"},     {"Edit", "Edit"},
                 {"listbox", "ListBox"}, {"ComboBox", "ComboBox"}, {"scrollbar", "ScrollBar"}};
    for (const auto& c : cases) {
        const HWND h = Control(top, c.asked, 0, 1, 0, 0, 50, 20);
        ASSERT_NE(h, nullptr) << c.asked;
        char name[32];
        GetClassName(h, name, sizeof name);
        EXPECT_STREQ(name, c.reported);
    }
}

// The sequence of an owner-drawn button's messages, in the order they happen: the
// button's own (through a subclass) and its parent's.
std::vector<std::string>* gSequence = nullptr;
// The button's own procedure, as returned by SetWindowLong. LoggingButton passes each message on
// through it, so it has to be set before the next message reaches the button.
WNDPROC gButtonProc = nullptr;

// Logs before passing a message on, so whatever the button sends while it handles the release
// lands between "up" and "up done". A null gSequence turns the logging off and leaves the button
// working.
LRESULT CALLBACK LoggingButton(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (gSequence && msg == BM_SETSTATE)
        gSequence->push_back(wParam ? "BM_SETSTATE 1" : "BM_SETSTATE 0");
    if (gSequence && msg == WM_LBUTTONUP)
        gSequence->push_back("up");
    const LRESULT r = CallWindowProc(gButtonProc, h, msg, wParam, lParam);
    if (gSequence && msg == WM_LBUTTONUP)
        gSequence->push_back("up done");
    return r;
}

TEST_F(ControlsTest, OwnerDrawnButtonPressProtocol) {
    const HWND top = Top(100, 100, 200, 100);
    std::vector<std::string> sequence;
    std::vector<UINT> drawStates;
    // Returning true means the message is dealt with and result is its answer; false leaves it to
    // the normal handling. WM_COMMAND is only noted here and passes on, and the recorder still
    // lists it for Commands.
    recorder.handlers[top] = [&](UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
        if (msg == WM_DRAWITEM) {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(dis->CtlType, ODT_BUTTON);
            EXPECT_EQ(dis->CtlID, 7u);
            // Only redraws for a change of the pressed state count. The mask drops other bits,
            // such as the focus that comes with the press, so each entry is 0 or ODS_SELECTED.
            if (dis->itemAction == ODA_SELECT)
                drawStates.push_back(dis->itemState & ODS_SELECTED);
            result = TRUE;
            return true;
        }
        if (msg == WM_COMMAND)
            sequence.push_back("BN_CLICKED");
        return false;
    };
    const HWND b = Control(top, "button", BS_OWNERDRAW, 7, 10, 10, 80, 30);
    // The subclass goes on after creation, so the messages of creation are not seen by
    // LoggingButton.
    gButtonProc = reinterpret_cast<WNDPROC>(SetWindowLong(b, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&LoggingButton)));
    gSequence = &sequence;
    Drain();
    // Drops whatever the first painting recorded, so the list holds the press alone.
    drawStates.clear();

    // Press inside, wander out and back in, release inside.
    platform::ScriptMouseButton(0, true, 130, 125);
    // The button covers 110 to 190 across and 110 to 140 down on the screen, so this point is
    // outside and the next one inside again.
    platform::ScriptMouseMove(300, 300, 10);
    platform::ScriptMouseMove(140, 125, 10);
    platform::ScriptMouseButton(0, false, 140, 125, 10);
    Drain();
    // The sequence is a local of this test and the button outlives it, so the pointer is cleared
    // before the vector goes.
    gSequence = nullptr;
    // The press took the capture, which is how the button followed the pointer outside; the
    // release must give it up.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), b);
    // The click is sent while the release is handled, after the state goes back.
    const std::vector<std::string> expected = {"BM_SETSTATE 1", "BM_SETSTATE 0", "BM_SETSTATE 1", "up",
                                               "BM_SETSTATE 0", "BN_CLICKED",    "up done"};
    EXPECT_EQ(sequence, expected);
    // Each state change redraws at once: selected, not, selected, not.
    EXPECT_EQ(drawStates, (std::vector<UINT>{ODS_SELECTED, 0, ODS_SELECTED, 0}));
    // One press gives one command, although the state went in and out twice: wandering off and
    // back does not click.
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(7, BN_CLICKED));
    EXPECT_EQ(reinterpret_cast<HWND>(commands[0].lParam), b);
}

TEST_F(ControlsTest, ReleaseOutsideTheButtonIsNoClick) {
    const HWND top = Top(100, 100, 200, 100);
    Control(top, "button", BS_PUSHBUTTON, 7, 10, 10, 80, 30, "Go");
    platform::ScriptMouseButton(0, true, 130, 125);
    // Far outside the button. The list must be wholly empty, since a plain push button without
    // BS_NOTIFY sends no focus notifications either.
    platform::ScriptMouseButton(0, false, 300, 300, 10);
    Drain();
    EXPECT_TRUE(Commands().empty());
}

// A group box drawn round radio buttons (made before them, so above them) lets clicks
// through to the buttons it frames, on the circle and on the label alike; a click on
// the box's own frame reaches the parent.
TEST_F(ControlsTest, ClicksPassThroughAGroupBoxToTheButtonsItFrames) {
    const HWND top = Top(0, 0, 300, 200);
    Control(top, "button", BS_GROUPBOX, 20, 5, 5, 150, 80, "Units");
    const HWND metric = Control(top, "button", BS_AUTORADIOBUTTON | WS_GROUP, 21, 15, 25, 100, 16, "Metric");
    const HWND imperial = Control(top, "button", BS_AUTORADIOBUTTON, 22, 15, 50, 100, 16, "Imperial");
    // Gives the first click a choice to clear, so both halves of the switch can be checked.
    SendMessage(metric, BM_SETCHECK, BST_CHECKED, 0);
    // Six pixels in from the left edge of "Imperial" and at half its height of 16.
    platform::ScriptClick(15 + 6, 50 + 8);  // the circle
    Drain();
    EXPECT_EQ(SendMessage(imperial, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(metric, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    platform::ScriptClick(15 + 50, 25 + 8, 10);  // the label
    Drain();
    EXPECT_EQ(SendMessage(metric, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(imperial, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Forgets the presses so far, so the next list holds only the click on the empty part.
    recorder.Clear();
    // The box covers 5 to 155 across and 5 to 85 down, while the buttons end at 115 and 66, so
    // this point lies in the box and clear of both.
    platform::ScriptClick(140, 70, 10);  // inside the box, over no button
    Drain();
    const auto downs = recorder.Only(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, top);
}

TEST_F(ControlsTest, CheckBoxesAndRadioGroups) {
    const HWND top = Top(0, 0, 300, 200);
    // WS_GROUP starts a new group: "One" and "Two" belong together, and "Other", with its own
    // WS_GROUP, must not be touched by a click on them.
    const HWND one = Control(top, "button", BS_AUTORADIOBUTTON | WS_GROUP, 11, 10, 10, 80, 16, "One");
    const HWND two = Control(top, "button", BS_AUTORADIOBUTTON, 12, 10, 30, 80, 16, "Two");
    const HWND other = Control(top, "button", BS_AUTORADIOBUTTON | WS_GROUP, 13, 10, 50, 80, 16, "Other");
    const HWND box = Control(top, "button", BS_AUTOCHECKBOX, 14, 10, 70, 80, 16, "Box");
    const HWND three = Control(top, "button", BS_AUTO3STATE, 15, 10, 90, 80, 16, "Three");
    // Set by message, not clicked, so it adds nothing to the count of notifications at the end.
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(one, BM_CLICK, 0, 0);
    SendMessage(two, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(one, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(two, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group keeps its choice";
    SendMessage(box, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(top, 14), BST_CHECKED);
    SendMessage(box, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(top, 14), BST_UNCHECKED);
    // Three clicks take the box once round: checked, indeterminate, unchecked.
    for (UINT expected : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
        SendMessage(three, BM_CLICK, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(top, 15), expected);
    }
    // The ids 11 to 12 are the range to clear and the last argument is the one to check, so this
    // undoes the click on "Two".
    EXPECT_TRUE(CheckRadioButton(top, 11, 12, 11));
    EXPECT_EQ(IsDlgButtonChecked(top, 11), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(top, 12), BST_UNCHECKED);
    EXPECT_TRUE(CheckDlgButton(top, 14, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(top, 14), BST_CHECKED);
    // One each for "One" and "Two", two for the check box and three for the three-state box.
    // Setting a state by message or by function adds none.
    EXPECT_EQ(Commands().size(), 7u) << "each click notifies";
}

// Sends text as the lParam. A number can travel the same way as a cast pointer, as the item data
// 42 in the table does.
LRESULT Lb(HWND lb, UINT msg, WPARAM w = 0, const char* text = nullptr) {
    return SendMessage(lb, msg, w, reinterpret_cast<LPARAM>(text));
}

TEST_F(ControlsTest, ListBoxMessages) {
    const HWND top = Top(0, 0, 300, 300);
    const HWND lb = Control(top, "listbox", LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL, 5, 10, 10, 120, 100);
    // The rows run in order on one list and each builds on the last. After the four additions it
    // holds Argentina, Brazil, chile, Peru. Deleting the first moves the selected Brazil from 1 to
    // 0. The refused LB_SETCURSEL 7 also clears the selection, so the next row expects LB_ERR.
    // Zaire goes in at 1 and Aruba at the end, at 4, regardless of the sorting. A new row in the
    // middle can therefore shift the results of those after it.
    const struct {
        UINT msg;
        WPARAM w;
        const char* text;
        LRESULT expected;
    } steps[] = {
        {LB_ADDSTRING, 0, "Peru", 0},
        {LB_ADDSTRING, 0, "chile", 0}, // sorted without regard to case
        {LB_ADDSTRING, 0, "Brazil", 0},
        {LB_ADDSTRING, 0, "Argentina", 0},
        {LB_GETCOUNT, 0, nullptr, 4},
        {LB_GETCURSEL, 0, nullptr, LB_ERR},
        {LB_FINDSTRING, static_cast<WPARAM>(-1), "CH", 2},
        {LB_FINDSTRING, 2, "ch", 2}, // the search starts after the index and wraps
        {LB_FINDSTRING, 0, "x", LB_ERR},
        {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "PERU", 3},
        {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "Per", LB_ERR},
        {LB_SELECTSTRING, static_cast<WPARAM>(-1), "b", 1},
        {LB_GETCURSEL, 0, nullptr, 1},
        {LB_GETTEXTLEN, 2, nullptr, 5},
        {LB_GETTEXTLEN, 9, nullptr, LB_ERR},
        {LB_DELETESTRING, 0, nullptr, 3}, // the count left
        {LB_GETCURSEL, 0, nullptr, 0},    // the selection moved up with its item
        {LB_DELETESTRING, 9, nullptr, LB_ERR},
        {LB_SETCURSEL, 7, nullptr, LB_ERR},
        {LB_GETCURSEL, 0, nullptr, LB_ERR},
        {LB_INSERTSTRING, 1, "Zaire", 1}, // inserting does not sort
        {LB_INSERTSTRING, static_cast<WPARAM>(-1), "Aruba", 4},
        {LB_INSERTSTRING, 9, "Nowhere", LB_ERR},
        {LB_SETITEMDATA, 1, reinterpret_cast<const char*>(42), LB_OKAY},
        {LB_GETITEMDATA, 1, nullptr, 42},
        {LB_GETITEMDATA, 8, nullptr, LB_ERR},
        {LB_SETCURSEL, 4, nullptr, 4},
        {LB_GETSEL, 4, nullptr, 1},
        {LB_GETSEL, 3, nullptr, 0},
        {LB_GETSELCOUNT, 0, nullptr, LB_ERR}, // single selection
        {LB_RESETCONTENT, 0, nullptr, 0},
        {LB_GETCOUNT, 0, nullptr, 0},
        {LB_GETCURSEL, 0, nullptr, LB_ERR},
    };
    // Counts from zero, so that a failure names its row in the table.
    int i = 0;
    for (const auto& step : steps) {
        EXPECT_EQ(Lb(lb, step.msg, step.w, step.text), step.expected) << "step " << i;
        ++i;
    }
    Lb(lb, LB_ADDSTRING, 0, "Mali");
    // Filled with letters so that a missing terminator would show: the text would then read
    // "Malixxxx". The length returned, 4, leaves the terminator out.
    char text[32] = "xxxxxxxx";
    EXPECT_EQ(SendMessage(lb, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text)), 4);
    EXPECT_STREQ(text, "Mali");
    // The list has LBS_NOTIFY, so the silence is not due to a missing style.
    EXPECT_TRUE(Commands().empty()) << "the program's own changes are not notified";
}

TEST_F(ControlsTest, ListBoxNotifiesOnlyTheUsersSelection) {
    const HWND top = Top(0, 0, 300, 300);
    const HWND lb = Control(top, "listbox", LBS_HASSTRINGS | LBS_NOTIFY, 5, 10, 10, 120, 100);
    for (const char* s : {"a", "b", "c"})
        Lb(lb, LB_ADDSTRING, 0, s);
    // The row height is asked for, not assumed, so the clicks below hit the right row whatever the
    // font.
    const int h = static_cast<int>(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    Lb(lb, LB_SETCURSEL, 0);
    // A selection made by message stays silent even with LBS_NOTIFY.
    EXPECT_TRUE(Commands().empty());
    SetFocus(lb);
    // Down moves the selection from item 0 to item 1, the first of the two changes.
    platform::ScriptKeyPress(VK_DOWN);
    // The list starts at y 10, so this is the middle of the third row: the second change, to item
    // 2.
    platform::ScriptClick(20, 10 + 2 * h + h / 2, 10);
    platform::ScriptClick(20, 10 + 2 * h + h / 2, 600); // the same item again: no change
    Drain();
    EXPECT_EQ(Lb(lb, LB_GETCURSEL), 2);
    // LBN_SETFOCUS came first; the selections are what count here.
    auto selections = [&] {
        // Keeps only selection changes and double clicks, in the order they came.
        std::vector<WORD> out;
        for (const Logged& l : Commands())
            if (HIWORD(l.wParam) == LBN_SELCHANGE || HIWORD(l.wParam) == LBN_DBLCLK)
                out.push_back(HIWORD(l.wParam));
        return out;
    };
    std::vector<WORD> codes = selections();
    EXPECT_EQ(codes, (std::vector<WORD>{LBN_SELCHANGE, LBN_SELCHANGE}));
    // Start afresh, so the next list holds the double click alone.
    recorder.Clear();
    // A double click.
    platform::ScriptClick(20, 10 + h / 2, 600);
    // So soon after the click before it, this counts as a double click. The first click moves the
    // selection from 2 to 0 and the second adds only LBN_DBLCLK, with no second change.
    platform::ScriptClick(20, 10 + h / 2, 50);
    Drain();
    EXPECT_EQ(selections(), (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
}

TEST_F(ControlsTest, OwnerDrawnListBoxMeasuresOnceAndDrawsEachItem) {
    const HWND top = Top(0, 0, 300, 300);
    int measured = 0;
    std::vector<UINT> drawn;
    std::vector<ULONG_PTR> data;
    // Has to be in place before the list box is made, because the list asks for the row height
    // while it is being created.
    recorder.handlers[top] = [&](UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
        if (msg == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(mis->CtlType, ODT_LISTBOX);
            EXPECT_EQ(mis->CtlID, 9u);
            // The answer goes back through the structure; the list then uses 20 for all its rows.
            mis->itemHeight = 20;
            ++measured;
            result = TRUE;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            drawn.push_back(dis->itemID);
            data.push_back(dis->itemData);
            result = TRUE;
            return true;
        }
        return false;
    };
    const HWND lb = Control(top, "listbox", LBS_OWNERDRAWFIXED | LBS_NOTIFY, 9, 10, 10, 100, 50);
    EXPECT_EQ(measured, 1) << "measured during creation";
    EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 20);
    // An empty list still has to show its focus, and it asks its parent to draw that with item
    // number -1.
    SetFocus(lb);
    Drain();
    EXPECT_EQ(drawn, (std::vector<UINT>{static_cast<UINT>(-1)})) << "the focus of an empty list";
    // Without LBS_HASSTRINGS an item is its data.
    SendMessage(lb, WM_SETREDRAW, FALSE, 0);
    // The lParam is kept as the item's data here and not read as a string, so plain numbers can be
    // added.
    for (LPARAM d : {1001, 1002, 1003, 1004})
        SendMessage(lb, LB_ADDSTRING, 0, d);
    // Forget the focus drawing, so that anything drawn while redraw is off would show.
    drawn.clear();
    data.clear();
    Drain();
    EXPECT_TRUE(drawn.empty()) << "no drawing while redraw is off";
    SendMessage(lb, WM_SETREDRAW, TRUE, 0);
    Drain();
    // 50 pixels show items 0, 1 and part of 2.
    EXPECT_EQ(drawn, (std::vector<UINT>{0, 1, 2}));
    // The data comes with each draw request, so the parent can draw a row without asking the list
    // for it.
    EXPECT_EQ(data, (std::vector<ULONG_PTR>{1001, 1002, 1003}));
    // With no strings to compare, the search matches the item data itself.
    EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), 1003), 2);
    // The fourth row was out of view and never drawn, but it holds its data all the same.
    EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 3, 0), 1004);
    // Rows of fixed height are measured once, not once for each item added.
    EXPECT_EQ(measured, 1);
}

TEST_F(ControlsTest, ScrollBarControlAndWindowBars) {
    const HWND top = Top(0, 0, 300, 300);
    const HWND sb = Control(top, "scrollbar", SBS_VERT, 3, 10, 10, 16, 100);
    SetScrollRange(sb, SB_CTL, 0, 10, FALSE);
    // A position outside the range of 0 to 10 is brought to the nearer end: -3 gives 0 and 99
    // gives 10.
    const struct {
        int set;
        int expectedPos;
    } positions[] = {{5, 5}, {-3, 0}, {99, 10}};
    for (const auto& p : positions) {
        SetScrollPos(sb, SB_CTL, p.set, TRUE);
        EXPECT_EQ(GetScrollPos(sb, SB_CTL), p.expectedPos);
    }
    // Both start at a value outside the range, so the checks fail if nothing is written.
    int lo = -1, hi = -1;
    GetScrollRange(sb, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10);
    // A click on the lower arrow: a line down, then the end of the scroll.
    platform::ScriptClick(18, 10 + 100 - 4);
    // The bar ends at y 110, so the click four pixels above that lands on the lower arrow.
    Drain();
    const auto scrolls = recorder.Only(WM_VSCROLL);
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_LINEDOWN);
    EXPECT_EQ(LOWORD(scrolls[1].wParam), SB_ENDSCROLL);
    // A scroll bar control names itself in lParam, so a parent with more than one can tell them
    // apart.
    EXPECT_EQ(reinterpret_cast<HWND>(scrolls[0].lParam), sb);

    // Here the bar is part of the window and takes its width out of the client area.
    const HWND framed = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
    SetScrollRange(framed, SB_VERT, 0, 4, TRUE);
    SetScrollPos(framed, SB_VERT, 3, TRUE);
    EXPECT_EQ(GetScrollPos(framed, SB_VERT), 3);
    RECT client;
    GetClientRect(framed, &client);
    EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
    // Hiding the bar must change the client area at once, without any resizing by the program.
    ShowScrollBar(framed, SB_VERT, FALSE);
    GetClientRect(framed, &client);
    EXPECT_EQ(client.right, 100) << "the bar's room goes back to the client";
}

// Holding the button on a bar 200 pixels long (range 0..100) that is either a
// "ScrollBar" control or a window's own bar. Whoever hears the codes moves the position
// as a program does: a line is 1, a page 10.
TEST_F(ControlsTest, HeldScrollBarRepeatsItsCode) {
    enum Where { DownArrow, PageArea, OffTheBar };
    // The times count from the press and not from the move before.
    struct Move {
        DWORD at; // ms after the press
        Where to;
    };
    // The counts fit a first repeat about 400 ms after the press and then one every 50 ms.
    // Released at 625, that is the press and the repeats at 400, 450, 500, 550 and 600: six. In
    // the pausing cases the press and one repeat come before the pointer leaves at 425, and two
    // more fit between its return at 710 and the release at 825: four.
    const struct {
        const char* name;
        Where pressed;
        std::vector<Move> moves;
        DWORD release; // ms after the press
        WORD code;
        std::size_t count;
    } cases[] = {
        {"a short press steps once", DownArrow, {}, 300, SB_LINEDOWN, 1},
        {"the first repeat comes after the delay", DownArrow, {}, 425, SB_LINEDOWN, 2},
        {"then at the repeat rate", DownArrow, {}, 625, SB_LINEDOWN, 6},
        // The thumb (16 pixels on a 168-pixel track) reaches the pointer 100 pixels down
        // the track at position 60: six pages, however long the button stays down.
        {"paging stops at the thumb", PageArea, {}, 2000, SB_PAGEDOWN, 6},
        {"off the arrow pauses until the pointer comes back",
         DownArrow,
         {{425, OffTheBar}, {710, DownArrow}},
         825,
         SB_LINEDOWN,
         4},
        {"a page press pauses off the track too", PageArea, {{425, OffTheBar}, {710, PageArea}}, 825, SB_PAGEDOWN, 4},
    };
    // Both kinds of bar go through the same cases, as holding the button must work alike for them.
    for (const bool control : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(control ? "control: " : "window bar: ") + c.name);
            const HWND top = Top(0, 0, 300, 300);
            HWND owner = nullptr;
            RECT bar{};
            if (control) {
                owner = Control(top, "scrollbar", SBS_VERT, 3, 10, 10, 16, 200);
                SetScrollRange(owner, SB_CTL, 0, 100, FALSE);
                // The control's place in a window at 0, 0, so these are screen coordinates too.
                bar = RECT{10, 10, 26, 210};
            } else {
                owner = Top(320, 0, 120, 200, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
                SetScrollRange(owner, SB_VERT, 0, 100, FALSE);
                // The window's right edge is at 320 + 120 = 440, and its bar takes the last 16
                // pixels before that.
                bar = RECT{424, 0, 440, 200};
            }
            const int whichBar = control ? SB_CTL : SB_VERT;
            // The down arrow's outer corner: the shadow line when pushed in, light when raised.
            auto arrowCorner = [&] { return platform::ScreenPixel(bar.left, bar.bottom - 16); };
            std::vector<WORD> codes;
            COLORREF cornerWhileHeld = 0;
            // Listens on all windows because the receiver differs: a control's codes go to its
            // parent, a window bar's codes to the window itself.
            recorder.anyHandler = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
                if (msg != WM_VSCROLL)
                    return false;
                // The first code arrives while the button is still down, which is the moment to
                // see whether the arrow is drawn pushed in.
                if (codes.empty())
                    cornerWhileHeld = arrowCorner();
                codes.push_back(LOWORD(wParam));
                // SB_ENDSCROLL gives a step of 0 and so leaves the position alone.
                const int step = LOWORD(wParam) == SB_LINEDOWN ? 1 : LOWORD(wParam) == SB_PAGEDOWN ? 10 : 0;
                // The bar does not move its own position. Without this the thumb would never reach
                // the pointer, and paging would go on until the release.
                SetScrollPos(owner, whichBar, GetScrollPos(owner, whichBar) + step, TRUE);
                result = 0;
                return true;
            };
            // The arrows are 16 pixels high, so 8 up from the bottom is the middle of the lower
            // one, and the track starts 16 below the top. The thumb travels 168 - 16 = 152 pixels
            // over the range: at position 50 it covers about 76 to 92 of the track, short of the
            // pointer at 100, and at 60 about 91 to 107, so the sixth page is the last.
            auto point = [&](Where where) {
                const int x = (bar.left + bar.right) / 2;
                if (where == DownArrow)
                    return POINT{x, bar.bottom - 8};
                if (where == PageArea)
                    return POINT{x, bar.top + 16 + 100};
                return POINT{bar.left - 40, bar.top + 16 + 100};
            };
            const POINT start = point(c.pressed);
            platform::ScriptMouseButton(0, true, start.x, start.y);
            DWORD last = 0;
            POINT now = start;
            // The script takes the wait since the event before, so each time has the last one
            // taken off: 425 and 710 become waits of 425 and 285, and a release at 825 waits 115.
            for (const Move& m : c.moves) {
                now = point(m.to);
                platform::ScriptMouseMove(now.x, now.y, m.at - last);
                last = m.at;
            }
            platform::ScriptMouseButton(0, false, now.x, now.y, c.release - last);
            Drain();
            // Stops here if nothing came, since back() and pop_back() need an entry.
            ASSERT_FALSE(codes.empty());
            EXPECT_EQ(codes.back(), SB_ENDSCROLL) << "the release ends the scroll";
            // With the closing code off, what is left has to be the same code repeated the
            // expected number of times.
            codes.pop_back();
            EXPECT_EQ(codes, std::vector<WORD>(c.count, c.code));
            const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
            // Works both ways: a held arrow must look pushed in, and a press on the track must
            // leave the arrow raised.
            EXPECT_EQ(cornerWhileHeld == shadow, c.pressed == DownArrow) << "a held arrow is pushed in";
            EXPECT_NE(arrowCorner(), shadow) << "and out again after";
            // The handler refers to variables of this round of the loop, so it is removed before
            // they go and before the windows are destroyed.
            recorder.anyHandler = nullptr;
            DestroyWindow(top);
            // A control goes with its parent, but the window with its own bar is a separate top
            // window and must be destroyed by itself, or it would still be there for the next
            // case.
            if (!control)
                DestroyWindow(owner);
        }
    }
}

TEST_F(ControlsTest, ListBoxScrollBarShowsWhenTheItemsDoNotFit) {
    const HWND top = Top(0, 0, 300, 300);
    const HWND plain = Control(top, "listbox", LBS_HASSTRINGS | WS_VSCROLL, 5, 10, 10, 120, 60);
    const HWND fixed = Control(top, "listbox", LBS_HASSTRINGS | WS_VSCROLL | LBS_DISABLENOSCROLL, 6, 150, 10, 120, 60);
    // The style bit follows the bar as it is shown now, not as it was asked for: both lists were
    // created with WS_VSCROLL, yet the plain one has lost it while empty.
    auto barShown = [](HWND lb) { return (GetWindowLong(lb, GWL_STYLE) & WS_VSCROLL) != 0; };
    EXPECT_FALSE(barShown(plain));
    EXPECT_TRUE(barShown(fixed));
    for (int i = 0; i < 12; ++i) {
        Lb(plain, LB_ADDSTRING, 0, "item");
        Lb(fixed, LB_ADDSTRING, 0, "item");
    }
    EXPECT_TRUE(barShown(plain));
    int lo = 0, hi = 0;
    GetScrollRange(plain, SB_VERT, &lo, &hi);
    // Whole rows in view. The range ends at the top item that puts the last row at the bottom, so
    // 12 items with, say, 4 rows would end at 8.
    const int rows = 60 / static_cast<int>(SendMessage(plain, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(hi, 12 - rows);
    // Scrolling by the bar moves the top item.
    SendMessage(plain, WM_VSCROLL, SB_LINEDOWN, 0);
    // The message goes straight to the list, as its own bar would send it, and one line is one
    // item.
    EXPECT_EQ(SendMessage(plain, LB_GETTOPINDEX, 0, 0), 1);
    SendMessage(plain, WM_VSCROLL, SB_BOTTOM, 0);
    // The bottom is the end of the range, not the last item, so the view stays full.
    EXPECT_EQ(SendMessage(plain, LB_GETTOPINDEX, 0, 0), 12 - rows);
    EXPECT_EQ(GetScrollPos(plain, SB_VERT), 12 - rows);
    Lb(plain, LB_RESETCONTENT);
    Lb(fixed, LB_RESETCONTENT);
    // Emptying the list takes the bar away again, except where LBS_DISABLENOSCROLL keeps it.
    EXPECT_FALSE(barShown(plain));
    EXPECT_TRUE(barShown(fixed));
}

TEST_F(ControlsTest, DropDownListSelectsWithTheMouse) {
    const HWND top = Top(0, 0, 300, 300);
    const HWND cb = Control(top, "combobox", CBS_DROPDOWNLIST | CBS_HASSTRINGS, 4, 10, 10, 120, 20);
    for (const char* s : {"Red", "Green", "Blue"})
        SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(cb, CB_SETCURSEL, 1, 0), 1);
    char text[16] = {};
    SendMessage(cb, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Green");
    // A drop-down list has no edit field, so its window text is that of the selected item.
    GetWindowText(cb, text, sizeof text);
    EXPECT_STREQ(text, "Green");
    // Adding and selecting by message notifies nobody, so the codes collected below come from the
    // mouse alone.
    EXPECT_TRUE(Commands().empty());

    const int h = static_cast<int>(SendMessage(cb, CB_GETITEMHEIGHT, 0, 0));
    platform::ScriptClick(50, 20);                     // drops the list below the field
    // The field covers y 10 to 30 and the list opens right under it, so its third row is centred
    // at 30 plus two and a half rows.
    platform::ScriptClick(50, 30 + 2 * h + h / 2, 50); // the third item
    Drain();
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 2);
    EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
    // Only the gain of focus is left out. A CBN_KILLFOCUS would stay in the list and fail the
    // comparison, which is how the test sees that the open list does not take the focus.
    std::vector<WORD> codes;
    for (const Logged& l : Commands())
        if (HIWORD(l.wParam) != CBN_SETFOCUS)
            codes.push_back(HIWORD(l.wParam));
    EXPECT_EQ(codes, (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}))
        << "the list leaves the focus with the combo box";
}

TEST_F(ControlsTest, StaticTakesItsColoursFromTheParent) {
    const HWND top = Top(0, 0, 200, 100);
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    int asked = 0;
    // The brush returned as the result is what the control fills its background with; other
    // messages are left to the normal handling.
    recorder.handlers[top] = [&](UINT msg, WPARAM, LPARAM, LRESULT& result) {
        if (msg != WM_CTLCOLORSTATIC)
            return false;
        ++asked;
        result = reinterpret_cast<LRESULT>(green);
        return true;
    };
    Control(top, "static", SS_LEFT, 1, 10, 10, 100, 20, "");
    // This kind of static paints its rectangle in the window colour and must not come out in the
    // parent's green.
    Control(top, "static", SS_WHITERECT, 2, 10, 40, 100, 20);
    Drain();
    // At least one, since how often a control asks depends on how often it is painted.
    EXPECT_GE(asked, 1);
    // The first static has no text, so a point inside it shows the bare background.
    EXPECT_EQ(platform::ScreenPixel(50, 20), RGB(0, 200, 0));
    EXPECT_EQ(platform::ScreenPixel(50, 50), GetSysColor(COLOR_WINDOW));
    // The brush still belongs to the test, since the control only borrows it for painting.
    DeleteObject(green);
}

} // namespace
