// Broad phase: one fat box per fixture child in a dynamic tree, a buffer of proxies that moved
// since the last pair search, and the search that reports each new overlapping pair once.
//
// A callback may leave a pair waiting: its AddPair returns true when the pair's fat boxes
// overlap but it wants no contact yet (the shapes' own boxes are still apart). Such a pair
// stays on a sorted list and is offered again at every full search until the callback takes
// it or the fat boxes part, because a proxy that keeps inside its fat box is never searched
// again. A callback whose AddPair returns nothing takes every pair.
#pragma once

#include <algorithm>
#include <type_traits>

#include "physics/dynamic_tree.h"

struct rbPair {
    int proxyIdA;  // always the smaller id
    int proxyIdB;
};

inline bool rbPairLessThan(const rbPair& pair1, const rbPair& pair2) {
    if (pair1.proxyIdA < pair2.proxyIdA) return true;
    if (pair1.proxyIdA == pair2.proxyIdA) return pair1.proxyIdB < pair2.proxyIdB;
    return false;
}

// Sorts pairs by rbPairLessThan: a radix sort by bytes for the larger buffers a step's pair
// search fills (scratch must hold count pairs), a comparison sort for small ones. Equal pairs
// are equal in every bit, so the order is the same as any sort's. scratch may be null below
// the radix sort's threshold.
void rbSortPairs(rbPair* pairs, int count, rbPair* scratch);

class rbBroadPhase {
public:
    enum { e_nullProxy = -1 };

    rbBroadPhase();
    ~rbBroadPhase();

    rbBroadPhase(const rbBroadPhase&) = delete;
    rbBroadPhase& operator=(const rbBroadPhase&) = delete;

    int CreateProxy(const rbAABB& aabb, void* userData);
    void DestroyProxy(int proxyId);
    // aabb covers the shape's old and new positions; displacement is the body origin's motion.
    void MoveProxy(int proxyId, const rbAABB& aabb, const rbVec2& displacement);
    // Makes the next pair search look at this proxy's pairs again.
    void TouchProxy(int proxyId);

    const rbAABB& GetFatAABB(int proxyId) const { return m_tree.GetFatAABB(proxyId); }
    void* GetUserData(int proxyId) const { return m_tree.GetUserData(proxyId); }
    bool TestOverlap(int proxyIdA, int proxyIdB) const {
        return rbTestOverlap(m_tree.GetFatAABB(proxyIdA), m_tree.GetFatAABB(proxyIdB));
    }
    int GetProxyCount() const { return m_proxyCount; }

    // Full search: callback->AddPair(void* userDataA, void* userDataB) once per new pair of
    // overlapping fat boxes and once per waiting pair whose fat boxes still overlap.
    template <typename T>
    void UpdatePairs(T* callback);
    // Searches the moved proxies only; pairs left waiting here are offered again at the next
    // full search.
    template <typename T>
    void UpdateMovedPairs(T* callback);
    // Offers the pair again at the next full search (the callback dropped its contact while the
    // fat boxes still overlap).
    void DeferPair(int proxyIdA, int proxyIdB);
    int GetWaitingPairCount() const { return m_waitingCount; }

    template <typename T>
    void Query(T* callback, const rbAABB& aabb) const {
        m_tree.Query(callback, aabb);
    }
    template <typename T>
    void RayCast(T* callback, const rbRayCastInput& input) const {
        m_tree.RayCast(callback, input);
    }

    // Collects the partners of the proxy being searched (tree query callback).
    bool QueryCallback(int proxyId);

private:
    void BufferMove(int proxyId);
    void UnBufferMove(int proxyId);
    // Runs the tree queries of the moved proxies into the pair buffer and sorts it.
    void CollectMovedPairs();
    // Empties the pair buffer, halving it when this search filled less than a quarter of it.
    void ClearPairs();
    // A waiting or deferred pair names proxies by id, and ids are reused: the pair is still
    // worth offering when both are live proxies whose fat boxes overlap.
    bool StillOverlaps(const rbPair& pair) const {
        const rbTreeNode& a = m_tree.GetNode(pair.proxyIdA);
        const rbTreeNode& b = m_tree.GetNode(pair.proxyIdB);
        return a.height == 0 && b.height == 0 && rbTestOverlap(a.aabb, b.aabb);
    }
    // Calls the callback; true when it leaves the pair waiting.
    template <typename T>
    bool Offer(T* callback, const rbPair& pair) const;
    static void Append(rbPair*& buffer, int& count, int& capacity, const rbPair& pair) {
        if (count == capacity) Grow(buffer, count, capacity);
        buffer[count++] = pair;
    }
    // Doubles a pair buffer, keeping its first count pairs.
    static void Grow(rbPair*& buffer, int count, int& capacity);

    rbDynamicTree m_tree;
    int m_proxyCount;

    int* m_moveBuffer;
    int m_moveCapacity;
    int m_moveCount;

    // One mark per proxy id: set while the proxy waits in the move buffer.
    unsigned char* m_moved;
    int m_movedCapacity;

    rbPair* m_pairBuffer;
    int m_pairCapacity;
    int m_pairCount;

    int m_queryProxyId;

    // Pairs left waiting at the last full search, sorted; the next list is built beside it.
    rbPair* m_waiting;
    int m_waitingCount;
    int m_waitingCapacity;
    rbPair* m_waitingNext;
    int m_waitingNextCapacity;

    // Pairs for the next full search, in any order, perhaps repeated.
    rbPair* m_deferred;
    int m_deferredCount;
    int m_deferredCapacity;
};

template <typename T>
bool rbBroadPhase::Offer(T* callback, const rbPair& pair) const {
    void* userDataA = m_tree.GetUserData(pair.proxyIdA);
    void* userDataB = m_tree.GetUserData(pair.proxyIdB);
    if constexpr (std::is_same_v<decltype(callback->AddPair(userDataA, userDataB)), bool>) {
        return callback->AddPair(userDataA, userDataB);
    } else {
        callback->AddPair(userDataA, userDataB);
        return false;
    }
}

template <typename T>
void rbBroadPhase::UpdatePairs(T* callback) {
    for (int i = 0; i < m_deferredCount; ++i)
        Append(m_pairBuffer, m_pairCount, m_pairCapacity, m_deferred[i]);
    m_deferredCount = 0;
    CollectMovedPairs();

    // Merge the sorted new pairs with the sorted waiting list, each pair once, so the list
    // that is left stays sorted.
    int nextCount = 0;
    int i = 0;
    int j = 0;
    while (i < m_pairCount || j < m_waitingCount) {
        rbPair pair;
        if (j == m_waitingCount || (i < m_pairCount && !rbPairLessThan(m_waiting[j], m_pairBuffer[i]))) {
            pair = m_pairBuffer[i];
        } else {
            pair = m_waiting[j];
        }
        while (i < m_pairCount && m_pairBuffer[i].proxyIdA == pair.proxyIdA &&
               m_pairBuffer[i].proxyIdB == pair.proxyIdB) {
            ++i;
        }
        if (j < m_waitingCount && m_waiting[j].proxyIdA == pair.proxyIdA &&
            m_waiting[j].proxyIdB == pair.proxyIdB) {
            ++j;
        }
        if (StillOverlaps(pair) && Offer(callback, pair)) {
            Append(m_waitingNext, nextCount, m_waitingNextCapacity, pair);
        }
    }
    ClearPairs();
    std::swap(m_waiting, m_waitingNext);
    std::swap(m_waitingCapacity, m_waitingNextCapacity);
    m_waitingCount = nextCount;
}

template <typename T>
void rbBroadPhase::UpdateMovedPairs(T* callback) {
    CollectMovedPairs();
    int i = 0;
    while (i < m_pairCount) {
        const rbPair pair = m_pairBuffer[i];
        ++i;
        // Pairs found from both ends are reported once.
        while (i < m_pairCount && m_pairBuffer[i].proxyIdA == pair.proxyIdA &&
               m_pairBuffer[i].proxyIdB == pair.proxyIdB) {
            ++i;
        }
        if (Offer(callback, pair)) Append(m_deferred, m_deferredCount, m_deferredCapacity, pair);
    }
    ClearPairs();
}
