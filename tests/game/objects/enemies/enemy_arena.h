// Arenas for the enemy tests: the level fixture's flat playfield with enemy entries spliced in,
// and the sprite frames of the enemy sheets as the bundle has them (so an empty missing-name
// report means the boxes ask only for frames the art bundle draws).
#pragma once

#include <string>
#include <vector>

#include "game/level/level.h"
#include "game/objects/enemy.h"
#include "tests/game/level/level_fixture.h"
#include "tests/game/objects/scenery/scenery_fixture.h"

namespace kxtest {

// An enemy entry: a dynamic box of `size` map units centred on (x, y) map units, with extra
// attributes (x1, x2, phase, ach) in `more`.
std::string enemyEntry(const std::string& name, float x, float y, const std::string& more = "",
                       float size = 40);

// The enemy sheets' frames, as the art bundle has them, in the sprite-frame cache (for fixtures
// of other folders that enemies walk into).
void addEnemyFrames();

// The flat playfield for a level number, with what its volume needs besides `extra`.
std::string arenaXml(int level, const std::string& extra);

// Map x of a point `metres` right of the ball's start (80 points).
inline float mapXAhead(float metres) {
    return (80.0f + metres * 48.0f) / 1.6f;
}

class EnemyArena : public SceneryFixture {
protected:
    void SetUp() override;

    // The enemy of that entry in a built level (null when it was not made).
    template <class T>
    static T* enemyOf(Level& level, const std::string& name) {
        auto* generic = dynamic_cast<GenericLevel*>(&level);
        if (!generic) return nullptr;
        auto it = generic->objects.find(name);
        return it == generic->objects.end() ? nullptr : dynamic_cast<T*>(it->second);
    }
    int count(const std::string& effect) const;
    int countAchievement(int id) const;
};

}  // namespace kxtest
