/*
 * Chooses a level's rules through its volume's dispatcher. When a level is won, it awards the
 * achievements every volume shares, each tied to particular level numbers and a tally condition.
 */
#include "game/levels/volume_rules.h"

#include "game/core/game.h"
#include "game/level/level.h"
#include "game/levels/volume_1.h"
#include "game/levels/volume_2.h"
#include "game/levels/volume_3.h"
#include "game/levels/volume_4.h"
#include "game/levels/volume_5.h"

const LevelRules& LevelRules::ofLevel(int n) {
    switch (Game::volumeOfLevel(n)) {
        case 2:
            return volume2Rules(n);
        case 3:
            return volume3Rules(n);
        case 4:
            return volume4Rules(n);
        case 5:
            return volume5Rules(n);
        // Any volume number other than 2 to 5 falls back to volume 1's rules.
        default:
            return volume1Rules(n);
    }
}

void VolumeRules::levelWon(Level& level, const WinTally& tally) const {
    // The levels these achievements name, with the counter each asks to stay low.
    const int n = level.levelNumber();
    // Each report is tested on its own, so one win can earn several achievements. Achievement 40
    // has two rules with different time limits: under 15 for levels 33 and 34, under 17 for level
    // 36.
    auto report = [&](int id, bool rule) {
        if (rule) level.reportAchievement(id);
    };
    report(47, n == 3 && tally.kills == 0);
    report(48, (n == 6 || n == 28) && tally.kills == 0);
    report(49, (n == 8 || n == 19 || n == 34) && tally.kills == 0);
    report(42, n == 31 && tally.stars == 0);
    report(43, (n == 4 || n == 41) && tally.stars == 0);
    report(44, (n == 6 || n == 12 || n == 25) && tally.stars == 0);
    report(38, n == 7 && tally.time < 20);
    report(39, (n == 10 || n == 27) && tally.time < 25);
    report(40, (n == 33 || n == 34) && tally.time < 15);
    report(40, n == 36 && tally.time < 17);
    report(46, (n == 10 || n == 24 || n == 42) && tally.jumps <= 5);
    report(41, (n == 15 || n == 30 || n == 45) && tally.deaths == 0 && tally.unhurt);
    report(78, n == 73 && tally.unhurt);
}
