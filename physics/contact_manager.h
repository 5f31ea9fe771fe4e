// The contact manager owns the broad phase, turns new candidate pairs into contacts, updates
// every contact once per step and destroys the ones whose boxes part or whose filters refuse.
// A contact whose fixtures' own boxes part goes back to wait in the broad phase.
#pragma once

#include "physics/broad_phase.h"

class rbContact;
class rbContactFilter;
class rbContactListener;
class rbBlockAllocator;

class rbContactManager {
public:
    rbContactManager();

    // The broad phase's callback for a pair of overlapping fat boxes. A contact is made only
    // once the fixtures' own boxes meet: until then the pair waits in the broad phase (true),
    // which costs a few bytes where a contact would cost hundreds and a walk in every pass.
    bool AddPair(void* proxyUserDataA, void* proxyUserDataB);
    // Pairs of proxies that moved, and waiting pairs whose boxes now meet, become contacts.
    void FindNewContacts();
    // Only the pairs of proxies that moved: after an impact event, which moves a few bodies.
    void FindNewContactsOfMovedProxies();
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
