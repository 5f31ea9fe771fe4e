// Particle simulation without drawing: emission against the rate, the capacity and the
// duration, lifetimes, the gravity and radius motions, the order in which variances draw their
// random values, the three position types, scheduling and removal when finished.
#include "engine/scene/particles/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "tests/engine/scene/particles/held_systems.h"

namespace gx {
namespace {

constexpr float kPi = 3.14159265358979f;

// Keeps what the drawing hook is handed, and logs its updates when asked to.
class RecordingSystem : public GxParticleSystem {
public:
    void updateQuadWithParticle(tGxParticle*, const GxPoint& newPosition) override {
        positions.push_back(newPosition);
    }
    void update(float dt) override {
        positions.clear();
        if (log != nullptr) log->push_back("system");
        GxParticleSystem::update(dt);
    }

    std::vector<GxPoint> positions;
    std::vector<std::string>* log = nullptr;
};

class LoggingNode : public GxNode {
public:
    void update(float) override { log->push_back(name); }
    std::string name;
    std::vector<std::string>* log = nullptr;
};

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { held.begin(); }

    void TearDown() override {
        held.releaseAll();
        GxPoolManager::purgePoolManager();
    }

    // A system of `capacity` particles that live `life` seconds and are born `rate` per second.
    RecordingSystem* make(uint32_t capacity, float rate = 8, float life = 100) {
        auto* s = new RecordingSystem();
        EXPECT_TRUE(s->initWithTotalParticles(capacity));
        s->setEmissionRate(rate);
        s->setLife(life);
        s->setDuration(kGxParticleDurationInfinity);
        held.hold(s);
        return s;
    }

    static void tick(GxParticleSystem* s, float dt, int times = 1) {
        for (int i = 0; i < times; ++i) s->update(dt);
    }

    kxtest::HeldParticleSystems held;
};

TEST_F(ParticleSystemTest, EmitsOneParticlePerIntervalOwed) {
    struct Case {
        float rate;
        float dt;
        int ticks;
        uint32_t capacity;
        uint32_t expected;
    };
    // A particle is born only while the owed time strictly exceeds the interval, so the
    // first tick of a whole interval leaves one owed.
    const Case cases[] = {
        {8, 0.25f, 4, 100, 7},   // 1, then 2 per tick
        {4, 0.5f, 3, 100, 5},    // the same in other units
        {2, 0.125f, 8, 100, 1},  // the owed time reaches the interval only at the fifth tick
        {16, 1.0f, 1, 100, 15},  // fifteen intervals, the sixteenth not exceeded
        {8, 10.0f, 1, 20, 20},   // stops as soon as the system is full
        {0, 1.0f, 5, 100, 0},    // rate 0 emits nothing
    };
    for (const Case& c : cases) {
        RecordingSystem* s = make(c.capacity, c.rate);
        tick(s, c.dt, c.ticks);
        EXPECT_EQ(s->getParticleCount(), c.expected) << "rate " << c.rate << " dt " << c.dt;
        EXPECT_EQ(s->getParticleIdx(), c.expected);
    }
}

TEST_F(ParticleSystemTest, FullSystemOwesNoEmissionTime) {
    RecordingSystem* s = make(3, 8);
    tick(s, 0.13f, 3);  // one each tick, leaving 0.015 s owed
    ASSERT_EQ(s->getParticleCount(), 3u);
    tick(s, 1.0f, 10);  // full: the owed time must not grow

    s->resetSystem();
    tick(s, 0.01f);  // still full when the tick starts, so only the deaths happen
    EXPECT_EQ(s->getParticleCount(), 0u);
    tick(s, 0.01f);
    EXPECT_EQ(s->getParticleCount(), 0u) << "time spent full was owed as emission";
    tick(s, 0.125f);
    EXPECT_EQ(s->getParticleCount(), 1u);
}

TEST_F(ParticleSystemTest, LimitAboveTheArrayEmitsOnlyWhatFits) {
    // The plain system's setter stores the limit without growing its particles.
    RecordingSystem* s = make(2);
    s->setTotalParticles(10);
    s->setEmissionRate(1e30f);
    tick(s, 1.0f);
    EXPECT_EQ(s->getParticleCount(), 2u);
    EXPECT_FALSE(s->addParticle());
}

TEST_F(ParticleSystemTest, DurationEndsEmission) {
    RecordingSystem* s = make(100, 8);
    s->setDuration(0.5f);
    tick(s, 0.25f, 2);
    EXPECT_TRUE(s->isActive()) << "elapsed 0.5 does not exceed 0.5";
    tick(s, 0.25f);
    EXPECT_FALSE(s->isActive());
    const uint32_t born = s->getParticleCount();
    EXPECT_EQ(born, 5u) << "the stopping tick still emits";
    tick(s, 0.25f, 8);
    EXPECT_EQ(s->getParticleCount(), born);

    RecordingSystem* forever = make(10000, 8, 1000);
    tick(forever, 1.0f, 200);
    EXPECT_TRUE(forever->isActive());
    EXPECT_EQ(forever->getParticleCount(), 8u * 200 - 1);

    // A reset starts emitting again and kills the live particles at the next update.
    s->resetSystem();
    EXPECT_TRUE(s->isActive());
    tick(s, 0.01f);
    EXPECT_EQ(s->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, ParticlesDieWhenTheirLifeRunsOut) {
    RecordingSystem* s = make(1, 8, 1.0f);
    std::vector<uint32_t> counts;
    for (int i = 0; i < 6; ++i) {
        tick(s, 0.25f);
        counts.push_back(s->getParticleCount());
    }
    // Born in the first tick and aged in it; the fourth tick takes its last quarter second;
    // the next tick has room again.
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 1, 1, 0, 1, 1}));
}

TEST_F(ParticleSystemTest, DeadParticleIsReplacedByTheLastLiveOne) {
    RecordingSystem* s = make(3, 1000, 1.0f);
    s->setEmissionRate(0);
    ASSERT_TRUE(s->addParticle());
    s->setLife(10);
    ASSERT_TRUE(s->addParticle());
    s->setLife(20);
    ASSERT_TRUE(s->addParticle());
    EXPECT_FALSE(s->addParticle()) << "full";

    tick(s, 2.0f);  // the first one dies
    ASSERT_EQ(s->getParticleCount(), 2u);
    EXPECT_FLOAT_EQ(s->getParticles()[0].timeToLive, 18.0f);
    EXPECT_FLOAT_EQ(s->getParticles()[1].timeToLive, 8.0f);
    EXPECT_EQ(s->positions.size(), 2u);
}

TEST_F(ParticleSystemTest, BornDeadParticleGoesInItsOwnUpdateUnlessHidden) {
    RecordingSystem* s = make(10, 8, 0.0f);
    tick(s, 0.25f);
    EXPECT_EQ(s->getParticleCount(), 0u);
    EXPECT_TRUE(s->positions.empty());

    // Hidden: emission goes on, but particles are neither aged nor moved.
    s->setLife(1.0f);
    s->setSpeed(100);
    s->setVisible(false);
    tick(s, 0.25f, 2);
    EXPECT_EQ(s->getParticleCount(), 4u);
    EXPECT_EQ(s->getParticleIdx(), 0u);
    EXPECT_TRUE(s->positions.empty());
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(s->getParticles()[i].timeToLive, 1.0f);
        EXPECT_FLOAT_EQ(s->getParticles()[i].pos.x, 0.0f);
    }
}

TEST_F(ParticleSystemTest, GravityModeIntegratesVelocityThenPosition) {
    RecordingSystem* s = make(1, 1000);
    s->setAngle(90);
    s->setSpeed(100);
    s->setGravity(GxPoint(3, -10));
    const float dt = 0.5f;
    for (int k = 1; k <= 4; ++k) {
        tick(s, dt);
        const tGxParticle& p = s->getParticles()[0];
        // v_k = v0 + a·k·dt; x_k = v0·k·dt + a·dt²·k(k+1)/2.
        EXPECT_NEAR(p.dir.x, 3 * dt * k, 1e-3) << k;
        EXPECT_NEAR(p.dir.y, 100 - 10 * dt * k, 1e-3) << k;
        EXPECT_NEAR(p.pos.x, 3 * dt * dt * k * (k + 1) / 2, 1e-3) << k;
        EXPECT_NEAR(p.pos.y, 100 * dt * k - 10 * dt * dt * k * (k + 1) / 2, 1e-3) << k;
    }
}

TEST_F(ParticleSystemTest, RadialAndTangentialAccelerationFollowThePosition) {
    // A particle at (10, 0): radial points along +x, tangential along +y.
    RecordingSystem* s = make(1, 1000);
    s->setSourcePosition(GxPoint(10, 0));
    s->setRadialAccel(4);
    s->setTangentialAccel(2);
    s->setGravity(GxPoint(0, -1));
    tick(s, 1.0f);
    const tGxParticle& p = s->getParticles()[0];
    EXPECT_FLOAT_EQ(p.dir.x, 4);
    EXPECT_FLOAT_EQ(p.dir.y, 1);
    EXPECT_FLOAT_EQ(p.pos.x, 14);
    EXPECT_FLOAT_EQ(p.pos.y, 1);

    // At the emitter itself there is no direction: only gravity acts.
    RecordingSystem* centre = make(1, 1000);
    centre->setRadialAccel(4);
    centre->setTangentialAccel(2);
    centre->setGravity(GxPoint(0, -1));
    tick(centre, 1.0f);
    EXPECT_FLOAT_EQ(centre->getParticles()[0].pos.x, 0);
    EXPECT_FLOAT_EQ(centre->getParticles()[0].pos.y, -1);
}

TEST_F(ParticleSystemTest, RadiusModeSpiralsTowardTheEndRadius) {
    RecordingSystem* s = make(1, 1000, 2.0f);
    s->setEmitterMode(kGxParticleModeRadius);
    s->setStartRadius(50);
    s->setEndRadius(10);
    s->setRotatePerSecond(90);
    RecordingSystem* constant = make(1, 1000, 2.0f);
    constant->setEmitterMode(kGxParticleModeRadius);
    constant->setStartRadius(50);
    constant->setEndRadius(kGxParticleStartRadiusEqualToEndRadius);
    constant->setRotatePerSecond(90);

    tick(s, 0.5f);
    tick(constant, 0.5f);
    EXPECT_NEAR(s->getParticles()[0].radius, 40, 1e-4);
    EXPECT_NEAR(s->getParticles()[0].pos.x, -std::cos(kPi / 4) * 40, 1e-3);
    EXPECT_NEAR(s->getParticles()[0].pos.y, -std::sin(kPi / 4) * 40, 1e-3);
    tick(s, 0.5f);
    tick(constant, 0.5f);
    EXPECT_NEAR(s->getParticles()[0].angle, kPi / 2, 1e-5);
    EXPECT_NEAR(s->getParticles()[0].pos.x, 0, 1e-3);
    EXPECT_NEAR(s->getParticles()[0].pos.y, -30, 1e-3);
    EXPECT_NEAR(constant->getParticles()[0].pos.y, -50, 1e-3);
}

TEST_F(ParticleSystemTest, ColourSizeAndSpinChangeLinearlyOverTheLife) {
    RecordingSystem* s = make(1, 1000, 2.0f);
    s->setStartColor({1, 0, 0.5f, 1});
    s->setEndColor({0, 1, 0.5f, 0});
    s->setStartSize(10);
    s->setEndSize(0);
    s->setStartSpin(0);
    s->setEndSpin(90);
    RecordingSystem* same = make(1, 1000, 2.0f);
    same->setStartSize(10);
    same->setEndSize(kGxParticleStartSizeEqualToEndSize);

    tick(s, 0.5f);
    tick(same, 0.5f);
    const tGxParticle& p = s->getParticles()[0];
    EXPECT_FLOAT_EQ(p.color.r, 0.75f);
    EXPECT_FLOAT_EQ(p.color.g, 0.25f);
    EXPECT_FLOAT_EQ(p.color.b, 0.5f);
    EXPECT_FLOAT_EQ(p.color.a, 0.75f);
    EXPECT_FLOAT_EQ(p.size, 7.5f);
    EXPECT_FLOAT_EQ(p.rotation, 22.5f);
    EXPECT_FLOAT_EQ(same->getParticles()[0].size, 10.0f);
}

// Hands out the given values in turn and counts the draws.
struct ScriptedRandom {
    std::vector<float> values;
    size_t drawn = 0;
    float next() { return drawn < values.size() ? values[drawn++] : (++drawn, 0.0f); }
};

TEST_F(ParticleSystemTest, VariancesDrawTheirRandomValuesInOrder) {
    auto script = std::make_shared<ScriptedRandom>();
    GxParticleSystem::setRandomSource([script] { return script->next(); });
    RecordingSystem* s = make(1);
    s->setLife(2);
    s->setLifeVar(1);
    s->setSourcePosition(GxPoint(1, 2));
    s->setPosVar(GxPoint(10, 20));
    s->setStartColor({0.5f, 0.5f, 0.5f, 0.5f});
    s->setStartColorVar({1, 1, 1, 1});
    s->setEndColor({0.5f, 0.5f, 0.5f, 0.5f});
    s->setEndColorVar({0.5f, 0.5f, 0.5f, 0.5f});
    s->setStartSize(10);
    s->setStartSizeVar(4);
    s->setEndSize(20);
    s->setEndSizeVar(4);
    s->setStartSpin(30);
    s->setStartSpinVar(10);
    s->setEndSpin(60);
    s->setEndSpinVar(10);
    s->setAngle(90);
    s->setAngleVar(90);
    s->setSpeed(10);
    s->setSpeedVar(4);
    s->setRadialAccel(1);
    s->setRadialAccelVar(2);
    s->setTangentialAccel(3);
    s->setTangentialAccelVar(2);

    script->values = {0.5f,  -0.5f,  0.25f,        // life, position x, y
                      0.75f, -0.75f, 0.25f, 0.0f,  // start colour (clamped to 0..1)
                      0.5f,  0.5f,   0.5f,  0.5f,  // end colour
                      0.5f,  -0.5f,                // start and end size
                      0.5f,  -0.5f,                // start and end spin
                      -0.5f,                       // angle
                      0.5f,  0.5f,   -0.5f};       // speed, radial, tangential
    tGxParticle p{};
    s->initParticle(&p);
    EXPECT_EQ(script->drawn, 19u);
    EXPECT_FLOAT_EQ(p.timeToLive, 2.5f);
    EXPECT_FLOAT_EQ(p.pos.x, -4);
    EXPECT_FLOAT_EQ(p.pos.y, 7);
    EXPECT_EQ(p.color, (gxColor4F{1, 0, 0.75f, 0.5f}));
    EXPECT_FLOAT_EQ(p.deltaColor.r, -0.1f);
    EXPECT_FLOAT_EQ(p.deltaColor.g, 0.3f);
    EXPECT_FLOAT_EQ(p.deltaColor.b, 0.0f);
    EXPECT_FLOAT_EQ(p.deltaColor.a, 0.1f);
    EXPECT_FLOAT_EQ(p.size, 12);
    EXPECT_FLOAT_EQ(p.deltaSize, 2.4f);
    EXPECT_FLOAT_EQ(p.rotation, 35);
    EXPECT_FLOAT_EQ(p.deltaRotation, 8);
    EXPECT_NEAR(p.dir.x, 12 * std::cos(kPi / 4), 1e-4);
    EXPECT_NEAR(p.dir.y, 12 * std::sin(kPi / 4), 1e-4);
    EXPECT_FLOAT_EQ(p.radialAccel, 2);
    EXPECT_FLOAT_EQ(p.tangentialAccel, 2);

    // An end size equal to the start draws no value for it; radius mode draws both radii
    // even when the end radius is fixed.
    struct Case {
        int32_t mode;
        float endSize;
        float endRadius;
        size_t draws;
    };
    const Case cases[] = {
        {kGxParticleModeGravity, kGxParticleStartSizeEqualToEndSize, 0, 18},
        {kGxParticleModeRadius, 20, kGxParticleStartRadiusEqualToEndRadius, 19},
        {kGxParticleModeRadius, kGxParticleStartSizeEqualToEndSize, 10, 18},
    };
    for (const Case& c : cases) {
        s->setEmitterMode(c.mode);
        s->setEndSize(c.endSize);
        s->setEndRadius(c.endRadius);
        script->values.clear();
        script->drawn = 0;
        s->initParticle(&p);
        EXPECT_EQ(script->drawn, c.draws) << "mode " << c.mode;
    }
}

TEST_F(ParticleSystemTest, DirectionCanTurnTheParticle) {
    RecordingSystem* s = make(1, 1000);
    s->setAngle(45);
    s->setSpeed(10);
    s->setStartSpin(7);
    s->setRotationIsDir(true);
    tGxParticle p{};
    s->initParticle(&p);
    EXPECT_NEAR(p.rotation, -45, 1e-3);
}

TEST_F(ParticleSystemTest, SeededRandomRepeatsARun) {
    auto run = [this](uint32_t seed) {
        GxParticleSystem::seedRandom(seed);
        RecordingSystem* s = make(50, 100, 1.0f);
        s->setLifeVar(0.5f);
        s->setSpeed(50);
        s->setSpeedVar(20);
        s->setAngleVar(180);
        s->setPosVar(GxPoint(5, 5));
        tick(s, 0.1f, 5);
        std::vector<float> state;
        for (uint32_t i = 0; i < s->getParticleCount(); ++i) {
            state.push_back(s->getParticles()[i].pos.x);
            state.push_back(s->getParticles()[i].pos.y);
            state.push_back(s->getParticles()[i].timeToLive);
        }
        return state;
    };
    const std::vector<float> first = run(42);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);

    GxParticleSystem::seedRandom(1);
    for (int i = 0; i < 10000; ++i) {
        const float r = GxParticleSystem::randomMinus1To1();
        ASSERT_GE(r, -1.0f);
        ASSERT_LE(r, 1.0f);
    }
    // Without a source the process-wide rand() is drawn, so srand repeats it too.
    GxParticleSystem::setRandomSource({});
    std::srand(5);
    const float a = GxParticleSystem::randomMinus1To1();
    std::srand(5);
    EXPECT_EQ(GxParticleSystem::randomMinus1To1(), a);
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhatCarriesTheParticles) {
    struct Case {
        int32_t type;
        float expectedX;  // in the system's space, after the node moved +10 and its parent +5
    };
    // Free particles stay put in the world, relative ones in the parent, grouped ones move
    // with the node.
    const Case cases[] = {
        {kGxPositionTypeFree, -15}, {kGxPositionTypeRelative, -10}, {kGxPositionTypeGrouped, 0}};
    for (const Case& c : cases) {
        GxNode* parent = GxNode::create();
        RecordingSystem* s = make(1, 1000);
        s->setPositionType(c.type);
        s->setPosition(GxPoint(100, 0));
        parent->addChild(s);
        tick(s, 0.1f);
        ASSERT_EQ(s->positions.size(), 1u);
        EXPECT_FLOAT_EQ(s->positions[0].x, 0) << c.type;

        s->setPosition(GxPoint(110, 0));
        parent->setPosition(GxPoint(5, 0));
        tick(s, 0.1f);
        ASSERT_EQ(s->positions.size(), 1u);
        EXPECT_FLOAT_EQ(s->positions[0].x, c.expectedX) << c.type;
        EXPECT_FLOAT_EQ(s->positions[0].y, 0) << c.type;
        parent->removeChild(s, true);
    }
}

TEST_F(ParticleSystemTest, UpdatesAfterOrdinaryUpdatesWhileRunning) {
    std::vector<std::string> log;
    auto node = [&log](const char* name, int priority) {
        auto* n = new LoggingNode();
        n->name = name;
        n->log = &log;
        n->autorelease();
        n->onEnter();
        n->scheduleUpdateWithPriority(priority);
        return n;
    };
    LoggingNode* late = node("late", 2);
    LoggingNode* early = node("early", 0);
    RecordingSystem* s = make(10);
    s->log = &log;
    GxScheduler* scheduler = GxDirector::sharedDirector()->getScheduler();

    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late"})) << "paused while not running";
    log.clear();
    s->onEnter();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "system", "late"}));
    for (GxNode* n : {static_cast<GxNode*>(late), static_cast<GxNode*>(early)}) {
        n->onExit();
        n->unscheduleUpdate();
    }
}

TEST_F(ParticleSystemTest, FinishedSystemRemovesItselfOnce) {
    std::vector<std::string> log;
    GxNode* parent = GxNode::create();
    parent->onEnter();
    RecordingSystem* s = make(2, 8, 0.75f);
    s->log = &log;
    s->setDuration(0.3f);
    s->setAutoRemoveOnFinish(true);
    parent->addChild(s);
    GxScheduler* scheduler = GxDirector::sharedDirector()->getScheduler();

    scheduler->update(0.25f);  // one particle
    scheduler->update(0.25f);  // a second; emission stops
    EXPECT_FALSE(s->isActive());
    EXPECT_EQ(s->getParent(), parent);
    scheduler->update(0.25f);  // the first dies
    EXPECT_EQ(s->getParticleCount(), 1u);
    EXPECT_EQ(s->getParent(), parent);
    scheduler->update(0.25f);  // the last dies: gone from the parent
    EXPECT_EQ(s->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_FALSE(s->isRunning());
    log.clear();
    scheduler->update(0.25f);
    EXPECT_TRUE(log.empty()) << "still scheduled after removing itself";
    parent->onExit();
}

}  // namespace
}  // namespace gx
