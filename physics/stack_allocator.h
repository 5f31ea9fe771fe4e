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
// Kept heap blocks are whole multiples of this; spills no larger get a block freed with them.
constexpr int rb_spillRounding = 4096;

struct rbStackEntry {
    char* data;
    int size;      // taken from the buffer, rounded up to the alignment
    int capacity;  // of a kept heap block; 0 for a small one freed with the entry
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
    // Bytes of the heap blocks kept for reuse (those of live entries not counted).
    int GetKeptHeapBytes() const;

private:
    // The smallest kept block that holds size bytes (-1 if none), and the largest kept block
    // (-1 if none) in *largest.
    int FindKept(int size, int* largest) const;

    alignas(rb_stackAlignment) char m_data[rb_stackSize];
    int m_index;
    rbStackEntry m_entries[rb_maxStackEntries];
    int m_entryCount;
    // Freed heap blocks, waiting to be reused.
    rbSpillBlock m_spill[rb_maxStackEntries];
    int m_spillCount;
};

// One allocation of bytes, given back when the holder goes: scratch that must outlive the
// allocations of objects made after the holder (declared before them, it is freed after them).
class rbStackScratch {
public:
    explicit rbStackScratch(rbStackAllocator* allocator) : m_allocator(allocator), m_data(nullptr) {}
    ~rbStackScratch() {
        if (m_data) m_allocator->Free(m_data);
    }
    rbStackScratch(const rbStackScratch&) = delete;
    rbStackScratch& operator=(const rbStackScratch&) = delete;

    void Allocate(int size) { m_data = static_cast<unsigned char*>(m_allocator->Allocate(size)); }
    unsigned char* Bytes() const { return m_data; }

private:
    rbStackAllocator* m_allocator;
    unsigned char* m_data;
};
