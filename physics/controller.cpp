// Attaching and detaching bodies: each edge is linked into two lists at once.
#include "physics/controller.h"

#include "physics/block_allocator.h"
#include "physics/body.h"
#include "physics/world.h"

// Clear runs first, so every edge is unlinked from its body's controller list and its block goes
// back to the world's allocator before the controller is gone.
rbController::~rbController() {
    Clear();
}

// Pushes one new edge onto the head of both lists in constant time. The edge's block comes from
// m_world's block allocator, so m_world must be set before any body is added. Nothing checks
// whether the body is already attached.
void rbController::AddBody(rbBody* body) {
    void* memory = m_world->m_blockAllocator.Allocate(sizeof(rbControllerEdge));
    rbControllerEdge* edge = static_cast<rbControllerEdge*>(memory);

    edge->controller = this;
    edge->body = body;

    edge->prevBody = nullptr;
    edge->nextBody = m_bodyList;
    if (m_bodyList) {
        m_bodyList->prevBody = edge;
    }
    m_bodyList = edge;
    ++m_bodyCount;

    edge->prevController = nullptr;
    edge->nextController = body->m_controllerList;
    if (body->m_controllerList) {
        body->m_controllerList->prevController = edge;
    }
    body->m_controllerList = edge;
}

// Finds the edge by a linear walk of this controller's body list, then unlinks it from both lists,
// fixing each list's head where the edge was first.
void rbController::RemoveBody(rbBody* body) {
    rbControllerEdge* edge = m_bodyList;
    while (edge && edge->body != body) {
        edge = edge->nextBody;
    }
    if (edge == nullptr) {
        return;
    }

    if (edge->prevBody) {
        edge->prevBody->nextBody = edge->nextBody;
    }
    if (edge->nextBody) {
        edge->nextBody->prevBody = edge->prevBody;
    }
    if (edge == m_bodyList) {
        m_bodyList = edge->nextBody;
    }
    --m_bodyCount;

    if (edge->prevController) {
        edge->prevController->nextController = edge->nextController;
    }
    if (edge->nextController) {
        edge->nextController->prevController = edge->prevController;
    }
    if (edge == body->m_controllerList) {
        body->m_controllerList = edge->nextController;
    }

    m_world->m_blockAllocator.Free(edge, sizeof(rbControllerEdge));
}

// Pops edges from the head until the list is empty. Each one is unlinked from its body's
// controller list before its block is freed, so no body is left pointing at freed memory. The
// count is reset once at the end rather than decremented per edge.
void rbController::Clear() {
    while (m_bodyList) {
        rbControllerEdge* edge = m_bodyList;
        m_bodyList = edge->nextBody;
        // The new head must have no predecessor, or a later RemoveBody would write through a freed
        // edge.
        if (m_bodyList) {
            m_bodyList->prevBody = nullptr;
        }

        rbBody* body = edge->body;
        if (edge->prevController) {
            edge->prevController->nextController = edge->nextController;
        }
        if (edge->nextController) {
            edge->nextController->prevController = edge->prevController;
        }
        if (edge == body->m_controllerList) {
            body->m_controllerList = edge->nextController;
        }

        m_world->m_blockAllocator.Free(edge, sizeof(rbControllerEdge));
    }
    m_bodyCount = 0;
}
