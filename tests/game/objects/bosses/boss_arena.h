// Arenas for the boss tests: a boss room one screen wide (1024 x 768 points) with the floor at the
// height the bosses stand on, a shelf where the ball waits out of the boss's way, the boss entry
// and the entries each boss uses (boxes, saws on carriers, hammers and the limit body), and the
// sprite frames of the boss sheets as the bundle has them, so the missing-name report can be
// empty. A helper drops the ball onto a resting boss and takes it back to the shelf.
#pragma once

#include <string>

#include "game/objects/bosses/boss_box.h"
#include "tests/game/objects/enemies/enemy_arena.h"

namespace kxtest {

// The room of a boss level: floor top at map y 326 from map x -300 to 1000 (the screen is map x
// 0 to 640), side walls of category 2 down to map y `wallBottom` (480: floor to ceiling), the
// ball on the shelf and only the start point. `extra` is spliced into the root.
std::string bossRoomXml(const std::string& extra, float wallBottom = 480);

// The rooms of bosses 1, 2 and 3 with every entry the boss reads.
std::string boss1Room();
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

class BossArena : public EnemyArena {
protected:
    void SetUp() override;

    static BossBox* bossOf(Level& level) { return dynamic_cast<BossBox*>(level.boss); }
};

}  // namespace kxtest
