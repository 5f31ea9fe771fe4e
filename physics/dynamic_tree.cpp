// Node pool, leaf insertion and removal, and rotations of the bounding-volume tree.
#include "physics/dynamic_tree.h"

#include <cstring>

// Starts with 16 nodes, all on a free list chained 0→1→…→15→null. A height of -1 marks a node as
// free.
rbDynamicTree::rbDynamicTree() {
    m_root = rb_nullNode;
    m_nodeCapacity = 16;
    m_nodeCount = 0;
    m_nodes = static_cast<rbTreeNode*>(rbAlloc(m_nodeCapacity * sizeof(rbTreeNode)));
    std::memset(static_cast<void*>(m_nodes), 0, m_nodeCapacity * sizeof(rbTreeNode));
    for (int i = 0; i < m_nodeCapacity - 1; ++i) {
        m_nodes[i].next = i + 1;
        m_nodes[i].height = -1;
    }
    m_nodes[m_nodeCapacity - 1].next = rb_nullNode;
    m_nodes[m_nodeCapacity - 1].height = -1;
    m_freeList = 0;
}

rbDynamicTree::~rbDynamicTree() {
    rbFree(m_nodes);
}

// Pops the free list, doubling capacity when it is empty. At that point every node in [0,
// m_nodeCount) is in use, so only those are copied and the new free list starts at m_nodeCount.
// For example, with 16 nodes full, capacity becomes 32 and the free list becomes 16→…→31. Node
// indices stay valid after growth, but pointers into m_nodes do not.
int rbDynamicTree::AllocateNode() {
    if (m_freeList == rb_nullNode) {
        rbTreeNode* oldNodes = m_nodes;
        m_nodeCapacity *= 2;
        m_nodes = static_cast<rbTreeNode*>(rbAlloc(m_nodeCapacity * sizeof(rbTreeNode)));
        std::memcpy(static_cast<void*>(m_nodes), oldNodes, m_nodeCount * sizeof(rbTreeNode));
        rbFree(oldNodes);

        for (int i = m_nodeCount; i < m_nodeCapacity - 1; ++i) {
            m_nodes[i].next = i + 1;
            m_nodes[i].height = -1;
        }
        m_nodes[m_nodeCapacity - 1].next = rb_nullNode;
        m_nodes[m_nodeCapacity - 1].height = -1;
        m_freeList = m_nodeCount;
    }

    int nodeId = m_freeList;
    m_freeList = m_nodes[nodeId].next;
    m_nodes[nodeId].parent = rb_nullNode;
    m_nodes[nodeId].child1 = rb_nullNode;
    m_nodes[nodeId].child2 = rb_nullNode;
    m_nodes[nodeId].height = 0;
    m_nodes[nodeId].userData = nullptr;
    ++m_nodeCount;
    return nodeId;
}

// Pushes the node back onto the free list and marks it free with height -1.
void rbDynamicTree::FreeNode(int nodeId) {
    m_nodes[nodeId].next = m_freeList;
    m_nodes[nodeId].height = -1;
    m_freeList = nodeId;
    --m_nodeCount;
}

// Stores the box fattened by rb_aabbExtension on every side. The returned node index serves as the
// proxy id.
int rbDynamicTree::CreateProxy(const rbAABB& aabb, void* userData) {
    int proxyId = AllocateNode();
    rbVec2 r(rb_aabbExtension, rb_aabbExtension);
    m_nodes[proxyId].aabb.lowerBound = aabb.lowerBound - r;
    m_nodes[proxyId].aabb.upperBound = aabb.upperBound + r;
    m_nodes[proxyId].userData = userData;
    m_nodes[proxyId].height = 0;
    InsertLeaf(proxyId);
    return proxyId;
}

void rbDynamicTree::DestroyProxy(int proxyId) {
    RemoveLeaf(proxyId);
    FreeNode(proxyId);
}

// Returns false when the stored fat box still contains the new box, so small motions cost nothing.
// Otherwise it reinserts the leaf with a fresh fat box and returns true.
bool rbDynamicTree::MoveProxy(int proxyId, const rbAABB& aabb, const rbVec2& displacement) {
    if (m_nodes[proxyId].aabb.Contains(aabb)) return false;

    RemoveLeaf(proxyId);

    rbAABB b = aabb;
    rbVec2 r(rb_aabbExtension, rb_aabbExtension);
    b.lowerBound = b.lowerBound - r;
    b.upperBound = b.upperBound + r;

    // Predict the motion so that a moving body is not re-inserted every step.
    rbVec2 d = rb_aabbMultiplier * displacement;
    // Only the side in the direction of motion grows. For example, a displacement of (-1,2) lowers
    // lowerBound.x by rb_aabbMultiplier and raises upperBound.y by twice that.
    if (d.x < 0.0f) {
        b.lowerBound.x += d.x;
    } else {
        b.upperBound.x += d.x;
    }
    if (d.y < 0.0f) {
        b.lowerBound.y += d.y;
    } else {
        b.upperBound.y += d.y;
    }

    m_nodes[proxyId].aabb = b;
    InsertLeaf(proxyId);
    return true;
}

// Descends from the root, choosing at each node the child whose enlarged box would cost least by
// perimeter. It then pairs the leaf with the chosen sibling under a new parent and refits every
// ancestor.
void rbDynamicTree::InsertLeaf(int leaf) {
    if (m_root == rb_nullNode) {
        m_root = leaf;
        m_nodes[m_root].parent = rb_nullNode;
        return;
    }

    rbAABB leafAABB = m_nodes[leaf].aabb;
    int index = m_root;
    while (!m_nodes[index].IsLeaf()) {
        int child1 = m_nodes[index].child1;
        int child2 = m_nodes[index].child2;

        float area = m_nodes[index].aabb.GetPerimeter();
        rbAABB combinedAABB;
        combinedAABB.Combine(m_nodes[index].aabb, leafAABB);
        float combinedArea = combinedAABB.GetPerimeter();

        // Cost of making a new parent for this node and the leaf, and the cost pushed down.
        float cost = 2.0f * combinedArea;
        float inheritanceCost = 2.0f * (combinedArea - area);

        float cost1;
        {
            rbAABB aabb;
            aabb.Combine(leafAABB, m_nodes[child1].aabb);
            cost1 = aabb.GetPerimeter() + inheritanceCost;
            // For an inner child, only the growth of its box counts, because its own perimeter is
            // already paid. For a leaf child, the full perimeter of the new box counts.
            if (!m_nodes[child1].IsLeaf()) cost1 -= m_nodes[child1].aabb.GetPerimeter();
        }
        float cost2;
        {
            rbAABB aabb;
            aabb.Combine(leafAABB, m_nodes[child2].aabb);
            cost2 = aabb.GetPerimeter() + inheritanceCost;
            if (!m_nodes[child2].IsLeaf()) cost2 -= m_nodes[child2].aabb.GetPerimeter();
        }

        // Stops when making a new parent here is cheaper than descending into either child.
        if (cost < cost1 && cost < cost2) break;
        index = cost1 < cost2 ? child1 : child2;
    }

    int sibling = index;
    int oldParent = m_nodes[sibling].parent;
    int newParent = AllocateNode();
    m_nodes[newParent].parent = oldParent;
    m_nodes[newParent].userData = nullptr;
    m_nodes[newParent].aabb.Combine(leafAABB, m_nodes[sibling].aabb);
    m_nodes[newParent].height = m_nodes[sibling].height + 1;

    if (oldParent != rb_nullNode) {
        if (m_nodes[oldParent].child1 == sibling) {
            m_nodes[oldParent].child1 = newParent;
        } else {
            m_nodes[oldParent].child2 = newParent;
        }
    } else {
        m_root = newParent;
    }
    m_nodes[newParent].child1 = sibling;
    m_nodes[newParent].child2 = leaf;
    m_nodes[sibling].parent = newParent;
    m_nodes[leaf].parent = newParent;

    // Heights and boxes are recomputed after each Balance, because a rotation may have changed
    // which children the node has.
    index = m_nodes[leaf].parent;
    while (index != rb_nullNode) {
        index = Balance(index);
        int child1 = m_nodes[index].child1;
        int child2 = m_nodes[index].child2;
        m_nodes[index].height = 1 + rbMax(m_nodes[child1].height, m_nodes[child2].height);
        m_nodes[index].aabb.Combine(m_nodes[child1].aabb, m_nodes[child2].aabb);
        index = m_nodes[index].parent;
    }
}

// Removes the leaf's parent and lets the sibling take its place. The leaf node itself is not freed
// here; DestroyProxy frees it afterwards.
void rbDynamicTree::RemoveLeaf(int leaf) {
    if (leaf == m_root) {
        m_root = rb_nullNode;
        return;
    }

    int parent = m_nodes[leaf].parent;
    int grandParent = m_nodes[parent].parent;
    int sibling = m_nodes[parent].child1 == leaf ? m_nodes[parent].child2 : m_nodes[parent].child1;

    if (grandParent != rb_nullNode) {
        if (m_nodes[grandParent].child1 == parent) {
            m_nodes[grandParent].child1 = sibling;
        } else {
            m_nodes[grandParent].child2 = sibling;
        }
        m_nodes[sibling].parent = grandParent;
        FreeNode(parent);

        int index = grandParent;
        while (index != rb_nullNode) {
            index = Balance(index);
            int child1 = m_nodes[index].child1;
            int child2 = m_nodes[index].child2;
            m_nodes[index].aabb.Combine(m_nodes[child1].aabb, m_nodes[child2].aabb);
            m_nodes[index].height = 1 + rbMax(m_nodes[child1].height, m_nodes[child2].height);
            index = m_nodes[index].parent;
        }
    } else {
        m_root = sibling;
        m_nodes[sibling].parent = rb_nullNode;
        FreeNode(parent);
    }
}

// Rotates when the two child heights differ by more than 1. It returns the index of the node that
// now occupies A's place, which callers continue refitting from.
int rbDynamicTree::Balance(int iA) {
    rbTreeNode* A = m_nodes + iA;
    // A leaf or a node of height 1 cannot be out of balance.
    if (A->IsLeaf() || A->height < 2) return iA;

    int iB = A->child1;
    int iC = A->child2;
    rbTreeNode* B = m_nodes + iB;
    rbTreeNode* C = m_nodes + iC;

    int balance = C->height - B->height;

    // C is taller, so it is lifted above A and A becomes C's child1. C keeps its taller child, and
    // its shorter child goes to A, which keeps both heights within one of each other.
    if (balance > 1) {
        int iF = C->child1;
        int iG = C->child2;
        rbTreeNode* F = m_nodes + iF;
        rbTreeNode* G = m_nodes + iG;

        C->child1 = iA;
        C->parent = A->parent;
        A->parent = iC;

        if (C->parent != rb_nullNode) {
            if (m_nodes[C->parent].child1 == iA) {
                m_nodes[C->parent].child1 = iC;
            } else {
                m_nodes[C->parent].child2 = iC;
            }
        } else {
            m_root = iC;
        }

        if (F->height > G->height) {
            C->child2 = iF;
            A->child2 = iG;
            G->parent = iA;
            A->aabb.Combine(B->aabb, G->aabb);
            C->aabb.Combine(A->aabb, F->aabb);
            A->height = 1 + rbMax(B->height, G->height);
            C->height = 1 + rbMax(A->height, F->height);
        } else {
            C->child2 = iG;
            A->child2 = iF;
            F->parent = iA;
            A->aabb.Combine(B->aabb, F->aabb);
            C->aabb.Combine(A->aabb, G->aabb);
            A->height = 1 + rbMax(B->height, F->height);
            C->height = 1 + rbMax(A->height, G->height);
        }
        return iC;
    }

    // Mirror of the case above with B as the taller child. B is lifted, and its shorter child
    // replaces B as A's child1.
    if (balance < -1) {
        int iD = B->child1;
        int iE = B->child2;
        rbTreeNode* D = m_nodes + iD;
        rbTreeNode* E = m_nodes + iE;

        B->child1 = iA;
        B->parent = A->parent;
        A->parent = iB;

        if (B->parent != rb_nullNode) {
            if (m_nodes[B->parent].child1 == iA) {
                m_nodes[B->parent].child1 = iB;
            } else {
                m_nodes[B->parent].child2 = iB;
            }
        } else {
            m_root = iB;
        }

        if (D->height > E->height) {
            B->child2 = iD;
            A->child1 = iE;
            E->parent = iA;
            A->aabb.Combine(C->aabb, E->aabb);
            B->aabb.Combine(A->aabb, D->aabb);
            A->height = 1 + rbMax(C->height, E->height);
            B->height = 1 + rbMax(A->height, D->height);
        } else {
            B->child2 = iE;
            A->child1 = iD;
            D->parent = iA;
            A->aabb.Combine(C->aabb, D->aabb);
            B->aabb.Combine(A->aabb, E->aabb);
            A->height = 1 + rbMax(C->height, D->height);
            B->height = 1 + rbMax(A->height, E->height);
        }
        return iB;
    }

    return iA;
}
