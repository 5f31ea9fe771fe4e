// Tuning constants of the rigid-body engine and its hooks for heap memory and logging.
// Units are metres, kilograms, seconds and radians; nothing here knows about bodies or worlds.
#pragma once

#include <cstddef>

constexpr float rb_maxFloat = 3.4028235e38f;
constexpr float rb_epsilon = 1.1920929e-7f;
constexpr float rb_pi = 3.14159265359f;

constexpr int rb_maxManifoldPoints = 2;
constexpr int rb_maxPolygonVertices = 150;
constexpr float rb_aabbExtension = 0.1f;
// A moved proxy's fat box reaches this many steps of its motion ahead, so that a swinging or
// falling body is not re-inserted every step. Contacts wait for the shapes' own boxes, so a
// longer box costs only entries on the broad phase's list of waiting pairs.
constexpr float rb_aabbMultiplier = 4.0f;
constexpr float rb_linearSlop = 0.005f;
constexpr float rb_angularSlop = 2.0f / 180.0f * rb_pi;
constexpr float rb_polygonRadius = 2.0f * rb_linearSlop;
constexpr int rb_maxSubSteps = 8;
constexpr int rb_maxTOIContacts = 32;
constexpr float rb_velocityThreshold = 1.0f;
constexpr float rb_maxLinearCorrection = 0.2f;
constexpr float rb_maxAngularCorrection = 8.0f / 180.0f * rb_pi;
constexpr float rb_maxTranslation = 2.0f;
constexpr float rb_maxTranslationSquared = rb_maxTranslation * rb_maxTranslation;
constexpr float rb_maxRotation = 0.5f * rb_pi;
constexpr float rb_maxRotationSquared = rb_maxRotation * rb_maxRotation;
constexpr float rb_baumgarte = 0.2f;
constexpr float rb_toiBaumgarte = 0.75f;
constexpr float rb_timeToSleep = 0.5f;
constexpr float rb_linearSleepTolerance = 0.01f;
constexpr float rb_angularSleepTolerance = 2.0f / 180.0f * rb_pi;

// Heap memory for everything that is not a block or stack allocation.
void* rbAlloc(size_t size);
// Grows or shrinks a block from rbAlloc, keeping its contents up to the smaller size; null (and
// the block left as it was) when there is no memory.
void* rbRealloc(void* mem, size_t size);
void rbFree(void* mem);

// printf-style text to standard output (joint dumps).
void rbLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Calls the engine refuses. The world reports each kind of refused call once (per world and
// operation) through the misuse handler, with what to do instead.
enum rbMisuse : int {
    // A structural change (bodies, joints, fixtures, type, transform) while the world is locked:
    // inside Step, one of its callbacks, or a body's destruction.
    rb_lockedWorldMisuse = 0,
    // A value that is not a finite number (or a sum that overflows): a position, angle,
    // velocity, force, impulse, gravity, damping, shape, fixture or joint parameter; also a
    // body whose state a step made not finite, which the step stops where it was.
    rb_nonFiniteMisuse = 1,
};

// Operations the world may refuse; each refusal is reported once per world and operation.
enum rbWorldCall : int {
    rb_callCreateBody,
    rb_callDestroyBody,
    rb_callCreateJoint,
    rb_callDestroyJoint,
    rb_callCreateFixture,
    rb_callSetType,
    rb_callSetTransform,
    rb_callSetLinearVelocity,
    rb_callSetAngularVelocity,
    rb_callApplyForce,
    rb_callApplyForceToCenter,
    rb_callApplyTorque,
    rb_callApplyLinearImpulse,
    rb_callSetGravity,
    rb_callSetMotorSpeed,
    rb_callResetMassData,
    rb_callStep,
    rb_callCount,
};

using rbMisuseHandler = void (*)(rbMisuse kind, const char* message);

// Installs the handler of refused calls and returns the previous one; null restores the
// default, which writes the message to standard error and, in debug builds, stops at an
// assertion for a locked-world call (the mistake is in the caller's code, not its data).
rbMisuseHandler rbSetMisuseHandler(rbMisuseHandler handler);
void rbReportMisuse(rbMisuse kind, const char* message);
