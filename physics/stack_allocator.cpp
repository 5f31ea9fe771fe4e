// Last-in first-out scratch memory for the island and contact solvers.
#include "physics/stack_allocator.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "physics/settings.h"

rbStackAllocator::rbStackAllocator() : m_index(0), m_entryCount(0) {}

rbStackAllocator::~rbStackAllocator() {
    assert(m_index == 0);
    assert(m_entryCount == 0);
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
    entry->size = size;
    if (m_index + size > rb_stackSize) {
        entry->data = static_cast<char*>(rbAlloc(size));
        entry->usedMalloc = true;
    } else {
        entry->data = m_data + m_index;
        entry->usedMalloc = false;
        m_index += size;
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
        rbFree(entry->data);
    } else {
        m_index -= entry->size;
    }
    --m_entryCount;
}
