// Timers: each makes at most one WM_TIMER at a time, when due, however late the queue
// is read; the next one is due a full period after it was taken. The layer's own timers
// (scroll-bar repeat) work the same way but come as kSystemTimerMessage.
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
    bool system = false;
};

struct Timers {
    std::vector<Timer> list;
    UINT_PTR nextThreadId = kFirstThreadTimerId;
};

Timers& T() {
    static auto* timers = new Timers; // never destroyed: static objects call in at exit
    return *timers;
}

} // namespace

bool TakeDueTimer(HWND filter, MSG& out, bool remove, bool program, bool system) {
    const std::uint64_t now = platform::ClockMilliseconds();
    for (Timer& t : T().list) {
        if (t.due > now || !MatchesWindowFilter(filter, t.hwnd) || !(t.system ? system : program))
            continue;
        if (t.hwnd && !Find(t.hwnd))
            continue;
        const UINT message = t.system ? kSystemTimerMessage : static_cast<UINT>(WM_TIMER);
        out = MSG{t.hwnd, message, t.id, reinterpret_cast<LPARAM>(t.proc), static_cast<DWORD>(now), {}};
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

void SetSystemTimer(HWND hwnd, UINT_PTR id, UINT elapse) {
    const std::uint64_t period = std::max<std::uint64_t>(elapse, kMinimumPeriod);
    const Timer timer{hwnd, id, period, platform::ClockMilliseconds() + period, nullptr, true};
    auto& list = T().list;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Timer& t) { return t.system && t.hwnd == hwnd && t.id == id; });
    if (it != list.end())
        *it = timer;
    else
        list.push_back(timer);
    NoteQueueChange();
}

void KillSystemTimer(HWND hwnd, UINT_PTR id) {
    std::erase_if(T().list, [&](const Timer& t) { return t.system && t.hwnd == hwnd && t.id == id; });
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
        if (!t.system && t.hwnd == hwnd && t.id == id) {
            t = Timer{hwnd, id, period, due, proc};
            return id ? id : 1;
        }
    timers.list.push_back(Timer{hwnd, id, period, due, proc});
    NoteQueueChange();
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    const auto removed =
        std::erase_if(T().list, [&](const Timer& t) { return !t.system && t.hwnd == hwnd && t.id == id; });
    return removed ? TRUE : FALSE;
}
