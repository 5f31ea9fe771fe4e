// Volume 1's reset hints (the sad ball and its sound): each dead end a level can be played into
// shows the hint as it happens, measured against the level file's own places, and the way
// through that the normal replays take never shows it. And the level scripts' turning points,
// set in the level's own coordinates, are reached on the way through.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "game/level/level.h"
#include "game/level/replay.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/joints/joint.h"
#include "physics/joints/revolute_joint.h"
#include "physics/world.h"
#include "tests/game/levels/bundle_level_fixture.h"

namespace {

class Volume1HintsTest : public kxtest::BundleLevelTest {};

std::string normalReplayOf(int level) {
    const std::string here = __FILE__;
    char name[48];
    std::snprintf(name, sizeof name, "/replays/level_%02d_normal.replay", level);
    return here.substr(0, here.find_last_of('/')) + name;
}

// Moves a body and everything jointed to it (a cart's wheels) by the same offset, so that the
// body's centre lands on (x, y) in map units.
void moveWithItsJoints(Level& level, rbBody* body, float x, float y) {
    const rbVec2 to(level.units().xMetres(x), level.units().yMetres(y));
    const rbVec2 by = to - body->GetPosition();
    std::vector<rbBody*> moved{body};
    for (rbJointEdge* edge = body->GetJointList(); edge; edge = edge->next) moved.push_back(edge->other);
    for (rbBody* b : moved) {
        if (b == level.groundBody() || b->GetType() == rb_staticBody) continue;
        b->SetTransform(b->GetPosition() + by, b->GetAngle());
    }
}

TEST_F(Volume1HintsTest, TheNormalReplaysNeverShowTheHint) {
    for (int level = 1; level <= 14; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Replay replay;
        std::string error;
        ASSERT_TRUE(Replay::load(normalReplayOf(level), &replay, &error)) << error;
        int hinted = -1;
        const RunOutcome out = run(replay, 600, nullptr, [&](int frame, Level& l) {
            if (hinted < 0 && l.player && l.player->resetSuggested) hinted = frame;
        });
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        EXPECT_TRUE(out.won) << out.summary();
        EXPECT_EQ(hinted, -1) << "the hint shows at frame " << hinted << " of the way through";
    }
}

// Each dead end is played into: the ball, put where a player can get to (behind a crate, say),
// does the rest with the keys held, and the hint must show before the run ends.
TEST_F(Volume1HintsTest, EachDeadEndShowsTheHintAsItHappens) {
    struct Placed {
        const char* body;  // "" for the ball
        float x, y;        // map units
    };
    struct Case {
        const char* what;
        int level;
        std::vector<Placed> placed;
        const char* input;  // replay runs
        const char* lost;   // the body the dead end loses
    };
    const std::vector<Case> cases = {
        {"level 1: the crate pushed back over the bridge against the frame's wall",
         1,
         {{"", 1300, 360}},
         "900 L",
         "box1"},
        {"level 2: the crate pushed back left into the ditch", 2, {{"", 1130, 352}}, "300 L", "box1"},
        {"level 3: the stone pushed back against the frame's wall", 3, {{"", -620, 222}}, "400 L", "ball1"},
        {"level 3: the ball run ahead of the stone into the slot at the far wall's foot",
         3,
         {{"ball1", -20, 320}, {"", 55, 405}},
         "600 R",
         "ball1"},
        {"level 11: the crate pushed back against the frame's wall", 11, {{"", 130, 342}}, "120 L", "box2"},
        {"level 12: the cart pushed back left into the pond",
         12,
         {{"plane1", 1400, 323}, {"", 1480, 332}},
         "300 L",
         "plane1"},
        {"level 14: the ramp pushed back left into the pond's basin",
         14,
         {{"jumper", 760, 311}, {"", 850, 300}},
         "300 L",
         "jumper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Replay replay;
        std::string error;
        ASSERT_TRUE(Replay::parse(std::string("krullex4-replay 1\nlevel ") + std::to_string(c.level) +
                                      "\nmode normal\ncheckpoint 0\nseed 1\nskin 1\ninput\n" + c.input + "\n",
                                  &replay, &error))
            << error;
        int hinted = -1;
        rbVec2 lostAt;
        const RunOutcome out = run(
            replay, 0,
            [&](Level& l) {
                for (const Placed& p : c.placed) {
                    rbBody* body = *p.body ? l.findBody(p.body) : l.playerBody();
                    ASSERT_TRUE(body) << p.body;
                    moveWithItsJoints(l, body, p.x, p.y);
                    body->SetLinearVelocity(rbVec2(0, 0));
                }
            },
            [&](int frame, Level& l) {
                if (hinted < 0 && l.player && l.player->resetSuggested) hinted = frame;
                if (rbBody* body = l.findBody(c.lost)) lostAt = body->GetPosition();
            });
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        EXPECT_FALSE(out.won);
        EXPECT_GE(hinted, 0) << "no hint; " << c.lost << " ends at " << lostAt.x * 30 << ", " << lostAt.y * 30
                             << " (points / 1.6)\n"
                             << out.summary();
    }
}

// Where a level's script turns at a height or place of its own, the normal replay sees it turn:
// level 5's barge at both banks, level 6's lift at the top and the bottom, level 8's plank lying
// across the chasm (the ram box patrols onto it) and level 13's hanging trunk dropping behind the
// ball.
TEST_F(Volume1HintsTest, TheScriptsTurnWhereTheWayThroughTakesThem) {
    struct Case {
        const char* what;
        int level;
        std::function<unsigned(Level&)> seen;  // bits of what this frame shows
        unsigned all;
    };
    auto motorSigns = [](int joint) {
        return [joint](Level& l) -> unsigned {
            auto* j = static_cast<rbRevoluteJoint*>(l.findJoint(joint));
            if (!j) return 0;
            return (j->m_motorSpeed > 0 ? 1u : 0u) | (j->m_motorSpeed < 0 ? 2u : 0u);
        };
    };
    const std::vector<Case> cases = {
        {"level 5: the barge turns at both banks", 5, motorSigns(17), 3},
        {"level 6: the lift turns at the top and the bottom", 6, motorSigns(2), 3},
        {"level 8: the plank lies across the chasm", 8,
         [](Level& l) -> unsigned {
             rbBody* plank = l.findBody("plane1");
             auto* node = plank ? static_cast<gx::GxNode*>(plank->GetUserData()) : nullptr;
             return node && node->getRotation() > 88 ? 1u : 0u;
         },
         1},
        {"level 13: the trunk drops behind the ball", 13,
         [](Level& l) -> unsigned {
             rbBody* trunk = l.findBody("box2");
             return trunk && trunk->GetType() == rb_dynamicBody ? 1u : 0u;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Replay replay;
        std::string error;
        ASSERT_TRUE(Replay::load(normalReplayOf(c.level), &replay, &error)) << error;
        unsigned seen = 0;
        const RunOutcome out = run(replay, 600, nullptr, [&](int, Level& l) { seen |= c.seen(l); });
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        EXPECT_TRUE(out.won) << out.summary();
        EXPECT_EQ(seen, c.all);
    }
}

}  // namespace
