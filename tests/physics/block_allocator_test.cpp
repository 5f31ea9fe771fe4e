#include "physics/block_allocator.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(BlockAllocator, SizesShareTheSmallestClassThatHoldsThem) {
    // A freed block is handed out again for any size of its class and not for the next class.
    struct Case {
        int freed, reused, other;
    };
    const Case cases[] = {{1, 16, 17}, {17, 32, 33}, {513, 640, 16}, {97, 128, 96}};
    for (const Case& c : cases) {
        rbBlockAllocator allocator;
        void* p = allocator.Allocate(c.freed);
        allocator.Free(p, c.freed);
        void* other = allocator.Allocate(c.other);
        EXPECT_NE(other, p) << c.freed << " vs " << c.other;
        EXPECT_EQ(allocator.Allocate(c.reused), p) << c.freed << " vs " << c.reused;
    }
}

TEST(BlockAllocator, ZeroAndOversizedRequests) {
    rbBlockAllocator allocator;
    EXPECT_EQ(allocator.Allocate(0), nullptr);
    allocator.Free(nullptr, 0);
    void* big = allocator.Allocate(641);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(allocator.GetChunkCount(), 0);
    allocator.Free(big, 641);  // back to the heap; the sanitizer checks the pairing
    EXPECT_EQ(allocator.GetChunkCount(), 0);
}

TEST(BlockAllocator, FreeListIsLastInFirstOut) {
    rbBlockAllocator allocator;
    void* a = allocator.Allocate(48);
    void* b = allocator.Allocate(48);
    allocator.Free(a, 48);
    allocator.Free(b, 48);
    EXPECT_EQ(allocator.Allocate(48), b);
    EXPECT_EQ(allocator.Allocate(48), a);
}

TEST(BlockAllocator, ChunksAndChunkTableGrow) {
    rbBlockAllocator allocator;
    std::set<void*> seen;
    for (int i = 0; i < 1024; ++i) EXPECT_TRUE(seen.insert(allocator.Allocate(16)).second);
    EXPECT_EQ(allocator.GetChunkCount(), 1);
    EXPECT_TRUE(seen.insert(allocator.Allocate(16)).second);
    EXPECT_EQ(allocator.GetChunkCount(), 2);

    // 640-byte blocks: 25 per chunk, so each 25 allocations take a chunk.
    std::vector<char*> big;
    while (allocator.GetChunkCount() < 128) big.push_back(static_cast<char*>(allocator.Allocate(640)));
    EXPECT_EQ(allocator.GetChunkCapacity(), 128);
    for (int i = 0; i < 25; ++i) big.push_back(static_cast<char*>(allocator.Allocate(640)));
    EXPECT_EQ(allocator.GetChunkCount(), 129);
    EXPECT_EQ(allocator.GetChunkCapacity(), 256);
    // Blocks of the old chunks stay valid after the table moved.
    for (char* p : big) p[639] = 1;
}
