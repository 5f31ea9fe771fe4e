// Small-object allocator of a world: fixed size classes carved from 16 KiB chunks, with one
// free list per class. Larger requests go to the heap. Callers pass the size they allocated
// with when freeing, since blocks carry no header.
#pragma once

#include <cstddef>

constexpr int rb_chunkSize = 16 * 1024;
constexpr int rb_maxBlockSize = 640;
constexpr int rb_blockSizes = 18;
constexpr int rb_chunkArrayIncrement = 128;

struct rbBlock;
struct rbChunk;

class rbBlockAllocator {
public:
    rbBlockAllocator();
    ~rbBlockAllocator();

    rbBlockAllocator(const rbBlockAllocator&) = delete;
    rbBlockAllocator& operator=(const rbBlockAllocator&) = delete;

    void* Allocate(int size);
    void Free(void* p, int size);

    int GetChunkCount() const { return m_chunkCount; }
    int GetChunkCapacity() const { return m_chunkSpace; }

    static const int s_blockSizes[rb_blockSizes];

private:
    rbChunk* m_chunks;
    int m_chunkCount;
    int m_chunkSpace;
    rbBlock* m_freeLists[rb_blockSizes];
};
