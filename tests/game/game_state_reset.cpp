// The game's process-wide state, put back to a new process's after every test of the game's
// test executable, before the engine's own reset (tests/support/engine_reset.h): the Game, the
// localisation table and its language source, the services' main-thread queue, the plain level
// host, and the level classes a test registered. A level host the test installed and left is
// reported: it is the test's own object.
#include <algorithm>
#include <string>
#include <vector>

#include "game/core/game.h"
#include "game/core/localization.h"
#include "game/level/level_host.h"
#include "game/level/level_scene.h"
#include "game/services/main_thread_queue.h"
#include "tests/support/engine_reset.h"

namespace {

std::vector<int> levelClassesBefore;

void noteGameState() {
    levelClassesBefore = registeredLevelClasses();
}

std::vector<std::string> resetGameState() {
    std::vector<std::string> left;
    if (LevelHost::hasCurrent()) {
        left.push_back("a level host is still installed");
        LevelHost::setCurrent(nullptr);
    }
    LevelHost::resetPlainHost();
    for (int n : registeredLevelClasses()) {
        if (std::find(levelClassesBefore.begin(), levelClassesBefore.end(), n) == levelClassesBefore.end())
            registerLevelClass(n, nullptr);
    }
    Game::purgeSharedGame();
    resetLocalization();
    setLocalizationLanguageSource({});
    MainThreadQueue::purgeShared();
    return left;
}

const bool registered = kxtest::addResetStep(resetGameState, noteGameState);

}  // namespace
