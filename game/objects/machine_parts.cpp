/*
 * Shared machine helpers: joint-kind checks that return null on a mismatch, a kept-sound stopper
 * that also clears the id, a heavy non-rotating body set-up, a ray cast that reports the nearest
 * non-sensor fixture, and the ball's fear animation and loop sound, which frightenBall starts and
 * calmBall undoes. A sound id of 0 means no sound is kept, so these calls can repeat every frame
 * without stacking sounds.
 */
#include "game/objects/machine_parts.h"

#include "engine/scene/node.h"
#include "game/level/level.h"
#include "game/level/level_host.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/joints/prismatic_joint.h"
#include "physics/joints/revolute_joint.h"
#include "physics/world.h"
#include "physics/world_callbacks.h"

rbPrismaticJoint* asPrismatic(rbJoint* joint) {
    return joint && joint->GetType() == e_prismaticJoint ? static_cast<rbPrismaticJoint*>(joint) : nullptr;
}

rbRevoluteJoint* asRevolute(rbJoint* joint) {
    return joint && joint->GetType() == e_revoluteJoint ? static_cast<rbRevoluteJoint*>(joint) : nullptr;
}

// Only the first fixture gets the new density, and the mass is then recomputed so that density
// takes effect.
void makeHeavySlider(rbBody* body) {
    if (!body) return;
    body->SetFixedRotation(true);
    if (rbFixture* f = body->GetFixtureList()) f->m_density = 10.0f;
    body->ResetMassData();
}

void stopKeptSound(unsigned* soundId) {
    if (*soundId != 0) LevelHost::current().stopSound(*soundId);
    *soundId = 0;
}

namespace {

class ClosestSolid : public rbRayCastCallback {
public:
    float ReportFixture(rbFixture* fixture, const rbVec2& point, const rbVec2& normal,
                        float fraction) override {
        // Returning -1 skips a sensor. Returning the fraction shortens the ray to this hit, so any
        // later report is nearer and the last one kept is the closest.
        if (fixture->IsSensor()) return -1.0f;
        hit.hit = true;
        hit.point = point;
        hit.normal = normal;
        hit.body = fixture->GetBody();
        return fraction;
    }
    BeamHit hit;
};

}  // namespace

BeamHit castBeam(rbWorld* world, const rbVec2& from, const rbVec2& to) {
    ClosestSolid callback;
    // A null world or a zero-length ray is not cast, and the result then has hit false.
    if (world && !(from == to)) world->RayCast(&callback, from, to);
    return callback.hit;
}

void killByBeam(Level* level, rbBody* body) {
    if (auto* living = dynamic_cast<LiveObject*>(level->objectOfBody(body))) living->killByLaser();
}

void frightenBall(Level* level, const char* loopSound, unsigned* soundId) {
    Player* ball = level->player;
    if (ball && !ball->resetSuggested && !Level::hasRunningActions(ball->node)) {
        level->playAnimation(ball->node, "pl_afraid");
    }
    // The loop starts only while no id is kept, so calling this every frame keeps a single sound
    // playing.
    if (*soundId == 0) *soundId = level->playSound(loopSound, true);
}

void calmBall(Level* level, unsigned* soundId) {
    Player* ball = level->player;
    if (ball && Level::isAnimationRunning(ball->node, "pl_afraid")) {
        ball->node->stopAllActions();
        // Stopping the actions partway through leaves whatever frame was showing, so the sprite
        // frame is reset.
        ball->resetSpriteFrame();
    }
    stopKeptSound(soundId);
}
