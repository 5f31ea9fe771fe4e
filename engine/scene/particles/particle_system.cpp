/*
 * Emits, simulates and retires the particles of a GxParticleSystem, and leaves drawing to the
 * virtual hooks. initWithTotalParticles allocates the particle block and schedules update. Each
 * update first emits by accumulated time up to the limit. It then ages every live particle and
 * moves it under gravity or around a radius, compacts the dead ones away, and hands each survivor
 * to updateQuadWithParticle before postStep. Every randomized parameter draws from one
 * process-wide source, std::rand or a seeded generator. The texture and blend function together
 * decide whether colour is premultiplied.
 */
#include "engine/scene/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>

#include "engine/base/log.h"
#include "engine/scene/render/texture2d.h"

namespace gx {

namespace {

// A function-local static, built at first use and shared by every system. It starts empty, so
// randomMinus1To1 falls back to rand().
GxParticleSystem::RandomSource& randomSource() {
    static GxParticleSystem::RandomSource source;
    return source;
}

// Keeps a randomized colour channel in range, e.g. 0.9 + 0.3 gives 1.
float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// Change per second that takes `from` to `to` over `seconds`; a particle born dead never uses
// it, so it gets no change rather than an infinity.
float perSecond(float from, float to, float seconds) {
    // From 1 to 0 over 2 seconds gives -0.5 per second.
    return seconds > 0.0f ? (to - from) / seconds : 0.0f;
}

}  // namespace

void GxParticleSystem::setRandomSource(RandomSource source) {
    randomSource() = std::move(source);
}

// The generator is moved into the mutable lambda, so each call advances its own state. Seeding
// again restarts the sequence. Shifted values lie in [0, 2^31); dividing by 2^31 and mapping *2-1
// gives [-1, 1).
void GxParticleSystem::seedRandom(uint32_t seed) {
    setRandomSource([generator = std::mt19937(seed)]() mutable {
        // 31 bits, the range of rand(), so both sources spread values alike.
        return static_cast<float>(generator() >> 1) / 2147483648.0f * 2.0f - 1.0f;
    });
}

// rand() is scaled with the same divisor as the seeded source.
float GxParticleSystem::randomMinus1To1() {
    const RandomSource& source = randomSource();
    if (source) return source();
    return static_cast<float>(std::rand()) / 2147483648.0f * 2.0f - 1.0f;
}

GxParticleSystem::GxParticleSystem() = default;

// free matches the calloc of initWithTotalParticles. The texture is released because setTexture
// retained it.
GxParticleSystem::~GxParticleSystem() {
    std::free(particles_);
    if (texture_ != nullptr) texture_->release();
}

bool GxParticleSystem::init() {
    return initWithTotalParticles(150);
}

// Calling it again drops the previous block. With n of 0, one record is allocated but
// allocatedParticles_ stays 0, so addParticle refuses every particle.
bool GxParticleSystem::initWithTotalParticles(uint32_t numberOfParticles) {
    totalParticles_ = numberOfParticles;
    std::free(particles_);
    // At least one record, so an empty system still holds a valid block.
    particles_ =
        static_cast<tGxParticle*>(std::calloc(std::max<uint32_t>(numberOfParticles, 1), sizeof(tGxParticle)));
    // The old live particles went with the old array.
    particleCount_ = 0;
    if (particles_ == nullptr) {
        GxLog("particle system: cannot allocate %u particles", numberOfParticles);
        allocatedParticles_ = 0;
        totalParticles_ = 0;
        return false;
    }
    allocatedParticles_ = numberOfParticles;

    isActive_ = true;
    blendFunc_ = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    positionType_ = kGxPositionTypeFree;
    emitterMode_ = kGxParticleModeGravity;
    isAutoRemoveOnFinish_ = false;
    transformSystemDirty_ = false;
    // After the actions and the ordinary updates, so a particle system sees its emitter
    // where this frame's actions left it.
    scheduleUpdateWithPriority(1);
    return true;
}

bool GxParticleSystem::addParticle() {
    // The plain setTotalParticles only stores the limit; the array may be smaller than that.
    if (particleCount_ >= totalParticles_ || particleCount_ >= allocatedParticles_) return false;
    initParticle(&particles_[particleCount_]);
    ++particleCount_;
    return true;
}

// Every randomized term takes a fresh draw, so the order of the draws fixes which values a seeded
// run produces. Life 2 with variance 0.5 and a draw of -1 lives 1.5 seconds; a negative result is
// clamped to 0.
void GxParticleSystem::initParticle(tGxParticle* p) {
    p->timeToLive = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());

    p->pos.x = sourcePosition_.x + posVar_.x * randomMinus1To1();
    p->pos.y = sourcePosition_.y + posVar_.y * randomMinus1To1();

    gxColor4F start;
    start.r = clamp01(startColor_.r + startColorVar_.r * randomMinus1To1());
    start.g = clamp01(startColor_.g + startColorVar_.g * randomMinus1To1());
    start.b = clamp01(startColor_.b + startColorVar_.b * randomMinus1To1());
    start.a = clamp01(startColor_.a + startColorVar_.a * randomMinus1To1());
    gxColor4F end;
    end.r = clamp01(endColor_.r + endColorVar_.r * randomMinus1To1());
    end.g = clamp01(endColor_.g + endColorVar_.g * randomMinus1To1());
    end.b = clamp01(endColor_.b + endColorVar_.b * randomMinus1To1());
    end.a = clamp01(endColor_.a + endColorVar_.a * randomMinus1To1());
    p->color = start;
    p->deltaColor.r = perSecond(start.r, end.r, p->timeToLive);
    p->deltaColor.g = perSecond(start.g, end.g, p->timeToLive);
    p->deltaColor.b = perSecond(start.b, end.b, p->timeToLive);
    p->deltaColor.a = perSecond(start.a, end.a, p->timeToLive);

    const float startSize = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
    p->size = startSize;
    // The sentinel is compared with the base end size, not a randomized one.
    if (endSize_ == kGxParticleStartSizeEqualToEndSize) {
        p->deltaSize = 0.0f;
    } else {
        const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
        p->deltaSize = perSecond(startSize, endSize, p->timeToLive);
    }

    const float startSpin = startSpin_ + startSpinVar_ * randomMinus1To1();
    const float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
    p->rotation = startSpin;
    p->deltaRotation = perSecond(startSpin, endSpin, p->timeToLive);

    // Grouped particles leave startPos as it was, and update never reads it for them.
    if (positionType_ == kGxPositionTypeFree) {
        p->startPos = convertToWorldSpace(GxPoint());
    } else if (positionType_ == kGxPositionTypeRelative) {
        p->startPos = position;
    }

    const float a = (angle_ + angleVar_ * randomMinus1To1()) * kDegreesToRadians;

    if (emitterMode_ == kGxParticleModeGravity) {
        const float speed = speed_ + speedVar_ * randomMinus1To1();
        // At 90 degrees and speed 100, dir is about (0, 100).
        p->dir = GxPoint(std::cos(a), std::sin(a)) * speed;
        p->radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
        p->tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
        // Negated because node rotation is clockwise positive, while atan2 measures
        // counter-clockwise.
        if (rotationIsDir_) p->rotation = -std::atan2(p->dir.y, p->dir.x) * kRadiansToDegrees;
    } else {
        const float startRadius = startRadius_ + startRadiusVar_ * randomMinus1To1();
        const float endRadius = endRadius_ + endRadiusVar_ * randomMinus1To1();
        p->radius = startRadius;
        p->deltaRadius = endRadius_ == kGxParticleStartRadiusEqualToEndRadius
                             ? 0.0f
                             : perSecond(startRadius, endRadius, p->timeToLive);
        p->angle = a;
        // Stored in radians, despite the field name.
        p->degreesPerSecond =
            (rotatePerSecond_ + rotatePerSecondVar_ * randomMinus1To1()) * kDegreesToRadians;
    }
}

void GxParticleSystem::stopSystem() {
    isActive_ = false;
    // emitCounter_ is cleared so that time left over does not become a burst after resetSystem.
    elapsed_ = duration_;
    emitCounter_ = 0.0f;
}

void GxParticleSystem::resetSystem() {
    isActive_ = true;
    elapsed_ = 0.0f;
    // Each particle's time reaches at most 0 after the next subtraction, even with dt 0, so the
    // next update drops them all.
    for (uint32_t i = 0; i < particleCount_; ++i) particles_[i].timeToLive = 0.0f;
}

void GxParticleSystem::update(float dt) {
    if (isActive_ && emissionRate_ != 0.0f) {
        if (particleCount_ < totalParticles_) {
            // At rate 10 the interval is 0.1: 0.35 accumulated emits 3 particles and keeps 0.05. A
            // failed addParticle keeps its time for the next frame.
            const float interval = 1.0f / emissionRate_;
            emitCounter_ += dt;
            while (emitCounter_ > interval) {
                if (!addParticle()) break;
                emitCounter_ -= interval;
                if (particleCount_ >= totalParticles_) break;
            }
        }
        elapsed_ += dt;
        // Duration 2 stops emission once elapsed passes 2. The infinity sentinel never stops it.
        if (duration_ != kGxParticleDurationInfinity && duration_ < elapsed_) stopSystem();
    }

    particleIdx_ = 0;
    GxPoint emitter;
    // The emitter's current place, in the same space that startPos was recorded in. Grouped leaves
    // it at the origin, unused.
    if (positionType_ == kGxPositionTypeFree) {
        emitter = convertToWorldSpace(GxPoint());
    } else if (positionType_ == kGxPositionTypeRelative) {
        emitter = position;
    }

    // While hidden, particles neither age nor die, and transformSystemDirty_ stays set; only
    // postStep runs.
    if (visible) {
        while (particleIdx_ < particleCount_) {
            tGxParticle* p = &particles_[particleIdx_];
            p->timeToLive -= dt;
            if (p->timeToLive > 0.0f) {
                if (emitterMode_ == kGxParticleModeGravity) {
                    GxPoint radial;
                    // A particle at the emitter gets no radial push, which also avoids normalizing
                    // a zero vector.
                    if (p->pos.x != 0.0f || p->pos.y != 0.0f) radial = gxpNormalize(p->pos);
                    // The radial direction turned 90 degrees counter-clockwise.
                    const GxPoint tangential(-radial.y, radial.x);
                    const GxPoint accel =
                        radial * p->radialAccel + tangential * p->tangentialAccel + gravity_;
                    p->dir = p->dir + accel * dt;
                    p->pos = p->pos + p->dir * dt;
                } else {
                    p->angle += p->degreesPerSecond * dt;
                    p->radius += p->deltaRadius * dt;
                    p->pos = GxPoint(-std::cos(p->angle) * p->radius, -std::sin(p->angle) * p->radius);
                }
                p->color.r += p->deltaColor.r * dt;
                p->color.g += p->deltaColor.g * dt;
                p->color.b += p->deltaColor.b * dt;
                p->color.a += p->deltaColor.a * dt;
                p->size = std::max(0.0f, p->size + p->deltaSize * dt);
                p->rotation += p->deltaRotation * dt;

                GxPoint newPosition = p->pos;
                if (positionType_ == kGxPositionTypeFree || positionType_ == kGxPositionTypeRelative) {
                    // Offsets the particle by how far the emitter moved since birth, so it stays
                    // where it was born. Emitter moved from (0,0) to (10,0), pos (5,0): drawn at
                    // (-5,0).
                    newPosition = p->pos - (emitter - p->startPos);
                }
                updateQuadWithParticle(p, newPosition);
                ++particleIdx_;
            } else {
                // The last live particle takes the dead one's slot, so the live ones stay packed.
                if (particleIdx_ != particleCount_ - 1) *p = particles_[particleCount_ - 1];
                // particleIdx_ is not advanced, so the particle moved into this slot is processed
                // in the same pass.
                --particleCount_;
                if (particleCount_ == 0 && isAutoRemoveOnFinish_) {
                    unscheduleUpdate();
                    // The scheduler holds this node until its tick ends, so returning is safe
                    // even when the parent held the last other reference.
                    if (parent != nullptr) parent->removeChild(this, true);
                    return;
                }
            }
        }
        transformSystemDirty_ = false;
    }
    // Runs on every update that finishes normally, visible or not.
    postStep();
}

void GxParticleSystem::updateWithNoTime() {
    // Refreshes quads without ageing or emitting, though a particle whose time is exactly 0 is
    // still removed.
    update(0.0f);
}

void GxParticleSystem::updateQuadWithParticle(tGxParticle*, const GxPoint&) {}

void GxParticleSystem::postStep() {}

void GxParticleSystem::setScale(float scale) {
    // These setters mark the transform change for the drawing side; a visible update clears the
    // flag.
    transformSystemDirty_ = true;
    GxNode::setScale(scale);
}

void GxParticleSystem::setScaleX(float scale) {
    transformSystemDirty_ = true;
    GxNode::setScaleX(scale);
}

void GxParticleSystem::setScaleY(float scale) {
    transformSystemDirty_ = true;
    GxNode::setScaleY(scale);
}

void GxParticleSystem::setRotation(float degrees) {
    transformSystemDirty_ = true;
    GxNode::setRotation(degrees);
}

void GxParticleSystem::setTexture(GxTexture2D* texture) {
    // The early return skips a needless retain and release when the texture is unchanged.
    if (texture_ == texture) return;
    gxRetainAssign(texture_, texture);
    updateBlendFunc();
}

void GxParticleSystem::setBlendFunc(gxBlendFunc blendFunc) {
    if (blendFunc_.src == blendFunc.src && blendFunc_.dst == blendFunc.dst) return;
    blendFunc_ = blendFunc;
    updateBlendFunc();
}

// Only the default pair is adjusted. A premultiplied texture keeps it and enables
// opacityModifyRGB_; otherwise it becomes (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA). Without a
// texture nothing changes.
void GxParticleSystem::updateBlendFunc() {
    if (texture_ == nullptr) return;
    opacityModifyRGB_ = false;
    if (blendFunc_.src == GL_ONE && blendFunc_.dst == GL_ONE_MINUS_SRC_ALPHA) {
        if (texture_->hasPremultipliedAlpha()) {
            opacityModifyRGB_ = true;
        } else {
            blendFunc_ = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        }
    }
}

bool GxParticleSystem::isBlendAdditive() {
    return blendFunc_.src == GL_SRC_ALPHA && blendFunc_.dst == GL_ONE;
}

// Turning additive off picks the non-premultiplied pair only for a texture without premultiplied
// alpha; without a texture it picks the default. opacityModifyRGB_ is left untouched.
void GxParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        blendFunc_ = {GL_SRC_ALPHA, GL_ONE};
    } else if (texture_ != nullptr && !texture_->hasPremultipliedAlpha()) {
        blendFunc_ = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    } else {
        blendFunc_ = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    }
}

}  // namespace gx
