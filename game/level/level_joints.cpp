// The joint reader: every child of "joints" is one joint, numbered by its position; joints are
// handed to the object on their first body in volumes 2 to 4.
#include <cstdint>

#include "game/level/level.h"
#include "game/objects/game_object.h"
#include "physics/body.h"
#include "physics/joints/distance_joint.h"
#include "physics/joints/gear_joint.h"
#include "physics/joints/prismatic_joint.h"
#include "physics/joints/pulley_joint.h"
#include "physics/joints/revolute_joint.h"
#include "physics/joints/rope_joint.h"
#include "physics/joints/weld_joint.h"
#include "physics/world.h"

namespace {

// Converts a joint's named child point from map units to metres through the level's MapUnits.
// bossScale stretches only the x of the scaled anchor.
struct JointReader {
    const MapUnits& units;
    float bossScale;

    rbVec2 worldPoint(const pugi::xml_node& joint, const char* name) const {
        pugi::xml_node p = joint.child(name);
        return rbVec2(units.xMetres(attrFloat(p, "x")), units.yMetres(attrFloat(p, "y")));
    }
    // Only revolute and prismatic joints use this scaled anchor; weld, distance and rope joints
    // read unscaled points.
    rbVec2 anchor(const pugi::xml_node& joint) const {
        rbVec2 a = worldPoint(joint, "anchor");
        a.x *= bossScale;
        return a;
    }
};

}  // namespace

void Level::createJoints() {
    // A second reading would join every pair of bodies twice.
    if (jointsRead_) return;
    jointsRead_ = true;
    // A boss level scales by its width over 1024, so width 1536 gives 1.5; every other level uses
    // 1.
    const JointReader reader{units_, isBossLevel ? width_ / 1024.0f : 1.0f};
    // Holds one slot per counted element, null where no joint was created, so joint number k sits
    // at made[k - 1].
    std::vector<rbJoint*> made;
    int k = 0;
    for (pugi::xml_node j = mapRoot_.child("joints").first_child(); j; j = j.next_sibling()) {
        // Non-element nodes are skipped before k counts, so numbering follows element order alone.
        if (j.type() != pugi::node_element) continue;
        ++k;
        const int type = attrInt(j, "type");
        rbBody* a = findBody(attrText(j, "bA"));
        rbBody* b = findBody(attrText(j, "bB"));
        rbJoint* joint = nullptr;
        const bool bodies = a && b;
        // This is the shared tail of each branch: it sets collideConnected, stores the joint's
        // number as userData and creates the joint. A branch that never reaches it leaves joint
        // null.
        auto finish = [&](rbJointDef& def) {
            def.collideConnected = attrBool(j, "col");
            def.userData = reinterpret_cast<void*>(static_cast<intptr_t>(k));
            joint = world->CreateJoint(&def);
        };
        if (type == 1 && bodies) {
            rbRevoluteJointDef def;
            def.Initialize(a, b, reader.anchor(j));
            // Limits and motors are written only when their child exists; without it the
            // definition keeps its defaults.
            if (j.child("isLimit")) {
                def.enableLimit = childBool(j, "isLimit");
                // The file's limits are negated and swapped, so limitA -0.5 and limitB 0.2 give
                // lower -0.2 and upper 0.5.
                def.lowerAngle = -childFloat(j, "limitB");
                def.upperAngle = -childFloat(j, "limitA");
            }
            if (j.child("isMotor")) {
                def.enableMotor = childBool(j, "isMotor");
                // The revolute motor's speed is negated, unlike the prismatic motor's speed below.
                def.motorSpeed = -childFloat(j, "speed");
                def.maxMotorTorque = childFloat(j, "torque");
            }
            finish(def);
        } else if (type == 2 && bodies) {
            rbPrismaticJointDef def;
            pugi::xml_node axis = j.child("axis");
            def.Initialize(a, b, reader.anchor(j), rbVec2(attrFloat(axis, "x"), attrFloat(axis, "y")));
            if (j.child("isLimit")) {
                def.enableLimit = childBool(j, "isLimit");
                def.lowerTranslation = -childFloat(j, "limitB");
                def.upperTranslation = -childFloat(j, "limitA");
            }
            if (j.child("isMotor")) {
                def.enableMotor = childBool(j, "isMotor");
                def.motorSpeed = childFloat(j, "speed");
                def.maxMotorForce = childFloat(j, "force");
            }
            finish(def);
        } else if (type == 3 && bodies) {
            rbDistanceJointDef def;
            def.Initialize(a, b, reader.worldPoint(j, "anchorA"), reader.worldPoint(j, "anchorB"));
            def.frequencyHz = 0.0f;
            def.dampingRatio = 0.0f;
            finish(def);
        } else if (type == 4 && bodies) {
            rbPulleyJointDef def;
            const rbVec2 pa = a->GetPosition(), pb = b->GetPosition();
            // Each ground anchor shares its body's x and lies the converted maxLength further
            // along y. The bodies' current positions serve as the body anchors.
            const rbVec2 ga(pa.x, pa.y + units_.lengthMetres(childFloat(j, "maxLengthA")));
            const rbVec2 gb(pb.x, pb.y + units_.lengthMetres(childFloat(j, "maxLengthB")));
            def.Initialize(a, b, ga, gb, pa, pb, childFloat(j, "ratio"));
            finish(def);
        } else if (type == 6 && bodies) {
            const int id1 = childInt(j, "j1"), id2 = childInt(j, "j2");
            // Ids below the current number are looked up in made, so id 3 reads made[2]. Any other
            // id, including a later one, goes through findJoint.
            rbJoint* j1 = id1 >= 1 && id1 < k ? made[static_cast<size_t>(id1 - 1)] : findJoint(id1);
            rbJoint* j2 = id2 >= 1 && id2 < k ? made[static_cast<size_t>(id2 - 1)] : findJoint(id2);
            // Both joints must exist and be revolute or prismatic. Otherwise no gear is made and
            // null is recorded for this number.
            const bool coupled = [](rbJoint* x) {
                return x && (x->GetType() == e_revoluteJoint || x->GetType() == e_prismaticJoint);
            }(j1) && (j2 && (j2->GetType() == e_revoluteJoint || j2->GetType() == e_prismaticJoint));
            if (coupled) {
                rbGearJointDef def;
                def.joint1 = j1;
                def.joint2 = j2;
                def.ratio = childFloat(j, "ratio");
                def.bodyA = a;
                def.bodyB = b;
                finish(def);
            }
        } else if (type == 8 && bodies) {
            rbWeldJointDef def;
            def.Initialize(a, b, reader.worldPoint(j, "anchor"));
            finish(def);
        } else if (type == 10 && bodies) {
            rbRopeJointDef def;
            def.bodyA = a;
            def.bodyB = b;
            def.localAnchorA = rbMulT(a->GetTransform(), reader.worldPoint(j, "anchorA"));
            def.localAnchorB = rbMulT(b->GetTransform(), reader.worldPoint(j, "anchorB"));
            def.maxLength = units_.lengthMetres(childFloat(j, "maxL"));
            finish(def);
        }
        // Pushed even when null, so positions in made keep matching joint numbers.
        made.push_back(joint);
        if (joint && rules_->objectsTakeJoints()) {
            // The owner is body a when it has user data, else b, which may itself lack user data
            // or be null.
            rbBody* owner = a && a->GetUserData() ? a : b;
            auto* node = owner ? static_cast<gx::GxNode*>(owner->GetUserData()) : nullptr;
            auto* object = node ? dynamic_cast<GameObject*>(node->getUserObject()) : nullptr;
            // The object also receives the joint numbered just before this one, or null for the
            // first; with k of 3 it gets made[1].
            if (object) object->takeJoint(joint, k >= 2 ? made[static_cast<size_t>(k - 2)] : nullptr);
        }
    }
    // Runs after every joint element has been handled, and only once per level because of the
    // guard at the top.
    rules_->jointsRead(*this);
}
