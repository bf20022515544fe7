/*
 * Exercises the loops that empty the message queue or wait while dispatching, and the filters that
 * decide what they hold back. Each test posts messages to recording windows, runs one of the
 * functions, then compares the handlers called with what is left in the queue. Blocked input aimed
 * at a program window is dropped, kept or handed to the caller, depending on the function, and a
 * quit must survive for the main loop. Waiting is measured on a virtual tick count, so exact times
 * can be expected.
 */
#include "framework/tests/FrameworkFixture.h"

#include "framework/Pumps.h"

#include <algorithm>

namespace {

class Pumps : public FrameworkTest {
protected:
    static bool Called(const Probe& p, const char* name) {
        return std::find(p.calls.begin(), p.calls.end(), name) != p.calls.end();
    }
    static long Count(const Probe& p, const char* name) { return std::count(p.calls.begin(), p.calls.end(), name); }
};

TEST_F(Pumps, FlushKeepsTheFirstCommandDropsInputAndDispatchesTheRest) {
    Probe probe;
    ASSERT_TRUE(probe.Create());
    Probe foreign; // a window of another module: its input is never blocked
    ASSERT_TRUE(foreign.CreateW("WOBJClass", "f", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                HandleFromIndex<HINSTANCE>(2), nullptr));
    const HWND w = probe.getHwnd();
    // Creating the windows already caused messages and recorded calls, so both are cleared before
    // the messages under test are posted.
    DrainQuits();
    probe.calls.clear();
    PostMessage(w, WM_LBUTTONDOWN, 0, 0);
    PostMessage(w, WM_COMMAND, 101, 0);
    PostMessage(w, WM_KEYDOWN, 'A', 0);
    PostMessage(w, WM_MOUSEMOVE, 0, 0);
    PostMessage(w, WM_COMMAND, 102, 0);
    PostMessage(w, WM_TIMER, 1, 0);
    PostMessage(w, WM_CLOSE, 0, 0);
    PostMessage(w, WM_COMMAND, 103, 0);
    PostMessage(foreign.getHwnd(), WM_LBUTTONDOWN, 0, 0);
    // Windows gives out a paint only once posted messages are gone, so the flush has to carry on
    // past them to reach it.
    InvalidateRect(w, nullptr, FALSE);

    FlushInputMessages();

    EXPECT_TRUE(Called(probe, "Process_MOUSEMOVE"));
    EXPECT_TRUE(Called(probe, "Process_TIMER"));
    EXPECT_TRUE(Called(probe, "Paint"));
    EXPECT_FALSE(Called(probe, "ProcessLeftBD"));
    EXPECT_FALSE(Called(probe, "Process_KEYDOWN"));
    EXPECT_FALSE(Called(probe, "Process_CLOSE"));
    EXPECT_FALSE(Called(probe, "ProcessCommand"));
    EXPECT_TRUE(Called(foreign, "ProcessLeftBD"));
    // Of the three commands, 101 is still queued, and 102 and 103 are gone without having been
    // dispatched. The foreign window's click was dispatched, so it is not here either.
    const std::vector<MSG> left = TakeQueue();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].hwnd, w);
    EXPECT_EQ(left[0].message, WM_COMMAND);
    EXPECT_EQ(left[0].wParam, 101u);
}

TEST_F(Pumps, PumpsAndFlushesHandTheQuitMessageBack) {
    Probe probe;
    ASSERT_TRUE(probe.Create());
    DrainQuits();
    const std::vector<std::function<void()>> loops = {
        [] { PumpMessages(); },
        [] { FlushInputMessages(); },
        [] { PumpMessagesFor(20); },
        [] { WaitDispatchingUnblocked(20); },
        [] {
            // This number is not posted, so the wait runs its full 20 ms and must serve the other
            // message meanwhile.
            const int list[] = {WM_USER + 9};
            WaitUntilMessage(20, list, 1);
        },
    };
    for (std::size_t i = 0; i < loops.size(); ++i) {
        probe.calls.clear();
        // The quit is posted before the ordinary message, which must be dispatched all the same.
        // Each loop gets its own exit code, 3 to 7, so a quit left by an earlier loop would show.
        PostQuitMessage(static_cast<int>(i) + 3);
        PostMessage(probe.getHwnd(), WM_USER + 1, 0, 0);
        loops[i]();
        EXPECT_TRUE(Called(probe, "ProcessOther")) << i;
        const std::vector<MSG> left = TakeQueue();
        ASSERT_EQ(left.size(), 1u) << i;
        EXPECT_EQ(left[0].message, static_cast<UINT>(WM_QUIT)) << i;
        EXPECT_EQ(left[0].wParam, i + 3) << i;
    }
}

TEST_F(Pumps, PeekDispatchFilteredHandsBlockedInputBack) {
    Probe probe;
    ASSERT_TRUE(probe.Create());
    DrainQuits();
    probe.calls.clear();
    MSG msg{};
    EXPECT_EQ(PeekDispatchFiltered(&msg), 0);

    PostMessage(probe.getHwnd(), WM_COMMAND, 55, 0);
    // The result 1 means that msg holds a message for the caller: it has left the queue but was
    // not dispatched. The result 0 means that nothing was there or that the message was
    // dispatched.
    EXPECT_EQ(PeekDispatchFiltered(&msg), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(msg.wParam, 55u);
    PostMessage(probe.getHwnd(), WM_NCLBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(PeekDispatchFiltered(&msg), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_NCLBUTTONDBLCLK));
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_TRUE(TakeQueue().empty());

    PostMessage(probe.getHwnd(), WM_USER + 2, 0, 0);
    EXPECT_EQ(PeekDispatchFiltered(&msg), 0);
    EXPECT_EQ(probe.calls, std::vector<std::string>{"ProcessOther"});
    // Commands pass the table without commands.
    PostMessage(probe.getHwnd(), WM_COMMAND, 56, 0);
    EXPECT_EQ(PeekDispatchInput(&msg), 0);
    EXPECT_TRUE(Called(probe, "ProcessCommand"));

    // A quit ends the caller's loop and stays queued for the main loop.
    PostQuitMessage(4);
    EXPECT_EQ(PeekDispatchFiltered(&msg), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    // Unlike the blocked input above, the quit is both reported and left in the queue, with its
    // exit code.
    EXPECT_EQ(DrainQuits(), std::vector<int>{4});
}

TEST_F(Pumps, BlockingNeedsAProgramWindowAndAListedNumber) {
    Probe probe;
    ASSERT_TRUE(probe.Create());
    MSG msg{probe.getHwnd(), WM_LBUTTONUP, 0, 0, 0, {}};
    EXPECT_TRUE(IsBlockedMessage(&msg));
    msg.message = WM_COMMAND;
    EXPECT_FALSE(IsBlockedMessage(&msg));
    EXPECT_TRUE(IsBlockedMessageOrCommand(&msg));
    msg.message = WM_PAINT;
    EXPECT_FALSE(IsBlockedMessageOrCommand(&msg));
    // A quit belongs to no window, so it fails the window test before its number matters.
    msg = MSG{nullptr, WM_QUIT, 0, 0, 0, {}};
    EXPECT_FALSE(IsBlockedMessage(&msg));
    // A caller's own table.
    const int onlyChars[] = {WM_CHAR};
    DrainQuits();
    probe.calls.clear();
    PostMessage(probe.getHwnd(), WM_CHAR, 'x', 0);
    PostMessage(probe.getHwnd(), WM_KEYDOWN, 'X', 0);
    PostMessage(probe.getHwnd(), WM_COMMAND, 7, 0);
    // The table lists characters alone, yet the command is held back too: the key press is the one
    // message dispatched, and one of the other two stays queued.
    EXPECT_TRUE(FlushMessagesExcept(onlyChars, 1));
    EXPECT_EQ(probe.calls, std::vector<std::string>{"Process_KEYDOWN"});
    EXPECT_EQ(TakeQueue().size(), 1u);
}

TEST_F(Pumps, PumpWindowMessagesLeavesOtherWindowsQueued) {
    Probe a;
    Probe b;
    ASSERT_TRUE(a.Create());
    ASSERT_TRUE(b.Create());
    DrainQuits();
    a.calls.clear();
    b.calls.clear();
    PostMessage(a.getHwnd(), WM_USER + 1, 0, 0);
    PostMessage(b.getHwnd(), WM_USER + 1, 0, 0);
    // Limited to one window: the second window's message stays queued until the general pump runs.
    EXPECT_EQ(PumpWindowMessages(a.getHwnd()), 0);
    EXPECT_EQ(a.calls.size(), 1u);
    EXPECT_TRUE(b.calls.empty());
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_EQ(b.calls.size(), 1u);
}

TEST_F(Pumps, WaitsRunOnTheTickCount) {
    const DWORD start = GetTickCount();
    EXPECT_EQ(WaitMilliseconds(0), start);
    // The waits advance the virtual clock by exactly the time asked for and return the tick at
    // which they end.
    EXPECT_EQ(WaitMilliseconds(250), start + 250);
    EXPECT_EQ(WaitUntilTick(start + 300), start + 300);
    // A tick already passed returns at once.
    EXPECT_EQ(WaitUntilTick(start), start + 300);

    // Across the 32-bit wrap of the tick count each wait still lasts its interval, and a
    // tick from before the wrap has passed.
    platform::AdvanceVirtualClock(0x100000000ull - GetTickCount() - 10);
    const DWORD nearWrap = GetTickCount();
    EXPECT_EQ(WaitMilliseconds(100), nearWrap + 100);
    EXPECT_EQ(WaitDispatchingUnblocked(100), nearWrap + 200);
    EXPECT_EQ(WaitUntilTick(nearWrap + 250), nearWrap + 250);
    EXPECT_LT(GetTickCount(), 1000u);
    // As plain numbers these ticks are far above 240, and a simple comparison would wait for
    // almost the whole range. Taken as a wrapped difference they lie 250 and 241 ticks in the
    // past, so both calls return at once.
    EXPECT_EQ(WaitUntilTick(nearWrap), nearWrap + 250);
    EXPECT_EQ(WaitUntilTick(0xFFFFFFFFu), nearWrap + 250);
}

TEST_F(Pumps, DispatchingWaitsServeTimersAndDropBlockedInput) {
    Probe probe;
    ASSERT_TRUE(probe.Create());
    DrainQuits();
    probe.calls.clear();
    ASSERT_TRUE(SetTimer(probe.getHwnd(), 1, 100, nullptr));
    const DWORD start = GetTickCount();
    PumpMessagesFor(350);
    // A lower bound, since a dispatching wait may end a little after its time.
    EXPECT_GE(GetTickCount(), start + 350);
    // A 100 ms timer is due at 100, 200 and 300 within the 350 ms.
    EXPECT_EQ(Count(probe, "Process_TIMER"), 3);
    // Stopped so that no timer call can join the exact list expected below.
    KillTimer(probe.getHwnd(), 1);

    probe.calls.clear();
    // The click is blocked input and is dropped, while the user message behind it still gets
    // through.
    PostMessage(probe.getHwnd(), WM_LBUTTONDOWN, 0, 0);
    PostMessage(probe.getHwnd(), WM_USER + 1, 0, 0);
    WaitDispatchingUnblocked(30);
    EXPECT_EQ(probe.calls, std::vector<std::string>{"ProcessOther"});
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(Pumps, WaitUntilMessageEndsAtAListedMessage) {
    Probe probe;
    ASSERT_TRUE(probe.Create());
    DrainQuits();
    probe.calls.clear();
    // The scripted click first asks the window where it was hit and whether to activate. HTCLIENT
    // makes it arrive as WM_LBUTTONDOWN, the listed number, and MA_ACTIVATE lets the click through
    // instead of discarding it.
    probe.hook = [](const std::string& name, UINT, WPARAM, LPARAM) -> LRESULT {
        if (name == "Process_NCHITTEST")
            return HTCLIENT;
        return name == "Process_MOUSEACTIVATE" ? MA_ACTIVATE : 0;
    };
    // A click due 40 ms from now ends a wait of a second.
    const int list[] = {WM_LBUTTONDOWN};
    const DWORD start = GetTickCount();
    platform::ScriptMouseButton(0, true, 20, 20, 40);
    const DWORD end = WaitUntilMessage(1000, list, 1);
    // The wait may notice the click a little late, so the end has some slack but stays far below
    // the full second. The message that ends the wait is dispatched too.
    EXPECT_GE(end, start + 40);
    EXPECT_LT(end, start + 100);
    EXPECT_TRUE(Called(probe, "ProcessLeftBD"));
}

} // namespace
