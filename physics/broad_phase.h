// Broad phase: one fat box per fixture child in a dynamic tree, a buffer of proxies that moved
// since the last pair search, and the search that reports each new overlapping pair once.
#pragma once

#include <algorithm>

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

    // callback->AddPair(void* userDataA, void* userDataB), once per new pair.
    template <typename T>
    void UpdatePairs(T* callback);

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
};

template <typename T>
void rbBroadPhase::UpdatePairs(T* callback) {
    m_pairCount = 0;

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

    // A lambda, unlike a function pointer, lets the comparison be inlined into the sort.
    std::sort(m_pairBuffer, m_pairBuffer + m_pairCount,
              [](const rbPair& a, const rbPair& b) { return rbPairLessThan(a, b); });

    int i = 0;
    while (i < m_pairCount) {
        const rbPair* primaryPair = m_pairBuffer + i;
        void* userDataA = m_tree.GetUserData(primaryPair->proxyIdA);
        void* userDataB = m_tree.GetUserData(primaryPair->proxyIdB);
        callback->AddPair(userDataA, userDataB);
        ++i;

        // Pairs found from both ends are reported once.
        while (i < m_pairCount) {
            const rbPair* pair = m_pairBuffer + i;
            if (pair->proxyIdA != primaryPair->proxyIdA || pair->proxyIdB != primaryPair->proxyIdB) break;
            ++i;
        }
    }
}
