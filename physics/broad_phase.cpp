// Move and pair buffers of the broad phase.
#include "physics/broad_phase.h"

#include <cstdint>
#include <cstring>

namespace {

// Below this many pairs a comparison sort costs less than the radix sort's passes.
constexpr int rb_radixSortMinPairs = 128;

}  // namespace

rbBroadPhase::rbBroadPhase() {
    m_proxyCount = 0;

    m_pairCapacity = 16;
    m_pairCount = 0;
    m_pairBuffer = static_cast<rbPair*>(rbAlloc(m_pairCapacity * sizeof(rbPair)));

    m_moveCapacity = 16;
    m_moveCount = 0;
    m_moveBuffer = static_cast<int*>(rbAlloc(m_moveCapacity * sizeof(int)));

    m_movedCapacity = 0;
    m_moved = nullptr;

    m_queryProxyId = e_nullProxy;

    m_waiting = nullptr;
    m_waitingCount = 0;
    m_waitingCapacity = 0;
    m_waitingNext = nullptr;
    m_waitingNextCapacity = 0;
    m_deferred = nullptr;
    m_deferredCount = 0;
    m_deferredCapacity = 0;
}

rbBroadPhase::~rbBroadPhase() {
    rbFree(m_moved);
    rbFree(m_moveBuffer);
    rbFree(m_pairBuffer);
    rbFree(m_waiting);
    rbFree(m_waitingNext);
    rbFree(m_deferred);
}

int rbBroadPhase::CreateProxy(const rbAABB& aabb, void* userData) {
    int proxyId = m_tree.CreateProxy(aabb, userData);
    ++m_proxyCount;
    BufferMove(proxyId);
    return proxyId;
}

void rbBroadPhase::DestroyProxy(int proxyId) {
    UnBufferMove(proxyId);
    --m_proxyCount;
    m_tree.DestroyProxy(proxyId);
}

void rbBroadPhase::MoveProxy(int proxyId, const rbAABB& aabb, const rbVec2& displacement) {
    if (m_tree.MoveProxy(proxyId, aabb, displacement)) BufferMove(proxyId);
}

void rbBroadPhase::TouchProxy(int proxyId) {
    BufferMove(proxyId);
}

void rbBroadPhase::BufferMove(int proxyId) {
    if (m_moveCount == m_moveCapacity) {
        int* oldBuffer = m_moveBuffer;
        m_moveCapacity *= 2;
        m_moveBuffer = static_cast<int*>(rbAlloc(m_moveCapacity * sizeof(int)));
        std::memcpy(m_moveBuffer, oldBuffer, m_moveCount * sizeof(int));
        rbFree(oldBuffer);
    }
    m_moveBuffer[m_moveCount] = proxyId;
    ++m_moveCount;

    if (proxyId >= m_movedCapacity) {
        int capacity = rbMax(2 * m_movedCapacity, proxyId + 1);
        capacity = rbMax(capacity, 64);
        auto* marks = static_cast<unsigned char*>(rbAlloc(capacity));
        if (m_movedCapacity > 0) std::memcpy(marks, m_moved, m_movedCapacity);
        std::memset(marks + m_movedCapacity, 0, capacity - m_movedCapacity);
        rbFree(m_moved);
        m_moved = marks;
        m_movedCapacity = capacity;
    }
    m_moved[proxyId] = 1;
}

void rbBroadPhase::UnBufferMove(int proxyId) {
    for (int i = 0; i < m_moveCount; ++i) {
        if (m_moveBuffer[i] == proxyId) m_moveBuffer[i] = e_nullProxy;
    }
    if (proxyId < m_movedCapacity) m_moved[proxyId] = 0;
}

void rbBroadPhase::Grow(rbPair*& buffer, int count, int& capacity) {
    rbPair* oldBuffer = buffer;
    capacity = rbMax(2 * capacity, 16);
    buffer = static_cast<rbPair*>(rbAlloc(capacity * sizeof(rbPair)));
    if (count > 0) std::memcpy(buffer, oldBuffer, count * sizeof(rbPair));
    rbFree(oldBuffer);
}

void rbBroadPhase::DeferPair(int proxyIdA, int proxyIdB) {
    rbPair pair{rbMin(proxyIdA, proxyIdB), rbMax(proxyIdA, proxyIdB)};
    Append(m_deferred, m_deferredCount, m_deferredCapacity, pair);
}

void rbBroadPhase::CollectMovedPairs() {
    for (int i = 0; i < m_moveCount; ++i) {
        m_queryProxyId = m_moveBuffer[i];
        if (m_queryProxyId == e_nullProxy) continue;
        const rbAABB& fatAABB = m_tree.GetFatAABB(m_queryProxyId);
        m_tree.Query(this, fatAABB);
    }

    // Clearing the marks only now lets every search above skip the second find of a pair of
    // two moved proxies.
    for (int i = 0; i < m_moveCount; ++i) {
        if (m_moveBuffer[i] != e_nullProxy) m_moved[m_moveBuffer[i]] = 0;
    }
    m_moveCount = 0;

    // The radix sort's second buffer lives only while it sorts, so that it never adds to the
    // heap held while the step solves.
    rbPair* scratch = m_pairCount >= rb_radixSortMinPairs
                          ? static_cast<rbPair*>(rbAlloc(m_pairCount * sizeof(rbPair)))
                          : nullptr;
    rbSortPairs(m_pairBuffer, m_pairCount, scratch);
    rbFree(scratch);
}

void rbSortPairs(rbPair* pairs, int count, rbPair* scratch) {
    if (count < rb_radixSortMinPairs) {
        // A lambda, unlike a function pointer, lets the comparison be inlined into the sort.
        std::sort(pairs, pairs + count,
                  [](const rbPair& a, const rbPair& b) { return rbPairLessThan(a, b); });
        return;
    }
    // Least significant digit first: the four bytes of the second id, then those of the
    // first (ids are never negative). One pass counts every digit; a digit that is the same in
    // every pair needs no pass.
    auto digit = [](const rbPair& pair, int d) {
        uint32_t id = static_cast<uint32_t>(d < 4 ? pair.proxyIdB : pair.proxyIdA);
        return (id >> (8 * (d & 3))) & 0xffu;
    };
    int counts[8][256];
    std::memset(counts, 0, sizeof counts);
    for (int i = 0; i < count; ++i) {
        for (int d = 0; d < 8; ++d) ++counts[d][digit(pairs[i], d)];
    }
    rbPair* from = pairs;
    rbPair* to = scratch;
    for (int d = 0; d < 8; ++d) {
        int* bucket = counts[d];
        if (bucket[digit(from[0], d)] == count) continue;
        int start = 0;
        for (int b = 0; b < 256; ++b) {
            int n = bucket[b];
            bucket[b] = start;
            start += n;
        }
        for (int i = 0; i < count; ++i) to[bucket[digit(from[i], d)]++] = from[i];
        std::swap(from, to);
    }
    if (from != pairs) std::memcpy(pairs, from, size_t(count) * sizeof(rbPair));
}

void rbBroadPhase::ClearPairs() {
    // One crowded search (a scene's first, when every proxy is new) would otherwise fix the
    // buffer's size for good; halving only below a quarter keeps a steady load from
    // reallocating every step.
    if (m_pairCapacity > 64 && 4 * m_pairCount < m_pairCapacity) {
        m_pairCapacity /= 2;
        rbFree(m_pairBuffer);
        m_pairBuffer = static_cast<rbPair*>(rbAlloc(m_pairCapacity * sizeof(rbPair)));
    }
    m_pairCount = 0;
}

bool rbBroadPhase::QueryCallback(int proxyId) {
    if (proxyId == m_queryProxyId) return true;
    // Both proxies moved: the search from the smaller id records the pair, so the other
    // search need not.
    if (proxyId > m_queryProxyId && proxyId < m_movedCapacity && m_moved[proxyId]) return true;

    rbPair pair{rbMin(proxyId, m_queryProxyId), rbMax(proxyId, m_queryProxyId)};
    Append(m_pairBuffer, m_pairCount, m_pairCapacity, pair);
    return true;
}
