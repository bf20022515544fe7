/*
 * Turns scripted pointer, key and desktop events into window messages and checks which window gets
 * them, in which order and with which parameters. A test scripts its events, lets Drain run the
 * queue, and then reads the recorder's log; a few pass an event straight to HandleDesktopEvent
 * instead. Handlers placed in the recorder let a test answer a message on behalf of a window. The
 * log keeps growing until it is cleared, so tests clear it after their own preparations and before
 * the input they want to judge.
 */
#include "platform/user/desktop.h"
#include "recorder.h"

namespace {

using usertest::DesktopTest;

class Input : public DesktopTest {
protected:
    // A 200x100 popup at (100, 100) with a 50x50 child at (10, 10) of it.
    void SetUp() override {
        DesktopTest::SetUp();
        top = Top(100, 100, 200, 100);
        child = Child(top, 5, 10, 10, 50, 50);
        // Creating and activating the windows leaves messages behind. Draining before clearing
        // keeps the late ones out of the log too.
        Drain();
        recorder.Clear();
    }
    HWND top = nullptr;
    HWND child = nullptr;
};

TEST_F(Input, ClicksGoToTheWindowUnderThePointerInClientCoordinates) {
    // The first point is on the child, whose screen origin is (110, 110), so it arrives as (10,
    // 20). The second is on the parent beside the child, and its x arrives as 250 - 100 = 150.
    platform::ScriptClick(120, 130);
    platform::ScriptClick(250, 150);
    Drain();
    const auto downs = recorder.Only(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].hwnd, child);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 20);
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(downs[1].hwnd, top);
    EXPECT_EQ(GET_X_LPARAM(downs[1].lParam), 150);
    // The child's press told its parent.
    const auto notes = recorder.Only(WM_PARENTNOTIFY);
    // One note for two clicks: the second press hit the parent itself and had no child to report.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].hwnd, top);
    EXPECT_EQ(notes[0].wParam, WM_LBUTTONDOWN);
    // The note gives the point in the parent's coordinates, 120 - 100 = 20, where the child's own
    // message said 10.
    EXPECT_EQ(GET_X_LPARAM(notes[0].lParam), 20);
}

TEST_F(Input, HitTestAndCursorComeBeforeEachMouseMessage) {
    // Lets the log keep the hit-test and cursor messages that this test is about.
    recorder.keepNoise = true;
    platform::ScriptMouseMove(130, 130);
    Drain();
    std::vector<UINT> seq;
    // Limited to the child, because default processing also offers WM_SETCURSOR to the parent.
    for (const auto& l : recorder.log)
        if (l.hwnd == child)
            seq.push_back(l.msg);
    const std::vector<UINT> expected = {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE};
    EXPECT_EQ(seq, expected);
    const auto cursor = recorder.Only(WM_SETCURSOR);
    ASSERT_FALSE(cursor.empty());
    // wParam names the window under the pointer; lParam holds the hit code in its low word and the
    // mouse message that caused it in its high word.
    EXPECT_EQ(cursor[0].wParam, reinterpret_cast<WPARAM>(child));
    EXPECT_EQ(LOWORD(cursor[0].lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(cursor[0].lParam), WM_MOUSEMOVE);
}

TEST_F(Input, ADisabledChildPassesClicksToItsParent) {
    EnableWindow(child, FALSE);
    recorder.Clear();
    platform::ScriptClick(120, 130);
    Drain();
    const auto downs = recorder.Only(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, top);
    // The click is given in the coordinates of the window that receives it: 20 from the parent's
    // left edge, not 10 from the child's.
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 20);
}

TEST_F(Input, ADisabledTopLevelWindowTakesNoMouseMessages) {
    EnableWindow(top, FALSE);
    recorder.Clear();
    recorder.keepNoise = true;
    platform::ScriptClick(250, 150);
    Drain();
    EXPECT_TRUE(recorder.Only(WM_LBUTTONDOWN).empty());
    const auto cursor = recorder.Only(WM_SETCURSOR);
    ASSERT_FALSE(cursor.empty());
    // HTERROR is negative, so the low word has to be read as signed before it can match.
    EXPECT_EQ(static_cast<SHORT>(LOWORD(cursor[0].lParam)), HTERROR);
}

TEST_F(Input, DoubleClicksOnlyForClassesThatAskAndOnlyWhenQuick) {
    // This child covers x 200 to 250 and y 110 to 160 on the screen, so the clicks at (210, 120)
    // hit it and those at (120, 120) hit the plain child.
    const HWND dbl = Child(top, 6, 100, 10, 50, 50, WS_CHILD | WS_VISIBLE, "LoggedDbl");
    Drain();
    recorder.Clear();
    platform::ScriptClick(210, 120);
    // The third argument is the wait before the click: 100 is quick enough to pair with the click
    // before it, 600 is not. The five clicks here therefore give press, double click, press,
    // press, press.
    platform::ScriptClick(210, 120, 100);
    platform::ScriptClick(210, 120, 100); // a third click starts again
    platform::ScriptClick(210, 120, 1000);
    platform::ScriptClick(210, 120, 600); // too slow
    platform::ScriptClick(120, 120, 1000);
    platform::ScriptClick(120, 120, 100); // plain class: two presses
    Drain();
    std::vector<UINT> onDbl, onChild;
    for (const auto& l : recorder.log) {
        if (l.msg != WM_LBUTTONDOWN && l.msg != WM_LBUTTONDBLCLK)
            continue;
        (l.hwnd == dbl ? onDbl : onChild).push_back(l.msg);
    }
    const std::vector<UINT> expectedDbl = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN,
                                           WM_LBUTTONDOWN};
    EXPECT_EQ(onDbl, expectedDbl);
    EXPECT_EQ(onChild, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(Input, CaptureTakesMovesOutsideWithSigned16BitCoordinates) {
    // The press takes the capture and the release gives it up. Returning false leaves the message
    // to its normal handling.
    recorder.handlers[child] = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == WM_LBUTTONDOWN)
            SetCapture(child);
        if (msg == WM_LBUTTONUP)
            ReleaseCapture();
        return false;
    };
    // Press, move left and above the child, release there: all of it at the same moment,
    // so the release must still find the capture the press took.
    platform::ScriptMouseButton(0, true, 120, 120);
    // The point (5, 3) is outside both windows, so without the capture the child would not see
    // this move.
    platform::ScriptMouseMove(5, 3);
    platform::ScriptMouseButton(0, false, 5, 3);
    platform::ScriptMouseMove(250, 150);
    Drain();
    const auto moves = recorder.Only(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].hwnd, child);
    // The expected values are 5 - 110 = -105 and 3 - 110 = -107. Read as an unsigned word, the
    // first would be 65431.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 5 - 110);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 3 - 110);
    const auto ups = recorder.Only(WM_LBUTTONUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].hwnd, child);
    EXPECT_EQ(moves[1].hwnd, top) << "after the release the pointer is routed again";
    EXPECT_EQ(recorder.Only(WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, PointerOutsideTheClientAreaGetsNonClientMessages) {
    // An overlapped window has a caption, and a point 10 pixels below its top edge lies on it.
    const HWND framed = Top(400, 100, 200, 100, WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE);
    Drain();
    recorder.Clear();
    platform::ScriptMouseMove(450, 110); // on the caption
    platform::ScriptMouseButton(0, true, 450, 110);
    platform::ScriptMouseButton(0, false, 450, 110);
    platform::ScriptMouseButton(0, true, 450, 110);
    Drain();
    std::vector<UINT> seq;
    // The range takes in the non-client moves and button messages and leaves out hit tests and
    // painting.
    for (const auto& l : recorder.log)
        if (l.hwnd == framed && l.msg >= WM_NCMOUSEMOVE && l.msg <= WM_NCMBUTTONDBLCLK)
            seq.push_back(l.msg);
    // Outside the client area a quick second press becomes a double click without the class having
    // to ask for it through CS_DBLCLKS.
    const std::vector<UINT> expected = {WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK};
    EXPECT_EQ(seq, expected);
    const auto nc = recorder.Only(WM_NCMOUSEMOVE);
    EXPECT_EQ(nc[0].wParam, static_cast<WPARAM>(HTCAPTION));
    EXPECT_EQ(GET_X_LPARAM(nc[0].lParam), 450) << "screen coordinates";
}

TEST_F(Input, FocusMessagesCarryTheOtherWindow) {
    const HWND second = Child(top, 6, 100, 10, 20, 20);
    SetFocus(child);
    recorder.Clear();
    // SetFocus returns the window that had the focus before, which is why the child was given it
    // first.
    EXPECT_EQ(SetFocus(second), child);
    // Exactly two messages, the loss before the gain, with the opposite window in wParam.
    ASSERT_EQ(recorder.log.size(), 2u);
    EXPECT_EQ(recorder.log[0].hwnd, child);
    EXPECT_EQ(recorder.log[0].msg, WM_KILLFOCUS);
    EXPECT_EQ(recorder.log[0].wParam, reinterpret_cast<WPARAM>(second));
    EXPECT_EQ(recorder.log[1].hwnd, second);
    EXPECT_EQ(recorder.log[1].msg, WM_SETFOCUS);
    EXPECT_EQ(recorder.log[1].wParam, reinterpret_cast<WPARAM>(child));
    EXPECT_EQ(GetFocus(), second);
    // Keys go to the focus.
    platform::ScriptKeyPress(VK_DOWN);
    Drain();
    const auto keys = recorder.Only(WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].hwnd, second);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_DOWN));
    // Destroying the focus gives it to the parent.
    DestroyWindow(second);
    // The parent of the destroyed window is top, so the focus does not go back to the child that
    // held it earlier.
    EXPECT_EQ(GetFocus(), top);
}

TEST_F(Input, ActivationMovesBetweenTopLevelWindowsWithItsMessages) {
    EXPECT_EQ(GetActiveWindow(), top);
    const HWND other = Top(400, 100, 100, 100);
    // Creating a visible top-level window activates it without a click.
    EXPECT_EQ(GetActiveWindow(), other);
    recorder.Clear();
    platform::ScriptClick(250, 150);
    Drain();
    EXPECT_EQ(GetActiveWindow(), top);
    // Windows and messages are kept as pairs because the order across both windows matters: top is
    // asked with WM_MOUSEACTIVATE first, then other is deactivated, and after that top is
    // activated.
    std::vector<std::pair<HWND, UINT>> seq;
    for (const auto& l : recorder.log)
        if (l.msg == WM_MOUSEACTIVATE || l.msg == WM_ACTIVATE || l.msg == WM_NCACTIVATE)
            seq.emplace_back(l.hwnd, l.msg);
    const std::vector<std::pair<HWND, UINT>> expected = {
        {top, WM_MOUSEACTIVATE}, {other, WM_NCACTIVATE}, {other, WM_ACTIVATE}, {top, WM_NCACTIVATE}, {top, WM_ACTIVATE},
    };
    EXPECT_EQ(seq, expected);
    const auto act = recorder.Only(WM_ACTIVATE);
    // Entry 0 is the deactivation of other and entry 1 the activation of top, which must say that
    // a click caused it.
    EXPECT_EQ(LOWORD(act[1].wParam), WA_CLICKACTIVE);
    EXPECT_EQ(GetTopWindow(nullptr), top);
    // A window that answers MA_NOACTIVATEANDEAT is neither activated nor clicked.
    recorder.handlers[other] = [](UINT msg, WPARAM, LPARAM, LRESULT& r) {
        // The result is filled in for whatever message comes, but it counts only when the handler
        // returns true, that is for WM_MOUSEACTIVATE.
        r = MA_NOACTIVATEANDEAT;
        return msg == WM_MOUSEACTIVATE;
    };
    recorder.Clear();
    platform::ScriptClick(450, 150);
    Drain();
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_TRUE(recorder.Only(WM_LBUTTONDOWN).empty());
}

TEST_F(Input, KeyStateFollowsTheQueueAndAsyncStateRemembersPresses) {
    SetFocus(child);
    platform::ScriptKey(VK_CONTROL, true);
    MSG m;
    // Peeking without removing brings the event into the queue. That already changes the
    // asynchronous state, while GetKeyState waits until the message is taken out.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000) << "not yet taken from the queue";
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
    // The down bit is the sign bit of the SHORT, so programs may also test for a negative value.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    platform::ScriptKey(VK_CONTROL, false);
    Drain();
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);

    // The pressed-since-last-call bit: a click between two calls shows once.
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    platform::ScriptClick(250, 150);
    Drain();
    // The button is up again, so the high bit is clear and just the pressed-since bit remains. The
    // call clears that bit, which is why the next one returns 0.
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 250);
    EXPECT_EQ(p.y, 150);
}

TEST_F(Input, LosingTheDesktopDeactivatesAndForgetsHeldButtons) {
    platform::ScriptMouseButton(0, true, 150, 150);
    Drain();
    ASSERT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    recorder.Clear();
    // After the focus is lost the button's release goes elsewhere. If the held state were kept,
    // the button would look pressed from then on.
    platform::user::HandleDesktopEvent(platform::backend::Event{platform::backend::EventKind::FocusLost});
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000) << "its release will not come here";
    const auto apps = recorder.Only(WM_ACTIVATEAPP);
    ASSERT_FALSE(apps.empty());
    EXPECT_EQ(apps[0].wParam, static_cast<WPARAM>(FALSE));
    recorder.Clear();
    platform::user::HandleDesktopEvent(platform::backend::Event{platform::backend::EventKind::FocusGained});
    ASSERT_FALSE(recorder.Only(WM_ACTIVATEAPP).empty());
    EXPECT_EQ(recorder.Only(WM_ACTIVATEAPP)[0].wParam, static_cast<WPARAM>(TRUE));
    // Getting the focus back makes the same window active again without a click.
    EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(Input, TheDesktopsCloseRequestAsksEveryWindowToEndTheSession) {
    // Answering WM_QUERYENDSESSION with FALSE refuses; other messages are left to their normal
    // handling.
    recorder.handlers[top] = [](UINT msg, WPARAM, LPARAM, LRESULT& r) {
        r = FALSE;
        return msg == WM_QUERYENDSESSION;
    };
    platform::ScriptCloseRequest();
    Drain();
    EXPECT_TRUE(IsWindow(top)) << "a window may refuse";
    // The refusing handler has to go, or the second request would be turned down as well.
    recorder.handlers.clear();
    platform::ScriptCloseRequest();
    MSG m;
    // Runs its own loop instead of Drain so that m still holds the WM_QUIT that ended it.
    while (GetMessage(&m, nullptr, 0, 0))
        DispatchMessage(&m);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_FALSE(IsWindow(top));
    // The log is not cleared between the two requests, so this counts the messages from the
    // refused one and the granted one together.
    EXPECT_EQ(recorder.Only(WM_ENDSESSION).size(), 2u);
}

TEST_F(Input, SetCursorPosMovesThePointerWithinTheScreenAndTellsTheWindowUnderIt) {
    ASSERT_TRUE(SetCursorPos(130, 130));
    Drain();
    const auto moves = recorder.Only(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, child);
    // The program's own move reaches the child like one of the user's, at 130 - 110 = 20.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 20);
    // Both coordinates are held to the screen: -50 becomes 0 and 5000 becomes the last row.
    SetCursorPos(-50, 5000);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, GetSystemMetrics(SM_CYSCREEN) - 1);

    // ShowCursor counts: the pointer shows while the count is not negative.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    // The count runs 0, -1, -2, -1, 0, so each hide needs its own show before the pointer is back.
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);

    platform::ScriptKey(VK_SHIFT, true);
    // The keyboard state follows the messages taken from the queue, so the key has to be drained
    // before it is read.
    Drain();
    BYTE keys[256]{};
    ASSERT_TRUE(GetKeyboardState(keys));
    EXPECT_TRUE(keys[VK_SHIFT] & 0x80);
    EXPECT_FALSE(keys['A'] & 0x80);
}

TEST_F(Input, MinimizingEveryWindowMinimizesTheDesktopAndItsRestoreRestoresThem) {
    // Gives access to the scripted desktop window, whose own minimized state is separate from that
    // of the windows on it.
    auto* desktop = platform::backend::ScriptOf(platform::user::TheBackend());
    ASSERT_NE(desktop, nullptr);
    const HWND second = Top(400, 300, 100, 100);
    const HWND owned =
        CreateWindowEx(0, "Logged", "owned", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    const HWND palette =
        CreateWindowEx(0, "Logged", "palette", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    Drain();
    // Hidden by the program before its owner is minimized. The restore below must tell it apart
    // from the palette, which is hidden merely because the owner is.
    ShowWindow(owned, SW_HIDE);
    SendMessage(top, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(top));
    EXPECT_FALSE(IsWindowVisible(palette)) << "what a minimized window owns hides with it";
    EXPECT_FALSE(desktop->Minimized()) << "another window still shows";
    SendMessage(second, WM_SYSCOMMAND, SC_MINIMIZE | 0x0002, 0); // the low four bits do not count
    EXPECT_TRUE(IsIconic(second));
    // With second minimized as well, and both owned windows hidden, nothing is left to show and
    // the desktop window follows.
    EXPECT_TRUE(desktop->Minimized());

    recorder.Clear();
    platform::ScriptDesktopRestore(100);
    Drain();
    EXPECT_FALSE(desktop->Minimized());
    std::vector<HWND> restored;
    for (const auto& l : recorder.Only(WM_SYSCOMMAND))
        if (l.wParam == SC_RESTORE)
            restored.push_back(l.hwnd);
    // One SC_RESTORE for each of the two minimized windows; the owned popups get none of their
    // own.
    EXPECT_EQ(restored.size(), 2u);
    EXPECT_FALSE(IsIconic(top));
    EXPECT_FALSE(IsIconic(second));
    EXPECT_FALSE(IsWindowVisible(owned)) << "a hidden window stays hidden";
    EXPECT_TRUE(IsWindowVisible(palette)) << "and comes back with it";

    // The user minimizes the desktop window itself: the windows on the task bar hear it
    // (a disabled backdrop does not), and come back.
    const HWND backdrop = Top(0, 0, 800, 600, WS_POPUP | WS_VISIBLE | WS_DISABLED);
    // The backdrop covers the whole 800 by 600 area, so it goes to the bottom, and without
    // activation, to leave the other windows above it.
    SetWindowPos(backdrop, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    recorder.Clear();
    platform::ScriptDesktopMinimize(10);
    Drain();
    EXPECT_TRUE(desktop->Minimized());
    EXPECT_TRUE(IsIconic(top));
    EXPECT_TRUE(IsIconic(second));
    EXPECT_FALSE(IsIconic(backdrop));
    for (const auto& l : recorder.Only(WM_SYSCOMMAND))
        EXPECT_NE(l.hwnd, backdrop);
    platform::ScriptDesktopRestore(10);
    Drain();
    EXPECT_FALSE(IsIconic(top));
    EXPECT_FALSE(IsIconic(second));
    // No next window means that nothing lies below it, even after the others were restored.
    EXPECT_EQ(GetWindow(backdrop, GW_HWNDNEXT), nullptr) << "the backdrop stays at the back";

    // A desktop window that no window manager iconifies shows nothing but the backdrop
    // while every window is minimized: a press on it brings them back.
    SendMessage(top, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessage(second, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(IsIconic(top) && IsIconic(second));
    // The point (700, 50) misses the places of top and second and hits the backdrop. Being
    // disabled, the backdrop could not take the click as an ordinary press.
    platform::ScriptClick(700, 50);
    Drain();
    EXPECT_FALSE(IsIconic(top));
    EXPECT_FALSE(IsIconic(second));
}

TEST_F(Input, TheDesktopsLayoutChoosesTheCharacterOfAKey) {
    SetFocus(child);
    platform::ScriptTypedKey(VK_OEM_7, 0xE4); // a German keyboard's a-umlaut key
    platform::ScriptTypedKey('Q', '@');       // a layout's third level on Q
    platform::ScriptKeyPress('Q');            // the same key again, told no character: the US one
    platform::ScriptTypedKey(0, 0xEA);        // composed from a dead key: no key of its own
    platform::ScriptKey(VK_CONTROL, true);
    platform::ScriptKeyPress('A');
    platform::ScriptKey(VK_CONTROL, false);
    Drain();
    // Five characters come from the keys above. Control itself makes none, and with it held A
    // gives the control code 1, not the letter.
    std::vector<WPARAM> chars;
    for (const auto& l : recorder.Only(WM_CHAR)) {
        EXPECT_EQ(l.hwnd, child);
        chars.push_back(l.wParam);
    }
    EXPECT_EQ(chars, (std::vector<WPARAM>{0xE4, '@', 'q', 0xEA, 1}));
    const auto downs = recorder.Only(WM_KEYDOWN);
    ASSERT_FALSE(downs.empty());
    // The key message keeps the code of the key that was pressed; the layout's character shows up
    // in WM_CHAR alone.
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_OEM_7));

    // A key known only by its place (a dead key) makes no character the layout did not tell.
    recorder.Clear();
    platform::backend::Event dead{platform::backend::EventKind::KeyDown, 0, 0, 0, VK_OEM_3};
    // Marks the key as known by its position, which holds back the US character that an untold key
    // would otherwise get.
    dead.byPlace = true;
    platform::user::HandleDesktopEvent(dead);
    // The same event is sent again as a release so that the key does not stay down for the press
    // further on.
    dead.kind = platform::backend::EventKind::KeyUp;
    platform::user::HandleDesktopEvent(dead);
    Drain();
    EXPECT_EQ(recorder.Only(WM_KEYDOWN).size(), 1u);
    EXPECT_TRUE(recorder.Only(WM_CHAR).empty());
    platform::ScriptKeyPress(VK_OEM_3); // the same key on a US keyboard
    Drain();
    // The log was not cleared, but the dead key left no WM_CHAR, so the one found here belongs to
    // the ordinary press.
    ASSERT_EQ(recorder.Only(WM_CHAR).size(), 1u);
    EXPECT_EQ(recorder.Only(WM_CHAR)[0].wParam, static_cast<WPARAM>('`'));
}

} // namespace
