/*
 * Tests the behaviour rbJoint gives every joint kind through a minimal subclass that constrains
 * nothing: the factory refusing type values it does not know without taking memory, the
 * constructor copying the definition's common fields and starting with empty list and graph links,
 * and the text of the shared dump helpers. Dump output is read back through gtest's stdout
 * capture.
 */
#include "physics/joints/joint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "physics/block_allocator.h"
#include "physics/body.h"

namespace {

// The smallest concrete joint: it constrains nothing and only exposes the shared behaviour.
class FreeJoint : public rbJoint {
public:
    explicit FreeJoint(const rbJointDef* def) : rbJoint(def) {}

    rbVec2 GetAnchorA() const override { return rbVec2(0.0f, 0.0f); }
    rbVec2 GetAnchorB() const override { return rbVec2(0.0f, 0.0f); }
    rbVec2 GetReactionForce(float) const override { return rbVec2(0.0f, 0.0f); }
    float GetReactionTorque(float) const override { return 0.0f; }
    void InitVelocityConstraints(const rbSolverData&) override {}
    void SolveVelocityConstraints(const rbSolverData&) override {}
    bool SolvePositionConstraints(const rbSolverData&) override { return true; }

    // Prints the shared head and tail of a joint dump with nothing between them, so their exact
    // text can be compared.
    void DumpCommon() {
        DumpHead("rbFreeJointDef");
        DumpTail();
    }
};

// Runs the callback under gtest's stdout capture; the flush pushes out anything still buffered so
// it lands in the captured text.
std::string Captured(void (*run)(FreeJoint*), FreeJoint* joint) {
    testing::internal::CaptureStdout();
    run(joint);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(JointTest, FactoryRefusesUnknownKindsWithoutAllocating) {
    rbBlockAllocator allocator;
    // Each of these three type values must be refused.
    for (int type : {0, 12, -1}) {
        rbJointDef def;
        def.type = static_cast<rbJointType>(type);
        EXPECT_EQ(rbJoint::Create(&def, &allocator), nullptr) << "type " << type;
    }
    // No chunk in the allocator proves the refusals took no memory.
    EXPECT_EQ(allocator.GetChunkCount(), 0);
}

TEST(JointTest, ConstructorCopiesTheDefinitionHead) {
    // Only the addresses matter here.
    alignas(rbBody) unsigned char storageA[sizeof(rbBody)];
    // The storage is never constructed as a body; the joint only keeps the pointers.
    alignas(rbBody) unsigned char storageB[sizeof(rbBody)];
    rbBody* bodyA = reinterpret_cast<rbBody*>(storageA);
    rbBody* bodyB = reinterpret_cast<rbBody*>(storageB);
    int tag = 7;

    rbJointDef def;
    def.type = e_revoluteJoint;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.userData = &tag;
    def.collideConnected = true;
    FreeJoint joint(&def);

    EXPECT_EQ(joint.GetType(), e_revoluteJoint);
    EXPECT_EQ(joint.GetBodyA(), bodyA);
    EXPECT_EQ(joint.GetBodyB(), bodyB);
    EXPECT_EQ(joint.GetUserData(), &tag);
    EXPECT_TRUE(joint.GetCollideConnected());
    // Bookkeeping fields the world fills in later start out zero, false or null.
    EXPECT_EQ(joint.m_index, 0);
    EXPECT_FALSE(joint.m_islandFlag);
    EXPECT_EQ(joint.m_prev, nullptr);
    EXPECT_EQ(joint.GetNext(), nullptr);
    EXPECT_EQ(joint.m_edgeA.other, nullptr);
    EXPECT_EQ(joint.m_edgeB.joint, nullptr);
}

TEST(JointTest, DumpTexts) {
    rbBodyDef bodyDef;
    // Real bodies are needed here because the dump reads their island indices.
    rbBody bodyA(&bodyDef, nullptr);
    rbBody bodyB(&bodyDef, nullptr);
    bodyA.m_islandIndex = 3;
    bodyB.m_islandIndex = 5;
    rbJointDef def;
    def.bodyA = &bodyA;
    def.bodyB = &bodyB;
    FreeJoint joint(&def);
    joint.m_index = 2;

    // The base Dump, called explicitly, only prints that it is not supported.
    EXPECT_EQ(Captured([](FreeJoint* j) { j->rbJoint::Dump(); }, &joint),
              "// Dump is not supported for this joint type.\n");
    // bodies[3] and bodies[5] come from the bodies' island indices and joints[2] from the joint's
    // index; the default collideConnected prints as bool(0).
    EXPECT_EQ(Captured([](FreeJoint* j) { j->DumpCommon(); }, &joint),
              "  rbFreeJointDef jd;\n"
              "  jd.bodyA = bodies[3];\n"
              "  jd.bodyB = bodies[5];\n"
              "  jd.collideConnected = bool(0);\n"
              "  joints[2] = m_world->CreateJoint(&jd);\n");
}

}  // namespace
