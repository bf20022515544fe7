/*
 * Sends messages to live windows and checks which virtual handler each one reaches, what result
 * comes back and when the input guard drops it. The routing tests mostly work on Probe windows,
 * whose calls list names the handlers run and whose hook lets a test act inside a handler.
 * Messages go out with SendMessage, so results, recorded calls and the shared inputGuard counter
 * can be read as soon as the call returns. Creating a window produces messages of its own, hence
 * the clearing of calls before a count is taken. A second group checks the registered window
 * classes, the error report and text drawing.
 */
#include "framework/tests/FrameworkFixture.h"

#include "framework/AviAudioStream.h"
#include "framework/Dispatch.h"
#include "framework/Registry.h"

namespace {

class Routing : public FrameworkTest {};

// One table pins the whole message-to-handler mapping. Neighbouring messages may part ways:
// WM_CTLCOLOR and WM_CTLCOLOREDIT share the colour handler while the static, list box and button
// variants fall to ProcessOther, and WM_USER + 104 has its own handler while WM_USER + 105 does
// not. A new route needs its row changed here.
TEST_F(Routing, EachMessageFamilyReachesItsHandler) {
    Probe probe;
    ASSERT_TRUE(probe.Create());
    const HWND w = probe.getHwnd();
    struct Case {
        UINT msg;
        const char* handler;
    };
    const Case cases[] = {
        {WM_MOVE, "Process_MOVE"},
        {WM_SIZE, "Process_SIZE"},
        {WM_SETFOCUS, "Process_SETFOCUS"},
        {WM_PAINT, "Paint"},
        {WM_CLOSE, "Process_CLOSE"},
        {WM_ERASEBKGND, "Process_ERASEBKGND"},
        {WM_CTLCOLOR, "Process_CTLCOLOR"},
        {WM_CTLCOLOREDIT, "Process_CTLCOLOR"},
        {WM_CTLCOLORSTATIC, "ProcessOther"},
        {WM_CTLCOLORLISTBOX, "ProcessOther"},
        {WM_CTLCOLORBTN, "ProcessOther"},
        {WM_HSCROLL, "ProcessOther"},
        {WM_SETFONT, "ProcessOther"},
        {WM_ENABLE, "ProcessOther"},
        {WM_ACTIVATEAPP, "Process_ACTIVATEAPP"},
        {WM_SETCURSOR, "Process_SETCURSOR"},
        {WM_MOUSEACTIVATE, "Process_MOUSEACTIVATE"},
        {WM_GETMINMAXINFO, "Process_GETMINMAXINFO"},
        {WM_DRAWITEM, "ProcessDrawItem"},
        {WM_MEASUREITEM, "Process_MEASUREITEM"},
        {WM_WINDOWPOSCHANGED, "Process_WINDOWPOSCHANGED"},
        {WM_NCHITTEST, "Process_NCHITTEST"},
        {WM_NCPAINT, "Process_NCPAINT"},
        {WM_GETDLGCODE, "Process_GETDLGCODE"},
        {WM_NCMOUSEMOVE, "Process_NCMOUSEMOVE"},
        {WM_KEYDOWN, "Process_KEYDOWN"},
        {WM_KEYUP, "ProcessKeyUp"},
        {WM_CHAR, "Process_CHAR"},
        {WM_INITDIALOG, "ProcessInitDialog"},
        {WM_COMMAND, "ProcessCommand"},
        {WM_SYSCOMMAND, "Process_SYSCOMMAND"},
        {WM_TIMER, "Process_TIMER"},
        {WM_VSCROLL, "Process_VSCROLL"},
        {WM_INITMENU, "Process_INITMENU"},
        {WM_INITMENUPOPUP, "Process_INITMENUPOPUP"},
        {WM_MENUSELECT, "Process_MENUSELECT"},
        {WM_MENUCHAR, "Process_MENUCHAR"},
        {WM_MOUSEMOVE, "Process_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "ProcessLeftBD"},
        {WM_LBUTTONUP, "ProcessLeftBU"},
        {WM_LBUTTONDBLCLK, "Process_LBUTTONDBLCLK"},
        {WM_RBUTTONDOWN, "Process_RBUTTONDOWN"},
        {WM_RBUTTONUP, "Process_RBUTTONUP"},
        {WM_RBUTTONDBLCLK, "Process_RBUTTONDBLCLK"},
        {WM_PARENTNOTIFY, "Process_PARENTNOTIFY"},
        {WM_QUERYNEWPALETTE, "Process_QUERYNEWPALETTE"},
        {MM_MCINOTIFY, "Process_MCINOTIFY"},
        {WM_USER, "Process_USER"},
        {WM_USER + 100, "Process_USER100"},
        {WM_USER + 101, "Process_USER101"},
        {WM_USER + 102, "Process_USER102"},
        {WM_USER + 103, "Process_USER103"},
        {WM_USER + 104, "Process_USER104"},
        {WM_USER + 105, "ProcessOther"},
        {WM_USER + 3, "ProcessOther"},
    };
    // All rows use the same window, so the list is emptied each round; otherwise the second row
    // would already find two entries.
    for (const Case& c : cases) {
        probe.calls.clear();
        // 77 is what the probe answers when no hook is set, so getting it back shows that the
        // handler's result reaches the sender unchanged.
        EXPECT_EQ(SendMessage(w, c.msg, 0, 0), 77) << std::hex << c.msg;
        // This one is an ASSERT because the next line reads element 0, which must exist. It also
        // rules out a message that is handed to two handlers.
        ASSERT_EQ(probe.calls.size(), 1u) << std::hex << c.msg;
        EXPECT_EQ(probe.calls[0], c.handler) << std::hex << c.msg;
    }
}

// The zero matters as much as the empty list: a probe handler would have answered 77 and left its
// name in calls.
TEST_F(Routing, ActivateIsAnsweredZeroWithoutHandlerOrDefault) {
    Probe probe;
    ASSERT_TRUE(probe.Create());
    probe.calls.clear();
    EXPECT_EQ(SendMessage(probe.getHwnd(), WM_ACTIVATE, WA_ACTIVE, 0), 0);
    EXPECT_TRUE(probe.calls.empty());
}

// Uses a bare WindowObject, with nothing overridden, so the results are those of the base class
// handlers.
TEST_F(Routing, BaseDefaultsForwardOrAnswerFixedValues) {
    WindowObject plain;
    ASSERT_TRUE(plain.CreateW("WOBJClass", "plain", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, Instance(), nullptr));
    const HWND w = plain.getHwnd();
    EXPECT_EQ(SendMessage(w, WM_USER + 100, 0, 0), 1);
    EXPECT_EQ(SendMessage(w, WM_USER + 104, 0, 0), 1);
    EXPECT_EQ(SendMessage(w, WM_QUERYNEWPALETTE, 0, 0), 0);
    EXPECT_EQ(SendMessage(w, WM_INITDIALOG, 0, 0), 0);
    // Called directly on the object, not sent, so this checks the base method's own return value
    // without any routing.
    EXPECT_EQ(plain.ProcessControlCommand(WM_COMMAND, 0, 0), 1);
    // Forwarded to DefWindowProc: the window's text is set through WM_SETTEXT.
    EXPECT_TRUE(SendMessage(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("changed")));
    // Sixteen bytes leave ample room for the seven characters of "changed" and the terminator.
    char text[16];
    EXPECT_STREQ(plain.getText(text, sizeof text), "changed");
}

// The wParam of WM_PALETTECHANGED names the window that caused the change. A window that reacted
// to its own change could set off the next one and loop, so its own handle must give 0 and no
// call.
TEST_F(Routing, PaletteChangedBySelfIsIgnoredElseAsksForThePalette) {
    Probe probe;
    ASSERT_TRUE(probe.Create());
    Probe other;
    ASSERT_TRUE(other.Create());
    probe.calls.clear();
    // The probe overrides QUERYNEWPALETTE, not PALETTECHANGED: the base decides.
    EXPECT_EQ(SendMessage(probe.getHwnd(), WM_PALETTECHANGED, reinterpret_cast<WPARAM>(probe.getHwnd()), 0), 0);
    EXPECT_TRUE(probe.calls.empty());
    // With another window's handle the base asks through Process_QUERYNEWPALETTE. That is the
    // probe's override, so its 77 comes back as the result of the palette message.
    EXPECT_EQ(SendMessage(probe.getHwnd(), WM_PALETTECHANGED, reinterpret_cast<WPARAM>(other.getHwnd()), 0), 77);
    EXPECT_EQ(probe.calls, std::vector<std::string>{"Process_QUERYNEWPALETTE"});
}

// Counts finished buffers, which is enough to tell the done message apart from open and close.
class CountingSink : public AviAudioSink {
public:
    int done = 0;
    void onBufferDone(WPARAM, LPARAM) override { ++done; }
};

// Three wave messages are sent and one count is expected: MM_WOM_DONE reaches the sink, while open
// and close are answered 0 without touching it. The empty calls list shows that the window's own
// handlers see none of the three.
TEST_F(Routing, WaveOutNotificationsGoToTheSoundTrackStreamer) {
    Probe probe;
    ASSERT_TRUE(probe.Create());
    CountingSink sink;
    AviAudioStreamSetSink(&sink);
    probe.calls.clear();
    EXPECT_EQ(SendMessage(probe.getHwnd(), MM_WOM_OPEN, 0, 0), 0);
    EXPECT_EQ(SendMessage(probe.getHwnd(), MM_WOM_DONE, 0, 0), 0);
    EXPECT_EQ(SendMessage(probe.getHwnd(), MM_WOM_CLOSE, 0, 0), 0);
    // The sink is a local of this test, so it is unset before it goes out of scope; a later wave
    // message would otherwise reach a dead object.
    AviAudioStreamSetSink(nullptr);
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(sink.done, 1);
}

// The hook sends more input from inside a button handler, which is how re-entry happens in
// practice. The guard is shared by the framework's windows, so input for the second window is
// refused as well.
TEST_F(Routing, GuardRefusesNestedKeyAndMouseInputButNotChars) {
    Probe probe;
    ASSERT_TRUE(probe.Create());
    Probe other;
    ASSERT_TRUE(other.Create());
    std::vector<LRESULT> nested;
    // What the hook returns becomes the handler's answer. The 5 used here differs from both 0, a
    // refused message, and 77, a probe without a hook.
    probe.hook = [&](const std::string& name, UINT, WPARAM, LPARAM) -> LRESULT {
        if (name == "ProcessLeftBD") {
            // Input for any framework window is lost while a button handler runs.
            nested.push_back(SendMessage(probe.getHwnd(), WM_LBUTTONDOWN, 0, 0));
            nested.push_back(SendMessage(other.getHwnd(), WM_KEYDOWN, 'A', 0));
            nested.push_back(SendMessage(other.getHwnd(), WM_MOUSEMOVE, 0, 0));
            nested.push_back(SendMessage(other.getHwnd(), WM_CHAR, 'a', 0));
            // Still 1 after three refused messages and one character, so neither kind leaves the
            // counter changed.
            EXPECT_EQ(inputGuard, 1);
        }
        return 5;
    };
    other.calls.clear();
    EXPECT_EQ(SendMessage(probe.getHwnd(), WM_LBUTTONDOWN, 0, 0), 5);
    // In order: button press on the same window refused, key refused, mouse move refused,
    // character let through and answered 77 by the second probe, which has no hook.
    EXPECT_EQ(nested, (std::vector<LRESULT>{0, 0, 0, 77}));
    EXPECT_EQ(other.calls, std::vector<std::string>{"Process_CHAR"});
    // A guard left above zero would block later input in this test and, being global, in others
    // too.
    EXPECT_EQ(inputGuard, 0);
    // Once the handler has returned, input is handled again.
    probe.calls.clear();
    EXPECT_EQ(SendMessage(probe.getHwnd(), WM_LBUTTONDOWN, 0, 0), 5);
    EXPECT_EQ(probe.calls.size(), 1u);
}

// Covers the one way past the guard: the button-up message of the window named as exempt. The
// exemption covers neither another window's release nor a second press on the exempt window
// itself.
TEST_F(Routing, ExemptWindowsReleasePassesTheGuard) {
    Probe button;
    ASSERT_TRUE(button.Create());
    Probe other;
    ASSERT_TRUE(other.Create());
    std::vector<LRESULT> nested;
    button.hook = [&](const std::string& name, UINT, WPARAM, LPARAM) -> LRESULT {
        if (name == "ProcessLeftBD") {
            SetInputGuardExemption(button.getHwnd());
            nested.push_back(SendMessage(other.getHwnd(), WM_LBUTTONUP, 0, 0));
            nested.push_back(SendMessage(button.getHwnd(), WM_LBUTTONDOWN, 0, 0));
            nested.push_back(SendMessage(button.getHwnd(), WM_LBUTTONUP, 0, 0));
            // The exemption is withdrawn inside the handler that set it, so it cannot leak into
            // later messages.
            SetInputGuardExemption(nullptr);
            // The release that got through ran a handler of its own, yet the count is back at 1,
            // the share of the outer press.
            EXPECT_EQ(inputGuard, 1);
        }
        return 9;
    };
    EXPECT_EQ(SendMessage(button.getHwnd(), WM_LBUTTONDOWN, 0, 0), 9);
    // Traced: the other window's release gives 0, the exempt window's press gives 0, and its
    // release reaches the hook, which returns 9.
    EXPECT_EQ(nested, (std::vector<LRESULT>{0, 0, 9}));
    EXPECT_EQ(inputGuard, 0);
}

// The window procedure must cope with a handle that has no object and with an object whose own
// handle differs from the one it is registered under.
TEST_F(Routing, WindowsWithoutTheirObjectGetTheDefaultProcedure) {
    // A framework-class window nobody registered.
    HWND bare = CreateWindowEx(0, "WOBJClass", "bare", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, Instance(), nullptr);
    ASSERT_TRUE(bare);
    // The default procedure stores the text and answers TRUE, so a true result shows that the
    // message was passed on.
    EXPECT_TRUE(SendMessage(bare, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("bare text")));
    // An object registered under a handle it no longer holds is not called.
    Probe probe;
    ASSERT_TRUE(probe.Create());
    const HWND w = probe.getHwnd();
    // The registry still lists the probe under w while the probe itself now reports bare. This
    // mismatch is what the routing has to notice.
    probe.setHwnd(bare);
    probe.calls.clear();
    SendMessage(w, WM_USER + 100, 0, 0);
    EXPECT_TRUE(probe.calls.empty());
    // The real handle goes back before bare is destroyed and before the probe's destructor runs,
    // so cleanup acts on the probe's own window.
    probe.setHwnd(w);
    DestroyWindow(bare);
}
} // namespace

namespace {

class Classes : public FrameworkTest {};

TEST_F(Classes, TheTwoFrameworkClasses) {
    WNDCLASS wobj{};
    ASSERT_TRUE(GetClassInfo(Instance(), "WOBJClass", &wobj));
    EXPECT_EQ(wobj.style, CS_DBLCLKS);
    EXPECT_EQ(wobj.lpfnWndProc, &WObjWndProc);
    // A class may name a system colour in place of a brush by casting the colour index plus one to
    // a brush handle, hence the odd casts.
    EXPECT_EQ(wobj.hbrBackground, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOWTEXT + 1)));
    EXPECT_NE(wobj.hCursor, nullptr);
    WNDCLASS child{};
    ASSERT_TRUE(GetClassInfo(Instance(), "ChildClass", &child));
    EXPECT_EQ(child.style, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
    EXPECT_EQ(child.lpfnWndProc, &ChildWndProc);
    // The child class carries no icon.
    EXPECT_EQ(child.hIcon, nullptr);
    // A second registration fails; the template form fills the caller's record.
    WNDCLASS filled{};
    EXPECT_EQ(RegisterChildClass(filled), 0);
    EXPECT_STREQ(filled.lpszClassName, "ChildClass");
    EXPECT_EQ(filled.hInstance, Instance());
}

TEST_F(Classes, SourceErrorsGoToTheErrorStreamAndABox) {
    std::ostringstream message;
    message << "Bad state 7";
    testing::internal::CaptureStderr();
    ShowSourceError(message, "Thing::step", 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Bad state 7. Function: Thing::step, line: 42\n");
    // Checked with ASSERT because the lines below index the first box.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Error");
    EXPECT_EQ(Boxes()[0].text, "Bad state 7. Function: Thing::step, line: 42\n");
    // The type value packs buttons, icon and modality together; the mask isolates the icon bits so
    // that the other flags do not upset the comparison.
    EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_TRUE(Boxes()[0].type & MB_TASKMODAL);
}

// Checks that something is painted, not which shape, so the test does not depend on a font.
TEST_F(Classes, DrawTextPaintsIntoTheClient) {
    WindowObject w;
    ASSERT_TRUE(w.CreateW(WS_VISIBLE, 0, 0, 300, 120));
    HDC dc = GetDC(w.getHwnd());
    RECT client{};
    GetClientRect(w.getHwnd(), &client);
    HBRUSH white = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // The client is painted white first, so a pixel of another colour found afterwards comes from
    // the text.
    FillRect(dc, &client, white);
    w.drawText("Hello");
    int dark = 0;
    // Samples a block of 50 by 20 pixels, 1000 in all, around the middle of the window's width.
    // One pixel that is not pure white is enough to pass.
    for (int y = 20; y < 40; ++y)
        for (int x = 150; x < 200; ++x)
            dark += GetPixel(dc, x, y) != RGB(255, 255, 255);
    EXPECT_GT(dark, 0);
    ReleaseDC(w.getHwnd(), dc);
}

} // namespace
