// Size-class pool allocator; chunks live until the allocator is destroyed.
#include "physics/block_allocator.h"

#include <cstring>

#include "physics/settings.h"

// One entry per 16 KiB chunk: blocks is the chunk's base address, which the destructor hands back
// to rbFree, and blockSize is the size class its blocks were carved for.
struct rbChunk {
    int blockSize;
    rbBlock* blocks;
};

// A block on a free list keeps the link to the next free block in its own first bytes, so blocks
// carry no header; this needs every class to hold at least a pointer, which the smallest class of
// 16 bytes does.
struct rbBlock {
    rbBlock* next;
};

// Classes of 72, 176, 208 and 296 bytes fit a fixture, a polygon, a contact and a hinge as they
// are, instead of rounding each up by 16-24 bytes (a scene of a thousand hinged links keeps
// thousands of these).
const int rbBlockAllocator::s_blockSizes[rb_blockSizes] = {
    16, 32, 64, 72, 96, 128, 160, 176, 192, 208, 224, 256, 296, 320, 384, 448, 512, 640,
};

namespace {

// Maps every pooled size to the smallest class that holds it.
struct SizeClassTable {
    // Walks sizes 1 to rb_maxBlockSize and moves to the next class as soon as a size exceeds the
    // current one; for example sizes 65 to 72 map to index 3 (72 bytes) and size 73 maps to index
    // 4 (96 bytes). Entry 0 is never read, since Allocate and Free return early on sizes of zero
    // or less.
    SizeClassTable() {
        int j = 0;
        index[0] = 0;
        for (int i = 1; i <= rb_maxBlockSize; ++i) {
            if (i > rbBlockAllocator::s_blockSizes[j]) ++j;
            index[i] = static_cast<unsigned char>(j);
        }
    }
    unsigned char index[rb_maxBlockSize + 1];
};

// The table is built once, on first use. The allocator's constructor calls this so that the table
// exists before any Allocate.
const SizeClassTable& Classes() {
    static const SizeClassTable table;
    return table;
}

}  // namespace

rbBlockAllocator::rbBlockAllocator() {
    m_chunkSpace = rb_chunkArrayIncrement;
    m_chunkCount = 0;
    m_chunks = static_cast<rbChunk*>(rbAlloc(m_chunkSpace * sizeof(rbChunk)));
    std::memset(m_chunks, 0, m_chunkSpace * sizeof(rbChunk));
    std::memset(m_freeLists, 0, sizeof(m_freeLists));
    Classes();
}

rbBlockAllocator::~rbBlockAllocator() {
    for (int i = 0; i < m_chunkCount; ++i) rbFree(m_chunks[i].blocks);
    rbFree(m_chunks);
}

// Sizes of zero or less give nullptr and sizes above rb_maxBlockSize go to the heap. Otherwise the
// call pops the class's free list, and only when that list is empty does it carve a new chunk; so
// overwriting the list head at the end loses no block.
void* rbBlockAllocator::Allocate(int size) {
    if (size <= 0) return nullptr;
    if (size > rb_maxBlockSize) return rbAlloc(size);

    int index = Classes().index[size];
    if (m_freeLists[index]) {
        rbBlock* block = m_freeLists[index];
        m_freeLists[index] = block->next;
        return block;
    }

    // The chunk array grows by rb_chunkArrayIncrement entries at a time. The old entries are
    // copied over and the new tail is zeroed.
    if (m_chunkCount == m_chunkSpace) {
        rbChunk* oldChunks = m_chunks;
        m_chunkSpace += rb_chunkArrayIncrement;
        m_chunks = static_cast<rbChunk*>(rbAlloc(m_chunkSpace * sizeof(rbChunk)));
        std::memcpy(m_chunks, oldChunks, m_chunkCount * sizeof(rbChunk));
        std::memset(m_chunks + m_chunkCount, 0, rb_chunkArrayIncrement * sizeof(rbChunk));
        rbFree(oldChunks);
    }

    rbChunk* chunk = m_chunks + m_chunkCount;
    chunk->blocks = static_cast<rbBlock*>(rbAlloc(rb_chunkSize));
    int blockSize = s_blockSizes[index];
    chunk->blockSize = blockSize;
    // A chunk holds as many whole blocks as fit, and the remainder is left unused; for the
    // 296-byte class that is 55 blocks, with 104 of the 16384 bytes left over.
    int blockCount = rb_chunkSize / blockSize;
    char* base = reinterpret_cast<char*>(chunk->blocks);
    for (int i = 0; i < blockCount - 1; ++i) {
        rbBlock* block = reinterpret_cast<rbBlock*>(base + blockSize * i);
        block->next = reinterpret_cast<rbBlock*>(base + blockSize * (i + 1));
    }
    reinterpret_cast<rbBlock*>(base + blockSize * (blockCount - 1))->next = nullptr;

    // The first block goes to the caller and the second through the last become the class's free
    // list.
    m_freeLists[index] = chunk->blocks->next;
    ++m_chunkCount;
    return chunk->blocks;
}

// The size must be the one the block was allocated with, or the block lands on another class's
// list. Freed pooled blocks return to their list, never to the heap; chunks are released only by
// the destructor.
void rbBlockAllocator::Free(void* p, int size) {
    if (size <= 0 || p == nullptr) return;
    if (size > rb_maxBlockSize) {
        rbFree(p);
        return;
    }
    int index = Classes().index[size];
    rbBlock* block = static_cast<rbBlock*>(p);
    block->next = m_freeLists[index];
    m_freeLists[index] = block;
}
