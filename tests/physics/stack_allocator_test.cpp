#include "physics/stack_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {
std::unique_ptr<rbStackAllocator> MakeStack() {
    return std::make_unique<rbStackAllocator>();
}
}  // namespace

TEST(StackAllocator, WholeBufferFitsAndOneMoreByteGoesToTheHeap) {
    auto stack = MakeStack();
    void* all = stack->Allocate(rb_stackSize);
    EXPECT_EQ(stack->GetIndex(), rb_stackSize);
    stack->Free(all);
    EXPECT_EQ(stack->GetIndex(), 0);

    void* tooBig = stack->Allocate(rb_stackSize + 1);
    EXPECT_EQ(stack->GetIndex(), 0);
    static_cast<char*>(tooBig)[rb_stackSize] = 1;
    stack->Free(tooBig);
    EXPECT_EQ(stack->GetEntryCount(), 0);
}

TEST(StackAllocator, HeapAndBufferEntriesFreeInReverseOrder) {
    auto stack = MakeStack();
    void* first = stack->Allocate(1000);
    void* heap = stack->Allocate(rb_stackSize);
    void* buffer = stack->Allocate(200);
    EXPECT_EQ(stack->GetIndex(), 1200);
    EXPECT_EQ(static_cast<char*>(buffer), static_cast<char*>(first) + 1000);
    stack->Free(buffer);
    EXPECT_EQ(stack->GetIndex(), 1000);
    stack->Free(heap);
    EXPECT_EQ(stack->GetIndex(), 1000);
    stack->Free(first);
    EXPECT_EQ(stack->GetIndex(), 0);
}

TEST(StackAllocator, BufferEntriesStartOnEightByteBoundaries) {
    auto stack = MakeStack();
    void* records = stack->Allocate(3 * 12);
    void* pointers = stack->Allocate(5 * sizeof(void*));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(records) % 8, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pointers) % 8, 0u);
    EXPECT_EQ(static_cast<char*>(pointers), static_cast<char*>(records) + 40);
    EXPECT_EQ(stack->GetIndex(), 80);
    stack->Free(pointers);
    EXPECT_EQ(stack->GetIndex(), 40);
    stack->Free(records);
    EXPECT_EQ(stack->GetIndex(), 0);
}

TEST(StackAllocator, ThirtyTwoLiveEntriesAreTheLimit) {
    auto stack = MakeStack();
    std::vector<void*> entries;
    for (int i = 0; i < rb_maxStackEntries; ++i) entries.push_back(stack->Allocate(8));
    EXPECT_EQ(stack->GetEntryCount(), rb_maxStackEntries);
    EXPECT_DEATH(stack->Allocate(8), "live entries");
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) stack->Free(*it);
}

TEST(StackAllocator, HeapBlocksAreKeptAndHandedOutAgain) {
    auto stack = MakeStack();
    void* first = stack->Allocate(2 * rb_stackSize);
    static_cast<char*>(first)[2 * rb_stackSize - 1] = 1;
    stack->Free(first);
    // The same size next step gets the same block, a slightly larger one too.
    void* again = stack->Allocate(2 * rb_stackSize + 100);
    EXPECT_EQ(again, first);
    // Two spilled entries at once: the second needs a block of its own.
    void* second = stack->Allocate(rb_stackSize + 1);
    EXPECT_NE(second, again);
    static_cast<char*>(second)[rb_stackSize] = 1;
    stack->Free(second);
    stack->Free(again);
    EXPECT_EQ(stack->GetEntryCount(), 0);
    EXPECT_EQ(stack->GetIndex(), 0);
}

// A step whose fixed buffer is nearly full spills a few small arrays before its large ones.
// Those must not take the blocks kept for the large arrays (which would then each need a new
// block, doubling what the allocator keeps), and the large arrays get their blocks back.
TEST(StackAllocator, SmallSpillsLeaveTheKeptBlocksToTheLargeArrays) {
    auto stack = MakeStack();
    const int large = 3 * rb_stackSize;
    const int medium = rb_stackSize;
    void* largeBlock = nullptr;
    void* mediumBlock = nullptr;
    int keptAfterFirst = 0;
    // Buffer use per step: room for the small arrays in the first, none in the others.
    for (int filler : {rb_stackSize / 2, rb_stackSize - 16, rb_stackSize - 16}) {
        SCOPED_TRACE(filler);
        void* fill = stack->Allocate(filler);
        void* small1 = stack->Allocate(2000);
        void* small2 = stack->Allocate(1000);
        void* a = stack->Allocate(large);
        void* b = stack->Allocate(medium);
        static_cast<char*>(small1)[1999] = 1;
        static_cast<char*>(small2)[999] = 1;
        static_cast<char*>(a)[large - 1] = 1;
        static_cast<char*>(b)[medium - 1] = 1;
        if (largeBlock) {
            EXPECT_EQ(a, largeBlock);
            EXPECT_EQ(b, mediumBlock);
        }
        largeBlock = a;
        mediumBlock = b;
        stack->Free(b);
        stack->Free(a);
        stack->Free(small2);
        stack->Free(small1);
        stack->Free(fill);
        EXPECT_EQ(stack->GetEntryCount(), 0);
        EXPECT_EQ(stack->GetIndex(), 0);
        if (keptAfterFirst == 0) keptAfterFirst = stack->GetKeptHeapBytes();
        EXPECT_EQ(stack->GetKeptHeapBytes(), keptAfterFirst);
    }
}

// A kept block holds what its request asked for and a little room to grow, not a fixed share
// more: what the step asked for at its largest is about all the allocator keeps.
TEST(StackAllocator, KeptBlocksHoldLittleMoreThanTheirLargestRequest) {
    auto stack = MakeStack();
    // Each larger than the last, so each replaces the block kept before it.
    for (int size : {rb_stackSize + 1, 2 * rb_stackSize, 5 * rb_stackSize + 12345, 1 << 20}) {
        SCOPED_TRACE(size);
        void* p = stack->Allocate(size);
        static_cast<char*>(p)[size - 1] = 1;
        stack->Free(p);
        // The one kept block replaced any smaller one.
        EXPECT_GE(stack->GetKeptHeapBytes(), size);
        EXPECT_LE(stack->GetKeptHeapBytes(), size + size / 64 + rb_spillRounding);
    }
}
