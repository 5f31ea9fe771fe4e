// Scratch allocator of one time step: a 100 KiB buffer used last-in first-out, falling back
// to the heap when a request does not fit. Holds at most 32 live entries. Heap blocks are kept
// after they are freed and handed out again: a world large enough to spill once spills the
// same way every step, and fresh heap pages each step would cost more than the solving.
// Buffer entries start on 8-byte boundaries: arrays of pointers follow arrays of 12-byte
// records in the same buffer.
#pragma once

#include <cstddef>

constexpr int rb_stackSize = 100 * 1024;
constexpr int rb_maxStackEntries = 32;
constexpr int rb_stackAlignment = 8;

struct rbStackEntry {
    char* data;
    int size;      // taken from the buffer, rounded up to the alignment
    int capacity;  // of a heap block
    bool usedMalloc;
};

struct rbSpillBlock {
    char* data;
    int capacity;
};

class rbStackAllocator {
public:
    rbStackAllocator();
    ~rbStackAllocator();

    rbStackAllocator(const rbStackAllocator&) = delete;
    rbStackAllocator& operator=(const rbStackAllocator&) = delete;

    void* Allocate(int size);
    // Releases the most recent allocation, which must be p.
    void Free(void* p);

    int GetEntryCount() const { return m_entryCount; }
    int GetIndex() const { return m_index; }

private:
    alignas(rb_stackAlignment) char m_data[rb_stackSize];
    int m_index;
    rbStackEntry m_entries[rb_maxStackEntries];
    int m_entryCount;
    // Freed heap blocks, waiting to be reused.
    rbSpillBlock m_spill[rb_maxStackEntries];
    int m_spillCount;
};
