// Last-in first-out scratch memory for the island and contact solvers.
#include "physics/stack_allocator.h"

#include <cassert>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "physics/settings.h"

rbStackAllocator::rbStackAllocator() : m_index(0), m_entryCount(0), m_spillCount(0) {}

rbStackAllocator::~rbStackAllocator() {
    assert(m_index == 0);
    assert(m_entryCount == 0);
    for (int i = 0; i < m_spillCount; ++i) rbFree(m_spill[i].data);
}

void* rbStackAllocator::Allocate(int size) {
    // The entry table is fixed; a deeper nesting than the engine ever uses is a programming
    // error, and writing past the table would corrupt the allocator silently.
    if (m_entryCount >= rb_maxStackEntries) {
        std::fprintf(stderr, "rbStackAllocator: more than %d live entries\n", rb_maxStackEntries);
        assert(m_entryCount < rb_maxStackEntries);
        std::abort();
    }

    rbStackEntry* entry = m_entries + m_entryCount;
    entry->size = size <= INT_MAX - (rb_stackAlignment - 1)
                      ? (size + rb_stackAlignment - 1) & ~(rb_stackAlignment - 1)
                      : size;
    if (entry->size > rb_stackSize - m_index) {
        if (size <= rb_spillRounding) {
            // A small spill (the buffer just full) gets a block of its own, freed with it: kept
            // blocks are for the step's large arrays, and one taken by a few bytes sends the
            // large array it was kept for to a new block.
            entry->data = static_cast<char*>(rbAlloc(size));
            entry->capacity = 0;
        } else if (int largest, best = FindKept(size, &largest); best >= 0) {
            // The smallest kept block that holds the request.
            entry->data = m_spill[best].data;
            entry->capacity = m_spill[best].capacity;
            m_spill[best] = m_spill[--m_spillCount];
        } else {
            // Without one, a new block replaces the largest kept one, too small for this
            // step's sizes. A little room to grow, in whole pages: a step slightly larger than
            // the last reuses the block, and a kept block holds hardly more than its largest
            // step asked (a quarter more, as it was, was a tenth of a large scene's heap).
            int capacity = size;
            if (size <= INT_MAX - size / 64 - rb_spillRounding) {
                capacity = (size + size / 64 + rb_spillRounding - 1) & ~(rb_spillRounding - 1);
            }
            // Growing the largest kept block in place keeps the pages it has already touched:
            // a large block of fresh pages costs a page fault per page on first use, every time
            // a growing island outgrows its block.
            char* grown = nullptr;
            if (largest >= 0) {
                grown = static_cast<char*>(rbRealloc(m_spill[largest].data, capacity));
                if (grown == nullptr) rbFree(m_spill[largest].data);
                m_spill[largest] = m_spill[--m_spillCount];
            }
            entry->data = grown != nullptr ? grown : static_cast<char*>(rbAlloc(capacity));
            entry->capacity = capacity;
        }
        entry->usedMalloc = true;
    } else {
        entry->data = m_data + m_index;
        entry->usedMalloc = false;
        m_index += entry->size;
    }
    ++m_entryCount;
    return entry->data;
}

void rbStackAllocator::Free(void* p) {
    assert(m_entryCount > 0);
    if (m_entryCount <= 0) return;
    rbStackEntry* entry = m_entries + m_entryCount - 1;
    assert(p == entry->data);
    (void)p;
    if (entry->usedMalloc) {
        if (entry->capacity == 0) {
            rbFree(entry->data);
        } else {
            // At most rb_maxStackEntries heap blocks exist at once, so the list has room.
            m_spill[m_spillCount].data = entry->data;
            m_spill[m_spillCount].capacity = entry->capacity;
            ++m_spillCount;
        }
    } else {
        m_index -= entry->size;
    }
    --m_entryCount;
}

int rbStackAllocator::FindKept(int size, int* largest) const {
    int best = -1;
    *largest = -1;
    for (int i = 0; i < m_spillCount; ++i) {
        if (m_spill[i].capacity >= size && (best < 0 || m_spill[i].capacity < m_spill[best].capacity))
            best = i;
        if (*largest < 0 || m_spill[i].capacity > m_spill[*largest].capacity) *largest = i;
    }
    return best;
}

int rbStackAllocator::GetKeptHeapBytes() const {
    int bytes = 0;
    for (int i = 0; i < m_spillCount; ++i) bytes += m_spill[i].capacity;
    return bytes;
}
