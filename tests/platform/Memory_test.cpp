/*
 * Checks blocks and handles by the sizes, bytes and error codes their calls return; each test
 * makes and releases its own memory.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/platform/QN_Memory.h"

TEST(Memory, PointersKnowTheirSizeAndStartZeroed) {
    Ptr p = NewPtrClear(10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetPtrSize(p), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p[i], 0);
    EXPECT_EQ(DisposePtr(p), noErr);
    EXPECT_EQ(GetPtrSize(nullptr), 0u);
    EXPECT_EQ(DisposePtr(nullptr), noErr);
}

TEST(Memory, APointerThatIsNotABlockIsRefused) {
    // The refused pointer lies 32 bytes into 64 zeroed bytes, so the memory on both sides of it
    // belongs to the test.
    char* block = static_cast<char*>(std::calloc(1, 64));
    EXPECT_EQ(DisposePtr(block + 32), paramErr);
    EXPECT_EQ(GetPtrSize(block + 32), 0u);
    std::free(block);
}

TEST(Memory, HandlesGrowKeepingTheirBytes) {
    Handle h = NewHandle(3);
    ASSERT_NE(h, nullptr);
    std::memcpy(*h, "abc", 3);
    EXPECT_EQ(SetHandleSize(h, 6), noErr);
    EXPECT_EQ(GetHandleSize(h), 6u);
    EXPECT_EQ(std::memcmp(*h, "abc\0\0\0", 6), 0);
    EXPECT_EQ(PtrAndHand("de", h, 2), noErr);
    EXPECT_EQ(GetHandleSize(h), 8u);
    EXPECT_EQ(std::memcmp(*h + 6, "de", 2), 0);
    // Size 0 empties the handle but must still leave it a non-null pointer.
    EXPECT_EQ(SetHandleSize(h, 0), noErr);
    EXPECT_NE(*h, nullptr);
    HLock(h);
    HUnlock(h);
    DisposeHandle(h);
}
