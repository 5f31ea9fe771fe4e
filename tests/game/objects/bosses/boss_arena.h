// Arenas for the boss tests: a boss room one screen wide (1024 x 768 points) with the floor at the
// height the bosses stand on, a shelf where the ball waits out of the boss's way, the boss entry
// and the entries each boss uses (boxes, saws on carriers, hammers and the limit body), and the
// sprite frames of the boss sheets as the bundle has them, so the missing-name report can be
// empty. A helper drops the ball onto a resting boss and takes it back to the shelf; the log of
// what every boss fight shows (also for bosses 4 and 5), and a fight played with both.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/objects/bosses/boss_box.h"
#include "tests/game/objects/enemies/enemy_arena.h"

namespace kxtest {

// The room of a boss level: floor top at map y 326 from map x -300 to 1000 (the screen is map x
// 0 to 640), side walls of category 2 down to map y `wallBottom` (480: floor to ceiling), the
// ball on the shelf and only the start point. `extra` is spliced into the root.
std::string bossRoomXml(const std::string& extra, float wallBottom = 480);

// The rooms of bosses 1, 2 and 3 with every entry the boss reads; boss 1's entry gives it the
// direction `bossPhase` (level 15's sets it off to the left).
std::string boss1Room(int bossPhase = 0);
std::string boss2Room();
std::string boss3Room();

// The recipe that builds the boss of that number.
std::string bossRecipe(int number);

// Drops the ball onto the boss while it rests tired (and its health is above `downTo`) and takes
// it back to the shelf 30 frames after each drop. Call it after every frame.
class BallDropper {
public:
    explicit BallDropper(float downTo = 0) : downTo_(downTo) {}
    void operator()(Level& level, BossBox& boss);
    int drops = 0;

private:
    float downTo_;
    int sinceDrop_ = -1;
};

// What every boss fight shows frame by frame: the boss's states with the session's check-point at
// each change, its health each time it drops, and the frame it died.
struct BossFightLog {
    std::vector<int> states;
    std::vector<int> checkPoints;  // the session's check-point at each state change
    std::vector<float> healths;
    int deathFrame = -1;

    void record(int frame, Level& level, BossBox& boss);
};

class BossArena : public EnemyArena {
protected:
    void SetUp() override;

    static BossBox* bossOf(Level& level) { return dynamic_cast<BossBox*>(level.boss); }

    // Plays the level of boss `number` (15 x number; the test writes its room) with the boss's
    // recipe from a check-point, `frames` frames without input. After every frame `each` runs
    // (the test's log and the ball's work), then a BallDropper drops the ball onto the boss while
    // it rests.
    RunOutcome fight(int number, int checkPoint, int frames, std::function<void(int, Level&, BossBox&)> each,
                     std::function<void(Level&)> afterBuild = nullptr);

    // The fight taken up again after a lost ball, from check-points 1 and 2 in turn, each run with
    // a fresh `Fight` (a BossFightLog that also does the ball's work after each frame) for 9000
    // frames: the boss comes back with 30 health and loses it all, the level is won and nothing
    // is missing. `check` looks at each run's log besides.
    template <class Fight>
    void retryFromEachCheckPoint(int number, const std::function<void(int, const Fight&)>& check) {
        for (const int checkPoint : {1, 2}) {
            SCOPED_TRACE("check-point " + std::to_string(checkPoint));
            Fight log;
            const RunOutcome out = fight(number, checkPoint, 9000, std::ref(log));
            check(checkPoint, log);
            EXPECT_EQ(log.healths, (std::vector<float>{30, 20, 10, 0}));
            EXPECT_TRUE(out.won) << out.summary();
            EXPECT_TRUE(out.missing.empty()) << out.summary();
        }
    }
};

}  // namespace kxtest
