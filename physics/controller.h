// Controllers apply a custom effect to a chosen set of bodies once per step, before the islands
// are solved. Each attachment is an edge that sits both in the controller's body list and in
// the body's controller list, so that destroying a body detaches it everywhere.
#pragma once

#include "physics/time_step.h"

class rbBody;
class rbController;
class rbWorld;
class rbBlockAllocator;

struct rbControllerEdge {
    rbController* controller;
    rbBody* body;
    rbControllerEdge* prevBody;
    rbControllerEdge* nextBody;
    rbControllerEdge* prevController;
    rbControllerEdge* nextController;
};

class rbController {
public:
    virtual ~rbController();

    virtual void Step(const rbTimeStep& step) = 0;
    // Returns the controller's block to the allocator.
    virtual void Destroy(rbBlockAllocator* allocator) = 0;

    // Attaching a body twice makes two edges; callers attach each body once.
    void AddBody(rbBody* body);
    // Detaches the body's first edge; a body that is not attached is left alone.
    void RemoveBody(rbBody* body);
    void Clear();

    rbControllerEdge* GetBodyList() { return m_bodyList; }
    int GetBodyCount() const { return m_bodyCount; }
    rbController* GetNext() { return m_next; }
    rbWorld* GetWorld() { return m_world; }

    rbWorld* m_world = nullptr;
    rbControllerEdge* m_bodyList = nullptr;
    int m_bodyCount = 0;
    rbController* m_prev = nullptr;
    rbController* m_next = nullptr;
};

class rbControllerDef {
public:
    virtual ~rbControllerDef() {}
    // Builds the controller in the allocator.
    virtual rbController* Create(rbBlockAllocator* allocator) = 0;
};
