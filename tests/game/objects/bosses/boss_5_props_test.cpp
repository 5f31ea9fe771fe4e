// The props of the last boss fight on their own, in level 75's arena: the trigger with the stairs
// and their decor, the key form of a retry in the finale, the single stone, the cage that comes
// down and opens, the wall guns and the princess, and the boss's fan of bullets. Stones and the
// cage are ended from inside the level's walk, where the boss runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/objects/bosses/boss5_props.h"
#include "game/objects/emitter.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/world.h"
#include "tests/game/objects/bosses/boss_4_5_arena.h"

namespace {

using kxtest::boss5ArenaXml;

class Boss5PropsTest : public kxtest::BossArena45 {
protected:
    // Level 75's arena with a probe body out of everyone's way.
    void SetUp() override {
        BossArena45::SetUp();
        writeLevel(75, boss5ArenaXml(kxtest::sensorBox("probe", 630, 5, 4, 4)));
    }
    // Plays `frames` frames; `inWalk` runs inside the level's walk with the frame number.
    RunOutcome run(int frames, std::unique_ptr<Boss5Props>& props, bool keyForm,
                   std::function<void(int, Level&, Boss5Props&)> inWalk,
                   std::function<void(int, Level&, Boss5Props&)> afterFrame = nullptr) {
        int frame = 0;
        return play(
            replay(75, std::to_string(frames) + " -\n"), "", 0, nullptr,
            [&](int n, Level& level) {
                frame = n + 1;
                if (afterFrame) afterFrame(n, level, *props);
            },
            [&, keyForm](Level& level) {
                props = std::make_unique<Boss5Props>(&level);
                props->build(keyForm);
                new kxtest::WalkProbe(&level, level.createBody("probe"),
                                      [&](Level& l) { inWalk(frame, l, *props); });
            });
    }

    static bool inWorld(Level& level, const rbBody* body) {
        for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) {
            if (b == body) return true;
        }
        return false;
    }
};

TEST_F(Boss5PropsTest, TheTriggerComesWithTheStairsAndTheirDecorAndTheFinalesKeyIsParked) {
    struct Case {
        bool keyForm;
        float keyX, keyY;  // metres
        size_t stairs, decor;
    };
    const Case cases[] = {{false, 19.0f, (768 - 240) / 48.0f, 2, 2}, {true, -100.0f, -100.0f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyForm);
        std::unique_ptr<Boss5Props> props;
        rbVec2 key;
        size_t stairs = 0, decor = 0;
        bool parked = false;
        const RunOutcome out = run(
            2, props, c.keyForm, [](int, Level&, Boss5Props&) {},
            [&](int, Level& level, Boss5Props& p) {
                key = p.keyBody->GetPosition();
                stairs = level.stairs.size();
                decor = p.stairsDecor.size();
                parked = p.keyParked();
            });
        EXPECT_NEAR(key.x, c.keyX, 1e-4);
        EXPECT_NEAR(key.y, c.keyY, 1e-4);
        EXPECT_EQ(parked, c.keyForm);
        EXPECT_EQ(stairs, c.stairs);
        EXPECT_EQ(decor, c.decor);
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
}

TEST_F(Boss5PropsTest, TheTriggerJumpsAcrossAndTheKeyGoesAwayFromTheBall) {
    std::unique_ptr<Boss5Props> props;
    std::vector<float> triggerX;
    float keyX = 0, keyY = 0;
    bool touched = false;
    run(6, props, false, [&](int frame, Level& level, Boss5Props& p) {
        if (frame == 1 || frame == 2) {
            p.moveTriggerAcross();
            triggerX.push_back(p.keyBody->GetPosition().x);
        }
        if (frame == 3) {
            p.offerKey();  // the ball stands left of the middle
            keyX = p.keyBody->GetPosition().x;
            keyY = p.keyBody->GetPosition().y;
            level.player->body->SetTransform(p.keyBody->GetPosition(), 0);
        }
        // The contact begins in the second step after the move.
        if (frame == 5) touched = p.ballTouchesKey();
    });
    ASSERT_EQ(triggerX.size(), 2u);
    EXPECT_NEAR(triggerX[0], 2.3333333f, 1e-5);
    EXPECT_NEAR(triggerX[1], 19.0f, 1e-5);
    EXPECT_NEAR(keyX, 16.333334f, 1e-5);
    EXPECT_NEAR(keyY, (768 - 480) / 48.0f, 1e-5);
    EXPECT_TRUE(touched);
}

// A second stone replaces the first: the first one's body is parked during the walk and leaves
// the world when the walk is over, so nothing walking the contacts meets a freed body.
TEST_F(Boss5PropsTest, OnlyOneStoneExistsAndARemovedStoneLeavesTheWorldAfterTheWalk) {
    std::unique_ptr<Boss5Props> props;
    rbBody* first = nullptr;
    bool parkedInWalk = false, inWorldInWalk = false, goneAfter = false;
    float spin = 0, firstY = 0, laterY = 0;
    int stones = 0;
    const RunOutcome out = run(
        40, props, false,
        [&](int frame, Level& level, Boss5Props& p) {
            if (frame == 5) {
                p.dropStone();
                first = p.stoneBody;
                spin = first->GetAngularVelocity();
                firstY = first->GetPosition().y;
            }
            if (frame == 30) {
                laterY = first->GetPosition().y;
                p.dropStone();
                parkedInWalk = level.isBodyDead(first);
                inWorldInWalk = inWorld(level, first);
            }
        },
        [&](int frame, Level& level, Boss5Props& p) {
            if (frame == 30) {
                goneAfter = !inWorld(level, first);
                stones = 0;
                for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) {
                    if (b == p.stoneBody) ++stones;
                }
            }
        });
    EXPECT_FLOAT_EQ(spin, 3.0f);
    EXPECT_LT(laterY, firstY);  // it falls
    EXPECT_TRUE(parkedInWalk);
    EXPECT_TRUE(inWorldInWalk);
    EXPECT_TRUE(goneAfter);
    EXPECT_EQ(stones, 1);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

// The cage comes down at 1 m/s to its stop height; once it is down the key is offered; the last
// touch opens it, and the frames after that do not read the cage's ended body.
TEST_F(Boss5PropsTest, TheFinaleLowersTheCageOffersTheKeyAndOpensTheCageForGood) {
    std::unique_ptr<Boss5Props> props;
    const float stopY = (768 - 272) / 48.0f;
    int guns = 0, downFrame = -1, offerFrame = -1;
    float fallSpeed = 0, cageYAtOpen = 0, gunTimer = 0;
    bool afraid = false, smiling = false, hidden = false, parkedAfter = false;
    const RunOutcome out = run(260, props, false, [&](int frame, Level& level, Boss5Props& p) {
        if (frame == 2) {
            p.setFinale(true);
            p.setFinale(true);  // once only
            p.parkKey();
            guns = static_cast<int>(level.emitters.size());
            afraid = Level::isAnimationRunning(p.princessNode, "princess_afraid");
        }
        if (frame < 2) return;
        if (frame < 200 || frame > 201) p.runCage(frame < 200 ? 3 : 0);
        if (frame == 20) fallSpeed = p.cageBody->GetLinearVelocity().y;
        if (downFrame < 0 && p.cageBody && p.cageBody->GetPosition().y <= stopY) downFrame = frame;
        if (offerFrame < 0 && !p.keyParked()) offerFrame = frame;
        if (frame == 200) {
            cageYAtOpen = p.cageBody->GetPosition().y;
            p.openCage();
            p.setFinale(false);
            hidden = !p.cageNode->isVisible();
            gunTimer = static_cast<Emitter*>(level.emitters[5])->fireTimer;
            smiling = Level::isAnimationRunning(p.princessNode, "princess_smile");
            parkedAfter = p.keyParked();
        }
    });
    EXPECT_EQ(guns, 6);
    EXPECT_TRUE(afraid);
    EXPECT_FLOAT_EQ(fallSpeed, -1.0f);
    // From 608 points down to 496 at 1 m/s: 2.33 s.
    EXPECT_NEAR(downFrame, 2 + 140, 3);
    EXPECT_EQ(offerFrame, downFrame);
    EXPECT_NEAR(cageYAtOpen, stopY, 0.05);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(props->cageBody, nullptr);
    EXPECT_TRUE(parkedAfter);
    EXPECT_FLOAT_EQ(gunTimer, 9999.0f);
    EXPECT_TRUE(smiling);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(Boss5PropsTest, TheFanFiresTenBulletsOverTheBossOnlyWhileTheBallLives) {
    for (const bool ballAlive : {true, false}) {
        SCOPED_TRACE(ballAlive);
        std::unique_ptr<Boss5Props> props;
        std::vector<rbVec2> speeds;
        float lowest = 1e9f;
        run(3, props, false, [&](int frame, Level& level, Boss5Props& p) {
            if (frame != 2) return;
            if (!ballAlive) level.player->alive = false;
            gx::GxNode* boss = level.makeEmptyNode();
            boss->setPosition(gx::GxPoint(512, 193.6f));
            p.fireBulletFan(*boss);
            for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) {
                if (!b->m_projectile) continue;
                EXPECT_TRUE(b->m_damaging);
                speeds.push_back(b->GetLinearVelocity());
                lowest = std::min(lowest, b->GetPosition().y * 48);
            }
            if (!ballAlive) level.player->alive = true;
        });
        ASSERT_EQ(speeds.size(), ballAlive ? 10u : 0u);
        if (!ballAlive) continue;
        float minVx = 9, maxVx = -9;
        for (const rbVec2& v : speeds) {
            EXPECT_NEAR(std::hypot(v.x, v.y), 3.0f, 1e-4);
            minVx = std::min(minVx, v.x);
            maxVx = std::max(maxVx, v.x);
        }
        // From -101.25 to +101.25 degrees off straight up.
        EXPECT_NEAR(minVx, -3 * std::sin(101.25 * M_PI / 180), 1e-4);
        EXPECT_NEAR(maxVx, 3 * std::sin(101.25 * M_PI / 180), 1e-4);
        EXPECT_NEAR(lowest, 193.6f + 120 * std::cos(101.25 * M_PI / 180) - 25, 0.01);
    }
}

}  // namespace
