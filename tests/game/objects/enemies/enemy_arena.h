// Arenas for the enemy tests: the level fixture's flat playfield with enemy entries spliced in,
// and the sprite frames of the enemy sheets as the bundle has them (so an empty missing-name
// report means the boxes ask only for frames the art bundle draws).
#pragma once

#include <string>
#include <vector>

#include "game/level/level.h"
#include "game/objects/enemy.h"
#include "tests/game/level/level_fixture.h"

namespace kxtest {

// An enemy entry: a dynamic box of `size` map units centred on (x, y) map units, with extra
// attributes (x1, x2, phase, ach) in `more`.
std::string enemyEntry(const std::string& name, float x, float y, const std::string& more = "",
                       float size = 40);

// The flat playfield for a level number, with what its volume needs besides `extra`.
std::string arenaXml(int level, const std::string& extra);

class EnemyArena : public LevelFixture {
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
    // The missing-name report without what volume 5's scenery lacks in a fixture folder.
    static std::vector<std::string> missingOfEnemies(const RunOutcome& out);
};

}  // namespace kxtest
