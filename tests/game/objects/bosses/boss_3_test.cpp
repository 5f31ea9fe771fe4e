// Boss 3 in its room, played by replays: the hammer run (hammers falling in a sweep while it runs
// out of one side and in at the other, resting at the edges), the five hammer waves, the bombs
// that walk into it (one exploding far away does nothing), its defeat and the level won 2 s later;
// the fight taken up again from each check-point (every bomb on one side, the boss standing
// further in for them, and kept clear of every blast while the ball keeps bouncing); and the limit
// body riding on it.
#include "game/objects/bosses/boss_3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/level/level.h"
#include "game/objects/bomb_box.h"
#include "game/objects/hammer.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "tests/game/objects/bosses/boss_arena.h"

namespace {

Boss3& asBoss3(BossBox& boss) {
    return dynamic_cast<Boss3&>(boss);
}

using kxtest::BossArena;

class Boss3Test : public BossArena {};

struct Boss3Log : kxtest::BossFightLog {
    // Hammers released in state 7, grouped by the frame they were dropped.
    std::map<int, std::vector<int>> waves;
    // Hammer index and frame of every release in state 6.
    std::vector<std::pair<int, int>> sweeps;
    std::vector<char> restSides;  // L / R: the edge the boss rested at in state 6
    int bombs = 0;
    std::vector<char> bombSides;     // L / R: the side each bomb came in at
    std::vector<float> bossAtBombs;  // where the boss stood as each bomb came in
    std::vector<int> bombFrames;     // the frame each bomb came in
    float limitOffset = 0;           // largest distance of the limit body from the boss

    void record(int frame, Level& level, BossBox& boss) {
        BossFightLog::record(frame, level, boss);
        for (int i = 0; i < 6; ++i) {
            const bool down = asBoss3(boss).hammers[i]->released;
            if (down && !released[i]) {
                if (boss.state == kBossHammerWaves) waves[frame].push_back(i);
                if (boss.state == kBossHammerRun) sweeps.emplace_back(i, frame);
            }
            released[i] = down;
        }
        if (const BombBox* bomb = asBoss3(boss).bombBox; bomb && bomb != lastBomb && bomb->body) {
            lastBomb = bomb;
            bombSides.push_back(bomb->body->GetPosition().x * 48 < 512 ? 'L' : 'R');
            bossAtBombs.push_back(boss.x());
            bombFrames.push_back(frame);
        }
        const bool resting = boss.state == kBossHammerRun && boss.mood == kMoodTired && boss.timer > 0;
        if (resting && !wasResting) restSides.push_back(boss.x() < 512 ? 'L' : 'R');
        wasResting = resting;
        if (asBoss3(boss).limitBody && boss.body) {
            // A wrap moves the boss after its update has moved the limit body.
            const rbVec2 d = asBoss3(boss).limitBody->GetPosition() - boss.body->GetPosition();
            if (frame > 0 && !wrapped(boss)) limitOffset = std::max(limitOffset, d.Length());
            lastBossPosition = boss.body->GetPosition();
        }
    }
    bool wrapped(BossBox& boss) const {
        return std::fabs(boss.body->GetPosition().x - lastBossPosition.x) > 5.0f;
    }
    bool released[6] = {};
    const BombBox* lastBomb = nullptr;
    rbVec2 lastBossPosition{0, 0};
    bool wasResting = false;
};

// Sets each bomb off as the ball's sight would: the first at once where it comes in (far from the
// boss), the others once they have walked up to the boss.
class Bomber {
public:
    void operator()(BossBox& boss, Boss3Log& log) {
        BombBox* bomb = asBoss3(boss).bombBox;
        if (!bomb || !bomb->alive || !bomb->node) return;
        if (bomb != current_) {
            current_ = bomb;
            age_ = 0;
            log.bombs += 1;
        }
        // The first goes off once it has come in, on the far side.
        if (log.bombs == 1) {
            if (++age_ == 10) bomb->explode();
            return;
        }
        if (std::fabs(bomb->node->getPosition().x - boss.x()) < 140) bomb->explode();
    }

private:
    BombBox* current_ = nullptr;
    int age_ = 0;
};

// The log of a fight in which the ball sets the bombs off.
struct Boss3Fight : Boss3Log {
    void operator()(int frame, Level& level, BossBox& boss) {
        record(frame, level, boss);
        bomber(boss, *this);
    }
    Bomber bomber;
};

TEST_F(Boss3Test, TheWholeFightFromHammerRunToWavesToBombsEndsInAWin) {
    writeLevel(45, kxtest::boss3Room());
    Boss3Fight log;
    const RunOutcome out = fight(3, 0, 12000, std::ref(log));
    EXPECT_EQ(log.states, (std::vector<int>{1, 6, 7, 3}));
    EXPECT_EQ(log.checkPoints, (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(log.healths, (std::vector<float>{60, 50, 40, 30, 20, 10, 0}));
    // The first sweep: hammers 0 to 4, 0.3 s apart.
    ASSERT_GE(log.sweeps.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(log.sweeps[static_cast<size_t>(i)].first, i);
        EXPECT_NEAR(log.sweeps[static_cast<size_t>(i)].second - log.sweeps[0].second, 18 * i, 1);
    }
    // It rests at the left edge after the first sweep, then at the right.
    ASSERT_GE(log.restSides.size(), 2u);
    EXPECT_EQ(log.restSides[0], 'L');
    EXPECT_EQ(log.restSides[1], 'R');
    // Five waves, 4 s apart.
    std::vector<std::vector<int>> waves;
    std::vector<int> waveFrames;
    for (const auto& w : log.waves) {
        waves.push_back(w.second);
        waveFrames.push_back(w.first);
    }
    EXPECT_EQ(waves, (std::vector<std::vector<int>>{{2, 3}, {1, 4}, {0, 2, 4}, {1, 3, 5}, {0, 1, 4, 5}}));
    for (size_t i = 1; i < waveFrames.size(); ++i) EXPECT_NEAR(waveFrames[i] - waveFrames[i - 1], 240, 2);
    // The first bomb went off far away and did nothing; three more each took a heart. Each came
    // in on the side away from the boss, which ran out of its side after every hit and came in at
    // the other, standing at the edge.
    EXPECT_EQ(log.bombs, 4);
    EXPECT_EQ(log.bombSides, (std::vector<char>{'L', 'R', 'L', 'R'}));
    for (const float at : log.bossAtBombs) EXPECT_GT(std::fabs(at - 512), 340) << at;
    EXPECT_LT(log.limitOffset, 0.5f) << "it follows the boss within a frame's travel";
    EXPECT_GE(log.deathFrame, 0);
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_NEAR(out.frames - log.deathFrame, 120, 3);
    EXPECT_EQ(out.score, 3 * 400);
    EXPECT_EQ(out.maxScore, 1200);
    EXPECT_EQ(out.health, 30.0f);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(Boss3Test, ARetryTakesTheFightUpAtTheWavesOrAtTheBombs) {
    writeLevel(45, kxtest::boss3Room());
    retryFromEachCheckPoint<Boss3Fight>(3, [](int checkPoint, const Boss3Fight& log) {
        EXPECT_EQ(log.states, checkPoint == 1 ? (std::vector<int>{7, 3}) : (std::vector<int>{3}));
        EXPECT_EQ(log.waves.size(), checkPoint == 1 ? 5u : 0u);
        // Taken up again, the fight brings every bomb in on the ball's side (where a restart puts
        // it), with the boss standing a quarter of the hall in from the far edge or nearer the
        // middle, where a bomb lit as it comes in still reaches it.
        EXPECT_EQ(log.bombSides, (std::vector<char>{'L', 'L', 'L', 'L'}));
        for (const float at : log.bossAtBombs) {
            EXPECT_GT(at, 512) << at;
            EXPECT_LT(at, 1024 - 256 + 40) << at;
        }
    });
}

// Taken up at the waves, the ball is wherever the last wave left it: the boss stays away a while
// before its first bomb, and every bomb comes in lit and charging and burns out by the boss on its
// own, so a ball stopped anywhere on the near side has only to jump each one. Here the ball waits
// on the shelf, out of the bombs' way and out of their sight.
TEST_F(Boss3Test, RetriedAtTheWavesEveryBombComesInLitAndBurnsOutByTheBoss) {
    writeLevel(45, kxtest::boss3Room());
    struct Fight : Boss3Log {
        void operator()(int frame, Level& level, BossBox& boss) { record(frame, level, boss); }
    } log;
    const RunOutcome out = fight(3, 1, 9000, std::ref(log));
    ASSERT_EQ(log.waves.size(), 5u);
    // Three bombs, three hearts: none needed the ball to set it off.
    ASSERT_EQ(log.bombFrames.size(), 3u);
    EXPECT_EQ(log.healths, (std::vector<float>{30, 20, 10, 0}));
    // 4 s for the last wave, 3 s more away, then its walk in and its 2 s stand before the jump.
    EXPECT_GE(log.bombFrames[0] - log.waves.rbegin()->first, 11 * 60);
    EXPECT_TRUE(out.won) << out.summary();
}

// Taken up at the waves, a ball that keeps bouncing on the shelf (jump held) is never down long
// enough for the boss to stand in a blast: the bombs burn out by it as before and it keeps its
// hearts.
TEST_F(Boss3Test, RetriedAtTheWavesABallBouncedWithJumpHeldHurtsTheBossWithNoBomb) {
    writeLevel(45, kxtest::boss3Room());
    struct Fight : Boss3Log {
        void operator()(int frame, Level& level, BossBox& boss) {
            record(frame, level, boss);
            if (level.player && level.player->onGround > 0) level.player->jump();
        }
    } log;
    const RunOutcome out = fight(3, 1, 9000, std::ref(log));
    ASSERT_GE(log.bombFrames.size(), 3u);
    EXPECT_EQ(log.healths, (std::vector<float>{30}));
    EXPECT_FALSE(out.won) << out.summary();
}

// The boss wraps around: running out past one side it comes in at the other and stops once it is
// back in the near half.
TEST_F(Boss3Test, RunningOffOneSideBringsItInAtTheOther) {
    struct Case {
        float x;
        int direction;
        float placedAt;  // < -1000: not moved
        int directionAfter;
    };
    const Case cases[] = {
        {-170, -1, 1024 + 320, -1}, {1024 + 170, 1, -320, 1},  {-150, -1, -2000, -1},
        {-30, 1, -2000, 0},         {1024 + 30, -1, -2000, 0}, {600, 1, -2000, 1},
    };
    writeLevel(45, kxtest::boss3Room());
    play(replay(45, "1 -\n"), kxtest::bossRecipe(3), 0, nullptr, nullptr, [&](Level& level) {
        auto* boss = dynamic_cast<Boss3*>(bossOf(level));
        ASSERT_NE(boss, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.x);
            boss->node->setPosition(gx::GxPoint(c.x, boss->node->getPosition().y));
            boss->body->SetTransform(rbVec2(c.x / 48, boss->body->GetPosition().y), 0);
            boss->direction = c.direction;
            boss->wrapAround();
            EXPECT_EQ(boss->direction, c.directionAfter);
            EXPECT_NEAR(boss->body->GetPosition().x * 48, c.placedAt < -1000 ? c.x : c.placedAt, 0.01);
        }
    });
}

}  // namespace
