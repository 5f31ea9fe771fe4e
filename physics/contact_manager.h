// The contact manager owns the broad phase, turns new candidate pairs into contacts, updates
// every contact once per step and destroys the ones whose boxes part or whose filters refuse.
#pragma once

#include "physics/broad_phase.h"

class rbContact;
class rbContactFilter;
class rbContactListener;
class rbBlockAllocator;

class rbContactManager {
public:
    rbContactManager();

    // The broad phase's callback for a new pair of overlapping fat boxes.
    void AddPair(void* proxyUserDataA, void* proxyUserDataB);
    void FindNewContacts();
    // Reports the end of a touching contact, unlinks it and frees it.
    void Destroy(rbContact* contact);
    void Collide();

    rbBroadPhase m_broadPhase;
    rbContact* m_contactList;
    int m_contactCount;
    rbContactFilter* m_contactFilter;
    rbContactListener* m_contactListener;
    rbBlockAllocator* m_allocator;
};
