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
