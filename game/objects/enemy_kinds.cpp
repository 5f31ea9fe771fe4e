/*
 * Registers each enemy box type under its kind name with a maker that constructs the box and then
 * builds its body.
 */
#include "game/objects/enemy_kinds.h"

#include "game/objects/alien_box.h"
#include "game/objects/bomb_box.h"
#include "game/objects/boom_box.h"
#include "game/objects/ninja_box.h"
#include "game/objects/roll_box.h"
#include "game/objects/taran_box.h"

namespace {

template <class Box>
ObjectMaker enemyMaker() {
    // setupBody runs after construction, where a virtual call reaches the box's own override.
    return [](Level& level, const ObjectArgs& args) -> GameObject* {
        Box* box = new Box(&level, args.name);
        box->setupBody(args.name);
        return box;
    };
}

}  // namespace

void registerEnemyKinds(std::map<std::string, ObjectMaker>& kinds) {
    kinds["RollBox"] = enemyMaker<RollBox>();
    kinds["TaranBox"] = enemyMaker<TaranBox>();
    kinds["NinjaBox"] = enemyMaker<NinjaBox>();
    kinds["AlienBox"] = enemyMaker<AlienBox>();
    kinds["BombBox"] = enemyMaker<BombBox>();
    kinds["BoomBox"] = enemyMaker<BoomBox>();
}
