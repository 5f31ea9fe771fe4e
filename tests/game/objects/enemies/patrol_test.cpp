// Every kind of enemy box patrols its beat in the volume it belongs to while a wall hides the
// ball from it, and the ram box, once it sees the ball, leaves its patrol pace and charges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/level/level.h"
#include "game/objects/player.h"
#include "game/objects/taran_box.h"
#include "physics/body.h"
#include "tests/game/objects/enemies/enemy_arena.h"

namespace {

using kxtest::arenaXml;
using kxtest::boxEntry;
using kxtest::enemyEntry;

class PatrolTest : public kxtest::EnemyArena {};

TEST_F(PatrolTest, EveryKindPatrolsItsBeatWhileTheBallIsOutOfSight) {
    struct Case {
        const char* kind;
        int level;
        float overshoot;  // points past a limit before the turn shows (a ninja turns only once it lands)
    };
    const Case cases[] = {{"RollBox", 1, 96},   {"TaranBox", 1, 96}, {"NinjaBox", 1, 260},
                          {"AlienBox", 46, 96}, {"BombBox", 31, 96}, {"BoomBox", 61, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The beat is 640..960 points; a wall from the floor to the top hides the ball.
        writeLevel(c.level,
                   arenaXml(c.level, boxEntry("wall", 150, 0, 20, 460) +
                                         enemyEntry("box1", 500, 440, "x1=\"400\" x2=\"600\" phase=\"1\"")));
        float minX = 1e9f, maxX = -1e9f;
        int turns = 0, lastDirection = 1;
        bool alive = true, saw = false;
        const RunOutcome out = play(
            replay(c.level, "1200 -\n"), std::string("b wall\nobj ") + c.kind + " box1", 0,
            [](Level& level) { level.player->body->SetAngularVelocity(0); },
            [&](int frame, Level& level) {
                auto* box = enemyOf<TaranBox>(level, "box1");
                auto* enemy = enemyOf<Enemy>(level, "box1");
                alive = alive && enemy->alive;
                if (!enemy->alive || frame < 60) return;
                saw = saw || (box && box->seesPlayer);
                minX = std::min(minX, enemy->node->getPosition().x);
                maxX = std::max(maxX, enemy->node->getPosition().x);
                if (enemy->direction != lastDirection) {
                    ++turns;
                    lastDirection = enemy->direction;
                }
            });
        EXPECT_TRUE(alive);
        EXPECT_FALSE(saw);
        EXPECT_GE(turns, 2);
        EXPECT_LT(minX, 660.0f);
        EXPECT_GT(maxX, 940.0f);
        EXPECT_GT(minX, 640.0f - c.overshoot);
        EXPECT_LT(maxX, 960.0f + c.overshoot);
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
}

TEST_F(PatrolTest, ARamBoxThatSeesTheBallChargesAtIt) {
    writeLevel(1,
               kxtest::flatLevelXml(enemyEntry("taranBox1", 250, 440, "x1=\"20\" x2=\"300\" phase=\"1\"")));
    float calmSum = 0, angrySum = 0;
    int calmFrames = 0, angryFrames = 0;
    int clashFrame = -1;
    float healthAfterClash = 0;
    const RunOutcome out = play(
        replay(1, "400 -\n"), "obj TaranBox taranBox1", 0,
        [](Level& level) {
            // Out of its sight at first: 1.5 m above its line.
            level.player->body->SetType(rb_staticBody);
            level.player->body->SetTransform(level.player->body->GetPosition() + rbVec2(0, 1.5f), 0);
        },
        [&](int frame, Level& level) {
            auto* box = enemyOf<TaranBox>(level, "taranBox1");
            const float speed = box->body ? std::fabs(box->body->GetLinearVelocity().x) : 0.0f;
            if (frame == 180) {
                rbBody* ball = level.player->body;
                ball->SetTransform(ball->GetPosition() - rbVec2(0, 1.5f), 0);
                ball->SetType(rb_dynamicBody);
            }
            if (frame >= 60 && frame < 180) {
                calmSum += speed;
                ++calmFrames;
            }
            if (frame > 180 && box->angry) {
                angrySum += speed;
                ++angryFrames;
            }
            if (clashFrame < 0 && level.player->health < 30) {
                clashFrame = frame;
                healthAfterClash = level.player->health;
            }
        });
    // A box tumbles as it rolls, so its pace is its mean speed.
    ASSERT_GT(angryFrames, 0);
    const float calm = calmSum / calmFrames, charge = angrySum / angryFrames;
    EXPECT_GT(charge, 1.5f * calm);
    EXPECT_GT(clashFrame, 180);
    EXPECT_EQ(healthAfterClash, 20.0f);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

}  // namespace
