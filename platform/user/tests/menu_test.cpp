// Menus: building and querying them, states, the bar and the client area, owner-drawn
// items, TrackPopupMenu, the keyboard on the bar, and accelerators.
#include "controls_ids.h"
#include "recorder.h"

#include <string>

namespace {

using usertest::DesktopTest;
using usertest::Logged;

// Checks the menu calls in two ways: some tests build or load a menu and read it back through the
// query functions, others play input to a window and then look at the messages the recorder
// logged. In the second kind the scripted keys and clicks are queued first, because TrackPopupMenu
// and the menu loops hold control until the menu closes. Drain then lets posted commands arrive,
// and only after that are the logged ids compared. The log is shared state within a test, so a
// test with several rounds clears it between them. A destroyed menu is recognised by
// GetMenuItemCount giving -1, which is how the ownership rules are tested.
class MenuTest : public DesktopTest {
protected:
    // Keeps the order in which the commands were logged and drops the high word, so a menu choice
    // and an accelerator with the same id look alike here. Tests that care about the source read
    // wParam themselves.
    std::vector<WORD> CommandIds() const {
        std::vector<WORD> ids;
        for (const Logged& l : recorder.Only(WM_COMMAND))
            ids.push_back(LOWORD(l.wParam));
        return ids;
    }
    // The buffer starts zeroed, so an item that is not found gives an empty string. Text longer
    // than 79 characters would be cut to leave room for the terminator.
    static std::string String(HMENU m, UINT id, UINT flags) {
        char text[80] = {};
        GetMenuString(m, id, text, sizeof text, flags);
        return text;
    }
};

TEST_F(MenuTest, ResourceMenuIsReadBack) {
    const HMENU bar = LoadMenu(nullptr, "MENU_MAIN");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    const HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(String(bar, 0, MF_BYPOSITION), "&File");
    // A search by command goes down into the sub-menus, so the bar's handle is enough to find an
    // item of File. A search by position looks only at the menu it is given.
    EXPECT_EQ(String(bar, IDM_OPEN, MF_BYCOMMAND), "&Open...\tCtrl+O");
    EXPECT_EQ(GetMenuItemID(file, 1), static_cast<UINT>(IDM_SAVE));
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu) << "a pop-up entry has no id";
    EXPECT_EQ(GetMenuItemID(file, 2), 0u) << "a separator";
    EXPECT_EQ(GetMenuItemID(bar, 2), static_cast<UINT>(IDM_HELP));
    EXPECT_EQ(GetSubMenu(bar, 2), nullptr);
    EXPECT_TRUE(GetMenuState(bar, IDM_EXIT, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(bar, IDM_SAVE, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR);
    // For a pop-up entry the low byte holds the flags and the next byte the number of items: File
    // has 4, so the value is 0x0400 | 0x10 = 0x0410.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), (4u << 8) | MF_POPUP) << "pop-ups give their item count";
    // A pop-up's handle travels in the same parameter as a command id, so it must not fit in 16
    // bits or the two could be mistaken for each other.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(file), 0xFFFFu) << "above every command id";
    EXPECT_TRUE(DestroyMenu(bar));
    // The handle was fetched before its parent was destroyed. It is used here just to show that it
    // no longer names a menu.
    EXPECT_EQ(GetMenuItemCount(file), -1) << "sub-menus go with their menu";
    EXPECT_EQ(LoadMenu(nullptr, "NO_SUCH_MENU"), nullptr);
}

TEST_F(MenuTest, GrayedAndDisabledAreDifferentStates) {
    const HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 10, "Ten");
    AppendMenu(m, MF_STRING, 11, "Eleven");
    // The rows are one running sequence, not separate cases: each previous value is the state an
    // earlier row left. Position 1 and id 11 are the same item, so the last row finds the
    // MF_GRAYED that the fourth one set. Reordering the rows breaks the expectations.
    const struct {
        UINT id;
        UINT flags;
        UINT previous;
        UINT state;
    } steps[] = {
        {10, MF_GRAYED, MF_ENABLED, MF_GRAYED},
        {10, MF_DISABLED, MF_GRAYED, MF_DISABLED},
        {10, MF_ENABLED, MF_DISABLED, MF_ENABLED},
        {1, MF_GRAYED | MF_BYPOSITION, MF_ENABLED, MF_GRAYED},
        {11, MF_GRAYED | MF_DISABLED, MF_GRAYED, MF_GRAYED | MF_DISABLED},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(static_cast<UINT>(EnableMenuItem(m, s.id, s.flags)), s.previous) << s.id;
        // Only the addressing bit of the row is passed on. MF_BYCOMMAND is 0, so rows without
        // MF_BYPOSITION look the item up by its id.
        EXPECT_EQ(GetMenuState(m, s.id, s.flags & MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), s.state) << s.id;
    }
    EXPECT_EQ(EnableMenuItem(m, 99, MF_GRAYED), -1);
    EXPECT_EQ(CheckMenuItem(m, 10, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(m, 10, MF_UNCHECKED), MF_CHECKED);
    // CheckMenuItem returns an unsigned value, so its -1 for a missing item has to be compared as
    // 0xFFFFFFFF, unlike EnableMenuItem's signed result above.
    EXPECT_EQ(CheckMenuItem(m, 99, MF_CHECKED), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuState(m, 99, MF_BYCOMMAND), 0xFFFFFFFFu);
    DestroyMenu(m);
}

TEST_F(MenuTest, InsertModifyDeleteAndRemove) {
    const HMENU bar = LoadMenu(nullptr, "MENU_MAIN");
    const HMENU extra = CreatePopupMenu();
    AppendMenu(extra, MF_STRING, 300, "Three hundred");
    // Position 2 was Help, which moves to 3. From here on the bar owns the new pop-up and would
    // destroy it along with itself.
    ASSERT_TRUE(InsertMenu(bar, 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(extra), "&Extra"));
    EXPECT_EQ(GetSubMenu(bar, 2), extra);
    EXPECT_EQ(GetMenuItemID(bar, 3), static_cast<UINT>(IDM_HELP));
    // By command, an insert goes before the item, in its own pop-up.
    ASSERT_TRUE(InsertMenu(bar, IDM_ZOOM, MF_BYCOMMAND | MF_STRING, 206, "Before zoom"));
    EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 1), 0), 206u);
    // The modification replaces the id as well as the text, so the item can be found only as 207
    // afterwards.
    ASSERT_TRUE(ModifyMenu(bar, 206, MF_BYCOMMAND | MF_STRING, 207, "Renamed"));
    EXPECT_EQ(String(bar, 207, MF_BYCOMMAND), "Renamed");
    // Removing detaches the pop-up without destroying it, so the test owns it again until the next
    // insert hands it back to the bar.
    EXPECT_TRUE(RemoveMenu(bar, 2, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(extra), 1) << "a removed pop-up lives on";
    ASSERT_TRUE(InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(extra), "&Extra"));
    // The pop-up now sits at position 0. Deleting the entry destroys the menu behind it, which is
    // the difference from RemoveMenu that the two item counts show.
    EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(extra), -1) << "a deleted pop-up is destroyed";
    // The bar has only a few entries, so position 55 is past the end and the call must fail
    // without changing anything.
    EXPECT_FALSE(DeleteMenu(bar, 55, MF_BYPOSITION));
    EXPECT_TRUE(AppendMenu(bar, MF_SEPARATOR, 0, nullptr));
    EXPECT_TRUE(GetMenuState(bar, static_cast<UINT>(GetMenuItemCount(bar) - 1), MF_BYPOSITION) & MF_SEPARATOR);
    DestroyMenu(bar);
}

TEST_F(MenuTest, TheMenuBarTakesItsHeightFromTheClientArea) {
    const HWND w = Top(10, 10, 400, 300, WS_OVERLAPPED | WS_VISIBLE);
    RECT before;
    GetClientRect(w, &before);
    const HMENU bar = LoadMenu(nullptr, "MENU_MAIN");
    ASSERT_TRUE(SetMenu(w, bar));
    EXPECT_EQ(GetMenu(w), bar);
    RECT after;
    GetClientRect(w, &after);
    // A client rectangle starts at 0, so its bottom is its height, and the loss must be exactly
    // one menu row.
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
    EXPECT_TRUE(DrawMenuBar(w));
    // Detaching gives the height back but does not destroy the menu. The window no longer owns it,
    // so the test has to destroy it itself at the end.
    SetMenu(w, nullptr);
    GetClientRect(w, &after);
    EXPECT_EQ(after.bottom, before.bottom);
    DestroyMenu(bar);
}

TEST_F(MenuTest, AWindowTakesItsMenusWithIt) {
    const HWND w = Top(10, 10, 400, 300, WS_OVERLAPPED | WS_VISIBLE | WS_SYSMENU);
    const HMENU bar = LoadMenu(nullptr, "MENU_MAIN");
    SetMenu(w, bar);
    // With FALSE the call gives the window's own copy of the system menu, which is kept: asking
    // again must return the same handle, or changes made through it would be lost.
    const HMENU system = GetSystemMenu(w, FALSE);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(GetSystemMenu(w, FALSE), system);
    EXPECT_EQ(GetMenuItemID(system, GetMenuItemCount(system) - 1), static_cast<UINT>(SC_CLOSE));
    // The width is packed in the low word and the height in the high word; only the width is
    // compared.
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(GetMenuCheckMarkDimensions())), GetSystemMetrics(SM_CXMENUCHECK));
    DestroyWindow(w);
    // Both the assigned bar and the window's copy of the system menu are destroyed with the
    // window, so calling DestroyMenu here as well would be wrong.
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    EXPECT_EQ(GetMenuItemCount(system), -1);
}

TEST_F(MenuTest, TrackPopupMenuPostsTheCommandAfterItReturns) {
    const HWND w = Top(0, 0, 400, 300);
    const HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 31, "First");
    AppendMenu(m, MF_STRING, 32, "Second");
    AppendMenu(m, MF_STRING | MF_GRAYED, 33, "Grayed");
    // The pop-up opens at (100, 100); its items are a little over 18 pixels high.
    platform::ScriptClick(130, 100 + 3 + 18 + 9, 10);
    // The click has to be queued before this call, which runs its own message loop until the menu
    // closes. The click's y is 100 + 3 + 18 + 9 = 130: the border, the whole first item and half
    // of the second.
    ASSERT_TRUE(TrackPopupMenu(m, TPM_LEFTALIGN, 100, 100, 0, w, nullptr));
    EXPECT_TRUE(CommandIds().empty()) << "the command is posted, not sent";
    // Opening the pop-up announces it once; moving over its items must not announce it again.
    EXPECT_EQ(recorder.Only(WM_INITMENUPOPUP).size(), 1u);
    const auto selects = recorder.Only(WM_MENUSELECT);
    ASSERT_FALSE(selects.empty());
    EXPECT_EQ(HIWORD(selects.back().wParam), 0xFFFF) << "the last says the menu closed";
    // The choice is still waiting in the queue at this point. Pumping the messages delivers it, so
    // the same check gives an empty list before and 32 after.
    Drain();
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{32}));
    // A grayed item is no choice; a press outside closes the menu.
    recorder.Clear();
    // Here y is 100 + 3 + 36 + 9 = 148, the middle of the third item, which is grayed. That click
    // must leave the menu open, so a second one at (390, 290), well clear of the pop-up, is needed
    // to end the call.
    platform::ScriptClick(130, 100 + 3 + 2 * 18 + 9, 10);
    platform::ScriptClick(390, 290, 10);
    TrackPopupMenu(m, 0, 100, 100, 0, w, nullptr);
    Drain();
    EXPECT_TRUE(CommandIds().empty());
    DestroyMenu(m);
}

// A pop-up opened by a press with an item under the pointer (as a pop-up list opens its
// menu over itself): the end of that press takes nothing and leaves the menu open, and the
// user's next click chooses.
TEST_F(MenuTest, TheReleaseOfThePressThatOpenedAPopUpTakesNothing) {
    const HWND w = Top(0, 0, 400, 300);
    const HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 31, "First");
    AppendMenu(m, MF_STRING, 32, "Second");
    const POINT overFirst{130, 100 + 3 + 9};
    // The pointer is put over the future first item, and the move is processed, before the menu
    // exists. The pop-up therefore opens with an item already under the pointer.
    platform::ScriptMouseMove(overFirst.x, overFirst.y);
    Drain();
    // A release with no press before it inside the menu stands for the end of the press that
    // opened it. Were it taken as a choice, the result would be 31 and the click that follows
    // would come too late.
    platform::ScriptMouseButton(0, false, overFirst.x, overFirst.y, 10);
    platform::ScriptClick(130, 100 + 3 + 18 + 9, 10);
    ASSERT_TRUE(TrackPopupMenu(m, TPM_LEFTALIGN, 100, 100, 0, w, nullptr));
    Drain();
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{32}));
    DestroyMenu(m);
}

// An item whose command id is 0 (a pop-up list numbers its items from 0) is a choice too.
TEST_F(MenuTest, AnItemWithCommandIdZeroIsChosenLikeAnyOther) {
    const HWND w = Top(0, 0, 400, 300);
    const HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 0, "Zero");
    AppendMenu(m, MF_STRING, 1, "One");
    platform::ScriptClick(130, 100 + 3 + 9, 10);
    // TPM_RETURNCMD is not passed, so the result tells of success and is not the chosen id. It
    // must be true even though the id is 0.
    ASSERT_TRUE(TrackPopupMenu(m, TPM_LEFTALIGN, 100, 100, 0, w, nullptr));
    Drain();
    const auto commands = recorder.Only(WM_COMMAND);
    // The count matters more than the id here: a 0 used to mean "no choice" would lose this
    // command, and the id alone could not show that.
    ASSERT_EQ(commands.size(), 1u) << "the choice of item 0 is posted";
    EXPECT_EQ(LOWORD(commands[0].wParam), 0);
    // Dismissed with a press outside: nothing is posted.
    recorder.Clear();
    platform::ScriptClick(390, 290, 10);
    TrackPopupMenu(m, 0, 100, 100, 0, w, nullptr);
    Drain();
    EXPECT_TRUE(recorder.Only(WM_COMMAND).empty());
    DestroyMenu(m);
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
    const HWND w = Top(0, 0, 400, 300);
    const HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 41, "Inner");
    const HMENU m = CreatePopupMenu();
    // For an owner-drawn item the last argument is not text but a value handed back to the owner
    // as itemData. The two items get different values so that a mix-up would show.
    AppendMenu(m, MF_OWNERDRAW, 40, reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(0xDA7A)));
    AppendMenu(m, MF_OWNERDRAW | MF_POPUP | MF_MENUBARBREAK, reinterpret_cast<UINT_PTR>(sub),
               reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(0xBEEF)));
    std::vector<std::pair<UINT, ULONG_PTR>> measured, drawn;
    // Returning true ends the handling with the given result, while false lets the message go on
    // as usual. The lambda holds references to the local lists, so the menu must be tracked while
    // they are alive.
    recorder.handlers[w] = [&](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (msg == WM_MEASUREITEM) {
            // A menu has no control id, so wParam is 0. For an owner-drawn control it would carry
            // the control's id.
            EXPECT_EQ(wParam, 0u);
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(mis->CtlType, ODT_MENU);
            measured.emplace_back(mis->itemID, mis->itemData);
            // The size answered here is the one WM_DRAWITEM is checked against: the height stays
            // 30, and the width is 60 plus the check mark column.
            mis->itemWidth = 60;
            mis->itemHeight = 30;
            result = TRUE;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(dis->CtlType, ODT_MENU);
            EXPECT_EQ(reinterpret_cast<HMENU>(dis->hwndItem), m);
            EXPECT_EQ(dis->rcItem.bottom - dis->rcItem.top, 30);
            EXPECT_EQ(dis->rcItem.right - dis->rcItem.left, 60 + GetSystemMetrics(SM_CXMENUCHECK))
                << "a pop-up adds a check mark's width to what the owner measured";
            drawn.emplace_back(dis->itemID, dis->itemData);
            result = TRUE;
            return true;
        }
        return false;
    };
    // Queued beforehand so that the menu loop ends by itself once the items have been measured and
    // drawn.
    platform::ScriptKeyPress(VK_ESCAPE, 10);
    TrackPopupMenu(m, 0, 50, 50, 0, w, nullptr);
    const auto subId = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(sub));
    const std::vector<std::pair<UINT, ULONG_PTR>> expected = {{40u, 0xDA7Au}, {subId, 0xBEEFu}};
    EXPECT_EQ(measured, expected) << "a sub-menu entry reports its menu handle";
    // Measuring must happen exactly once for each item, but items may be drawn again, for instance
    // when the selection changes. So only the first two drawings are compared.
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(std::vector(drawn.begin(), drawn.begin() + 2), expected);
    // The sub-menu belongs to the outer menu by now and is destroyed with it.
    DestroyMenu(m);
}

TEST_F(MenuTest, KeyboardOnTheMenuBar) {
    const HWND w = Top(10, 10, 400, 300, WS_OVERLAPPED | WS_VISIBLE);
    const HMENU bar = LoadMenu(nullptr, "MENU_MAIN");
    SetMenu(w, bar);
    SetFocus(w);
    // Alt alone, Down opens File at its first item, Enter chooses it.
    platform::ScriptKeyPress(VK_MENU);
    platform::ScriptKeyPress(VK_DOWN);
    platform::ScriptKeyPress(VK_RETURN);
    Drain();
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{IDM_OPEN}));
    const auto inits = recorder.Only(WM_INITMENU);
    // Entering the menus counts as one start however many keys follow, and it names the bar, not
    // the pop-up that opens later.
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HMENU>(inits[0].wParam), bar);
    recorder.Clear();
    // Alt+V opens View, Z chooses Zoom; Right from File moves to View.
    platform::ScriptKey(VK_MENU, true);
    platform::ScriptKeyPress('V');
    platform::ScriptKey(VK_MENU, false);
    platform::ScriptKeyPress('Z');
    Drain();
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{IDM_ZOOM}));
    recorder.Clear();
    // Down to the grayed Exit and Enter: nothing; Esc twice leaves the menus.
    platform::ScriptKey(VK_MENU, true);
    platform::ScriptKeyPress('F');
    platform::ScriptKey(VK_MENU, false);
    // Up goes round to Exit, the last of File's four entries, so one key reaches it.
    platform::ScriptKeyPress(VK_UP);
    platform::ScriptKeyPress(VK_RETURN);
    // The first Esc closes the pop-up and leaves the bar selected, the second leaves the bar. With
    // only one the keyboard would still belong to the menus.
    platform::ScriptKeyPress(VK_ESCAPE);
    platform::ScriptKeyPress(VK_ESCAPE);
    Drain();
    EXPECT_TRUE(CommandIds().empty());
    DestroyMenu(bar);
}

TEST_F(MenuTest, MouseOnTheMenuBar) {
    const HWND w = Top(10, 10, 400, 300, WS_OVERLAPPED | WS_VISIBLE);
    const HMENU bar = LoadMenu(nullptr, "MENU_MAIN");
    SetMenu(w, bar);
    RECT window;
    GetWindowRect(w, &window);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // The bar lies directly above the client area, so half a menu row up from the client's origin
    // is the middle of the bar, whatever the frame's size.
    const int barY = origin.y - GetSystemMetrics(SM_CYMENU) / 2;
    // "&File" is the first item of the bar; its first item is just below the bar.
    platform::ScriptClick(origin.x + 12, barY, 10);
    // The pop-up hangs from the lower edge of the bar, which is the client's top. Its 3-pixel
    // border and half an 18-pixel item lead to the middle of Open.
    platform::ScriptClick(origin.x + 30, origin.y + 3 + 9, 10);
    Drain();
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{IDM_OPEN}));
    const auto popups = recorder.Only(WM_INITMENUPOPUP);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HMENU>(popups[0].wParam), GetSubMenu(bar, 0));
    DestroyMenu(bar);
}

// The system menu: Alt+Space, or a press on the caption's icon, opens the window's
// own copy as a pop-up whose choices come back as WM_SYSCOMMAND.
class SystemMenuTest : public MenuTest {
protected:
    // SC_KEYMENU and SC_MOUSEMENU are the requests that open a menu, not choices made in it, so
    // they are left out. The system uses the low four bits of the code itself, hence the mask:
    // SC_MOUSEMENU is 0xF090 but may arrive as 0xF093. Codes that are kept are stored unmasked.
    std::vector<WPARAM> SysCommands() const {
        std::vector<WPARAM> codes;
        for (const Logged& l : recorder.Only(WM_SYSCOMMAND))
            if ((l.wParam & 0xFFF0) != SC_KEYMENU && (l.wParam & 0xFFF0) != SC_MOUSEMENU)
                codes.push_back(l.wParam);
        return codes;
    }
    // Space goes down and up while Alt is held, as the pair only counts together. This merely
    // queues the keys; nothing happens until the caller drains.
    static void AltSpace() {
        platform::ScriptKey(VK_MENU, true);
        platform::ScriptKeyPress(VK_SPACE);
        platform::ScriptKey(VK_MENU, false);
    }
    // Includes the caption, the system menu, the sizing frame and both boxes, so a test can take
    // single features away by clearing bits.
    static constexpr DWORD kFrame = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
};

TEST_F(SystemMenuTest, AltSpaceOpensItBelowTheCaptionAndKeysChoose) {
    const HWND w = Top(10, 10, 400, 300, kFrame);
    SetFocus(w);
    RECT popup{};
    // The pop-up's window exists only while the menu loop runs, so its rectangle has to be taken
    // from inside a message. WM_MENUSELECT arrives while it is open, and "#32768" is the window
    // class of menus. Returning false leaves the message to its usual handling.
    recorder.handlers[w] = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == WM_MENUSELECT)
            if (const HWND p = FindWindow("#32768", nullptr))
                GetWindowRect(p, &popup);
        return false;
    };
    // Esc leaves it with nothing chosen.
    AltSpace();
    platform::ScriptKeyPress(VK_ESCAPE);
    Drain();
    EXPECT_TRUE(SysCommands().empty());
    const HMENU system = GetSystemMenu(w, FALSE);
    const auto inits = recorder.Only(WM_INITMENU);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HMENU>(inits[0].wParam), system);
    const auto popups = recorder.Only(WM_INITMENUPOPUP);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HMENU>(popups[0].wParam), system);
    EXPECT_EQ(HIWORD(popups[0].lParam), 1) << "the system-menu flag";
    // The thick frame is 4 pixels, the caption 19.
    EXPECT_EQ(popup.left, 10 + 4);
    EXPECT_EQ(popup.top, 10 + 4 + 19);
    // Up from the first item wraps to Close; Enter chooses it and the window closes.
    recorder.Clear();
    AltSpace();
    platform::ScriptKeyPress(VK_UP);
    platform::ScriptKeyPress(VK_RETURN);
    Drain();
    EXPECT_EQ(SysCommands(), (std::vector<WPARAM>{SC_CLOSE}));
    // The choice travels on as WM_CLOSE, whose default handling destroys the window, so all three
    // checks follow one chain.
    EXPECT_EQ(recorder.Only(WM_CLOSE).size(), 1u);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(SystemMenuTest, TheProgramsChangesShowInTheMenu) {
    const HWND w = Top(10, 10, 400, 300, kFrame);
    SetMenu(w, LoadMenu(nullptr, "MENU_MAIN")); // Alt+Space passes the menu bar by
    SetFocus(w);
    // A program's own system-menu id should stay below 0xF000, where the system's codes begin, and
    // keep its low four bits clear, since the system uses those. 0x0110 does both.
    constexpr UINT kAbout = 0x0110;
    const HMENU system = GetSystemMenu(w, FALSE);
    AppendMenu(system, MF_SEPARATOR, 0, nullptr);
    AppendMenu(system, MF_STRING, kAbout, "&About...");
    AltSpace();
    platform::ScriptKeyPress('A');
    Drain();
    // Even an item the program added comes back as WM_SYSCOMMAND, because the menu it was chosen
    // from decides the message and not the item.
    EXPECT_EQ(SysCommands(), (std::vector<WPARAM>{kAbout}));
    EXPECT_TRUE(recorder.Only(WM_COMMAND).empty());
    // With Close removed its letter finds nothing: the menu stays until Esc.
    recorder.Clear();
    RemoveMenu(system, SC_CLOSE, MF_BYCOMMAND);
    AltSpace();
    platform::ScriptKeyPress('C');
    platform::ScriptKeyPress(VK_ESCAPE);
    Drain();
    EXPECT_TRUE(SysCommands().empty());
    // If the letter had still found Close, the window would be gone by now.
    EXPECT_TRUE(IsWindow(w));
}

TEST_F(SystemMenuTest, ItemsAreGreyedForTheStylesAndState) {
    Register("NoClose", CS_NOCLOSE);
    constexpr UINT E = MF_ENABLED, G = MF_GRAYED;
    // The last four columns are the states expected of Restore, Minimize, Maximize and Close.
    // Restore is greyed until the window is maximized, and then it changes places with Maximize.
    const struct {
        const char* name;
        DWORD style;
        const char* cls;
        bool maximize;
        UINT restore, minimize, maximizeItem, close;
    } cases[] = {
        {"an ordinary window", kFrame, "Logged", false, G, E, E, E},
        {"no maximize box", kFrame & ~WS_MAXIMIZEBOX, "Logged", false, G, E, G, E},
        {"no minimize box", kFrame & ~WS_MINIMIZEBOX, "Logged", false, G, G, E, E},
        {"maximized", kFrame, "Logged", true, E, E, G, E},
        {"a class without Close", kFrame, "NoClose", false, G, E, E, G},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND w = Top(10, 10, 400, 300, c.style, c.cls);
        if (c.maximize)
            ShowWindow(w, SW_MAXIMIZE);
        SetFocus(w);
        // A greyed item is no choice: its letter leaves the menu open.
        AltSpace();
        // X is Maximize's letter. Where that item is enabled, X would really maximize the window,
        // so Esc is sent instead and the second Esc finds no menu. Where it is greyed, X must do
        // nothing and the second Esc closes the menu.
        platform::ScriptKeyPress(c.maximizeItem == G ? 'X' : VK_ESCAPE);
        platform::ScriptKeyPress(VK_ESCAPE);
        Drain();
        EXPECT_TRUE(SysCommands().empty());
        // Read after the menu has been opened and closed once, so these are the states the user
        // was shown.
        const HMENU system = GetSystemMenu(w, FALSE);
        auto state = [&](UINT id) { return GetMenuState(system, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED); };
        EXPECT_EQ(state(SC_RESTORE), c.restore);
        EXPECT_EQ(state(SC_MOVE), G) << "moving with the keyboard is not offered";
        EXPECT_EQ(state(SC_SIZE), G);
        EXPECT_EQ(state(SC_MINIMIZE), c.minimize);
        EXPECT_EQ(state(SC_MAXIMIZE), c.maximizeItem);
        EXPECT_EQ(state(SC_CLOSE), c.close);
        DestroyWindow(w);
        // The log has to be emptied for the next case, whose first check is that no system command
        // was recorded.
        recorder.Clear();
    }
    // A dialog box's menu has only Move and Close.
    const HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "Logged", "dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 10,
                                       10, 200, 100, nullptr, nullptr, nullptr, nullptr);
    // The dialog has a caption and a system menu but neither a sizing frame nor the two boxes.
    const HMENU small = GetSystemMenu(dialog, FALSE);
    ASSERT_EQ(GetMenuItemCount(small), 2);
    EXPECT_EQ(GetMenuItemID(small, 0), static_cast<UINT>(SC_MOVE));
    EXPECT_EQ(GetMenuItemID(small, 1), static_cast<UINT>(SC_CLOSE));
}

TEST_F(SystemMenuTest, TheCaptionIconOpensItAndADoubleClickCloses) {
    const HWND w = Top(10, 10, 400, 300, kFrame);
    // The icon sits at the caption's left, inside the 4-pixel frame.
    const int x = 10 + 4 + 6, y = 10 + 4 + 6;
    // Checked before any click, so that a wrong position fails here and not as a menu that did not
    // open.
    ASSERT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(x, y)), HTSYSMENU);
    // A click opens it; a click on the icon well after closes it again; Esc is not needed.
    platform::ScriptClick(x, y);
    // The long wait keeps the two clicks from pairing up as a double-click, which would close the
    // window instead of the menu.
    platform::ScriptClick(x, y, 1000);
    Drain();
    // One opening for two clicks shows that the second closed the menu without opening it again.
    EXPECT_EQ(recorder.Only(WM_INITMENUPOPUP).size(), 1u);
    EXPECT_TRUE(SysCommands().empty());
    EXPECT_EQ(FindWindow("#32768", nullptr), nullptr) << "the pop-up is gone";
    // A click then a key on the menu it opened.
    recorder.Clear();
    platform::ScriptClick(x, y);
    platform::ScriptKeyPress('N', 100);
    Drain();
    EXPECT_EQ(SysCommands(), (std::vector<WPARAM>{SC_MINIMIZE}));
    // The choice minimized the window. It has to be back in its place before the icon can be
    // clicked at the same point.
    ShowWindow(w, SW_RESTORE);
    // A double-click on the icon closes the window.
    recorder.Clear();
    platform::ScriptClick(x, y);
    // With a wait of only 200 this click pairs with the one before it, although the first has
    // already opened the menu.
    platform::ScriptClick(x, y, 200);
    Drain();
    EXPECT_EQ(SysCommands(), (std::vector<WPARAM>{SC_CLOSE}));
    EXPECT_FALSE(IsWindow(w));
}

// Along the bar the keyboard steps through the caption's icon between the bar's two ends,
// with the pop-ups open or closed as they were.
TEST_F(SystemMenuTest, TheKeyboardStepsFromTheBarOntoTheSystemMenu) {
    // Selections are written as a letter for the menu followed by the item's id. SC_RESTORE is
    // 0xF120, so this becomes "S61728".
    const std::string restore = "S" + std::to_string(SC_RESTORE);
    // Each row starts with the bar selected and nothing open. For example Down, Left, Right, Enter
    // opens File, the system menu and File again, giving "FSF", and then takes Open. An empty
    // selected is not checked, while an empty popups means that nothing may open.
    const struct {
        const char* name;
        bool systemMenu;
        std::vector<int> keys; // after Alt alone
        std::string popups;    // opened in turn: File, View, the System menu
        std::string selected;  // the last selection: "S" the icon, "B<n>" the bar's item n, or menu and id
        UINT chosen;           // a command, or a system command (SC_...)
    } cases[] = {
        {"Left from the first item", true, {VK_LEFT}, "", "S", 0},
        {"then Down opens it", true, {VK_LEFT, VK_DOWN}, "S", restore, 0},
        {"and its letters choose", true, {VK_LEFT, VK_DOWN, 'N'}, "S", "", SC_MINIMIZE},
        {"Enter opens it too", true, {VK_LEFT, VK_RETURN, VK_UP, VK_RETURN}, "S", "", SC_CLOSE},
        {"Right from the last item", true, {VK_RIGHT, VK_RIGHT, VK_RIGHT}, "", "S", 0},
        {"Right from the system menu", true, {VK_LEFT, VK_RIGHT}, "", "B0", 0},
        {"Left from the system menu", true, {VK_LEFT, VK_LEFT, VK_RETURN}, "", "", IDM_HELP},
        {"an open pop-up opens the system menu", true, {VK_DOWN, VK_LEFT}, "FS", restore, 0},
        {"and the next pop-up after it", true, {VK_DOWN, VK_LEFT, VK_RIGHT, VK_RETURN}, "FSF", "", IDM_OPEN},
        {"Esc closes it back to the icon", true, {VK_LEFT, VK_DOWN, VK_ESCAPE, VK_RIGHT}, "S", "B0", 0},
        {"no system menu: Left wraps", false, {VK_LEFT, VK_RETURN}, "", "", IDM_HELP},
        {"no system menu: Right wraps", false, {VK_RIGHT, VK_RIGHT, VK_RIGHT}, "", "B0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND w = Top(10, 10, 400, 300, c.systemMenu ? kFrame : WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
        const HMENU bar = LoadMenu(nullptr, "MENU_MAIN");
        SetMenu(w, bar);
        SetFocus(w);
        const HMENU system = c.systemMenu ? GetSystemMenu(w, FALSE) : nullptr;
        // Where there is no system menu, system is null and a null handle would be named "S". The
        // selection loop below therefore skips null menus before it asks for a name.
        auto name = [&](HMENU m) {
            return m == system               ? "S"
                   : m == bar                ? "B"
                   : m == GetSubMenu(bar, 0) ? "F"
                   : m == GetSubMenu(bar, 1) ? "V"
                                             : "?";
        };
        platform::ScriptKeyPress(VK_MENU);
        for (const int key : c.keys)
            platform::ScriptKeyPress(key);
        // Three are enough for an open pop-up, then the icon or the bar, with one to spare.
        // Without them the menu loop would go on waiting for keys.
        for (int i = 0; i < 3; ++i)
            platform::ScriptKeyPress(VK_ESCAPE); // whatever is still open
        Drain();
        std::string popups;
        for (const Logged& l : recorder.Only(WM_INITMENUPOPUP)) {
            popups += name(reinterpret_cast<HMENU>(l.wParam));
            EXPECT_EQ(HIWORD(l.lParam), reinterpret_cast<HMENU>(l.wParam) == system ? 1 : 0);
        }
        EXPECT_EQ(popups, c.popups);
        std::string selected;
        for (const Logged& l : recorder.Only(WM_MENUSELECT)) {
            const auto menu = reinterpret_cast<HMENU>(l.lParam);
            if (!menu)
                continue; // the menus closing
            const WORD flags = HIWORD(l.wParam);
            EXPECT_EQ((flags & MF_SYSMENU) != 0, menu == system) << name(menu);
            // Overwritten on each turn, so the last selection made with a menu remains. The
            // closing Escs are in the log as well, so a selection they announced would replace the
            // expected one.
            selected = name(menu);
            // The icon is reported as a pop-up entry of the system menu itself and stays a bare
            // "S". A pop-up entry on the bar carries its position in the low word, as in "B0", and
            // a command carries its id.
            if (menu == system && (flags & MF_POPUP)) {
                EXPECT_EQ(LOWORD(l.wParam), 0) << "the icon";
            } else {
                selected += std::to_string(LOWORD(l.wParam));
            }
        }
        if (!c.selected.empty()) {
            EXPECT_EQ(selected, c.selected);
        }
        // SC_SIZE is 0xF000, so ordinary command ids fall below it. A row with chosen 0 is neither
        // kind, and both lists must then be empty.
        const bool sysCommand = c.chosen >= SC_SIZE; // the lowest system command
        // Both lists are compared in each case, so a choice that arrived as the wrong kind of
        // message, or as both, fails.
        EXPECT_EQ(CommandIds(),
                  c.chosen && !sysCommand ? std::vector<WORD>{static_cast<WORD>(c.chosen)} : std::vector<WORD>{});
        EXPECT_EQ(SysCommands(), sysCommand ? std::vector<WPARAM>{c.chosen} : std::vector<WPARAM>{});
        // The row that chooses Close has already destroyed its window.
        if (IsWindow(w))
            DestroyWindow(w);
        recorder.Clear();
    }
}

// Alt alone on a window with a system menu and no bar selects the system menu; Down or
// Enter opens it, Esc or Alt again leaves it.
TEST_F(SystemMenuTest, AltAloneWithoutABarSelectsTheSystemMenu) {
    // One window serves all the leaving cases, since none of them chooses anything that would
    // change or close it.
    const HWND w = Top(10, 10, 400, 300, kFrame);
    SetFocus(w);
    const HMENU system = GetSystemMenu(w, FALSE);
    const struct {
        const char* name;
        std::vector<int> keys; // after Alt alone
        std::size_t popups;
    } leaving[] = {
        {"Esc", {VK_ESCAPE}, 0},
        {"Alt", {VK_MENU}, 0},
        {"Esc closes the open menu back to the icon", {VK_DOWN, VK_ESCAPE, VK_DOWN, VK_ESCAPE, VK_ESCAPE}, 2},
    };
    for (const auto& c : leaving) {
        SCOPED_TRACE(c.name);
        platform::ScriptKeyPress(VK_MENU);
        for (const int key : c.keys)
            platform::ScriptKeyPress(key);
        // An ordinary key sent last shows who owns the keyboard: if the menus were still active
        // they would swallow it and the window would log no WM_KEYDOWN.
        platform::ScriptKeyPress('Q');
        Drain();
        const auto inits = recorder.Only(WM_INITMENU);
        ASSERT_EQ(inits.size(), 1u);
        EXPECT_EQ(reinterpret_cast<HMENU>(inits[0].wParam), system);
        EXPECT_EQ(recorder.Only(WM_INITMENUPOPUP).size(), c.popups);
        const auto selects = recorder.Only(WM_MENUSELECT);
        // The first and the last selection are checked separately, so there must be at least two:
        // the icon being selected and the menus closing.
        ASSERT_GE(selects.size(), 2u);
        EXPECT_EQ(selects.front().wParam, MAKEWPARAM(0, MF_POPUP | MF_HILITE | MF_SYSMENU)) << "the icon";
        EXPECT_EQ(reinterpret_cast<HMENU>(selects.front().lParam), system);
        EXPECT_EQ(HIWORD(selects.back().wParam), 0xFFFF);
        const auto keys = recorder.Only(WM_KEYDOWN);
        // The keys used inside the menus do not reach the window, and Alt arrives as
        // WM_SYSKEYDOWN, so only Q is left to count.
        ASSERT_EQ(keys.size(), 1u) << "the key after is the window's again";
        EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>('Q'));
        EXPECT_TRUE(SysCommands().empty());
        recorder.Clear();
    }
    platform::ScriptKeyPress(VK_MENU);
    platform::ScriptKeyPress(VK_DOWN);
    // Down opened the menu at its first item, and Up wraps from there to Close at the end.
    platform::ScriptKeyPress(VK_UP);
    platform::ScriptKeyPress(VK_RETURN);
    Drain();
    const auto popups = recorder.Only(WM_INITMENUPOPUP);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HMENU>(popups[0].wParam), system);
    EXPECT_EQ(SysCommands(), (std::vector<WPARAM>{SC_CLOSE}));
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(MenuTest, AcceleratorsSendCommandsUnlessTheMenuDisablesThem) {
    const HWND w = Top(10, 10, 400, 300, WS_OVERLAPPED | WS_VISIBLE);
    const HMENU bar = LoadMenu(nullptr, "MENU_MAIN");
    SetMenu(w, bar);
    SetFocus(w);
    const HACCEL accel = LoadAccelerators(nullptr, MAKEINTRESOURCE(136));
    ASSERT_NE(accel, nullptr);
    // The test needs a loop of its own, because TranslateAccelerator has to see a message before
    // it is translated and dispatched. A message it takes must go no further, or the key would act
    // twice.
    auto run = [&] {
        MSG m;
        for (;;) {
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                if (!TranslateAccelerator(w, accel, &m)) {
                    TranslateMessage(&m);
                    DispatchMessage(&m);
                }
            }
            // Tested only once the queue is empty. Scripted input may still be due later, so the
            // loop waits for it and ends when neither source has anything left.
            if (platform::PendingScriptedInput() == 0)
                return;
            WaitMessage();
        }
    };
    platform::ScriptKey(VK_CONTROL, true);
    platform::ScriptKeyPress('O');
    platform::ScriptKey(VK_CONTROL, false);
    platform::ScriptKeyPress('O'); // without Ctrl: no accelerator
    platform::ScriptKeyPress(VK_F1);
    run();
    const auto commands = recorder.Only(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    // The high word is 1 for a command from an accelerator and 0 for one from a menu. Three keys
    // were pressed but only two commands came, as the plain O matches nothing.
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(IDM_OPEN, 1));
    EXPECT_EQ(commands[1].wParam, MAKEWPARAM(IDM_HELP, 1));
    recorder.Clear();
    // The same key is tried again with its menu item grayed. The accelerator table is unchanged,
    // so it is the state of the window's menu that holds the command back.
    EnableMenuItem(bar, IDM_HELP, MF_GRAYED);
    platform::ScriptKeyPress(VK_F1);
    run();
    EXPECT_TRUE(CommandIds().empty());
    ACCEL own[] = {{FVIRTKEY | FSHIFT, VK_F2, 77}};
    const HACCEL made = CreateAcceleratorTable(own, 1);
    // The message is built by hand and never queued. Its key matches the table, but the required
    // Shift is read from the keyboard state, so the call must return 0.
    MSG key{w, WM_KEYDOWN, VK_F2, 0, 0, {}};
    EXPECT_EQ(TranslateAccelerator(w, made, &key), 0) << "Shift is not down";
    EXPECT_TRUE(DestroyAcceleratorTable(made));
    // The first call ended the handle's life, so a second one must report failure.
    EXPECT_FALSE(DestroyAcceleratorTable(made));
    DestroyMenu(bar);
}

} // namespace
