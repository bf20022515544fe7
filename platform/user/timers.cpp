// Timers: each makes at most one WM_TIMER at a time, when due, however late the queue
// is read; the next one is due a full period after it was taken.
#include "platform/user/queue.h"

#include "platform/kernel.h"

#include <algorithm>

namespace platform::user {

namespace {

// Windows raises shorter periods to this minimum.
constexpr std::uint64_t kMinimumPeriod = 10;
// Ids of timers without a window start here, clear of small ids the program picks.
constexpr UINT_PTR kFirstThreadTimerId = 0x7F00;

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    std::uint64_t period;
    std::uint64_t due;
    TIMERPROC proc;
};

struct Timers {
    std::vector<Timer> list;
    UINT_PTR nextThreadId = kFirstThreadTimerId;
};

Timers& T() {
    static Timers timers;
    return timers;
}

} // namespace

bool TakeDueTimer(HWND filter, MSG& out, bool remove) {
    const std::uint64_t now = platform::ClockMilliseconds();
    for (Timer& t : T().list) {
        if (t.due > now || !MatchesWindowFilter(filter, t.hwnd))
            continue;
        if (t.hwnd && !Find(t.hwnd))
            continue;
        out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), static_cast<DWORD>(now), {}};
        if (remove)
            t.due = now + t.period;
        return true;
    }
    return false;
}

std::optional<std::uint64_t> NextTimerDeadline(std::uint64_t after) {
    std::optional<std::uint64_t> next;
    for (const Timer& t : T().list) {
        const std::uint64_t due = std::max(t.due, after + 1);
        if (!next || due < *next)
            next = due;
    }
    return next;
}

void KillTimersOf(HWND hwnd) {
    std::erase_if(T().list, [&](const Timer& t) { return t.hwnd == hwnd; });
}

void ResetTimers() {
    T().list.clear();
    T().nextThreadId = kFirstThreadTimerId;
}

} // namespace platform::user

using namespace platform::user;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !Find(hwnd))
        return 0;
    auto& timers = T();
    if (!hwnd)
        id = timers.nextThreadId++;
    const std::uint64_t period = std::max<std::uint64_t>(elapse, kMinimumPeriod);
    const std::uint64_t due = platform::ClockMilliseconds() + period;
    for (Timer& t : timers.list)
        if (t.hwnd == hwnd && t.id == id) {
            t = Timer{hwnd, id, period, due, proc};
            return id ? id : 1;
        }
    timers.list.push_back(Timer{hwnd, id, period, due, proc});
    NoteQueueChange();
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    const auto removed =
        std::erase_if(T().list, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    return removed ? TRUE : FALSE;
}
