// Particle systems: a node that emits short-lived particles and simulates them every frame,
// either under gravity with radial and tangential acceleration or on a spiral around the
// emitter. Every parameter has a base value and a variance scaled by a random value in
// [-1, 1). The system can be loaded from a particle property list (particle_system_file.cpp)
// and removes itself from its parent when it has finished, if asked to. Drawing is left to
// GxParticleSystemQuad; this class holds the model, emission and simulation only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/geometry.h"
#include "engine/scene/node.h"
#include "engine/scene/render/texture_protocol.h"
#include "engine/scene/types.h"

namespace gx {

class GxDictionary;
class GxTexture2D;

// A duration that never ends.
constexpr float kGxParticleDurationInfinity = -1.0f;
// An end size equal to this keeps every particle at its start size.
constexpr float kGxParticleStartSizeEqualToEndSize = -1.0f;
// An end radius equal to this keeps the radius a particle was born with.
constexpr float kGxParticleStartRadiusEqualToEndRadius = -1.0f;
// Upper bound of a drawable system: its quads are addressed with 16-bit vertex indices.
constexpr uint32_t kGxParticleMaxCount = 16384;

enum GxParticlePositionType : int32_t {
    // Particles stay where they were born in the world.
    kGxPositionTypeFree = 0,
    // Particles stay where they were born in the emitter's parent.
    kGxPositionTypeRelative = 1,
    // Particles move with the emitter.
    kGxPositionTypeGrouped = 2,
};

enum GxParticleEmitterMode : int32_t {
    kGxParticleModeGravity = 0,
    kGxParticleModeRadius = 1,
};

struct tGxParticle {
    GxPoint pos;       // relative to the emitter
    GxPoint startPos;  // where the emitter was at birth (free and relative types)
    gxColor4F color;
    gxColor4F deltaColor;  // per second
    float size = 0.0f;
    float deltaSize = 0.0f;
    float rotation = 0.0f;  // degrees
    float deltaRotation = 0.0f;
    float timeToLive = 0.0f;
    uint32_t atlasIndex = 0;

    // Gravity mode.
    GxPoint dir;  // points per second
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;

    // Radius mode.
    float angle = 0.0f;             // radians
    float degreesPerSecond = 0.0f;  // radians per second, despite the name
    float radius = 0.0f;
    float deltaRadius = 0.0f;
};

class GxParticleSystem : public GxNode, public GxTextureProtocol {
public:
    GxParticleSystem();
    ~GxParticleSystem() override;

    // The random value every variance is scaled by, in [-1, 1). By default it is drawn from
    // the process-wide rand(). setRandomSource installs another source (an empty function
    // restores rand()); seedRandom installs a private generator with the given seed, so a
    // run can be repeated exactly. Process-wide, main thread only.
    using RandomSource = std::function<float()>;
    static void setRandomSource(RandomSource source);
    static void seedRandom(uint32_t seed);
    static float randomMinus1To1();

    // initWithTotalParticles(150).
    bool init() override;
    // Allocates n zero-filled particles and schedules the update at priority 1. False when
    // the particles cannot be allocated.
    virtual bool initWithTotalParticles(uint32_t numberOfParticles);
    // Loads a particle property list resolved through the file utilities. False when the
    // file cannot be read or describes no valid system.
    bool initWithFile(const char* plistFile);
    // `directory` prefixes the texture name: the directory of the property list, with its
    // trailing '/', or empty.
    bool initWithDictionary(GxDictionary* dictionary, const char* directory);

    // False when the system is full.
    bool addParticle();
    void initParticle(tGxParticle* particle);
    // Restarts emission; every live particle dies at the next update.
    void resetSystem();

    void update(float dt) override;
    virtual void updateWithNoTime();
    // Hooks of the drawing subclass: one live particle at its position in the node's space,
    // and the end of an update.
    virtual void updateQuadWithParticle(tGxParticle* particle, const GxPoint& newPosition);
    virtual void postStep();
    virtual void updateBlendFunc();

    using GxNode::setScale;
    void setScale(float scale) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    void setRotation(float degrees) override;

    virtual uint32_t getAtlasIndex() const { return atlasIndex_; }
    virtual void setAtlasIndex(uint32_t index) { atlasIndex_ = index; }
    virtual uint32_t getParticleCount() const { return particleCount_; }
    // After an update: the number of particles that were written this update.
    uint32_t getParticleIdx() const { return particleIdx_; }
    // The live particles, the first getParticleCount() records.
    const tGxParticle* getParticles() const { return particles_; }
    const std::string& getPlistFile() const { return plistFile_; }

    virtual float getDuration() const { return duration_; }
    virtual void setDuration(float v) { duration_ = v; }
    virtual const GxPoint& getSourcePosition() const { return sourcePosition_; }
    virtual void setSourcePosition(const GxPoint& v) { sourcePosition_ = v; }
    virtual const GxPoint& getPosVar() const { return posVar_; }
    virtual void setPosVar(const GxPoint& v) { posVar_ = v; }
    virtual float getLife() const { return life_; }
    virtual void setLife(float v) { life_ = v; }
    virtual float getLifeVar() const { return lifeVar_; }
    virtual void setLifeVar(float v) { lifeVar_ = v; }
    virtual float getAngle() const { return angle_; }
    virtual void setAngle(float v) { angle_ = v; }
    virtual float getAngleVar() const { return angleVar_; }
    virtual void setAngleVar(float v) { angleVar_ = v; }

    virtual const GxPoint& getGravity() const { return gravity_; }
    virtual void setGravity(const GxPoint& v) { gravity_ = v; }
    virtual float getSpeed() const { return speed_; }
    virtual void setSpeed(float v) { speed_ = v; }
    virtual float getSpeedVar() const { return speedVar_; }
    virtual void setSpeedVar(float v) { speedVar_ = v; }
    virtual float getTangentialAccel() const { return tangentialAccel_; }
    virtual void setTangentialAccel(float v) { tangentialAccel_ = v; }
    virtual float getTangentialAccelVar() const { return tangentialAccelVar_; }
    virtual void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }
    virtual float getRadialAccel() const { return radialAccel_; }
    virtual void setRadialAccel(float v) { radialAccel_ = v; }
    virtual float getRadialAccelVar() const { return radialAccelVar_; }
    virtual void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    virtual bool getRotationIsDir() const { return rotationIsDir_; }
    virtual void setRotationIsDir(bool v) { rotationIsDir_ = v; }

    virtual float getStartRadius() const { return startRadius_; }
    virtual void setStartRadius(float v) { startRadius_ = v; }
    virtual float getStartRadiusVar() const { return startRadiusVar_; }
    virtual void setStartRadiusVar(float v) { startRadiusVar_ = v; }
    virtual float getEndRadius() const { return endRadius_; }
    virtual void setEndRadius(float v) { endRadius_ = v; }
    virtual float getEndRadiusVar() const { return endRadiusVar_; }
    virtual void setEndRadiusVar(float v) { endRadiusVar_ = v; }
    // Degrees per second.
    virtual float getRotatePerSecond() const { return rotatePerSecond_; }
    virtual void setRotatePerSecond(float v) { rotatePerSecond_ = v; }
    virtual float getRotatePerSecondVar() const { return rotatePerSecondVar_; }
    virtual void setRotatePerSecondVar(float v) { rotatePerSecondVar_ = v; }

    virtual bool isActive() const { return isActive_; }
    // Additive is exactly (GL_SRC_ALPHA, GL_ONE).
    virtual bool isBlendAdditive();
    virtual void setBlendAdditive(bool additive);

    virtual float getStartSize() const { return startSize_; }
    virtual void setStartSize(float v) { startSize_ = v; }
    virtual float getStartSizeVar() const { return startSizeVar_; }
    virtual void setStartSizeVar(float v) { startSizeVar_ = v; }
    virtual float getEndSize() const { return endSize_; }
    virtual void setEndSize(float v) { endSize_ = v; }
    virtual float getEndSizeVar() const { return endSizeVar_; }
    virtual void setEndSizeVar(float v) { endSizeVar_ = v; }
    virtual const gxColor4F& getStartColor() const { return startColor_; }
    virtual void setStartColor(const gxColor4F& v) { startColor_ = v; }
    virtual const gxColor4F& getStartColorVar() const { return startColorVar_; }
    virtual void setStartColorVar(const gxColor4F& v) { startColorVar_ = v; }
    virtual const gxColor4F& getEndColor() const { return endColor_; }
    virtual void setEndColor(const gxColor4F& v) { endColor_ = v; }
    virtual const gxColor4F& getEndColorVar() const { return endColorVar_; }
    virtual void setEndColorVar(const gxColor4F& v) { endColorVar_ = v; }
    virtual float getStartSpin() const { return startSpin_; }
    virtual void setStartSpin(float v) { startSpin_ = v; }
    virtual float getStartSpinVar() const { return startSpinVar_; }
    virtual void setStartSpinVar(float v) { startSpinVar_ = v; }
    virtual float getEndSpin() const { return endSpin_; }
    virtual void setEndSpin(float v) { endSpin_ = v; }
    virtual float getEndSpinVar() const { return endSpinVar_; }
    virtual void setEndSpinVar(float v) { endSpinVar_ = v; }
    virtual float getEmissionRate() const { return emissionRate_; }
    virtual void setEmissionRate(float v) { emissionRate_ = v; }
    virtual uint32_t getTotalParticles() const { return totalParticles_; }
    // Stores the number only; the drawing subclass also grows its arrays.
    virtual void setTotalParticles(uint32_t n) { totalParticles_ = n; }

    GxTexture2D* getTexture() override { return texture_; }
    void setTexture(GxTexture2D* texture) override;
    gxBlendFunc getBlendFunc() override { return blendFunc_; }
    void setBlendFunc(gxBlendFunc blendFunc) override;
    virtual bool isOpacityModifyRGB() const { return opacityModifyRGB_; }
    virtual void setOpacityModifyRGB(bool v) { opacityModifyRGB_ = v; }
    virtual int32_t getPositionType() const { return positionType_; }
    virtual void setPositionType(int32_t v) { positionType_ = v; }
    virtual bool isAutoRemoveOnFinish() const { return isAutoRemoveOnFinish_; }
    virtual void setAutoRemoveOnFinish(bool v) { isAutoRemoveOnFinish_ = v; }
    virtual int32_t getEmitterMode() const { return emitterMode_; }
    virtual void setEmitterMode(int32_t v) { emitterMode_ = v; }

protected:
    std::string plistFile_;
    float elapsed_ = 0.0f;

    GxPoint gravity_;
    float speed_ = 0.0f;
    float speedVar_ = 0.0f;
    float tangentialAccel_ = 0.0f;
    float tangentialAccelVar_ = 0.0f;
    float radialAccel_ = 0.0f;
    float radialAccelVar_ = 0.0f;
    bool rotationIsDir_ = false;

    float startRadius_ = 0.0f;
    float startRadiusVar_ = 0.0f;
    float endRadius_ = 0.0f;
    float endRadiusVar_ = 0.0f;
    float rotatePerSecond_ = 0.0f;
    float rotatePerSecondVar_ = 0.0f;

    tGxParticle* particles_ = nullptr;
    float emitCounter_ = 0.0f;
    uint32_t particleIdx_ = 0;
    uint32_t atlasIndex_ = 0;
    bool transformSystemDirty_ = false;
    uint32_t allocatedParticles_ = 0;
    bool isActive_ = true;
    uint32_t particleCount_ = 0;
    float duration_ = 0.0f;
    GxPoint sourcePosition_;
    GxPoint posVar_;
    float life_ = 0.0f;
    float lifeVar_ = 0.0f;
    float angle_ = 0.0f;
    float angleVar_ = 0.0f;
    float startSize_ = 0.0f;
    float startSizeVar_ = 0.0f;
    float endSize_ = 0.0f;
    float endSizeVar_ = 0.0f;
    gxColor4F startColor_;
    gxColor4F startColorVar_;
    gxColor4F endColor_;
    gxColor4F endColorVar_;
    float startSpin_ = 0.0f;
    float startSpinVar_ = 0.0f;
    float endSpin_ = 0.0f;
    float endSpinVar_ = 0.0f;
    float emissionRate_ = 0.0f;
    uint32_t totalParticles_ = 0;
    GxTexture2D* texture_ = nullptr;
    gxBlendFunc blendFunc_{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    bool opacityModifyRGB_ = false;
    int32_t positionType_ = kGxPositionTypeFree;
    bool isAutoRemoveOnFinish_ = false;
    int32_t emitterMode_ = kGxParticleModeGravity;

private:
    void stopSystem();
    bool loadTexture(GxDictionary* dictionary, const char* directory);
};

}  // namespace gx
