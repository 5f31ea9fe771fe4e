// Contact creation from broad-phase pairs, the per-step contact update and contact removal.
#include "physics/contact_manager.h"

#include "physics/body.h"
#include "physics/contact.h"
#include "physics/fixture.h"
#include "physics/shape.h"
#include "physics/world_callbacks.h"

namespace {

// The manager's filter and listener point at these until the game sets its own; as namespace-scope
// objects they outlive every manager.
rbContactFilter s_defaultFilter;
rbContactListener s_defaultListener;

}  // namespace

rbContactManager::rbContactManager()
    : m_contactList(nullptr),
      m_contactCount(0),
      m_contactFilter(&s_defaultFilter),
      m_contactListener(&s_defaultListener),
      m_allocator(nullptr) {}

// The listener hears EndContact before any unlinking, so it still sees the contact with its
// fixtures and manifold as they were. The contact is then taken out of three doubly linked lists:
// the manager's list and the edge lists of its two bodies.
void rbContactManager::Destroy(rbContact* c) {
    rbFixture* fixtureA = c->m_fixtureA;
    rbFixture* fixtureB = c->m_fixtureB;
    rbBody* bodyA = fixtureA->m_body;
    rbBody* bodyB = fixtureB->m_body;

    if (m_contactListener && c->IsTouching()) {
        m_contactListener->EndContact(c);
    }

    if (c->m_prev) {
        c->m_prev->m_next = c->m_next;
    }
    if (c->m_next) {
        c->m_next->m_prev = c->m_prev;
    }
    // A contact at the head of a list has no prev, so the head itself must move on to its
    // successor.
    if (c == m_contactList) {
        m_contactList = c->m_next;
    }

    if (c->m_nodeA.prev) {
        c->m_nodeA.prev->next = c->m_nodeA.next;
    }
    if (c->m_nodeA.next) {
        c->m_nodeA.next->prev = c->m_nodeA.prev;
    }
    // The two edges are unlinked separately because each one sits in a different body's list.
    if (&c->m_nodeA == bodyA->m_contactList) {
        bodyA->m_contactList = c->m_nodeA.next;
    }

    if (c->m_nodeB.prev) {
        c->m_nodeB.prev->next = c->m_nodeB.next;
    }
    if (c->m_nodeB.next) {
        c->m_nodeB.next->prev = c->m_nodeB.prev;
    }
    if (&c->m_nodeB == bodyB->m_contactList) {
        bodyB->m_contactList = c->m_nodeB.next;
    }

    // The contact is freed only after every list is unlinked, because the unlinking reads the
    // contact's own links.
    rbContact::Destroy(c, m_allocator);
    --m_contactCount;
}

// Every branch that destroys the contact reads m_next first, because Destroy frees the contact and
// its links with it.
void rbContactManager::Collide() {
    rbContact* c = m_contactList;
    while (c) {
        rbFixture* fixtureA = c->m_fixtureA;
        rbFixture* fixtureB = c->m_fixtureB;
        rbBody* bodyA = fixtureA->m_body;
        rbBody* bodyB = fixtureB->m_body;

        // The filters are checked again only for contacts flagged through FlagForFiltering. The
        // flag is then cleared, so later steps skip this check until the contact is flagged again.
        if (c->m_flags & rbContact::e_filterFlag) {
            if (!bodyB->ShouldCollide(bodyA) || !m_contactFilter->ShouldCollide(fixtureA, fixtureB)) {
                rbContact* next = c->m_next;
                Destroy(c);
                c = next;
                continue;
            }
            c->m_flags &= ~rbContact::e_filterFlag;
        }

        // A static body counts as inactive even when it is awake. A pair with no active body keeps
        // its manifold and touching state from the last update.
        bool activeA = bodyA->IsAwake() && bodyA->m_type != rb_staticBody;
        bool activeB = bodyB->IsAwake() && bodyB->m_type != rb_staticBody;
        if (!activeA && !activeB) {
            c = c->m_next;
            continue;
        }

        // Radii are public and can be written after the fixture's checks; one that is not usable
        // would make the manifold, and through the solver every touching body, not finite. The
        // world takes its body out once this walk is over.
        bool usableA = rbIsUsableRadius(fixtureA->m_shape->m_radius);
        bool usableB = rbIsUsableRadius(fixtureB->m_shape->m_radius);
        if (!usableA || !usableB) {
            // Each side is checked on its own, so if both shapes are unusable, both bodies are
            // taken out.
            if (!usableA) bodyA->TakeOutForUnusableShape();
            if (!usableB) bodyB->TakeOutForUnusableShape();
            rbContact* next = c->m_next;
            Destroy(c);
            c = next;
            continue;
        }

        int proxyIdA = fixtureA->m_proxies[c->m_indexA].proxyId;
        int proxyIdB = fixtureB->m_proxies[c->m_indexB].proxyId;
        // Once the fat boxes part, the contact is destroyed. AddPair makes it again only when the
        // broad phase offers the pair once more.
        if (!m_broadPhase.TestOverlap(proxyIdA, proxyIdB)) {
            rbContact* next = c->m_next;
            Destroy(c);
            c = next;
            continue;
        }
        // The fixtures' boxes hold the shapes here: apart boxes mean no touch, and the pair
        // waits in the broad phase until they meet again.
        if (!rbTestOverlap(fixtureA->m_proxies[c->m_indexA].aabb, fixtureB->m_proxies[c->m_indexB].aabb)) {
            rbContact* next = c->m_next;
            Destroy(c);
            // The proxy ids were read before Destroy, so deferring the pair does not depend on the
            // freed contact.
            m_broadPhase.DeferPair(proxyIdA, proxyIdB);
            c = next;
            continue;
        }

        // The argument is true because this pass runs where the bodies stand at their proxies'
        // last boxes.
        c->Update(m_contactListener, true);
        c = c->m_next;
    }
}

void rbContactManager::FindNewContacts() {
    m_broadPhase.UpdatePairs(this);
}

void rbContactManager::FindNewContactsOfMovedProxies() {
    m_broadPhase.UpdateMovedPairs(this);
}

// A return of true keeps the pair waiting in the broad phase. A return of false drops it, whether
// it is refused, already has a contact, has no contact class, or has just become a contact.
bool rbContactManager::AddPair(void* proxyUserDataA, void* proxyUserDataB) {
    rbFixtureProxy* proxyA = static_cast<rbFixtureProxy*>(proxyUserDataA);
    rbFixtureProxy* proxyB = static_cast<rbFixtureProxy*>(proxyUserDataB);

    // Most pairs offered wait: the boxes are tested before anything else is loaded.
    if (!rbTestOverlap(proxyA->aabb, proxyB->aabb)) {
        return true;
    }

    rbFixture* fixtureA = proxyA->fixture;
    rbFixture* fixtureB = proxyB->fixture;
    int indexA = proxyA->childIndex;
    int indexB = proxyB->childIndex;
    rbBody* bodyA = fixtureA->m_body;
    rbBody* bodyB = fixtureB->m_body;

    // Two fixtures of the same body never get a contact.
    if (bodyA == bodyB) {
        return false;
    }

    // Only bodyB's edges are walked, since any contact between the two bodies has an edge in both
    // lists. The check accepts either order because Create may have stored the fixtures swapped.
    for (rbContactEdge* edge = bodyB->m_contactList; edge; edge = edge->next) {
        if (edge->other != bodyA) {
            continue;
        }
        const rbContact* c = edge->contact;
        const rbFixture* fA = c->m_fixtureA;
        const rbFixture* fB = c->m_fixtureB;
        int iA = c->m_indexA;
        int iB = c->m_indexB;
        if (fA == fixtureA && fB == fixtureB && iA == indexA && iB == indexB) {
            return false;
        }
        if (fA == fixtureB && fB == fixtureA && iA == indexB && iB == indexA) {
            return false;
        }
    }

    if (!bodyB->ShouldCollide(bodyA)) {
        return false;
    }
    if (m_contactFilter && !m_contactFilter->ShouldCollide(fixtureA, fixtureB)) {
        return false;
    }

    // Create returns null when the two shape types never collide.
    rbContact* c = rbContact::Create(fixtureA, indexA, fixtureB, indexB, m_allocator);
    if (c == nullptr) {
        return false;
    }

    // The contact may have swapped the fixtures to match its class.
    fixtureA = c->m_fixtureA;
    fixtureB = c->m_fixtureB;
    bodyA = fixtureA->m_body;
    bodyB = fixtureB->m_body;

    // The new contact goes to the head of the manager's list. The next Collide walk will visit it.
    c->m_prev = nullptr;
    c->m_next = m_contactList;
    if (m_contactList) {
        m_contactList->m_prev = c;
    }
    m_contactList = c;

    // Each edge names the other body, so walking one body's list yields its neighbours. nodeA
    // joins bodyA's list and nodeB joins bodyB's list.
    c->m_nodeA.contact = c;
    c->m_nodeA.other = bodyB;
    c->m_nodeA.prev = nullptr;
    c->m_nodeA.next = bodyA->m_contactList;
    if (bodyA->m_contactList) {
        bodyA->m_contactList->prev = &c->m_nodeA;
    }
    bodyA->m_contactList = &c->m_nodeA;

    c->m_nodeB.contact = c;
    c->m_nodeB.other = bodyA;
    c->m_nodeB.prev = nullptr;
    c->m_nodeB.next = bodyB->m_contactList;
    if (bodyB->m_contactList) {
        bodyB->m_contactList->prev = &c->m_nodeB;
    }
    bodyB->m_contactList = &c->m_nodeB;

    // A pair with a sensor does not wake either body.
    if (!fixtureA->m_isSensor && !fixtureB->m_isSensor) {
        bodyA->SetAwake(true);
        bodyB->SetAwake(true);
    }

    ++m_contactCount;
    // The pair is now a contact, so the broad phase need not keep it waiting.
    return false;
}
