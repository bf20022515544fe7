// The allocator: size header, alignment, resizing and the zero-size cases.
#include "Generic/Utils/MEMORY/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

bool AlignedForAnyType(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t) == 0; }

TEST(Memory, ZeroSizesGiveNoBlock) {
    EXPECT_EQ(MemAlloc(0), nullptr);
    void* p = MemAlloc(10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(MemRealloc(p, 0), nullptr); // frees p: the leak check sees it go
    EXPECT_EQ(MemRealloc(nullptr, 0), nullptr);
    MemFree(nullptr);
}

TEST(Memory, BlocksAreAlignedForAnyType) {
    for (std::size_t n : {1u, 3u, 4u, 7u, 16u, 33u, 400u}) {
        void* p = MemAlloc(n);
        EXPECT_TRUE(AlignedForAnyType(p)) << n;
        EXPECT_EQ(MemSize(p), n);
        // A double and a pointer stored at the start are fine under the sanitizers.
        if (n >= sizeof(double)) {
            *static_cast<double*>(p) = 1.5;
            EXPECT_EQ(*static_cast<double*>(p), 1.5);
        }
        p = MemRealloc(p, n * 3 + 1);
        EXPECT_TRUE(AlignedForAnyType(p)) << n;
        MemFree(p);
    }
}

TEST(Memory, ReallocKeepsContentsAndRecordsTheSize) {
    auto* p = static_cast<char*>(MemRealloc(nullptr, 6));
    std::memcpy(p, "hello", 6);
    p = static_cast<char*>(MemRealloc(p, 4000));
    EXPECT_STREQ(p, "hello");
    EXPECT_EQ(MemSize(p), 4000u);
    p = static_cast<char*>(MemRealloc(p, 3));
    EXPECT_EQ(std::memcmp(p, "hel", 3), 0);
    EXPECT_EQ(MemSize(p), 3u);
    MemFree(p);
}

TEST(Memory, CopyGoesForward) {
    char dst[6] = "-----";
    EXPECT_EQ(MemCopy(dst, "abc", 3), dst);
    EXPECT_STREQ(dst, "abc--");
    EXPECT_EQ(MemCopy(dst, nullptr, 0), dst);
}

} // namespace
