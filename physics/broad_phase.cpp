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

    m_queryProxyId = e_nullProxy;
}

rbBroadPhase::~rbBroadPhase() {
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
}

void rbBroadPhase::UnBufferMove(int proxyId) {
    for (int i = 0; i < m_moveCount; ++i) {
        if (m_moveBuffer[i] == proxyId) m_moveBuffer[i] = e_nullProxy;
    }
}

bool rbBroadPhase::QueryCallback(int proxyId) {
    if (proxyId == m_queryProxyId) return true;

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
