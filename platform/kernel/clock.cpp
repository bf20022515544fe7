/*
 * Supplies the tick count and Sleep from one shared Clock that runs on real or virtual time. While
 * it is virtual, time moves only through AdvanceVirtualClock, which Sleep calls instead of
 * waiting.
 */
#include "platform/kernel.h"

#include <chrono>
#include <thread>

namespace {

struct Clock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool isVirtual = false;
    std::uint64_t virtualNow = 0;
};

Clock& TheClock() {
    static auto* clock = new Clock; // never destroyed: static objects call in at exit
    return *clock;
}

std::uint64_t RealMilliseconds() {
    using namespace std::chrono;
    // Both callers use TheClock() first, so start is set before now() is read.
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now() - TheClock().start).count());
}

} // namespace

namespace platform {

void UseVirtualClock(bool on) {
    auto& clock = TheClock();
    // Virtual time starts at the current real reading, so it does not jump; a repeated call leaves
    // it alone.
    if (on && !clock.isVirtual)
        clock.virtualNow = RealMilliseconds();
    clock.isVirtual = on;
}

bool IsVirtualClock() { return TheClock().isVirtual; }

void AdvanceVirtualClock(std::uint64_t milliseconds) {
    auto& clock = TheClock();
    if (clock.isVirtual)
        clock.virtualNow += milliseconds;
}

std::uint64_t ClockMilliseconds() {
    const auto& clock = TheClock();
    return clock.isVirtual ? clock.virtualNow : RealMilliseconds();
}

} // namespace platform

// Keeps the low 32 bits, so the count returns to 0 after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(platform::ClockMilliseconds()); }

void Sleep(DWORD dwMilliseconds) {
    if (platform::IsVirtualClock()) {
        platform::AdvanceVirtualClock(dwMilliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
