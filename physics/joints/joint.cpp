// Joint factory and the behaviour shared by every joint.
#include "physics/joints/joint.h"

#include <new>

#include "physics/block_allocator.h"
#include "physics/body.h"

namespace {

template <typename Joint, typename Def>
rbJoint* Build(const rbJointDef* def, rbBlockAllocator* allocator) {
    void* memory = allocator->Allocate(sizeof(Joint));
    return new (memory) Joint(static_cast<const Def*>(def));
}

// Block size of each kind's class; 0 for kinds that have no class.
int JointSize(rbJointType type) {
    switch (type) {
        default:
            return 0;
    }
}

}  // namespace

rbJoint* rbJoint::Create(const rbJointDef* def, [[maybe_unused]] rbBlockAllocator* allocator) {
    switch (def->type) {
        default:
            return nullptr;
    }
}

void rbJoint::Destroy(rbJoint* joint, rbBlockAllocator* allocator) {
    int size = JointSize(joint->m_type);
    joint->~rbJoint();
    if (size > 0) {
        allocator->Free(joint, size);
    }
}

rbJoint::rbJoint(const rbJointDef* def)
    : m_type(def->type),
      m_prev(nullptr),
      m_next(nullptr),
      m_edgeA{nullptr, nullptr, nullptr, nullptr},
      m_edgeB{nullptr, nullptr, nullptr, nullptr},
      m_bodyA(def->bodyA),
      m_bodyB(def->bodyB),
      m_index(0),
      m_islandFlag(false),
      m_collideConnected(def->collideConnected),
      m_userData(def->userData) {}

void rbJoint::Dump() { rbLog("// Dump is not supported for this joint type.\n"); }

void rbJoint::ShiftOrigin(const rbVec2&) {}

void rbJoint::DumpHead(const char* defName) const {
    rbLog("  %s jd;\n", defName);
    rbLog("  jd.bodyA = bodies[%d];\n", m_bodyA->m_islandIndex);
    rbLog("  jd.bodyB = bodies[%d];\n", m_bodyB->m_islandIndex);
    rbLog("  jd.collideConnected = bool(%d);\n", m_collideConnected);
}

void rbJoint::DumpTail() const { rbLog("  joints[%d] = m_world->CreateJoint(&jd);\n", m_index); }
