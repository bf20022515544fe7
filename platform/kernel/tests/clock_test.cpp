/*
 * Checks that GetTickCount and Sleep follow the virtual clock, and how LoadString cuts, counts and
 * misses. Both tests touch process-wide state: the clock is switched back at the end, while
 * registered strings stay.
 */
#include "platform/win.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, VirtualClockMovesOnlyWhenAdvancedOrWaitedOn) {
    platform::UseVirtualClock(true);
    const DWORD start = GetTickCount();
    EXPECT_EQ(GetTickCount(), start);
    platform::AdvanceVirtualClock(250);
    EXPECT_EQ(GetTickCount(), start + 250);
    Sleep(1000);
    EXPECT_EQ(GetTickCount(), start + 1250);
    platform::UseVirtualClock(false);
}

TEST(Strings, LoadStringCutsToBufferAndReportsMissing) {
    platform::RegisterString(3007, " ");
    platform::RegisterString(3000, "Out of memory");
    char buf[6];
    EXPECT_EQ(LoadString(nullptr, 3007, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, " ");
    // Six bytes hold five characters and the terminator, which the result leaves out.
    EXPECT_EQ(LoadString(nullptr, 3000, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "Out o");
    EXPECT_EQ(LoadString(nullptr, 12345, buf, sizeof buf), 0);
}

} // namespace
