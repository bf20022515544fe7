/*
 * Drives the window layer through its Win32 calls and compares results, logged messages and
 * geometry with exact expected values. Windows come from the fixture helpers Top and Child or
 * straight from CreateWindowEx, and their class procedure feeds the shared recorder, whose log the
 * tests read back. A test that counts messages clears the log after its setup, so that creation
 * traffic does not mix with the step under test. Where a test must answer a message itself, it
 * installs recorder.anyHandler before the call that triggers it. Coordinates rest on an 800 by 600
 * screen.
 */
#include "recorder.h"

#include <array>

namespace {

using usertest::DesktopTest;

class Windows : public DesktopTest {};

// The two sequences differ at the front: a top-level window is first asked for its size limits
// with WM_GETMINMAXINFO, while a WS_CHILD window starts at WM_NCCREATE. The vectors are compared
// whole, so an extra, missing or reordered message fails the test.
TEST_F(Windows, CreationSendsWindowsSequenceToTheClassProcedure) {
    const HWND top = Top(10, 10, 200, 100, WS_OVERLAPPED | WS_SYSMENU);
    ASSERT_NE(top, nullptr);
    recorder.keepNoise = true;
    recorder.Clear();
    const HWND top2 = Top(10, 10, 200, 100, WS_OVERLAPPED | WS_SYSMENU);
    const std::vector<UINT> expected = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(recorder.Messages(top2), expected);

    recorder.Clear();
    const HWND child = Child(top2, 7, 5, 5, 50, 20, WS_CHILD);
    const std::vector<UINT> childSeq = {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(recorder.Messages(child), childSeq);
    // The notification goes to the parent, so it is absent from the child's own list above and has
    // to be looked up by message.
    const auto notes = recorder.Only(WM_PARENTNOTIFY);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].hwnd, top2);
    // The low word is the event and the high word the child id: WM_CREATE is 1 and the id 7,
    // giving 0x00070001.
    EXPECT_EQ(notes[0].wParam, MAKEWPARAM(WM_CREATE, 7));
    EXPECT_EQ(notes[0].lParam, reinterpret_cast<LPARAM>(child));
}

TEST_F(Windows, CreateStructCarriesTheArgumentsAndRefusalsFailCreation) {
    int param = 42;
    CREATESTRUCT seen{};
    // Returning true makes `result` the answer to the message, and false leaves the message to
    // normal handling. WM_CREATE succeeds with 0 if the creation parameter is the address of
    // `param`, and refuses with -1 otherwise, so one handler serves both the accepted and the
    // refused window below.
    recorder.anyHandler = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
        if (msg == WM_CREATE) {
            // Copied by value because the structure behind lParam belongs to the creation call,
            // and the checks run after that call has returned.
            seen = *reinterpret_cast<CREATESTRUCT*>(lp);
            result = seen.lpCreateParams == &param ? 0 : -1;
            return true;
        }
        return false;
    };
    const HWND ok =
        CreateWindowEx(WS_EX_TOPMOST, "Logged", "named", WS_POPUP, 1, 2, 30, 40, nullptr, nullptr, nullptr, &param);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(seen.x, 1);
    EXPECT_EQ(seen.y, 2);
    EXPECT_EQ(seen.cx, 30);
    EXPECT_EQ(seen.cy, 40);
    EXPECT_STREQ(seen.lpszName, "named");
    EXPECT_EQ(seen.dwExStyle, WS_EX_TOPMOST);

    // The accepted window stays alive, so the log is emptied here to make the destroy counts below
    // speak for the refused window alone. Its null parameter is what makes the handler answer -1.
    recorder.Clear();
    EXPECT_EQ(CreateWindowEx(0, "Logged", "refused", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // A window refused in WM_CREATE is destroyed with the usual messages.
    EXPECT_EQ(recorder.Only(WM_DESTROY).size(), 1u);
    EXPECT_EQ(recorder.Only(WM_NCDESTROY).size(), 1u);
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    // The class exists, so what fails this call is WS_CHILD combined with a null parent.
    EXPECT_EQ(CreateWindowEx(0, "Logged", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// WM_DESTROY travels down the tree in pre-order, while the children still exist, and WM_NCDESTROY
// comes back up in post-order. With a holding a1, that gives top, a, a1, b on the way down and a1,
// a, b, top on the way up.
TEST_F(Windows, DestroySendsDestroyParentFirstThenNcDestroyChildrenFirst) {
    const HWND top = Top(0, 0, 300, 200);
    const HWND a = Child(top, 1, 0, 0, 50, 50);
    const HWND a1 = Child(a, 2, 0, 0, 10, 10);
    const HWND b = Child(top, 3, 60, 0, 50, 50);
    recorder.Clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& l : recorder.log)
        if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY)
            order.emplace_back(l.hwnd, l.msg);
    // Children are listed front to back; the oldest child (a) is in front.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {top, WM_DESTROY},  {a, WM_DESTROY},   {a1, WM_DESTROY},  {b, WM_DESTROY},
        {a1, WM_NCDESTROY}, {a, WM_NCDESTROY}, {b, WM_NCDESTROY}, {top, WM_NCDESTROY},
    };
    EXPECT_EQ(order, expected);
    for (HWND h : {top, a, a1, b})
        EXPECT_FALSE(IsWindow(h));
    // The handle no longer resolves to a window, so a second destroy reports failure instead of
    // sending messages again.
    EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(Windows, DestroyingAChildNotifiesTheParentAndDropsItsQueuedMessagesAndTimers) {
    const HWND top = Top(0, 0, 300, 200);
    const HWND child = Child(top, 9, 0, 0, 50, 50);
    // Both the posted message and the timer are pending when the child goes, and neither may be
    // delivered to a dead handle.
    PostMessage(child, WM_USER, 0, 0);
    SetTimer(child, 1, 10, nullptr);
    recorder.Clear();
    DestroyWindow(child);
    const auto notes = recorder.Only(WM_PARENTNOTIFY);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].wParam, MAKEWPARAM(WM_DESTROY, 9));
    // The timer had a period of 10 ms, so 100 ms puts it well past due. Without this step the
    // WM_TIMER check would pass even if the timer had survived.
    platform::AdvanceVirtualClock(100);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(Windows, OverlappedWindowsGetACaptionAndCloseDestroysByDefault) {
    // WS_OVERLAPPED is zero, so a style with neither WS_POPUP nor WS_CHILD means an overlapped
    // window. WS_CAPTION is WS_BORDER and WS_DLGFRAME together; only the second is passed here,
    // and creation has to add the first. The popup below gets no such addition.
    const HWND overlapped = Top(0, 0, 100, 100, WS_DLGFRAME | WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_EQ(GetWindowLong(overlapped, GWL_STYLE) & WS_CAPTION, static_cast<LONG_PTR>(WS_CAPTION));
    const HWND popup = Top(0, 0, 100, 100, WS_POPUP);
    EXPECT_EQ(GetWindowLong(popup, GWL_STYLE) & WS_CAPTION, 0);
    SendMessage(overlapped, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(overlapped));
    // The low four bits of a system command are reserved for the system and must be masked off
    // before comparing: 0xF063 & 0xFFF0 is 0xF060, SC_CLOSE.
    SendMessage(popup, WM_SYSCOMMAND, SC_CLOSE | 3, 0);
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(Windows, LongsRelationsAndSubclassing) {
    const HWND owner = Top(0, 0, 100, 100);
    const HINSTANCE inst = HandleFromIndex<HINSTANCE>(0x400000);
    const HWND popup = CreateWindowEx(0, "Logged", "p", WS_POPUP, 0, 0, 10, 10, owner, nullptr, inst, nullptr);
    const HWND child = Child(owner, 1234, 0, 0, 10, 10);
    EXPECT_EQ(GetWindowLong(popup, GWL_HINSTANCE), reinterpret_cast<LONG_PTR>(inst));
    EXPECT_EQ(GetWindowLong(popup, GWL_HWNDPARENT), reinterpret_cast<LONG_PTR>(owner));
    // GetParent answers with the owner for an owned popup and with the parent for a child. For an
    // unowned top-level window it gives null, although the layer's record names the desktop as
    // parent.
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_EQ(GetParent(child), owner);
    EXPECT_EQ(GetParent(owner), nullptr);
    EXPECT_EQ(GetWindowLong(child, GWL_ID), 1234);
    EXPECT_EQ(GetDlgCtrlID(child), 1234);
    EXPECT_TRUE(IsChild(owner, child));
    // Ownership is not parenthood: IsChild follows the parent chain, and the popup hangs off the
    // desktop.
    EXPECT_FALSE(IsChild(owner, popup));
    char name[16];
    EXPECT_EQ(GetClassName(child, name, sizeof name), 6);
    EXPECT_STREQ(name, "Logged");
    // The size counts the terminator and the result does not: 4 bytes hold "Log" plus the null, so
    // 3 is returned.
    EXPECT_EQ(GetClassName(child, name, 4), 3);
    EXPECT_STREQ(name, "Log");

    // Subclassing: the new procedure sees the message first and passes it on.
    static WNDPROC saved = nullptr;
    // These are static because a window procedure is a plain function pointer and cannot capture,
    // and a local class can reach only the static locals around it.
    static int seen = 0;
    struct Sub {
        static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m == WM_USER + 1)
                ++seen;
            return CallWindowProc(saved, h, m, w, l);
        }
    };
    // SetWindowLong returns the procedure it replaces, and `saved` must hold it before the next
    // message arrives, since Sub::Proc forwards through it.
    saved = reinterpret_cast<WNDPROC>(SetWindowLong(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Sub::Proc)));
    EXPECT_EQ(saved, &usertest::Recorder::Proc);
    recorder.Clear();
    SendMessage(child, WM_USER + 1, 5, 6);
    EXPECT_EQ(seen, 1);
    // One entry shows that the old procedure was reached exactly once through CallWindowProc, with
    // its arguments unchanged.
    ASSERT_EQ(recorder.log.size(), 1u);
    EXPECT_EQ(recorder.log[0].wParam, 5u);
    EXPECT_EQ(GetWindowLong(child, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&Sub::Proc));
    // Window longs are pointer-sized.
    SetWindowLong(child, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&seen));
    EXPECT_EQ(GetWindowLong(child, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&seen));
}

TEST_F(Windows, ClassesAreFoundWithoutRegardToCaseAndRegisteredOnce) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &usertest::Recorder::Proc;
    wc.lpszClassName = "logged";
    // "Logged" is already registered and differs only in case, so this is a duplicate and the
    // returned atom is 0.
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_NE(CreateWindowEx(0, "LOGGED", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_FALSE(UnregisterClass("Logged", nullptr)); // a window still uses it
    wc.lpszClassName = "Spare";
    EXPECT_NE(RegisterClass(&wc), 0);
    EXPECT_TRUE(UnregisterClass("spare", nullptr));
}

TEST_F(Windows, TextGoesThroughMessages) {
    const HWND w = Top(0, 0, 100, 50, WS_OVERLAPPED);
    EXPECT_TRUE(SetWindowText(w, "Caption text"));
    char buffer[8];
    EXPECT_EQ(GetWindowTextLength(w), 12);
    // The text has 12 characters, but 8 bytes leave room for 7 and the terminator, which is
    // exactly "Caption".
    EXPECT_EQ(GetWindowText(w, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Caption");
}

TEST_F(Windows, GeometryOfFramesCaptionsAndMenus) {
    struct Case {
        DWORD style;
        DWORD exStyle;
        bool menu;
        RECT expected; // what AdjustWindowRectEx adds around a client of 0,0,100,100
    };
    // The numbers add up from parts: a plain border is 1, a caption frame 3, a sizing frame 4 and
    // a client edge 2 on each side. A caption adds 19 at the top, and so does a menu bar. The
    // captioned window with a menu therefore reaches 3 + 19 + 19 = 41 above the client.
    const Case cases[] = {
        {WS_POPUP, 0, false, {0, 0, 100, 100}},
        {WS_POPUP | WS_BORDER, 0, false, {-1, -1, 101, 101}},
        {WS_CAPTION | WS_SYSMENU, 0, false, {-3, -22, 103, 103}},
        {WS_OVERLAPPEDWINDOW, 0, false, {-4, -23, 104, 104}},
        {WS_CAPTION, 0, true, {-3, -41, 103, 103}},
        {WS_POPUP, WS_EX_CLIENTEDGE, false, {-2, -2, 102, 102}},
    };
    for (const Case& c : cases) {
        RECT r{0, 0, 100, 100};
        AdjustWindowRectEx(&r, c.style, c.menu, c.exStyle);
        EXPECT_TRUE(EqualRect(&r, &c.expected))
            << std::hex << c.style << " " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    // The size is picked to leave a round client: 206 - 3 - 3 = 200 wide and 125 - 22 - 3 = 100
    // high. The client then starts on the screen at 50 + 3 = 53 and 40 + 22 = 62.
    const HWND top = Top(50, 40, 206, 125, WS_CAPTION | WS_SYSMENU);
    RECT client, window;
    GetClientRect(top, &client);
    GetWindowRect(top, &window);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    EXPECT_EQ(window.left, 50);
    EXPECT_EQ(window.bottom, 165);
    POINT p{0, 0};
    ClientToScreen(top, &p);
    EXPECT_EQ(p.x, 53);
    EXPECT_EQ(p.y, 62);
    const HWND child = Child(top, 1, 10, 20, 30, 30, WS_CHILD | WS_BORDER);
    POINT q{0, 0};
    MapWindowPoints(child, top, &q, 1);
    // The child sits at 10, 20 in the parent's client area and its border moves its own client in
    // by 1.
    EXPECT_EQ(q.x, 11);
    EXPECT_EQ(q.y, 21);
    // `p` still holds the parent's client origin, 53, 62. The child's client starts at 53 + 11 =
    // 64 on the screen, hence 53 - 64 = -11.
    ScreenToClient(child, &p);
    EXPECT_EQ(p.x, -11);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
}

// New and raised windows go to the front of their own band, behind any topmost window. Front to
// back the order runs: b a, then a b once a is topmost, a c b after c is created, a b c after b is
// raised, and b c a at the end.
TEST_F(Windows, ZOrderKeepsTopmostWindowsInFront) {
    const HWND a = Top(0, 0, 10, 10);
    const HWND b = Top(0, 0, 10, 10);
    EXPECT_EQ(GetTopWindow(nullptr), b);
    // SWP_NOMOVE and SWP_NOSIZE make the four zeros ignored; without them the window would be
    // moved to the origin and shrunk to nothing.
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
    EXPECT_EQ(GetTopWindow(nullptr), a);
    EXPECT_TRUE(GetWindowLong(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    const HWND c = Top(0, 0, 10, 10);
    EXPECT_EQ(GetTopWindow(nullptr), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), a);
}

TEST_F(Windows, MovingSendsPositionMessagesAndShowStatesAreTracked) {
    const HWND top = Top(0, 0, 100, 100, WS_OVERLAPPEDWINDOW);
    recorder.Clear();
    MoveWindow(top, 20, 30, 150, 120, FALSE);
    const auto sizes = recorder.Only(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    // WM_SIZE carries the client size, so the sizing frame of 4 on each side comes off the width.
    EXPECT_EQ(LOWORD(sizes[0].lParam), 150 - 8);
    EXPECT_EQ(recorder.Only(WM_MOVE).size(), 1u);
    EXPECT_EQ(recorder.Only(WM_WINDOWPOSCHANGING).size(), 1u);

    EXPECT_FALSE(IsWindowVisible(top));
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded:
    // false here, and true for SW_HIDE at the end.
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(top));
    EXPECT_EQ(GetActiveWindow(), top);
    ShowWindow(top, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(top));
    RECT r;
    GetWindowRect(top, &r);
    // A maximized window with a sizing frame hangs over the screen edge by the frame's 4 pixels,
    // so its client spans the full width: -4 to 804 on an 800 wide screen.
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.right, 804);
    ShowWindow(top, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(top));
    ShowWindow(top, SW_RESTORE);
    EXPECT_FALSE(IsIconic(top));
    EXPECT_TRUE(IsZoomed(top)) << "minimized from maximized, restored to maximized";
    // Restoring takes two steps here, first from minimized to maximized and then to the rectangle
    // from MoveWindow, 20 to 20 + 150 = 170.
    ShowWindow(top, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(top));
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right, 170);
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(top));
}

TEST_F(Windows, EnableWindowSendsEnableAndDropsFocus) {
    const HWND top = Top(0, 0, 100, 100);
    const HWND child = Child(top, 1, 0, 0, 10, 10);
    SetFocus(child);
    recorder.Clear();
    // The result tells whether the window was disabled before the call, so disabling an enabled
    // window gives FALSE and enabling it again gives TRUE.
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(recorder.Only(WM_ENABLE).size(), 1u);
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(child, TRUE));
    EXPECT_TRUE(IsWindowEnabled(child));
}

TEST_F(Windows, AMaximizedPopupTakesTheScreenWhateverSizeItAsks) {
    const HWND full = Top(0, 0, 3000, 3000, WS_POPUP | WS_VISIBLE | WS_MAXIMIZE);
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(IsZoomed(full));
    RECT r;
    GetWindowRect(full, &r);
    // EqualRect wants a pointer; the temporary array supplies one and lives until the end of the
    // full expression.
    EXPECT_TRUE(EqualRect(&r, std::array<RECT, 1>{RECT{0, 0, 800, 600}}.data()))
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    GetClientRect(full, &r);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    // What the window answers in WM_GETMINMAXINFO holds.
    recorder.anyHandler = [](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
        if (msg != WM_GETMINMAXINFO)
            return false;
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMaxSize = POINT{640, 480};
        info->ptMaxPosition = POINT{80, 60};
        result = 0;
        return true;
    };
    const HWND limited = Top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE | WS_MAXIMIZE);
    GetWindowRect(limited, &r);
    EXPECT_TRUE(EqualRect(&r, std::array<RECT, 1>{RECT{80, 60, 720, 540}}.data()));
}

TEST_F(Windows, ClassDataIsReadAndChangedThroughTheClass) {
    WNDCLASSEX wcx{};
    wcx.cbSize = sizeof wcx;
    wcx.style = CS_HREDRAW | CS_VREDRAW;
    wcx.lpfnWndProc = &usertest::Recorder::Proc;
    wcx.lpszClassName = "Extended";
    wcx.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wcx.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wcx.cbWndExtra = 8;
    ASSERT_NE(RegisterClassEx(&wcx), 0);
    WNDCLASS info{};
    ASSERT_TRUE(GetClassInfo(nullptr, "extended", &info));
    EXPECT_EQ(info.style, CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(info.hbrBackground, wcx.hbrBackground);
    EXPECT_EQ(info.cbWndExtra, 8);
    EXPECT_FALSE(GetClassInfo(nullptr, "Missing", &info));

    const HWND w = Top(0, 0, 10, 10, WS_POPUP, "Extended");
    EXPECT_EQ(GetClassLong(w, GCL_STYLE), CS_HREDRAW | CS_VREDRAW);
    const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    // SetClassLong returns the value it replaces, here the cursor given at registration.
    EXPECT_EQ(reinterpret_cast<HCURSOR>(SetClassLong(w, GCL_HCURSOR, reinterpret_cast<LONG_PTR>(wait))), wcx.hCursor);
    ASSERT_TRUE(GetClassInfo(nullptr, "Extended", &info));
    EXPECT_EQ(info.hCursor, wait) << "the change is the class's, for every window of it";
    // The window's extra bytes hold a pointer-sized value.
    SetWindowLong(w, 0, static_cast<LONG_PTR>(0x1122334455667788LL));
    EXPECT_EQ(GetWindowLong(w, 0), static_cast<LONG_PTR>(0x1122334455667788LL));
    EXPECT_FALSE(UnregisterClass("Extended", nullptr)) << "a window of it still exists";
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("Extended", nullptr));
}

TEST_F(Windows, OwnedWindowsStayInFrontOfTheirOwner) {
    const HWND main = Top(0, 0, 400, 300, WS_OVERLAPPED | WS_VISIBLE);
    const HWND tool = CreateWindowEx(0, "Logged", "tool", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 100, 100, main,
                                     nullptr, nullptr, nullptr);
    const HWND other = Top(300, 200, 200, 200);
    // Front to back the order is now other, tool, main. Activating main must lift tool too, giving
    // tool, main, other.
    EXPECT_EQ(GetTopWindow(nullptr), other);
    // The user clicks the main window: it comes forward, and what it owns with it.
    SetActiveWindow(main);
    EXPECT_EQ(GetTopWindow(nullptr), tool);
    EXPECT_EQ(GetWindow(tool, GW_HWNDNEXT), main);
    // The point lies inside both tool and main, so the answer depends on which is in front.
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), tool);
    SetWindowPos(main, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(main, GW_HWNDPREV), tool) << "even at the bottom";

    // A topmost full-screen window: what it owns (a box asked from it) shows above it,
    // and a window made topmost takes what it owns along.
    const HWND full = Top(0, 0, 800, 600);
    SetWindowPos(full, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The box does not ask for WS_EX_TOPMOST itself; being owned by a topmost window is enough to
    // put it in front.
    const HWND box = CreateWindowEx(0, "Logged", "box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 250, 200, 100, full,
                                    nullptr, nullptr, nullptr);
    EXPECT_EQ(GetTopWindow(nullptr), box);
    EXPECT_EQ(WindowFromPoint(POINT{350, 280}), box);
    SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(GetWindowLong(tool, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(tool, GW_HWNDNEXT), main);
    SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLong(tool, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(tool, GW_HWNDNEXT), main);
}

TEST_F(Windows, AWindowMinimizedFromMaximizedComesBackMaximized) {
    const HWND top = Top(20, 30, 150, 120, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ShowWindow(top, SW_MAXIMIZE);
    RECT maximized;
    GetWindowRect(top, &maximized);
    SendMessage(top, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(top));
    EXPECT_FALSE(IsZoomed(top));
    SendMessage(top, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsZoomed(top));
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_TRUE(EqualRect(&r, &maximized));
    SendMessage(top, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(top));
    GetWindowRect(top, &r);
    EXPECT_TRUE(EqualRect(&r, std::array<RECT, 1>{RECT{20, 30, 170, 150}}.data()))
        << "the second restore gives the size from before";
    // This minimize starts from the normal state, so the restoreToMaximized mark left by the first
    // one must no longer apply; a stale mark would bring the window back maximized.
    SendMessage(top, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ShowWindow(top, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(top)) << "minimized from the normal size, restored to it";
}

} // namespace
