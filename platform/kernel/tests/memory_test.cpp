/*
 * Checks the global heap calls by what a caller can observe: the size, flags and lock count that a
 * handle reports, and the pointer that locking it yields. The tests cover a moveable block's whole
 * life, resizing while unlocked and while locked, and the odd cases of empty, fixed and null
 * blocks. Each test allocates and frees its own blocks, so none depends on another.
 */
#include "platform/win.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemory, MoveableBlocksLockToAStablePointerAndCountLocks) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(h, nullptr);
    EXPECT_LT(HandleIndex(h), 0x10000u); // a small token, not an address
    EXPECT_EQ(GlobalSize(h), 100u);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[99], 0);
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalUnlock(h), TRUE);  // still locked once
    EXPECT_EQ(GlobalUnlock(h), FALSE); // now unlocked
    EXPECT_EQ(GlobalUnlock(h), FALSE);
    EXPECT_EQ(GlobalHandle(p), h);
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h); // a second free fails
    EXPECT_EQ(GlobalSize(h), 0u);
}

TEST(GlobalMemory, ReAllocGrowsAndKeepsContents) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(h), "abcd", 4);
    GlobalUnlock(h);
    // Growth from 4 bytes to 1048576 must keep the handle, since callers hold that and not the
    // address. GMEM_ZEROINIT covers the added part, so the last byte reads 0.
    ASSERT_EQ(GlobalReAlloc(h, 1 << 20, GMEM_ZEROINIT), h);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
    EXPECT_EQ(p[(1 << 20) - 1], 0);
    EXPECT_EQ(GlobalSize(h), 1u << 20);
    // Locked, it may not move unless the caller allows it; shrinking stays in place.
    EXPECT_EQ(GlobalReAlloc(h, 2 << 20, 0), nullptr);
    EXPECT_EQ(GlobalReAlloc(h, 16, 0), h);
    EXPECT_EQ(GlobalLock(h), p);
    // The block is locked here, so the flag alone permits the move; p may be stale from this call
    // on.
    EXPECT_EQ(GlobalReAlloc(h, 2 << 20, GMEM_MOVEABLE), h);
    GlobalFree(h);
}

TEST(GlobalMemory, ZeroSizedBlocksAndFixedBlocks) {
    HGLOBAL zero = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_NE(GlobalLock(zero), nullptr);
    EXPECT_EQ(GlobalSize(zero), 0u);
    HGLOBAL fixed = GlobalAlloc(GPTR, 8);
    EXPECT_NE(fixed, zero);
    EXPECT_EQ(GlobalReAlloc(fixed, 64, 0), nullptr); // fixed blocks do not move
    EXPECT_EQ(GlobalCompact(0), 0x7FFFFFFFu);
    GlobalFree(zero);
    GlobalFree(fixed);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
}

} // namespace
