/*
 * Checks the order and filtering of the message queue: posted messages, quit, paint, timers and
 * scripted input. Tests fill the queue, take messages out with PeekMessage or GetMessage, and look
 * at what came and when. Time is the virtual clock, which moves on when a loop polls or waits, so
 * timer times can be compared exactly. Several tests use windows without WS_VISIBLE, which keeps
 * WM_PAINT from mixing with the messages under test.
 */
#include "recorder.h"

#include <thread>

namespace {

using usertest::DesktopTest;

// The multimedia notification number, which loops filter on alone.
constexpr UINT kNotify = 0x3B9;

class Queue : public DesktopTest {};

TEST_F(Queue, PeekFiltersByWindowIncludingChildrenAndByRange) {
    const HWND top = Top(0, 0, 100, 100, WS_POPUP);
    const HWND child = Child(top, 1, 0, 0, 10, 10, WS_CHILD);
    const HWND other = Top(0, 0, 100, 100, WS_POPUP);
    // The wParam values 1 to 4 number the messages in posting order, so the checks below can tell
    // which one was taken.
    PostMessage(other, WM_USER, 1, 0);
    PostMessage(child, WM_MOUSEMOVE, 2, 0);
    PostMessage(nullptr, WM_USER, 3, 0);
    PostMessage(top, kNotify, 4, 0);

    MSG m;
    // The mouse range of one window and its children.
    ASSERT_TRUE(PeekMessage(&m, top, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(m.hwnd, child);
    EXPECT_EQ(m.wParam, 2u);
    EXPECT_FALSE(PeekMessage(&m, top, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    // One message number of one window.
    ASSERT_TRUE(PeekMessage(&m, top, kNotify, kNotify, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 4u);
    // Messages for no window only.
    ASSERT_TRUE(PeekMessage(&m, HandleFromIndex<HWND>(static_cast<std::uintptr_t>(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    // The rest in order.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 1u);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 4u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, QuitComesAfterPostedMessagesAndEndsGetMessage) {
    const HWND w = Top(0, 0, 10, 10, WS_POPUP);
    // The quit is asked for before WM_USER is posted, yet it is held back until the posted
    // messages are gone.
    PostQuitMessage(3);
    PostMessage(w, WM_USER, 0, 0);
    MSG m;
    EXPECT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    // A posted WM_QUIT is an ordinary message in the queue.
    PostMessage(nullptr, WM_QUIT, 5, 0);
    // GetMessage returns FALSE for WM_QUIT however it got into the queue.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 5u);
    // Dispatching a message without a window does nothing.
    EXPECT_EQ(DispatchMessage(&m), 0);
}

TEST_F(Queue, PaintComesOnlyWhenNothingElseIsQueuedAndTimersOnlyWhenDue) {
    const HWND w = Top(0, 0, 100, 100);
    // Gets the first painting out of the way, so that the WM_PAINT seen below comes from the
    // InvalidateRect that follows.
    Drain();
    InvalidateRect(w, nullptr, TRUE);
    const DWORD start = GetTickCount();
    SetTimer(w, 7, 100, nullptr);
    PostMessage(w, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    // Painting is made again until the window is validated.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    // No handler is set, so the message goes to DefWindowProc, which validates the window and ends
    // the repeated WM_PAINT.
    DispatchMessage(&m);
    // A loop that polls until the tick count says the period is over, as the program's
    // busy waits do, sees nothing before and the timer right when it is due.
    int polls = 0;
    // Empty peeks move the virtual clock on, so the timer set for 100 ms comes due after more than
    // 90 of them. The limit of 1000 ends the loop if the clock should stand still.
    while (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && polls < 1000)
        ++polls;
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(m.time - start, 100u);
    EXPECT_GT(polls, 90);
    // However late the queue is read, one WM_TIMER waits at a time.
    platform::AdvanceVirtualClock(1000);
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_TRUE(KillTimer(w, 7));
    // The timer is already gone, so a second kill reports failure.
    EXPECT_FALSE(KillTimer(w, 7));
    platform::AdvanceVirtualClock(1000);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, WaitMessageJumpsTheVirtualClockToTheNextTimer) {
    const HWND w = Top(0, 0, 10, 10, WS_POPUP);
    SetTimer(w, 1, 1000, nullptr);
    SetTimer(w, 2, 30, nullptr);
    const DWORD start = GetTickCount();
    std::vector<std::pair<UINT_PTR, DWORD>> ticks;
    MSG m;
    // The count is tested before GetMessage is called, so no fifth message is taken from the
    // queue.
    while (ticks.size() < 4 && GetMessage(&m, nullptr, 0, 0))
        if (m.message == WM_TIMER)
            ticks.emplace_back(m.wParam, m.time - start);
    // Timer 2 stays on multiples of 30, and timer 1 is not due before 1000, so the first four
    // ticks all belong to timer 2.
    const std::vector<std::pair<UINT_PTR, DWORD>> expected = {{2, 30}, {2, 60}, {2, 90}, {2, 120}};
    EXPECT_EQ(ticks, expected);
    KillTimer(w, 2);
    // With timer 2 killed, nothing is due until 1000, and the wait jumps there from 120.
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.time - start, 1000u);
}

TEST_F(Queue, TimerProceduresAndWindowlessTimersRunFromDispatch) {
    // Static because the procedure is a plain function pointer and a local struct cannot use the
    // test's ordinary locals.
    static int calls = 0;
    struct P {
        static void Proc(HWND, UINT msg, UINT_PTR, DWORD) {
            if (msg == WM_TIMER)
                ++calls;
        }
    };
    // Without a window SetTimer picks the id itself and ignores the 0 passed in. The returned id
    // is the one to compare with and to kill.
    const UINT_PTR id = SetTimer(nullptr, 0, 50, &P::Proc);
    EXPECT_NE(id, 0u);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, id);
    DispatchMessage(&m);
    EXPECT_EQ(calls, 1);
    KillTimer(nullptr, id);

    const HWND w = Top(0, 0, 10, 10, WS_POPUP);
    SetTimer(w, 3, 50, &P::Proc);
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    // DispatchMessage calls the procedure directly, so the window's log holds no WM_TIMER.
    DispatchMessage(&m);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(recorder.Only(WM_TIMER).empty()) << "the procedure, not the window, takes it";
}

TEST_F(Queue, GetMessageEndsTheHeadlessSessionWhenNothingCanArrive) {
    MSG m;
    // No message, timer or scripted input is left that could end the wait, so the call returns a
    // quit instead of blocking forever.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(Queue, SendMessageIsReentrant) {
    const HWND w = Top(0, 0, 10, 10, WS_POPUP);
    int depth = 0, deepest = 0;
    recorder.handlers[w] = [&](UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
        if (msg != WM_USER)
            return false;
        ++depth;
        deepest = std::max(deepest, depth);
        // Every call above 0 sends itself the next lower number and adds 1 to the answer. Starting
        // at 5, the calls nest as 5, 4, 3, 2, 1, 0, which is six deep, and the answers add up to
        // 5.
        result = wp == 0 ? 0 : 1 + SendMessage(w, WM_USER, wp - 1, 0);
        --depth;
        return true;
    };
    EXPECT_EQ(SendMessage(w, WM_USER, 5, 0), 5);
    EXPECT_EQ(deepest, 6);
}

TEST_F(Queue, PostMessageFromAnotherThreadIsSafeAndKeepsOrder) {
    const HWND w = Top(0, 0, 10, 10, WS_POPUP);
    constexpr int kCount = 2000;
    std::thread poster([&] {
        // The loop index travels in wParam, so the reader can detect a lost, doubled or reordered
        // message.
        for (int i = 0; i < kCount; ++i)
            PostMessage(w, WM_USER, static_cast<WPARAM>(i), 0);
    });
    int next = 0;
    MSG m;
    while (next < kCount) {
        // The main thread reads while the other still posts. An empty queue just means another
        // try.
        if (PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_REMOVE)) {
            ASSERT_EQ(m.wParam, static_cast<WPARAM>(next));
            ++next;
        }
    }
    poster.join();
}

TEST_F(Queue, TranslateMessagePutsTheCharacterNext) {
    const HWND w = Top(0, 0, 10, 10);
    // Keys go to the window with the focus, so without this the log would show no key messages for
    // it.
    SetFocus(w);
    Drain();
    // Shift is held around A and released before B, which gives "A" and then "b". Without Shift,
    // VK_OEM_PLUS gives "=".
    platform::ScriptKey(VK_SHIFT, true);
    platform::ScriptKeyPress('A');
    platform::ScriptKey(VK_SHIFT, false);
    platform::ScriptKeyPress('B');
    platform::ScriptKeyPress(VK_RETURN);
    platform::ScriptKeyPress(VK_OEM_PLUS);
    // Drops what was logged while the window was made and given the focus; the scripted keys are
    // delivered by the Drain below.
    recorder.Clear();
    Drain();
    std::string chars;
    for (const auto& l : recorder.log)
        if (l.msg == WM_CHAR)
            chars += static_cast<char>(l.wParam);
    EXPECT_EQ(chars, "Ab\r=");
    // Each character arrives right after its key goes down.
    std::vector<UINT> keys;
    for (const auto& l : recorder.log)
        if (l.msg >= WM_KEYFIRST && l.msg <= WM_KEYLAST)
            keys.push_back(l.msg);
    // The first WM_KEYDOWN is Shift, which makes no character. A's down, character and up follow,
    // then Shift's release, then three messages each for B, Return and plus.
    const std::vector<UINT> expected = {WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP,   WM_KEYDOWN, WM_CHAR,
                                        WM_KEYUP,   WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR,    WM_KEYUP};
    EXPECT_EQ(keys, expected);
}

TEST_F(Queue, StatusAndTheLastMessagesTimeAndPosition) {
    const HWND w = Top(0, 0, 100, 100);
    Drain();
    // The low word tells which kinds of message are new since the last look, and after Drain there
    // are none.
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT) & 0xFFFF, 0u);
    PostMessage(w, WM_USER, 0, 0);
    platform::ScriptKey('A', true);
    PeekMessage(nullptr, nullptr, WM_NULL, WM_NULL, PM_NOREMOVE); // lets the script arrive
    const DWORD status = GetQueueStatus(QS_ALLINPUT);
    EXPECT_EQ(status & (QS_POSTMESSAGE | QS_KEY), QS_POSTMESSAGE | QS_KEY);
    EXPECT_EQ(status & QS_MOUSE, 0u);
    EXPECT_TRUE(GetInputState());
    Drain();

    PostThreadMessage(0, WM_USER + 5, 1, 2);
    MSG m;
    // A thread message has a null window, so the -1 filter finds it.
    ASSERT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.message, WM_USER + 5u);
    EXPECT_EQ(DispatchMessage(&m), 0) << "a thread message goes to no window";

    // Moves the clock on, so the time of an earlier message cannot pass for the time of the click.
    platform::AdvanceVirtualClock(500);
    const DWORD clicked = GetTickCount();
    platform::ScriptClick(30, 40);
    Drain();
    EXPECT_GE(GetMessageTime(), clicked);
    EXPECT_LE(GetMessageTime(), GetTickCount());
    // The position is packed into one value, x in the low word and y in the high word, in screen
    // coordinates.
    const DWORD pos = GetMessagePos();
    EXPECT_EQ(GET_X_LPARAM(pos), 30);
    EXPECT_EQ(GET_Y_LPARAM(pos), 40);
}

} // namespace
