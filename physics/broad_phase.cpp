// Move and pair buffers of the broad phase.
#include "physics/broad_phase.h"

#include <cstring>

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
}

rbBroadPhase::~rbBroadPhase() {
    rbFree(m_moved);
    rbFree(m_moveBuffer);
    rbFree(m_pairBuffer);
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

bool rbBroadPhase::QueryCallback(int proxyId) {
    if (proxyId == m_queryProxyId) return true;
    // Both proxies moved: the search from the smaller id records the pair, so the other
    // search need not.
    if (proxyId > m_queryProxyId && proxyId < m_movedCapacity && m_moved[proxyId]) return true;

    if (m_pairCount == m_pairCapacity) {
        rbPair* oldBuffer = m_pairBuffer;
        m_pairCapacity *= 2;
        m_pairBuffer = static_cast<rbPair*>(rbAlloc(m_pairCapacity * sizeof(rbPair)));
        std::memcpy(m_pairBuffer, oldBuffer, m_pairCount * sizeof(rbPair));
        rbFree(oldBuffer);
    }

    m_pairBuffer[m_pairCount].proxyIdA = rbMin(proxyId, m_queryProxyId);
    m_pairBuffer[m_pairCount].proxyIdB = rbMax(proxyId, m_queryProxyId);
    ++m_pairCount;
    return true;
}
