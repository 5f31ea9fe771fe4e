// Small helpers the machines share: the joint kinds they accept from the joint reader, the
// stopping of their kept sounds, the set-up of a heavy body that slides on its joint without
// turning, the beam's ray cast, and the ball's fear of a nearby hazard.
#pragma once

#include "physics/math.h"

class Level;
class rbBody;
class rbWorld;
class rbJoint;
class rbPrismaticJoint;
class rbRevoluteJoint;

// Null unless the joint is of that kind: a level file may join a machine's body by another kind.
rbPrismaticJoint* asPrismatic(rbJoint* joint);
rbRevoluteJoint* asRevolute(rbJoint* joint);

// Stops a kept effect and clears its id. Through the current host, not the level: a machine may
// be released while its level is being torn down.
void stopKeptSound(unsigned* soundId);

// Fixed rotation, first fixture of density 10, mass recomputed.
void makeHeavySlider(rbBody* body);

// The first solid fixture a beam from `from` to `to` (metres) meets: sensors let it through,
// bodies without a display node stop it too.
struct BeamHit {
    bool hit = false;
    rbVec2 point{0.0f, 0.0f};
    rbVec2 normal{0.0f, 0.0f};
    rbBody* body = nullptr;
};
BeamHit castBeam(rbWorld* world, const rbVec2& from, const rbVec2& to);

// A living object hit by a beam loses health (the ball dies at once).
void killByBeam(Level* level, rbBody* body);

// The ball fears a hazard near it: "pl_afraid" (unless it is already busy or told to restart)
// and the hazard's loop sound. calmBall undoes both.
void frightenBall(Level* level, const char* loopSound, unsigned* soundId);
void calmBall(Level* level, unsigned* soundId);
