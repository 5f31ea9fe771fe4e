/*
 * Maps boss numbers 1 to 5 to their classes through a table of constructor functions indexed by
 * number minus one, and registers the "BossBox" kind, whose maker passes the entry's number to
 * makeBoss. makeBoss constructs the boss, keeps it as the level's boss, then calls build(), so
 * build runs once the object has its final type.
 */
#include "game/objects/bosses/boss_kinds.h"

#include <iterator>

#include "game/level/level.h"
#include "game/objects/bosses/boss_1.h"
#include "game/objects/bosses/boss_2.h"
#include "game/objects/bosses/boss_3.h"
#include "game/objects/bosses/boss_4.h"
#include "game/objects/bosses/boss_5.h"

namespace {

template <class Boss>
BossBox* construct(Level& level) {
    return new Boss(&level);
}

BossBox* (*const kBosses[])(Level&) = {construct<Boss1>, construct<Boss2>, construct<Boss3>, construct<Boss4>,
                                       construct<Boss5>};

}  // namespace

BossBox* newBoss(Level& level, int number) {
    // Numbers outside the table, such as 0 or 6, return null instead of indexing past its five
    // entries.
    if (number < 1 || number > static_cast<int>(std::size(kBosses))) return nullptr;
    return kBosses[number - 1](level);
}

BossBox* makeBoss(Level& level, int number) {
    BossBox* boss = newBoss(level, number);
    if (boss == nullptr) {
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
