/*
 * Checks what MessageBox answers, first without a window and then as a real window on a headless
 * desktop. Without a window the answer comes from a queue filled beforehand, or from the box's
 * button set once that queue is empty. With a window the answer comes from scripted keys and
 * clicks, which the box's own modal loop reads. MessageBox does not return until it is answered,
 * so tests that look at the open box plant a timer first and let that loop run their code. Both
 * ways write to the same message box log.
 */
#include "platform/win.h"

#include <gtest/gtest.h>

namespace {

struct BoxCase {
    UINT type;
    int expectedDefault;
};

TEST(MessageBox, UnscriptedBoxTakesFirstButtonOfItsSet) {
    // The MB_ICONHAND row shows that icon bits in the type do not disturb which button is the
    // first.
    const BoxCase cases[] = {
        {MB_OK, IDOK},           {MB_OKCANCEL, IDOK},       {MB_YESNO | MB_ICONHAND, IDYES},
        {MB_YESNOCANCEL, IDYES}, {MB_RETRYCANCEL, IDRETRY}, {MB_ABORTRETRYIGNORE, IDABORT},
    };
    // Answers still queued by an earlier test would be taken before the defaults, so the queue is
    // emptied first.
    platform::ClearMessageBoxScript();
    for (const auto& c : cases)
        EXPECT_EQ(MessageBox(nullptr, "text", "caption", c.type), c.expectedDefault) << c.type;
}

TEST(MessageBox, ScriptedAnswersAreTakenInOrderAndLogged) {
    // The log outlives a test, and the checks below index it from 0.
    platform::ClearMessageBoxLog();
    platform::QueueMessageBoxAnswer(IDNO);
    platform::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(MessageBox(nullptr, "first", "Internal Error", MB_YESNO | MB_TASKMODAL), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "second", "Internal Error", MB_YESNO), IDYES);
    // Two answers were queued, so this third box finds the queue empty and falls back to its first
    // button.
    EXPECT_EQ(MessageBox(nullptr, "third", "Warning", MB_OK), IDOK);

    const auto& log = platform::MessageBoxLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].text, "first");
    EXPECT_EQ(log[0].caption, "Internal Error");
    EXPECT_EQ(log[0].type, MB_YESNO | MB_TASKMODAL);
    EXPECT_EQ(log[0].answer, IDNO);
    // A defaulted answer is logged just like a scripted one.
    EXPECT_EQ(log[2].answer, IDOK);
}

} // namespace

#include "recorder.h"

namespace {

// The box as a window, answered by scripted input as a user would.
class MessageBoxWindow : public usertest::DesktopTest {
protected:
    // The base call has to come first: it resets the desktop and registers the window class that
    // Top uses.
    void SetUp() override {
        DesktopTest::SetUp();
        platform::ShowMessageBoxWindowsHeadless(true);
        owner = Top(50, 50, 300, 200, WS_OVERLAPPED | WS_VISIBLE);
        // Handles the messages left by creating the owner, so that the box's loop starts with an
        // empty queue.
        Drain();
    }
    // Runs `during` from a timer inside the box's own loop, once.
    void During(std::function<void()> during) {
        // Static because a timer procedure is a plain function pointer and cannot carry a capture.
        // A later call replaces the stored action.
        static std::function<void()> action;
        action = std::move(during);
        struct T {
            static void Proc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
                // A timer repeats until it is killed. Killing it before the action keeps the
                // action to one run, even if the box stays open past the next period.
                KillTimer(hwnd, id);
                action();
            }
        };
        SetTimer(owner, 77, 20, &T::Proc);
    }
    // Null when no box is open, which the tests use to check that the window is gone.
    static HWND Box() { return FindWindow("TerroxMessageBox", nullptr); }
    HWND owner = nullptr;
};

TEST_F(MessageBoxWindow, KeysChooseTheButtonAndTheOwnerComesBack) {
    // Tab moves the focus from Yes to No and Return presses the focused button, so the result
    // differs from the IDYES default.
    platform::ScriptKeyPress(VK_TAB, 30);
    platform::ScriptKeyPress(VK_RETURN, 10);
    EXPECT_EQ(MessageBox(owner, "Save the pins?", "Map Pins", MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_EQ(platform::MessageBoxLog()[0].answer, IDNO);
    EXPECT_EQ(platform::MessageBoxLog()[0].caption, "Map Pins");
    EXPECT_EQ(Box(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);

    platform::ScriptKeyPress('N', 30);
    EXPECT_EQ(MessageBox(owner, "Again?", "Q", MB_YESNOCANCEL), IDNO) << "the underlined letter";
    platform::ScriptKeyPress(VK_ESCAPE, 30);
    EXPECT_EQ(MessageBox(owner, "Go on?", "Q", MB_OKCANCEL), IDCANCEL);
    // Two keys are scripted because Escape leaves the box open; Return then presses the default
    // button, Yes.
    platform::ScriptKeyPress(VK_ESCAPE, 30);
    platform::ScriptKeyPress(VK_RETURN, 30);
    EXPECT_EQ(MessageBox(owner, "No way out", "Q", MB_YESNO), IDYES) << "Escape cannot cancel a yes/no box";
}

TEST_F(MessageBoxWindow, TheLoopDispatchesWhileTheOwnerIsDisabledAndAClickAnswers) {
    // Starts with the value the test must not end with, so the check fails if the timer never
    // runs.
    bool ownerEnabled = true;
    COLORREF centre = 0;
    char activeClass[32] = "";
    During([&] {
        ownerEnabled = IsWindowEnabled(owner) != FALSE;
        GetClassName(GetActiveWindow(), activeClass, sizeof activeClass);
        // Paints the box at once; otherwise the pixel read next could still show what lay there
        // before.
        UpdateWindow(Box());
        centre = platform::ScreenPixel(400, 300);
        // The buttons are children of the box, so this walks the siblings until one has the id
        // IDCANCEL.
        HWND cancel = GetWindow(Box(), GW_CHILD);
        while (cancel && GetDlgCtrlID(cancel) != IDCANCEL)
            cancel = GetWindow(cancel, GW_HWNDNEXT);
        RECT r;
        GetWindowRect(cancel, &r);
        // The click is aimed at the middle of the button in screen coordinates. It is read after
        // this action returns, when control is back in the box's loop.
        platform::ScriptClick((r.left + r.right) / 2, (r.top + r.bottom) / 2, 10);
    });
    EXPECT_EQ(MessageBox(owner, "Carry on?", "Question", MB_OKCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_STREQ(activeClass, "TerroxMessageBox");
    EXPECT_EQ(centre, GetSysColor(COLOR_3DFACE)) << "the box is centred on the screen";
    EXPECT_NE(GetWindowLong(owner, GWL_HINSTANCE), reinterpret_cast<LONG_PTR>(platform::SystemInstance()));
}

TEST_F(MessageBoxWindow, WithoutAnOwnerTheWholeProgramIsBlocked) {
    const HWND other = Top(400, 300, 200, 100);
    Drain();
    recorder.Clear();
    bool anyEnabled = true;
    During([&] {
        // Joined with || so that a single window left enabled is enough to fail the check.
        anyEnabled = IsWindowEnabled(owner) || IsWindowEnabled(other);
        platform::ScriptClick(450, 350, 5); // on `other`: it must not take it
        platform::ScriptKeyPress(VK_RETURN, 20);
    });
    EXPECT_EQ(MessageBox(nullptr, "Fatal", "Fatal Error", MB_OK | MB_ICONHAND | MB_TASKMODAL), IDOK);
    EXPECT_FALSE(anyEnabled);
    EXPECT_TRUE(recorder.Only(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(IsWindowEnabled(owner) && IsWindowEnabled(other));
}

TEST_F(MessageBoxWindow, AQuitDuringTheBoxEndsItAndIsPostedAgain) {
    During([] { PostQuitMessage(4); });
    // The quit ends the box with its first button's answer. The GetMessage below then returns
    // FALSE with exit code 4, which shows that the box did not swallow the quit.
    EXPECT_EQ(MessageBox(owner, "Text", "Caption", MB_YESNO), IDYES);
    MSG m;
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 4u);
}

TEST_F(MessageBoxWindow, ABoxAskedWhileTheDesktopClosesTakesTheDesktopsInput) {
    int answer = 0;
    // The close request reaches the owner as WM_QUERYENDSESSION, and the box opens inside that
    // handler, so its loop runs nested in the desktop's closing.
    recorder.handlers[owner] = [&](UINT msg, WPARAM, LPARAM, LRESULT& result) {
        if (msg != WM_QUERYENDSESSION)
            return false;
        answer = MessageBox(owner, "Do you want to save the map pin file?", "Map Pins", MB_YESNOCANCEL);
        // Zero refuses to end the session. Escape gives IDCANCEL and so 0, and the window
        // survives; N gives IDNO and so 1, and the session ends.
        result = answer != IDCANCEL;
        return true;
    };
    platform::ScriptCloseRequest(10);
    platform::ScriptKeyPress(VK_ESCAPE, 30); // answers the box
    Drain();
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(IsWindow(owner)) << "Cancel keeps the program running";

    platform::ScriptCloseRequest(10);
    platform::ScriptKeyPress('N', 30);
    MSG m{};
    while (GetMessage(&m, nullptr, 0, 0))
        DispatchMessage(&m);
    EXPECT_EQ(answer, IDNO);
    EXPECT_FALSE(IsWindow(owner)) << "the session ended";
}

} // namespace
