// Joint base: the kinds of joint, the common definition head, the list nodes that tie a
// joint to its two bodies, and the abstract rbJoint that every concrete joint derives from.
// Joints live in the world's block allocator; rbWorld creates and destroys them through the
// factory here and the island solver drives the three solver operations each step.
#pragma once

#include "physics/math.h"
#include "physics/time_step.h"

class rbBody;
class rbJoint;
class rbBlockAllocator;

enum rbJointType : int {
    e_unknownJoint = 0,
    e_revoluteJoint = 1,
    e_prismaticJoint = 2,
    e_distanceJoint = 3,
    e_pulleyJoint = 4,
    e_mouseJoint = 5,
    e_gearJoint = 6,
    e_wheelJoint = 7,
    e_weldJoint = 8,
    e_frictionJoint = 9,
    e_ropeJoint = 10,
    e_motorJoint = 11,
};

// Common head of every joint definition; a concrete definition sets its own kind.
struct rbJointDef {
    rbJointDef()
        : type(e_unknownJoint), userData(nullptr), bodyA(nullptr), bodyB(nullptr), collideConnected(false) {}

    rbJointType type;
    void* userData;
    rbBody* bodyA;
    rbBody* bodyB;
    bool collideConnected;
};

// Node of one body's joint list.
struct rbJointEdge {
    rbBody* other;
    rbJoint* joint;
    rbJointEdge* prev;
    rbJointEdge* next;
};

class rbJoint {
public:
    rbJointType GetType() const { return m_type; }
    rbBody* GetBodyA() const { return m_bodyA; }
    rbBody* GetBodyB() const { return m_bodyB; }
    rbJoint* GetNext() { return m_next; }
    const rbJoint* GetNext() const { return m_next; }
    void* GetUserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }
    bool GetCollideConnected() const { return m_collideConnected; }

    // World positions of the anchors on body A and body B.
    virtual rbVec2 GetAnchorA() const = 0;
    virtual rbVec2 GetAnchorB() const = 0;
    // Force and torque on body B: the accumulated impulse times inv_dt.
    virtual rbVec2 GetReactionForce(float inv_dt) const = 0;
    virtual float GetReactionTorque(float inv_dt) const = 0;

    // Writes the joint as creation text through rbLog.
    virtual void Dump();
    virtual void ShiftOrigin(const rbVec2& newOrigin);

    virtual ~rbJoint() {}

    virtual void InitVelocityConstraints(const rbSolverData& data) = 0;
    virtual void SolveVelocityConstraints(const rbSolverData& data) = 0;
    // True when the remaining error is within the joint's tolerance.
    virtual bool SolvePositionConstraints(const rbSolverData& data) = 0;

    // True when every number of the definition (anchors, axes, angles, limits, motor speed,
    // torque and force, lengths, ratio, spring and target) is finite.
    static bool IsFiniteDef(const rbJointDef* def);
    // Builds a joint of def->type in the allocator; null (nothing allocated) for an unknown kind.
    static rbJoint* Create(const rbJointDef* def, rbBlockAllocator* allocator);
    // Runs the destructor and returns the block; a joint of an unknown kind frees nothing.
    static void Destroy(rbJoint* joint, rbBlockAllocator* allocator);

    rbJointType m_type;
    rbJoint* m_prev;
    rbJoint* m_next;
    rbJointEdge m_edgeA;
    rbJointEdge m_edgeB;
    rbBody* m_bodyA;
    rbBody* m_bodyB;
    int m_index;
    bool m_islandFlag;
    bool m_collideConnected;
    void* m_userData;

protected:
    explicit rbJoint(const rbJointDef* def);

    // The lines every dump starts and ends with; the concrete Dump prints its own fields between.
    void DumpHead(const char* defName) const;
    void DumpTail() const;

    // Copies what the solver loops read of a body, so they need not reach back into it each
    // iteration.
    static void CacheBody(const rbBody* body, int& index, rbVec2& localCenter, float& invMass, float& invI);
};
