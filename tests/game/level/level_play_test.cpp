// Fixture levels played through replays, headless at 1/60 s: rolling and jumping, the finish
// line, check-points and the retry from them, a deadly body, time-attack timing, determinism,
// and a level without any art.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game.h"
#include "game/core/game_tables.h"
#include "game/level/level.h"
#include "game/level/level_scene.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "tests/game/level/level_fixture.h"

namespace {

class LevelPlayTest : public kxtest::LevelFixture {};

TEST_F(LevelPlayTest, RollingRightWinsByTheFinishLine) {
    writeLevel(1, kxtest::flatLevelXml());
    float lastX = 0;
    const RunOutcome out = play(replay(1, "600 R\n"), "", 0, nullptr,
                                [&](int, Level& level) { lastX = level.player->node->getPosition().x; });
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_FALSE(out.lost);
    EXPECT_LT(out.frames, 600);
    EXPECT_GT(lastX, 1598 + 35.0f);
    EXPECT_EQ(out.checkPoint, 1);
    // The clock runs from the first frame the ball is pushed until the frame it crosses the line;
    // the win then leaves on the next frame.
    EXPECT_NEAR(out.levelTime, (out.frames - 2) / 60.0f, 1.5f / 60.0f);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    EXPECT_NE(std::find(host_.effects.begin(), host_.effects.end(), "checkpoint"), host_.effects.end());
    EXPECT_NE(std::find(host_.effects.begin(), host_.effects.end(), "new_level"), host_.effects.end());
}

TEST_F(LevelPlayTest, TwoRunsOfOneReplayAreIdenticalFrameByFrame) {
    writeLevel(1, kxtest::flatLevelXml(kxtest::boxEntry("crate", 300, 380, 40, 40, 2)));
    const Replay r = replay(1, "20 -\n60 R\n5 RJ\n40 R\n10 L\n3 J\n200 R\n");
    const RunOutcome first = play(r, "b crate");
    const RunOutcome second = play(r, "b crate");
    ASSERT_FALSE(first.frameHashes.empty());
    EXPECT_EQ(first.frameHashes, second.frameHashes);
    EXPECT_EQ(first.summary(), second.summary());
}

// A run says in which frame the ball last went further right or higher (by 0.1 m), where a run
// held at a gate got stuck; a jump straight up is headway too.
TEST_F(LevelPlayTest, ARunSaysWhereTheBallLastMadeHeadway) {
    writeLevel(1, kxtest::flatLevelXml());
    std::vector<float> xs, ys;
    const auto track = [&](int, Level& level) {
        xs.push_back(level.player->body->GetPosition().x);
        ys.push_back(level.player->body->GetPosition().y);
    };
    const RunOutcome rolled = play(replay(1, "40 R\n80 L\n200 -\n"), "", 0, nullptr, track);
    ASSERT_FALSE(rolled.won || rolled.lost);
    const size_t last = static_cast<size_t>(rolled.lastHeadway);
    ASSERT_LT(last, xs.size());
    // Pushed right for 40 frames, the ball gains until the push back left has stopped it.
    EXPECT_GE(rolled.lastHeadway, 39);
    EXPECT_LT(rolled.lastHeadway, 120);
    for (size_t f = last + 1; f < xs.size(); ++f) EXPECT_LE(xs[f], xs[last] + 0.1f) << "frame " << f;

    xs.clear();
    ys.clear();
    const RunOutcome jumped = play(replay(1, "60 -\n3 J\n200 -\n"), "", 0, nullptr, track);
    EXPECT_GT(jumped.lastHeadway, 62);
    EXPECT_LT(jumped.lastHeadway, 62 + 60);
}

TEST_F(LevelPlayTest, JumpingLiftsTheBallAndCountsTheJump) {
    writeLevel(1, kxtest::flatLevelXml());
    float restY = 0, topY = 0;
    int jumps = 0;
    const RunOutcome out = play(replay(1, "60 -\n3 J\n60 -\n"), "", 0, nullptr, [&](int frame, Level& level) {
        const float y = level.player->body->GetPosition().y;
        if (frame == 59) restY = y;
        topY = std::max(topY, y);
        jumps = level.jumps;
    });
    EXPECT_FALSE(out.won || out.lost);
    EXPECT_GT(topY - restY, 2.0f);  // 9.55 m/s up under 15 m/s² rises about 3 m
    EXPECT_EQ(jumps, 1);
    const int jumpSounds =
        static_cast<int>(std::count_if(host_.effects.begin(), host_.effects.end(), [](const std::string& e) {
            return e == "pl_jump1" || e == "pl_jump2" || e == "pl_jump3";
        }));
    EXPECT_EQ(jumpSounds, 1);
}

// The grace jump belongs to a ball that rolled off an edge: pressed up to 0.2 s after it left
// the ledge it still jumps, later it does not. A ball that jumped itself gets no second jump in
// the air, however its second tap is timed: the first jump's cooldown runs out while the ball
// still rises, and that must not open the grace.
TEST_F(LevelPlayTest, OnlyABallThatRolledOffAnEdgeMayStillJumpInTheAir) {
    // The ball starts on a ledge 160 map units high whose edge is at map x 300.
    std::string xml = kxtest::flatLevelXml(kxtest::boxEntry("ledge", -10, 300, 310, 160));
    const std::string ballAtFloor = "x=\"50\" y=\"440\" type=\"2\"";
    const size_t at = xml.find(ballAtFloor);
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, ballAtFloor.size(), "x=\"50\" y=\"280\" type=\"2\"");
    writeLevel(1, xml);

    struct Run {
        int jumps = 0;
        int leftGround = -1;  // the first frame off the ledge after standing on it
    };
    const auto run = [&](const std::string& input) {
        Run r;
        bool stood = false;
        const RunOutcome out = play(replay(1, input), "b ledge", 0, nullptr, [&](int frame, Level& level) {
            const int onGround = level.player->onGround;
            if (onGround == 1) stood = true;
            if (stood && onGround == 0 && r.leftGround < 0) r.leftGround = frame;
            r.jumps = level.jumps + level.session().bankedJumps;  // jumps are banked at a check-point
        });
        EXPECT_FALSE(out.lost) << out.summary();
        return r;
    };

    const Run rolled = run("400 R\n");
    ASSERT_EQ(rolled.jumps, 0);
    ASSERT_GT(rolled.leftGround, 30);
    const int edge = rolled.leftGround;
    // Jump pressed for 2 frames, this many frames after the ball left the ledge by rolling.
    const struct {
        int after;
        int jumps;
    } offEdge[] = {{0, 1}, {5, 1}, {10, 1}, {14, 0}, {30, 0}};
    for (const auto& c : offEdge) {
        SCOPED_TRACE(c.after);
        const Run r = run(std::to_string(edge + c.after) + " R\n2 RJ\n200 R\n");
        EXPECT_EQ(r.jumps, c.jumps);
    }

    // A one-frame tap on the ledge, then a second tap this many frames later, in mid-air.
    for (int gap = 6; gap <= 18; ++gap) {
        SCOPED_TRACE(gap);
        const Run r = run("30 -\n1 J\n" + std::to_string(gap) + " -\n2 J\n200 -\n");
        EXPECT_EQ(r.jumps, 1);
    }
}

TEST_F(LevelPlayTest, ADeadlyBodyKillsAndTheRetryStartsAtTheCheckPoint) {
    writeLevel(1, kxtest::flatLevelXml(kxtest::boxEntry("spikes", 700, 440, 30, 20)));
    std::vector<float> startXs;
    float healthAtDeath = -1;
    const RunOutcome out = play(
        replay(1, "900 R\n"), "b spikes", 1, [](Level& level) { level.findBody("spikes")->m_deadly = true; },
        [&](int, Level& level) {
            if (!level.player->alive && healthAtDeath < 0) healthAtDeath = level.player->health;
        },
        [&](Level& level) { startXs.push_back(level.player->node->getPosition().x); });
    EXPECT_TRUE(out.lost) << out.summary();
    EXPECT_EQ(out.retries, 1);
    EXPECT_EQ(out.checkPoint, 1);
    EXPECT_EQ(healthAtDeath, 0.0f);
    ASSERT_EQ(startXs.size(), 2u);
    EXPECT_LT(startXs[0], 100.0f);
    EXPECT_NEAR(startXs[1], 800 + 50, 10.0f);  // check-point 1 at 800 points, the ball 50 right of it
    EXPECT_EQ(host_.session().deathCount, 2);
    EXPECT_EQ(host_.session().spikeDeathCount, 2);
}

TEST_F(LevelPlayTest, ABallThatFallsOutOfThePlayfieldWithNoPitBelowIsLost) {
    // A hole in the ground with nothing under it, under the level's check-point: the ball drops
    // out of the frame's bottom, passing below the check-point on its way down.
    std::string xml = kxtest::flatLevelXml();
    const std::string ground = kxtest::boxEntry("ground1", -10, 460, 1200, 20);
    const size_t at = xml.find(ground);
    ASSERT_NE(at, std::string::npos);
    xml.replace(
        at, ground.size(),
        kxtest::boxEntry("ground1", -10, 460, 300, 20) + kxtest::boxEntry("ground2", 600, 460, 600, 20));
    writeLevel(1, xml);
    float yAtFall = 1;
    const RunOutcome out = play(replay(1, "1200 R\n"), "b ground2", 0, nullptr, [&](int, Level& level) {
        if (!level.player->alive && yAtFall > 0) yAtFall = level.player->node->getPosition().y;
    });
    EXPECT_TRUE(out.lost) << out.summary();
    EXPECT_FALSE(out.won);
    EXPECT_LT(out.frames, 600);
    EXPECT_LT(yAtFall, -768.0f);  // it falls in one screen below the frame's bottom
    EXPECT_GT(yAtFall, -768.0f - 60);
    EXPECT_EQ(host_.session().pitFallCount, 1);
    EXPECT_EQ(out.checkPoint, 0);  // a falling ball passes no check-point: the retry starts over
    EXPECT_NE(std::find(host_.effects.begin(), host_.effects.end(), "pl_fall"), host_.effects.end());
}

TEST_F(LevelPlayTest, TimeAttackTimesFromTheFirstMoveAndReadsNoCheckPoints) {
    writeLevel(1, kxtest::flatLevelXml());
    size_t checkPoints = 99;
    const RunOutcome out = play(replay(1, "30 -\n600 R\n", 1), "", 0, nullptr,
                                [&](int, Level& level) { checkPoints = level.checkPoints.size(); });
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_EQ(checkPoints, 0u);
    EXPECT_EQ(out.checkPoint, 0);
    EXPECT_NEAR(out.levelTime, (out.frames - 2 - 30) / 60.0f, 1.5f / 60.0f);
    EXPECT_EQ(out.score, 0);
    EXPECT_EQ(out.timeMedal, Game::timeMedalForTime(out.levelTime, kTargetTimes[0]));
    EXPECT_GE(out.timeMedal, 0);
}

TEST_F(LevelPlayTest, ALevelWithoutArtRunsAndReportsEveryMissingName) {
    writeLevel(1, kxtest::flatLevelXml());
    host_.session().chrtNum = 2;  // no frames of skin 2 exist
    Replay r = replay(1, "600 R\n");
    r.skin = 2;
    const RunOutcome out = play(r, "sb ground1\nobj Nothing thing9");
    EXPECT_TRUE(out.won) << out.summary();
    const std::string report = out.summary();
    EXPECT_NE(report.find("sprite frame \"player_02_0001\""), std::string::npos) << report;
    EXPECT_NE(report.find("sprite frame \"ground1\""), std::string::npos) << report;
    EXPECT_NE(report.find("object kind \"Nothing (for \"thing9\")\""), std::string::npos) << report;
}

TEST_F(LevelPlayTest, ARefusedFileIsReportedAndNotPlayed) {
    writeLevel(1, "<level><frame x=\"0\" y=\"0\" w=\"1000\" h=\"480\"/></level>");
    const RunOutcome out = play(replay(1, "10 R\n"));
    EXPECT_FALSE(out.won || out.lost);
    EXPECT_NE(out.refused.find("level_01.xml: entry \"playerBall\": required entry is missing"),
              std::string::npos)
        << out.refused;
    writeLevel(2, "<level><frame");
    const RunOutcome broken = play(replay(2, "10 R\n"));
    EXPECT_NE(broken.refused.find("level_02.xml: not a level file"), std::string::npos) << broken.refused;
}

}  // namespace

namespace {

class LevelFlowTest : public kxtest::LevelFixture {};

TEST_F(LevelFlowTest, TheVolume4TeleportWinsAndTheBallLeavesItsBody) {
    std::string xml = kxtest::flatLevelXml(kxtest::boxEntry("winTeleport", 600, 380, 30, 80));
    writeLevel(46, xml);
    bool teleported = false;
    int teleportFrame = -1;
    const RunOutcome out = play(replay(46, "900 R\n"), "", 0, nullptr, [&](int frame, Level& level) {
        if (level.player->teleported && !teleported) {
            teleported = true;
            teleportFrame = frame;
            EXPECT_EQ(level.player->body, nullptr);
        }
    });
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_TRUE(teleported);
    // Teleport 1.1 s, then the win waits its own 1.1 s delay.
    EXPECT_NEAR(out.frames - 1 - teleportFrame, 132, 3);
    EXPECT_NE(std::find(host_.effects.begin(), host_.effects.end(), "teleport_in"), host_.effects.end());
}

TEST_F(LevelFlowTest, ABallThatDiesAfterTheFinishCarriesTheHealthItWonWith) {
    writeLevel(1, kxtest::flatLevelXml());
    CarriedBall carried;
    int state = -1;
    play(replay(1, "600 R\n"), "", 0, nullptr, [&](int, Level& level) {
        if (level.state == kLevelWon && level.player->alive) {
            level.player->takeDamage(10);
            level.player->die();  // a hazard after the line
            carried = level.link().carriedBall();
            state = level.state;
        }
    });
    EXPECT_EQ(state, 1);  // the death changed nothing: the level is still won
    EXPECT_EQ(carried.health, 30.0f);
}

TEST_F(LevelFlowTest, AWonLevelCarriesTheBallsMotionIntoTheNextOne) {
    writeLevel(1, kxtest::flatLevelXml());
    writeLevel(2, kxtest::flatLevelXml());
    CarriedBall carried;
    play(replay(1, "600 R\n"), "", 0, nullptr, [&](int, Level& level) {
        if (level.state == kLevelWon && carried.velocityX == 0) carried = level.link().carriedBall();
    });
    ASSERT_GT(carried.velocityX, 1.0f);
    carried.health = 20;
    Level* next = nullptr;
    play(replay(2, "1 -\n"), "", 0, nullptr, nullptr, [&](Level& level) {
        next = &level;
        level.link().carryBallMotion(carried);
        level.link().carryBallHealth(carried.health);
        rbBody* ball = level.player->body;
        EXPECT_FLOAT_EQ(ball->GetPosition().x, (level.frame.origin.x + 48) / 48);
        EXPECT_FLOAT_EQ(ball->GetLinearVelocity().x, carried.velocityX);
        EXPECT_EQ(level.player->health, 20.0f);
        EXPECT_EQ(level.startHealth(), 20.0f);
    });
    EXPECT_NE(next, nullptr);
}

}  // namespace
