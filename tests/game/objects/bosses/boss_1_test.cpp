// Boss 1 in its room, played by replays: the whole fight (charge and rests, the boxes it
// releases, the chase and its tiring, its defeat and the level won 2 s later), and the fight
// taken up again from each check-point it sets.
#include "game/objects/bosses/boss_1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/level/level.h"
#include "game/objects/player.h"
#include "game/objects/roll_box.h"
#include "game/objects/taran_box.h"
#include "physics/body.h"
#include "tests/game/objects/bosses/boss_arena.h"

namespace {

Boss1& asBoss1(BossBox& boss) {
    return dynamic_cast<Boss1&>(boss);
}

using kxtest::BossArena;

class Boss1Test : public BossArena {};

// What a fight looked like, frame by frame.
struct Boss1Log : kxtest::BossFightLog {
    // Boxes in the order they came, with the side of the screen the boss stood on (L/R).
    std::vector<std::string> boxes;
    int restFrames = 0;  // frames of the first rest at a turn
    float chaseBeforeTiring = 0;
    float tiringY = 0;
    int ballHurt = 0;
    // How far (points) it strays from where it stood as the boxes began, until its first box is
    // gone (it waits for the box where it landed).
    float strayBeforeFirstBox = 0;

    void record(int frame, Level& level, BossBox& boss) {
        BossFightLog::record(frame, level, boss);
        const bool firstBoxOut = boss.step == 3 && !BossBox::gone(asBoss1(boss).rollBox1);
        if (boss.state == kBossCallHelp && (boss.step < 3 || firstBoxOut)) {
            if (boxesStartX_ < 0) boxesStartX_ = boss.x();
            strayBeforeFirstBox = std::max(strayBeforeFirstBox, std::fabs(boss.x() - boxesStartX_));
        }
        if (boss.state == kBossCharge && boss.mood == kMoodTired && healths.size() == 1) restFrames += 1;
        if (boss.state == kBossChase && boss.mood == kMoodTired && boss.timer > 2.98f && tiringY == 0) {
            tiringY = boss.node->getPosition().y;
        }
        if (boss.state == kBossChase && boss.timer <= 0)
            chaseBeforeTiring = std::max(chaseBeforeTiring, boss.chaseTime);
    }

private:
    float boxesStartX_ = -1;
};

// Kills each released box half a second after it appears (the ball's work in the real level).
class BoxKiller {
public:
    void operator()(BossBox& boss, Boss1Log& log) {
        const char side = boss.x() < 512 ? 'L' : 'R';
        const Boss1& b = asBoss1(boss);
        for (Enemy* box : {static_cast<Enemy*>(b.rollBox1), static_cast<Enemy*>(b.rollBox2),
                           static_cast<Enemy*>(b.taranBox1), static_cast<Enemy*>(b.taranBox2)}) {
            if (!box) continue;
            auto it = std::find(seen_.begin(), seen_.end(), box);
            if (it == seen_.end()) {
                seen_.push_back(box);
                age_.push_back(0);
                log.boxes.push_back(box->name + side);
                continue;
            }
            int& age = age_[static_cast<size_t>(it - seen_.begin())];
            if (++age == 30) box->die();
        }
    }

private:
    std::vector<Enemy*> seen_;
    std::vector<int> age_;
};

// The log of a fight in which the ball kills the boxes.
struct Boss1Fight : Boss1Log {
    void operator()(int frame, Level& level, BossBox& boss) {
        record(frame, level, boss);
        killer(boss, *this);
    }
    BoxKiller killer;
};

TEST_F(Boss1Test, TheWholeFightFromChargeToBoxesToChaseEndsInAWinTwoSecondsAfterItsDeath) {
    writeLevel(15, kxtest::boss1Room());
    Boss1Fight log;
    const RunOutcome out = fight(1, 0, 9000, std::ref(log));
    EXPECT_EQ(log.states, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(log.checkPoints, (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(log.healths, (std::vector<float>{60, 50, 40, 30, 20, 10, 0}));
    // One roll box on the far side, then both, then both ram boxes.
    ASSERT_EQ(log.boxes.size(), 5u);
    EXPECT_TRUE(log.boxes[0] == "rollBox2L" || log.boxes[0] == "rollBox1R") << log.boxes[0];
    EXPECT_EQ(log.boxes[1].substr(0, 8), "rollBox1");
    EXPECT_EQ(log.boxes[2].substr(0, 8), "rollBox2");
    EXPECT_EQ(log.boxes[3].substr(0, 9), "taranBox1");
    EXPECT_EQ(log.boxes[4].substr(0, 9), "taranBox2");
    // The first rest at a turn lasts 2 s unless the ball cuts it short (it does: 0.75 s after).
    EXPECT_GT(log.restFrames, 10);
    // It tires only after more than 5 s of chasing, as it comes down onto the floor.
    EXPECT_GT(log.chaseBeforeTiring, 5.0f);
    EXPECT_GT(log.tiringY, 768 - 464.0f);
    EXPECT_LT(log.tiringY, 768 - 448.0f);
    EXPECT_GE(log.deathFrame, 0);
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_NEAR(out.frames - log.deathFrame, 120, 3);
    // The boss's points and those of the three roll boxes and two ram boxes: the level's maximum.
    EXPECT_EQ(out.score, 700 + 3 * 200 + 2 * 400);
    EXPECT_EQ(out.maxScore, 2100);
    EXPECT_EQ(out.health, 30.0f);
    EXPECT_EQ(count("boss_damage"), 6);
    EXPECT_GE(count("boss_tired"), 4);
    EXPECT_GE(count("boss_jump_boom"), 1);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

// After the ball dies the level is built again from the reached check-point: the boss has 30
// health and takes up the fight at the boxes (1) or at the chase (2). Its entry sets it off to
// the left, as level 15's does: rebuilt at the boxes it must still stand and wait for each box
// where it lands, as it does in a fight played through, not charge about the room (in that
// phase nothing turns it at the walls).
TEST_F(Boss1Test, ARetryTakesTheFightUpAtTheReachedCheckPoint) {
    writeLevel(15, kxtest::boss1Room(-1));
    retryFromEachCheckPoint<Boss1Fight>(1, [](int checkPoint, const Boss1Fight& log) {
        EXPECT_EQ(log.states, checkPoint == 1 ? (std::vector<int>{3, 4}) : (std::vector<int>{4}));
        EXPECT_EQ(log.boxes.size(), checkPoint == 1 ? 5u : 0u);
        if (checkPoint == 1) {
            EXPECT_LT(log.strayBeforeFirstBox, 64.0f);
        }
    });
}

// Rebuilt at the boxes, the boss sends every box to the half of the room away from it, where a
// ball waiting at that wall meets them and not the boss: each box, a ram box too (it goes home
// after every charge), stays on that half while it lives, and the boss there stays calm while a
// ball on that half fights them. Each box is beaten after 6 s, long enough to roam its stretch.
TEST_F(Boss1Test, RebuiltAtTheBoxesItSendsThemToTheHalfAwayFromItAndStaysCalm) {
    // Level 15's entries: each box patrols the half of the room its entry stands in.
    const auto box = [](const char* name, float x, const char* more) {
        return kxtest::enemyEntry(name, x, 306, more);
    };
    const char* right = "x1=\"340\" x2=\"600\" phase=\"-1\"";
    const char* left = "x1=\"40\" x2=\"300\" phase=\"1\"";
    writeLevel(15, kxtest::bossRoomXml(
                       kxtest::enemyEntry("bossBox", 520, 286, "x1=\"100\" x2=\"540\" phase=\"-1\"", 80) +
                       box("rollBox1", 560, right) + box("rollBox2", 80, left) +
                       box("taranBox1", 540, right) + box("taranBox2", 100, left)));
    struct Log {
        std::vector<Enemy*> seen;
        std::vector<int> age;
        std::vector<std::string> strays;  // a box on the boss's half, with its frame
        int angryAtAFarBall = 0;
        void operator()(int frame, Level& level, BossBox& boss) {
            const Boss1& b = asBoss1(boss);
            const bool bossLeft = boss.x() < 512;
            bool out = false;
            for (Enemy* box : {static_cast<Enemy*>(b.rollBox1), static_cast<Enemy*>(b.rollBox2),
                               static_cast<Enemy*>(b.taranBox1), static_cast<Enemy*>(b.taranBox2)}) {
                if (!box || !box->alive || !box->node) continue;
                out = true;
                auto it = std::find(seen.begin(), seen.end(), box);
                if (it == seen.end()) {
                    seen.push_back(box);
                    age.push_back(0);
                    it = seen.end() - 1;
                }
                if ((box->node->getPosition().x < 512) == bossLeft)
                    strays.push_back(box->name + "@" + std::to_string(frame));
                if (++age[static_cast<size_t>(it - seen.begin())] == 360) box->die();
            }
            Player* ball = level.player;
            const bool ballFar =
                ball && ball->alive && ball->node && (ball->node->getPosition().x < 512) != bossLeft;
            if (boss.state == kBossCallHelp && out && ballFar && boss.mood == kMoodAngry)
                angryAtAFarBall += 1;
        }
    } log;
    fight(1, 1, 4000, std::ref(log));
    EXPECT_EQ(log.seen.size(), 5u);
    EXPECT_TRUE(log.strays.empty()) << log.strays.front() << " and " << log.strays.size() - 1 << " more";
    EXPECT_EQ(log.angryAtAFarBall, 0);
}

}  // namespace
