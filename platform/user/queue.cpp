// Posted messages, peeking and waiting. Sent messages call the procedure directly.
#include "platform/user/queue.h"

#include "platform/kernel.h"
#include "platform/user/input_state.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

namespace platform::user {

namespace {

// The mutex does not cover everything here: the fields it does not name are read and written
// without it.
struct Queue {
    std::mutex mutex; // guards posted, quitPending and quitCode: PostMessage may come from any thread
    std::deque<MSG> posted;
    bool quitPending = false;
    int quitCode = 0;
    std::atomic<std::uint64_t> generation{0};
    // The value of generation when the last peek began its search. While the two differ something
    // has come since, and WaitMessage returns without blocking.
    std::uint64_t seenGeneration = 0;
    // Clock time of the last peek. A wait looks only for timer deadlines after it, since the peek
    // had its chance at the earlier ones.
    std::uint64_t lastPeekTime = 0;
    MSG last{};
    int sendDepth = 0;
    std::size_t inputCount = 0;
};

Queue& Q() {
    static auto* queue = new Queue; // never destroyed: static objects call in at exit
    return *queue;
}

platform::MessageSource& Source() {
    static auto* source = new platform::MessageSource; // never destroyed: static objects call in at exit
    return *source;
}

// Empty unless the source has both callbacks, so whoever gets a deadline back may call poll.
std::optional<std::uint64_t> SourceDeadline() {
    const platform::MessageSource& s = Source();
    return s.poll && s.deadline ? s.deadline() : std::nullopt;
}

// Lets the source post what has fallen due; not again from inside its own poll.
void PollSource() {
    static bool polling = false;
    const auto due = SourceDeadline();
    // A deadline equal to the present is due: at clock 500 a deadline of 500 polls, one of 501
    // does not.
    if (polling || !due || *due > platform::ClockMilliseconds())
        return;
    polling = true;
    Source().poll();
    polling = false;
}

// Both bounds are inclusive, and 0 with 0 means no limit at all.
bool InRange(UINT message, UINT min, UINT max) { return (min == 0 && max == 0) || (message >= min && message <= max); }

} // namespace

// A null filter takes every message, the handle value -1 only those without a window, and a window
// its own and its descendants'.
bool MatchesWindowFilter(HWND filter, HWND target) {
    if (!filter)
        return true;
    if (filter == HandleFromIndex<HWND>(static_cast<std::uintptr_t>(-1)))
        return target == nullptr;
    return target == filter || IsAncestor(filter, target);
}

void NoteQueueChange() { Q().generation.fetch_add(1); }

std::size_t QueuedInputCount() { return Q().inputCount; }

void PostInput(const MSG& msg) {
    auto& q = Q();
    ++q.inputCount;
    {
        std::lock_guard lock(q.mutex);
        // Only the last entry is compared, so a button press between two moves keeps both and
        // their order. Moves to x 10, 11 and 12 in a row leave just the last, though inputCount
        // rises by three.
        if (msg.message == WM_MOUSEMOVE && !q.posted.empty() && q.posted.back().message == WM_MOUSEMOVE &&
            q.posted.back().hwnd == msg.hwnd)
            q.posted.back() = msg;
        else
            q.posted.push_back(msg);
    }
    NoteQueueChange();
}

void DropMessagesFor(HWND hwnd) {
    auto& q = Q();
    std::lock_guard lock(q.mutex);
    std::erase_if(q.posted, [&](const MSG& m) { return m.hwnd == hwnd; });
}

void ResetQueue() {
    auto& q = Q();
    std::lock_guard lock(q.mutex);
    q.posted.clear();
    q.quitPending = false;
    q.quitCode = 0;
    // The counts are made level, not zeroed, so the next wait does not take earlier arrivals for
    // new ones.
    q.seenGeneration = q.generation.load();
    q.lastPeekTime = 0;
    q.last = MSG{};
}

} // namespace platform::user

using namespace platform::user;

void platform::SetMessageSource(MessageSource source) { Source() = source; }

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        // Walks a copy of the list, since a handler may create or destroy top-level windows; Find
        // skips those that have gone.
        for (HWND top : std::vector<HWND>(Desktop().children))
            if (Find(top))
                SendMessage(top, msg, wParam, lParam);
        return 0;
    }
    Window* w = Find(hwnd);
    if (!w || !w->proc)
        return 0;
    auto& q = Q();
    ++q.sendDepth;
    // The procedure may destroy its own window, so w must not be used after this call.
    const LRESULT result = w->proc(hwnd, msg, wParam, lParam);
    --q.sendDepth;
    return result;
}

BOOL InSendMessage() { return FALSE; }

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : std::vector<HWND>(Desktop().children))
            PostMessage(top, msg, wParam, lParam);
        return TRUE;
    }
    auto& q = Q();
    {
        std::lock_guard lock(q.mutex);
        q.posted.push_back(MSG{hwnd, msg, wParam, lParam, GetTickCount(), {}});
    }
    // Raised after the message is in the queue. In the other order a peek could record the new
    // count, find nothing, and let the next wait block with the message waiting.
    NoteQueueChange();
    WakeDesktop();
    return TRUE;
}

BOOL PostThreadMessage(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostMessage(nullptr, msg, wParam, lParam);
}

// Sets a flag instead of queueing, so posted messages that match a peek are handed out before the
// quit. A second call before it is taken replaces the exit code.
void PostQuitMessage(int exitCode) {
    auto& q = Q();
    {
        std::lock_guard lock(q.mutex);
        q.quitPending = true;
        q.quitCode = exitCode;
    }
    NoteQueueChange();
}

// Looks in a fixed order: posted messages, quit, painting, timers. Each stage runs only if those
// before it found nothing, so a steady stream of posted messages holds back both paints and
// timers.
BOOL PeekMessage(LPMSG out, HWND hwnd, UINT min, UINT max, UINT flags) {
    PumpDesktop();
    PollSource();
    auto& q = Q();
    // Read before the search, so that a post from another thread during it leaves the counts
    // unequal and the next wait returns at once.
    q.seenGeneration = q.generation.load();
    q.lastPeekTime = platform::ClockMilliseconds();
    const bool remove = (flags & PM_REMOVE) != 0;
    MSG found{};
    bool have = false;
    {
        std::lock_guard lock(q.mutex);
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (InRange(it->message, min, max) && MatchesWindowFilter(hwnd, it->hwnd)) {
                found = *it;
                have = true;
                // Erasing invalidates the iterator; the break leaves the loop before it is used
                // again.
                if (remove)
                    q.posted.erase(it);
                break;
            }
        }
        // Only the message range can hold a quit back; the window filter is not asked. A peek
        // without PM_REMOVE leaves it pending.
        if (!have && q.quitPending && InRange(WM_QUIT, min, max)) {
            found = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), {}};
            have = true;
            if (remove)
                q.quitPending = false;
        }
    }
    // Painting and timers are asked with the mutex released: it is not recursive, so a callee that
    // posted a message would deadlock.
    if (!have && InRange(WM_PAINT, min, max))
        have = FindPaintMessage(hwnd, found, remove);
    if (!have)
        have = TakeDueTimer(hwnd, found, remove, InRange(WM_TIMER, min, max), InRange(kSystemTimerMessage, min, max));
    if (!have) {
        // Looking takes a moment: on the virtual clock a loop that polls until
        // GetTickCount says enough time has passed ends as it does in real time.
        if (platform::IsVirtualClock())
            platform::AdvanceVirtualClock(1);
        return FALSE;
    }
    if (!found.time)
        found.time = GetTickCount();
    // A peek that leaves the message in place also leaves GetMessageTime and GetMessagePos
    // unchanged.
    if (remove) {
        q.last = found;
        NoteMessageTaken(found);
    }
    if (out)
        *out = found;
    return TRUE;
}

BOOL WaitMessage() {
    PumpDesktop();
    auto& q = Q();
    if (q.generation.load() != q.seenGeneration)
        return TRUE;
    std::optional<std::uint64_t> deadline = NextTimerDeadline(q.lastPeekTime);
    std::optional<std::uint64_t> source = SourceDeadline();
    if (source) {
        // With the last peek at 100, a source deadline of 90 becomes 101, so the wait is never for
        // a moment already past that peek.
        source = std::max(*source, q.lastPeekTime + 1); // a wait always moves on
        if (!deadline || *source < *deadline)
            deadline = source;
    }
    // Reaching the source's deadline counts as an arrival: the peek after it polls it.
    const bool arrived = WaitForDesktop(deadline);
    return arrived || q.generation.load() != q.seenGeneration;
}

BOOL GetMessage(LPMSG out, HWND hwnd, UINT min, UINT max) {
    MSG m{};
    // A wait can end for something outside the filter, hence the loop. After a wait with nothing
    // to come, the second peek removes nothing: what it finds is left for the next turn to take.
    while (!PeekMessage(&m, hwnd, min, max, PM_REMOVE)) {
        // On the headless desktop nothing can come any more: the session is over.
        if (!WaitMessage() && !PeekMessage(&m, hwnd, min, max, PM_NOREMOVE)) {
            m = MSG{nullptr, WM_QUIT, 0, 0, GetTickCount(), {}};
            break;
        }
    }
    if (out)
        *out = m;
    return m.message != WM_QUIT;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg)
        return 0;
    // A timer's callback travels in lParam. It needs no window, so this comes before the test for
    // a null hwnd.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() { return Q().last.time; }

DWORD GetMessagePos() {
    const POINT p = Q().last.pt;
    // x goes in the low word and y in the high one: (5, 2) gives 0x00020005. Negative coordinates
    // must be read back as signed 16-bit values.
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

DWORD GetQueueStatus(UINT flags) {
    PumpDesktop();
    PollSource();
    auto& q = Q();
    DWORD status = 0;
    {
        std::lock_guard lock(q.mutex);
        for (const MSG& m : q.posted) {
            // The move is tested before the mouse range, which contains it; otherwise it would
            // count as a button.
            if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)
                status |= QS_KEY;
            else if (m.message == WM_MOUSEMOVE)
                status |= QS_MOUSEMOVE;
            else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
                status |= QS_MOUSEBUTTON;
            else
                status |= QS_POSTMESSAGE;
        }
        if (q.quitPending)
            status |= QS_POSTMESSAGE;
    }
    // Both probes pass false for remove, so asking for the status consumes nothing. The layer's
    // own timers are left out.
    MSG probe{};
    if (FindPaintMessage(nullptr, probe, false))
        status |= QS_PAINT;
    if (TakeDueTimer(nullptr, probe, false, true, false))
        status |= QS_TIMER;
    status &= flags;
    return MAKELONG(static_cast<WORD>(status), static_cast<WORD>(status));
}

BOOL GetInputState() { return (GetQueueStatus(QS_INPUT) & 0xFFFF) != 0; }

BOOL SetMessageQueue(int) { return TRUE; }

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const int ch = CharacterForKey(static_cast<int>(msg->wParam));
    // A key without a character still counts as translated, but nothing is queued.
    if (ch < 0)
        return TRUE;
    // The character comes next, ahead of anything queued after its key.
    auto& q = Q();
    {
        std::lock_guard lock(q.mutex);
        q.posted.push_front(MSG{msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(ch),
                                msg->lParam, msg->time, msg->pt});
    }
    NoteQueueChange();
    return TRUE;
}
