// Dynamic bounding-volume tree of fat boxes: insertion by the perimeter heuristic, single
// rotations to keep it balanced, box queries and ray casts with a callback object.
#pragma once

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "physics/shape.h"

constexpr int rb_nullNode = -1;

struct rbTreeNode {
    bool IsLeaf() const { return child1 == rb_nullNode; }

    rbAABB aabb;
    void* userData;
    union {
        int parent;
        int next;
    };
    int child1;
    int child2;
    int height;  // 0 for a leaf, -1 for a free node
};

class rbDynamicTree {
public:
    rbDynamicTree();
    ~rbDynamicTree();

    rbDynamicTree(const rbDynamicTree&) = delete;
    rbDynamicTree& operator=(const rbDynamicTree&) = delete;

    int CreateProxy(const rbAABB& aabb, void* userData);
    void DestroyProxy(int proxyId);
    // Returns whether the proxy had to be re-inserted because aabb left its fat box.
    bool MoveProxy(int proxyId, const rbAABB& aabb, const rbVec2& displacement);

    void* GetUserData(int proxyId) const { return m_nodes[proxyId].userData; }
    const rbAABB& GetFatAABB(int proxyId) const { return m_nodes[proxyId].aabb; }

    // callback->QueryCallback(int proxyId) -> bool; false ends the query.
    template <typename T>
    void Query(T* callback, const rbAABB& aabb) const;

    // callback->RayCastCallback(const rbRayCastInput&, int proxyId) -> float: 0 ends the cast,
    // a positive value clips the ray, a negative one ignores the proxy.
    template <typename T>
    void RayCast(T* callback, const rbRayCastInput& input) const;

    int GetRoot() const { return m_root; }
    int GetNodeCount() const { return m_nodeCount; }
    int GetNodeCapacity() const { return m_nodeCapacity; }
    int GetHeight() const { return m_root == rb_nullNode ? 0 : m_nodes[m_root].height; }
    const rbTreeNode& GetNode(int index) const { return m_nodes[index]; }

private:
    int AllocateNode();
    void FreeNode(int node);
    void InsertLeaf(int leaf);
    void RemoveLeaf(int leaf);
    int Balance(int index);

    int m_root;
    rbTreeNode* m_nodes;
    int m_nodeCount;
    int m_nodeCapacity;
    int m_freeList;
};

// Traversal stack: 256 entries in the call, growing on the heap beyond that.
class rbTreeStack {
public:
    rbTreeStack() : m_stack(m_array), m_count(0), m_capacity(k_stackSize) {}
    ~rbTreeStack() {
        if (m_stack != m_array) rbFree(m_stack);
    }
    rbTreeStack(const rbTreeStack&) = delete;
    rbTreeStack& operator=(const rbTreeStack&) = delete;

    void Push(int element) {
        if (m_count == m_capacity) Grow();
        m_stack[m_count++] = element;
    }
    // Pushes the element when keep is true, without a branch on keep.
    void PushIf(int element, bool keep) {
        if (m_count == m_capacity) Grow();
        m_stack[m_count] = element;
        m_count += keep ? 1 : 0;
    }
    int Pop() { return m_stack[--m_count]; }
    int GetCount() const { return m_count; }

private:
    void Grow() {
        int* old = m_stack;
        m_capacity *= 2;
        m_stack = static_cast<int*>(rbAlloc(m_capacity * sizeof(int)));
        for (int i = 0; i < m_count; ++i) m_stack[i] = old[i];
        if (old != m_array) rbFree(old);
    }

    static constexpr int k_stackSize = 256;
    int* m_stack;
    int m_array[k_stackSize];
    int m_count;
    int m_capacity;
};

// A query box held for the tree's overlap test, which answers as rbTestOverlap(node, box)
// does for every input (the same four differences, each compared with zero) but tests the
// four at once instead of branching on each: a query's overlap tests go either way too often
// for branches to be predicted.
#if defined(__SSE2__)
class rbQueryBox {
public:
    explicit rbQueryBox(const rbAABB& box) {
        float b[4];
        std::memcpy(b, &box, sizeof b);
        m_box = _mm_loadu_ps(b);
    }
    bool Overlaps(const rbAABB& node) const {
        float n[4];
        std::memcpy(n, &node, sizeof n);
        __m128 nodeBox = _mm_loadu_ps(n);
        // (box.lower - node.upper, node.lower - box.upper): apart when a difference is positive.
        __m128 d = _mm_sub_ps(_mm_movelh_ps(m_box, nodeBox), _mm_movehl_ps(m_box, nodeBox));
        return _mm_movemask_ps(_mm_cmpgt_ps(d, _mm_setzero_ps())) == 0;
    }

private:
    __m128 m_box;
};
#else
class rbQueryBox {
public:
    explicit rbQueryBox(const rbAABB& box) : m_box(box) {}
    bool Overlaps(const rbAABB& node) const { return rbTestOverlap(node, m_box); }

private:
    rbAABB m_box;
};
#endif

template <typename T>
inline void rbDynamicTree::Query(T* callback, const rbAABB& aabb) const {
    const rbQueryBox box(aabb);
    if (m_root == rb_nullNode || !box.Overlaps(m_nodes[m_root].aabb)) return;
    // Only nodes whose box overlaps are pushed, each tested once, while its parent is still in
    // the cache; the leaves are reported in the same order as by testing on the way out.
    rbTreeStack stack;
    stack.Push(m_root);
    while (stack.GetCount() > 0) {
        int nodeId = stack.Pop();
        const rbTreeNode* node = m_nodes + nodeId;
        if (node->IsLeaf()) {
            if (!callback->QueryCallback(nodeId)) return;
            continue;
        }
        int child1 = node->child1;
        int child2 = node->child2;
        stack.PushIf(child1, box.Overlaps(m_nodes[child1].aabb));
        stack.PushIf(child2, box.Overlaps(m_nodes[child2].aabb));
    }
}

template <typename T>
inline void rbDynamicTree::RayCast(T* callback, const rbRayCastInput& input) const {
    rbVec2 p1 = input.p1;
    rbVec2 p2 = input.p2;
    rbVec2 r = p2 - p1;
    r.Normalize();

    // Separating axis perpendicular to the segment.
    rbVec2 v = rbCross(1.0f, r);
    rbVec2 abs_v = rbAbs(v);

    float maxFraction = input.maxFraction;

    rbAABB segmentAABB;
    {
        rbVec2 t = p1 + maxFraction * (p2 - p1);
        segmentAABB.lowerBound = rbMin(p1, t);
        segmentAABB.upperBound = rbMax(p1, t);
    }

    rbTreeStack stack;
    stack.Push(m_root);
    while (stack.GetCount() > 0) {
        int nodeId = stack.Pop();
        if (nodeId == rb_nullNode) continue;
        const rbTreeNode* node = m_nodes + nodeId;
        if (!rbTestOverlap(node->aabb, segmentAABB)) continue;

        rbVec2 c = node->aabb.GetCenter();
        rbVec2 h = node->aabb.GetExtents();
        float separation = rbAbs(rbDot(v, p1 - c)) - rbDot(abs_v, h);
        if (separation > 0.0f) continue;

        if (node->IsLeaf()) {
            rbRayCastInput subInput;
            subInput.p1 = input.p1;
            subInput.p2 = input.p2;
            subInput.maxFraction = maxFraction;

            float value = callback->RayCastCallback(subInput, nodeId);
            if (value == 0.0f) return;
            if (value > 0.0f) {
                maxFraction = value;
                rbVec2 t = p1 + maxFraction * (p2 - p1);
                segmentAABB.lowerBound = rbMin(p1, t);
                segmentAABB.upperBound = rbMax(p1, t);
            }
        } else {
            stack.Push(node->child1);
            stack.Push(node->child2);
        }
    }
}
