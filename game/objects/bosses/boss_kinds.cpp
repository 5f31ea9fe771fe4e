#include "game/objects/bosses/boss_kinds.h"

#include "game/level/level.h"
#include "game/objects/bosses/boss_1.h"
#include "game/objects/bosses/boss_2.h"
#include "game/objects/bosses/boss_3.h"

BossBox* makeBoss(Level& level, int number) {
    BossBox* boss = nullptr;
    switch (number) {
        case 1:
            boss = new Boss1(&level);
            break;
        case 2:
            boss = new Boss2(&level);
            break;
        case 3:
            boss = new Boss3(&level);
            break;
        default:
            level.host().missing().add("object kind", "BossBox " + std::to_string(number));
            return nullptr;
    }
    // The HUD shows the hearts of the level's boss.
    level.boss = boss;
    boss->build();
    return boss;
}

void registerBossKinds(std::map<std::string, ObjectMaker>& kinds) {
    kinds["BossBox"] = [](Level& level, const ObjectArgs& args) -> GameObject* {
        return makeBoss(level, static_cast<int>(args.number));
    };
}
