/*
 * Checks how child window objects subclass real windows, and how they chain messages, share
 * brushes and let go of their windows. A system-like class logs each message that reaches its
 * procedure, and outer layers write marked entries to the same log, so its order shows the path of
 * a message. Creation sends messages of its own, hence tests clear the log just before the message
 * they examine. The fixture supplies a parent window, which counts as one registered window. The
 * closing test covers the re-entry guard and needs no window.
 */
#include "framework/tests/FrameworkFixture.h"

#include "framework/ChildWindow.h"
#include "framework/Dispatch.h"
#include "framework/Registry.h"

#include <functional>
#include <memory>

namespace {

// The procedure of a system-like control class: logs what reaches it.
std::vector<UINT>& SystemLog() {
    static std::vector<UINT> log;
    return log;
}

// Logs before handling. The answer 0x55 for dialog codes is distinctive, so a test would notice if
// the question got through to this procedure.
LRESULT SystemControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    SystemLog().push_back(msg);
    if (msg == WM_GETDLGCODE)
        return 0x55;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class Children : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The log is static and would otherwise carry entries over from the previous test.
        SystemLog().clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &SystemControlProc;
        wc.lpszClassName = "SysLike";
        ASSERT_NE(RegisterClass(&wc), 0);
        EnsureSystemClass("static");
        ASSERT_TRUE(parent.CreateW("WOBJClass", "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                   Instance(), nullptr));
    }

    // The brush stays alive until TearDown, so a test must not pass one of these where the control
    // will delete it.
    HBRUSH Solid(COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        brushes.push_back(b);
        return b;
    }
    void TearDown() override {
        for (HBRUSH b : brushes)
            DeleteObject(b);
        FrameworkTest::TearDown();
    }

    Probe parent;
    std::vector<HBRUSH> brushes;
};

TEST_F(Children, StaticLabelIsAVisibleChildWithItsIdOverTheStaticProcedure) {
    WNDCLASS staticClass{};
    ASSERT_TRUE(GetClassInfo(nullptr, "static", &staticClass));
    StaticLabel label(12);
    ASSERT_TRUE(label.CreateW(parent.getHwnd(), nullptr, "Label", 0, WindowRect(10, 20, 60, 16)));
    const HWND w = label.getHwnd();
    const auto style = static_cast<DWORD>(GetWindowLong(w, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(GetDlgCtrlID(w), 12);
    EXPECT_EQ(FindWindowObject(w), &label);
    // The object remembers the procedure it displaced and puts ChildWndProc in its place;
    // unhandled messages can then go on to the static class.
    EXPECT_EQ(label.getSavedProc(), staticClass.lpfnWndProc);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLong(w, GWL_WNDPROC)), &ChildWndProc);
    EXPECT_STREQ(label.classId()->name(), "Control");
    char text[16];
    EXPECT_STREQ(label.getText(text, sizeof text), "Label");
    label.clear();
    EXPECT_STREQ(label.getText(text, sizeof text), "");
}

TEST_F(Children, UnhandledMessagesFallBackToTheSavedProcedureButDialogCodesDoNot) {
    ChildWindow child(7, DLGC_WANTALLKEYS);
    ASSERT_TRUE(child.CreateW(parent.getHwnd(), nullptr, "SysLike", "x", WS_CHILD, WindowRect(0, 0, 10, 10)));
    // Creation messages are dropped, so the later comparison also proves that WM_GETDLGCODE never
    // reached the system procedure.
    SystemLog().clear();
    EXPECT_EQ(SendMessage(child.getHwnd(), WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
    SendMessage(child.getHwnd(), WM_USER + 50, 0, 0);
    EXPECT_EQ(SystemLog(), std::vector<UINT>{WM_USER + 50});
    // After destruction the window is unbound; its last messages go to the default procedure.
    EXPECT_TRUE(child.DestroyW());
    // The one that remains is the fixture's parent.
    EXPECT_EQ(registeredWindowCount, 1);
}

// An object may go before its window: the window keeps working on its own procedure, and
// its destruction with the parent reaches no deleted object.
TEST_F(Children, AnObjectDeletedBeforeItsWindowLeavesTheWindowItsOwnProcedure) {
    auto child = std::make_unique<ChildWindow>(8, 0);
    ASSERT_TRUE(child->CreateW(parent.getHwnd(), nullptr, "SysLike", "x", WS_CHILD, WindowRect(0, 0, 10, 10)));
    // The handle is copied out because the object that knows it is deleted in the next step.
    const HWND w = child->getHwnd();
    child.reset();
    ASSERT_TRUE(IsWindow(w));
    // The deleted object is unbound from its window, and the original procedure is back in place;
    // a message arriving now has no path to freed memory.
    EXPECT_EQ(BoundWindowObject(w), nullptr);
    EXPECT_EQ(registeredWindowCount, 1);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLong(w, GWL_WNDPROC)), &SystemControlProc);
    SystemLog().clear();
    SendMessage(w, WM_USER + 50, 0, 0);
    EXPECT_EQ(SystemLog(), std::vector<UINT>{WM_USER + 50});
    // Destroying the parent destroys the child window as well, now without any object behind it.
    EXPECT_TRUE(parent.DestroyW());
    EXPECT_FALSE(IsWindow(w));
}

// A procedure put over a subclassed control, as a second subclasser would.
WNDPROC outerPrevious = nullptr;
// Adds 0xA000 to the logged number to mark this layer: WM_USER + 60 is 0x43C, so the entry is
// 0xA43C. Other messages pass through unlogged. outerPrevious must be set before a message
// arrives.
LRESULT OuterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER + 60)
        SystemLog().push_back(0xA000 + msg);
    return CallWindowProc(outerPrevious, hwnd, msg, wParam, lParam);
}

TEST_F(Children, SubclassingChainsRunOuterObjectThenSystem) {
    class Logging : public ChildWindow {
    public:
        Logging() : ChildWindow(21, 0) {}
        // Marks its layer with 0xB000, then passes the message on through DefaultProc; without
        // that call the system procedure would not see it.
        LRESULT ProcessOther(UINT msg, WPARAM wParam, LPARAM lParam) override {
            if (msg == WM_USER + 60)
                SystemLog().push_back(0xB000 + msg);
            return DefaultProc(msg, wParam, lParam);
        }
    } child;
    ASSERT_TRUE(child.CreateW(parent.getHwnd(), nullptr, "SysLike", "", WS_CHILD, WindowRect(0, 0, 10, 10)));
    outerPrevious =
        reinterpret_cast<WNDPROC>(SetWindowLong(child.getHwnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProc)));
    EXPECT_EQ(outerPrevious, &ChildWndProc);
    SystemLog().clear();
    SendMessage(child.getHwnd(), WM_USER + 60, 0, 0);
    // One message leaves three entries: outer procedure first, then the object, then the unmarked
    // one from the system class.
    EXPECT_EQ(SystemLog(), (std::vector<UINT>{0xA000 + WM_USER + 60, 0xB000 + WM_USER + 60, WM_USER + 60}));
    // Taking the framework out again leaves the system procedure alone in the window.
    SetWindowLong(child.getHwnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(outerPrevious));
    child.unsubclass();
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLong(child.getHwnd(), GWL_WNDPROC)), &SystemControlProc);
    SystemLog().clear();
    SendMessage(child.getHwnd(), WM_USER + 60, 0, 0);
    EXPECT_EQ(SystemLog(), std::vector<UINT>{WM_USER + 60});
}

TEST_F(Children, MouseMovesArePostedToTheParentInItsCoordinates) {
    Control control(3);
    ASSERT_TRUE(
        control.CreateW(parent.getHwnd(), nullptr, "SysLike", "", WS_CHILD | WS_VISIBLE, WindowRect(100, 40, 50, 20)));
    // Clears the queue of anything left from creation, since exactly one message is expected
    // below.
    DrainQuits();
    parent.calls.clear();
    std::vector<LPARAM> seen;
    // Records just the mouse moves that the parent actually processes, which separates a posted
    // message from a sent one.
    parent.hook = [&](const std::string& name, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        if (name == "Process_MOUSEMOVE")
            seen.push_back(lParam);
        return 0;
    };
    SendMessage(control.getHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 7));
    EXPECT_TRUE(seen.empty()); // posted, not sent
    const std::vector<MSG> queued = TakeQueue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].hwnd, parent.getHwnd());
    EXPECT_EQ(queued[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    // The control sits at (100, 40) in the parent, so its own point (5, 7) becomes (105, 47).
    EXPECT_EQ(GET_X_LPARAM(queued[0].lParam), 105);
    EXPECT_EQ(GET_Y_LPARAM(queued[0].lParam), 47);
    // Delivered by hand, because no message loop runs in the test.
    DispatchMessage(&queued[0]);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Children, BrushesAreSharedThenReplacedByOwnCopies) {
    HBRUSH parentBrush = Solid(RGB(10, 20, 30));
    Control control(4);
    control.setTextColour(RGB(1, 2, 3));
    control.setBackColour(RGB(4, 5, 6));
    ASSERT_TRUE(control.CreateW(parent.getHwnd(), nullptr, "SysLike", "", WS_CHILD, WindowRect(0, 0, 10, 10)));
    HDC dc = GetDC(control.getHwnd());
    // Without a brush the colours come from the control and no brush is handed back.
    EXPECT_EQ(control.ctlColour(WM_CTLCOLOREDIT, dc, control.getHwnd()), nullptr);
    EXPECT_EQ(GetBkColor(dc), RGB(4, 5, 6));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));

    // Old and new brush are given as a pair. Here the control has none yet, so the pair starts
    // with null and the parent's brush is taken.
    control.inheritBrush(control.getBackgroundBrush(), parentBrush);
    EXPECT_EQ(control.getBackgroundBrush(), parentBrush);
    EXPECT_EQ(control.ctlColour(WM_CTLCOLOREDIT, dc, control.getHwnd()), parentBrush);
    // Once there is a brush, its colour replaces the control's own RGB(4, 5, 6) as the text
    // background.
    EXPECT_EQ(GetBkColor(dc), RGB(10, 20, 30));
    // A brush that paints differently is not replaced by inheriting.
    HBRUSH other = Solid(RGB(200, 0, 0));
    // The control's brush does not paint like the red one named as the old brush, so the blue one
    // is refused.
    control.inheritBrush(other, Solid(RGB(0, 0, 200)));
    EXPECT_EQ(control.getBackgroundBrush(), parentBrush);

    // Made without Solid on purpose of ownership: the control deletes this copy itself, and the
    // fixture must not hold it too.
    HBRUSH copy = CreateSolidBrush(RGB(10, 20, 30));
    control.replaceBrush(parentBrush, copy);
    EXPECT_EQ(control.getBackgroundBrush(), copy);
    // Destroying with a different shared brush deletes the own copy.
    EXPECT_TRUE(control.destroyKeepBrush(parentBrush));
    LOGBRUSH lb{};
    // GetObject returns 0 for a deleted handle, and the structure size for a live one.
    EXPECT_EQ(GetObject(copy, sizeof lb, &lb), 0);
    ReleaseDC(nullptr, dc);
}

TEST_F(Children, DestroyKeepBrushLeavesTheSharedBrush) {
    HBRUSH shared = Solid(RGB(50, 60, 70));
    Control control(5);
    ASSERT_TRUE(control.CreateW(parent.getHwnd(), nullptr, "SysLike", "", WS_CHILD, WindowRect(0, 0, 10, 10)));
    control.inheritBrush(nullptr, shared);
    // Passing the control's current brush as the one to keep prevents its deletion, since others
    // may still be painting with it.
    EXPECT_TRUE(control.destroyKeepBrush(shared));
    EXPECT_EQ(control.getHwnd(), nullptr);
    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(shared, sizeof lb, &lb), static_cast<int>(sizeof lb));
}

TEST_F(Children, ErasingFillsWithTheOwnBrush) {
    Control control(6);
    ASSERT_TRUE(
        control.CreateW(parent.getHwnd(), nullptr, "SysLike", "", WS_CHILD | WS_VISIBLE, WindowRect(20, 30, 8, 8)));
    control.inheritBrush(nullptr, Solid(RGB(0, 128, 255)));
    HDC dc = GetDC(control.getHwnd());
    // The answer 1 tells Windows that the background has been erased, so it does no erasing of its
    // own.
    EXPECT_EQ(SendMessage(control.getHwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 128, 255));
    ReleaseDC(control.getHwnd(), dc);
}

TEST_F(Children, ChildRectIsInParentClientCoordinates) {
    Control control(8);
    ASSERT_TRUE(control.CreateW(parent.getHwnd(), nullptr, "SysLike", "", WS_CHILD, WindowRect(15, 25, 30, 12)));
    const WindowRect r = control.getRect();
    EXPECT_EQ(r.x, 15);
    EXPECT_EQ(r.y, 25);
    EXPECT_EQ(r.width, 30);
    EXPECT_EQ(r.height, 12);
    // The constructor's id also serves as the first extra value until setExtraValues overwrites
    // it.
    EXPECT_EQ(control.getExtraValue1(), 8);
    control.setExtraValues(9, 10);
    EXPECT_EQ(control.getExtraValue2(), 10);
}

TEST_F(Children, TheBareChildCreationIsReportedAndStillMadeOnce) {
    class Bare : public ChildWindow {
    public:
        Bare() : ChildWindow(14, 0) {}
        // The saved procedure of this window is ChildWndProc itself, so the override ends
        // processing in DefWindowProc directly.
        LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
            return DefWindowProc(getHwnd(), msg, wParam, lParam);
        }
    } bare;
    ASSERT_TRUE(bare.CreateW(parent.getHwnd(), nullptr));
    // The two-argument creation raises one message box naming itself, yet still produces a window
    // with the id from the constructor.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find("ChildWindow::CreateW(HWND,HFONT) called."), std::string::npos);
    EXPECT_EQ(GetDlgCtrlID(bare.getHwnd()), 14);
    EXPECT_EQ(bare.getSavedProc(), &ChildWndProc);
    // A "ChildClass" window's unhandled messages reach DefWindowProc through the override.
    EXPECT_TRUE(SendMessage(bare.getHwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("bare")));
    // The window already exists, so a second creation is refused.
    EXPECT_FALSE(bare.CreateW(parent.getHwnd(), nullptr));
}

// A plain child window subclasses the framework's own class procedure: its unhandled
// messages still end in the system's default processing.
TEST_F(Children, APlainChildWindowEndsItsDefaultProcessingInTheSystem) {
    ChildWindow plain(15, 0);
    ASSERT_TRUE(plain.CreateW(parent.getHwnd(), nullptr, "plain", 0, WindowRect(1, 2, 30, 40)));
    // Here the displaced procedure is the framework's own. Chaining to it blindly would lead
    // straight back to the object, so the checks that follow show that text, unknown messages and
    // hit tests get the system's default answers.
    EXPECT_EQ(plain.getSavedProc(), &ChildWndProc);
    char text[16] = {};
    EXPECT_EQ(GetWindowText(plain.getHwnd(), text, sizeof text), 5);
    EXPECT_STREQ(text, "plain");
    EXPECT_TRUE(SendMessage(plain.getHwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("renamed")));
    EXPECT_EQ(GetWindowTextLength(plain.getHwnd()), 7);
    EXPECT_EQ(SendMessage(plain.getHwnd(), WM_USER + 7, 0, 0), 0);
    // The point is in screen coordinates. The parent starts at (0, 0) without a border and the
    // child covers 30 by 40 pixels from (1, 2), so (5, 5) is inside it.
    EXPECT_EQ(SendMessage(plain.getHwnd(), WM_NCHITTEST, 0, MAKELPARAM(5, 5)), HTCLIENT);

    // A child subclassing another class still chains to that class's procedure.
    ChildWindow sys(16, 0);
    ASSERT_TRUE(sys.CreateW(parent.getHwnd(), nullptr, "SysLike", "s", WS_CHILD, WindowRect(0, 0, 5, 5)));
    SystemLog().clear();
    SendMessage(sys.getHwnd(), WM_USER + 8, 0, 0);
    EXPECT_EQ(SystemLog(), std::vector<UINT>{WM_USER + 8});
}

TEST(RunUnlessBusy, AHandlerEnteredFromInsideItselfAnswersZeroAndRunsOnce) {
    int busy = 0;
    int runs = 0;
    // Starts at -1 so that the 0 expected later can only come from the refused inner call.
    LRESULT inner = -1;
    // A named std::function captured by reference lets the handler call itself.
    std::function<LRESULT()> handler = [&]() -> LRESULT {
        return RunUnlessBusy(busy, [&]() -> LRESULT {
            ++runs;
            inner = handler(); // as when the handler's own processing pumps the same press again
            return 7;
        });
    };
    // The outer call marks busy and runs the body; the nested call finds it busy and returns 0
    // without running, so runs stays at 1 and the outer result 7 is unaffected.
    EXPECT_EQ(handler(), 7);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(busy, 0) << "the flag is clear again for the next press";
    EXPECT_EQ(handler(), 7);
    EXPECT_EQ(runs, 2);
}

} // namespace
