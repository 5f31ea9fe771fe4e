// Arenas for bosses 4 and 5: one-screen rooms written as level files the way levels 60 and 75
// must be laid out (the real levels follow the same entries and sizes), the frames of the boss
// sheets as the art bundle has them, and a probe object that runs test code inside the level's
// walk over bodies, where the boss itself runs.
#pragma once

#include <functional>
#include <string>

#include "game/objects/game_object.h"
#include "tests/game/objects/enemies/enemy_arena.h"

namespace kxtest {

// A box of w x h map units centred on its origin (x, y) map units; type 0 static, 1 kinematic,
// 2 dynamic.
std::string centredBox(const std::string& name, float x, float y, float w, float h, int type,
                       const std::string& more = "");

// Level 60's room: floor and ceiling (recipe "b ceiling"), the boss on the floor at 800 points
// patrolling 200..824, gravity pads on the left floor ("grav_1", up) and the right ceiling
// ("grav_2", turned over), laser lines "laser_1" just off the left edge and "laser_2" just off
// the right one, each with an emitter, a splash and a sensor body whose origin is 0.
std::string boss4ArenaXml(const std::string& extra = "");
// Level 75's room: the floor, the boss on it at 864 points patrolling 200..824, the trigger
// "bossKey", stairs by both walls with two stairs decor sprites and a bat, the stone above the
// middle, the cage (kinematic) above its stop height, the princess, and six wall guns.
std::string boss5ArenaXml(const std::string& extra = "");

// A test object on a body of its own, running `onUpdate` from inside the level's walk.
class WalkProbe : public GameObject {
public:
    WalkProbe(Level* level, rbBody* body, std::function<void(Level&)> onUpdate);
    void update(float dt) override;

private:
    std::function<void(Level&)> onUpdate_;
};

class BossArena45 : public EnemyArena {
protected:
    void SetUp() override;
};

}  // namespace kxtest
