// Joint factory and the behaviour shared by every joint.
#include "physics/joints/joint.h"

#include <initializer_list>
#include <new>

#include "physics/block_allocator.h"
#include "physics/body.h"
#include "physics/joints/distance_joint.h"
#include "physics/joints/friction_joint.h"
#include "physics/joints/gear_joint.h"
#include "physics/joints/motor_joint.h"
#include "physics/joints/mouse_joint.h"
#include "physics/joints/prismatic_joint.h"
#include "physics/joints/pulley_joint.h"
#include "physics/joints/revolute_joint.h"
#include "physics/joints/rope_joint.h"
#include "physics/joints/weld_joint.h"
#include "physics/joints/wheel_joint.h"
#include "physics/world.h"

namespace {

// Places the joint in a block of exactly sizeof(Joint) and casts the def to the kind's def type,
// so def->type must match Def. Destroy frees the block with JointSize, which must therefore give
// the same size for every kind built here.
template <typename Joint, typename Def>
rbJoint* Build(const rbJointDef* def, rbBlockAllocator* allocator) {
    void* memory = allocator->Allocate(sizeof(Joint));
    return new (memory) Joint(static_cast<const Def*>(def));
}

// Block size of each kind's class; 0 for kinds that have no class.
int JointSize(rbJointType type) {
    // JointSize is read by Destroy to free a joint's block. Each case must name the same class
    // that Create builds for that kind; a result of 0 means the joint is destroyed but not freed.
    switch (type) {
        case e_revoluteJoint:
            return sizeof(rbRevoluteJoint);
        case e_prismaticJoint:
            return sizeof(rbPrismaticJoint);
        case e_distanceJoint:
            return sizeof(rbDistanceJoint);
        case e_pulleyJoint:
            return sizeof(rbPulleyJoint);
        case e_mouseJoint:
            return sizeof(rbMouseJoint);
        case e_gearJoint:
            return sizeof(rbGearJoint);
        case e_wheelJoint:
            return sizeof(rbWheelJoint);
        case e_weldJoint:
            return sizeof(rbWeldJoint);
        case e_frictionJoint:
            return sizeof(rbFrictionJoint);
        case e_ropeJoint:
            return sizeof(rbRopeJoint);
        case e_motorJoint:
            return sizeof(rbMotorJoint);
        default:
            return 0;
    }
}

// Returns false at the first value rbIsValid rejects; an empty list is true.
bool AllFinite(std::initializer_list<float> values) {
    for (float v : values) {
        if (!rbIsValid(v)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Checks every float field of the kind's definition; pointers and bools are not checked. A gear
// checks only its ratio, because its geometry comes from the coupled joints. Unknown kinds pass.
// For example, a distance def with a NaN length fails.
bool rbJoint::IsFiniteDef(const rbJointDef* def) {
    switch (def->type) {
        case e_revoluteJoint: {
            const auto* d = static_cast<const rbRevoluteJointDef*>(def);
            return AllFinite({d->localAnchorA.x, d->localAnchorA.y, d->localAnchorB.x, d->localAnchorB.y,
                              d->referenceAngle, d->lowerAngle, d->upperAngle, d->motorSpeed,
                              d->maxMotorTorque});
        }
        case e_prismaticJoint: {
            const auto* d = static_cast<const rbPrismaticJointDef*>(def);
            return AllFinite({d->localAnchorA.x, d->localAnchorA.y, d->localAnchorB.x, d->localAnchorB.y,
                              d->localAxisA.x, d->localAxisA.y, d->referenceAngle, d->lowerTranslation,
                              d->upperTranslation, d->maxMotorForce, d->motorSpeed});
        }
        case e_distanceJoint: {
            const auto* d = static_cast<const rbDistanceJointDef*>(def);
            return AllFinite({d->localAnchorA.x, d->localAnchorA.y, d->localAnchorB.x, d->localAnchorB.y,
                              d->length, d->frequencyHz, d->dampingRatio});
        }
        case e_pulleyJoint: {
            const auto* d = static_cast<const rbPulleyJointDef*>(def);
            return AllFinite({d->groundAnchorA.x, d->groundAnchorA.y, d->groundAnchorB.x, d->groundAnchorB.y,
                              d->localAnchorA.x, d->localAnchorA.y, d->localAnchorB.x, d->localAnchorB.y,
                              d->lengthA, d->lengthB, d->ratio});
        }
        case e_mouseJoint: {
            const auto* d = static_cast<const rbMouseJointDef*>(def);
            return AllFinite({d->target.x, d->target.y, d->maxForce, d->frequencyHz, d->dampingRatio});
        }
        case e_gearJoint:
            return rbIsValid(static_cast<const rbGearJointDef*>(def)->ratio);
        case e_wheelJoint: {
            const auto* d = static_cast<const rbWheelJointDef*>(def);
            return AllFinite({d->localAnchorA.x, d->localAnchorA.y, d->localAnchorB.x, d->localAnchorB.y,
                              d->localAxisA.x, d->localAxisA.y, d->maxMotorTorque, d->motorSpeed,
                              d->frequencyHz, d->dampingRatio});
        }
        case e_weldJoint: {
            const auto* d = static_cast<const rbWeldJointDef*>(def);
            return AllFinite({d->localAnchorA.x, d->localAnchorA.y, d->localAnchorB.x, d->localAnchorB.y,
                              d->referenceAngle, d->frequencyHz, d->dampingRatio});
        }
        case e_frictionJoint: {
            const auto* d = static_cast<const rbFrictionJointDef*>(def);
            return AllFinite({d->localAnchorA.x, d->localAnchorA.y, d->localAnchorB.x, d->localAnchorB.y,
                              d->maxForce, d->maxTorque});
        }
        case e_ropeJoint: {
            const auto* d = static_cast<const rbRopeJointDef*>(def);
            return AllFinite(
                {d->localAnchorA.x, d->localAnchorA.y, d->localAnchorB.x, d->localAnchorB.y, d->maxLength});
        }
        case e_motorJoint: {
            const auto* d = static_cast<const rbMotorJointDef*>(def);
            return AllFinite({d->linearOffset.x, d->linearOffset.y, d->angularOffset, d->maxForce,
                              d->maxTorque, d->correctionFactor});
        }
        default:
            return true;
    }
}

// Dispatches on def->type. It returns nullptr for unknown kinds and for unusable gear definitions,
// so callers must handle a null result.
rbJoint* rbJoint::Create(const rbJointDef* def, rbBlockAllocator* allocator) {
    switch (def->type) {
        case e_revoluteJoint:
            return Build<rbRevoluteJoint, rbRevoluteJointDef>(def, allocator);
        case e_prismaticJoint:
            return Build<rbPrismaticJoint, rbPrismaticJointDef>(def, allocator);
        case e_distanceJoint:
            return Build<rbDistanceJoint, rbDistanceJointDef>(def, allocator);
        case e_pulleyJoint:
            return Build<rbPulleyJoint, rbPulleyJointDef>(def, allocator);
        case e_mouseJoint:
            return Build<rbMouseJoint, rbMouseJointDef>(def, allocator);
        case e_gearJoint:
            // A gear reads both joints it couples; without two revolute or prismatic joints
            // there is nothing to build it from.
            if (!rbGearJoint::IsValidDef(static_cast<const rbGearJointDef*>(def))) {
                // Nothing has been allocated yet, so returning null leaves the allocator
                // untouched.
                rbLog("rbJoint::Create: a gear joint needs two revolute or prismatic joints\n");
                return nullptr;
            }
            return Build<rbGearJoint, rbGearJointDef>(def, allocator);
        case e_wheelJoint:
            return Build<rbWheelJoint, rbWheelJointDef>(def, allocator);
        case e_weldJoint:
            return Build<rbWeldJoint, rbWeldJointDef>(def, allocator);
        case e_frictionJoint:
            return Build<rbFrictionJoint, rbFrictionJointDef>(def, allocator);
        case e_ropeJoint:
            return Build<rbRopeJoint, rbRopeJointDef>(def, allocator);
        case e_motorJoint:
            return Build<rbMotorJoint, rbMotorJointDef>(def, allocator);
        default:
            return nullptr;
    }
}

void rbJoint::Destroy(rbJoint* joint, rbBlockAllocator* allocator) {
    // The size is read before the destructor runs, because it comes from the joint's own m_type.
    // The destructor is called explicitly because the object was built with placement new.
    int size = JointSize(joint->m_type);
    joint->~rbJoint();
    if (size > 0) {
        allocator->Free(joint, size);
    }
}

// A new joint is unlinked: list pointers and both edges are null, its index is 0 and its island
// flag is clear. Bodies, collision flag and user data are copied from the def.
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

// Fallback for kinds that do not override Dump.
void rbJoint::Dump() {
    rbLog("// Dump is not supported for this joint type.\n");
}

// Does nothing; the base joint holds no world-space point that an origin shift would move.
void rbJoint::ShiftOrigin(const rbVec2&) {}

void rbJoint::DumpHead(const char* defName) const {
    rbLog("  %s jd;\n", defName);
    // Bodies are referenced as bodies[m_islandIndex], and DumpTail stores the joint at
    // joints[m_index].
    rbLog("  jd.bodyA = bodies[%d];\n", m_bodyA->m_islandIndex);
    rbLog("  jd.bodyB = bodies[%d];\n", m_bodyB->m_islandIndex);
    rbLog("  jd.collideConnected = bool(%d);\n", m_collideConnected);
}

void rbJoint::DumpTail() const {
    rbLog("  joints[%d] = m_world->CreateJoint(&jd);\n", m_index);
}

// Copies the body's island index, local center, inverse mass and inverse inertia. This lets the
// solver steps read them without touching the body and index the step's position and velocity
// arrays; it must run in InitVelocityConstraints before the solve calls.
void rbJoint::CacheBody(const rbBody* body, int& index, rbVec2& localCenter, float& invMass, float& invI) {
    index = body->m_islandIndex;
    localCenter = body->m_sweep.localCenter;
    invMass = body->m_invMass;
    invI = body->m_invI;
}
