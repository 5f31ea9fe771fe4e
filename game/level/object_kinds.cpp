/*
 * Keeps one table from kind name to maker, filled by the four register*Kinds calls on first use;
 * registerObjectKind adds or replaces an entry and findObjectKind looks one up.
 */
#include "game/level/object_kinds.h"

#include <map>

#include "game/objects/bosses/boss_kinds.h"
#include "game/objects/enemy_kinds.h"
#include "game/objects/machinery_kinds.h"
#include "game/objects/scenery_kinds.h"

namespace {

// The kinds that exist. A new object class adds its line here.
void registerObjectKinds(std::map<std::string, ObjectMaker>& kinds) {
    registerMachineryKinds(kinds);
    registerSceneryKinds(kinds);
    registerEnemyKinds(kinds);
    registerBossKinds(kinds);
}

std::map<std::string, ObjectMaker>& kinds() {
    // A function-local static is built on the first call, so callers from other files' static
    // initialisers still find it filled.
    static std::map<std::string, ObjectMaker> table = [] {
        std::map<std::string, ObjectMaker> t;
        registerObjectKinds(t);
        return t;
    }();
    return table;
}

}  // namespace

void registerObjectKind(const std::string& kind, ObjectMaker maker) {
    // Registering an existing kind replaces its maker.
    kinds()[kind] = std::move(maker);
}

const ObjectMaker* findObjectKind(const std::string& kind) {
    auto it = kinds().find(kind);
    return it == kinds().end() ? nullptr : &it->second;
}

std::vector<std::string> objectKindNames() {
    std::vector<std::string> names;
    // Names come out sorted, as the map keeps them.
    for (const auto& k : kinds()) names.push_back(k.first);
    return names;
}
