/*
 * Registers with Game one builder per menu screen and one for alert dialogs, each a lambda that
 * builds on demand. Only the level select builder uses its integer, as the volume to open; the
 * others ignore it.
 */
#include "game/screens/screens.h"

#include "game/core/game.h"
#include "game/screens/alert_layer.h"
#include "game/screens/credits.h"
#include "game/screens/main_menu.h"
#include "game/screens/options.h"
#include "game/screens/progress.h"
#include "game/screens/select_level.h"
#include "game/screens/shirts.h"

void installScreens(Game& game) {
    game.setSceneBuilder(kScreenMainMenu, [](int) { return MainMenu::scene(); });
    game.setSceneBuilder(kScreenOptions, [](int) { return Options::scene(); });
    game.setSceneBuilder(kScreenLevelSelect, [](int volume) { return SelectLevel::scene(volume); });
    game.setSceneBuilder(kScreenProgress, [](int) { return Progress::scene(); });
    game.setSceneBuilder(kScreenCredits, [](int) { return Credits::scene(); });
    game.setSceneBuilder(kScreenBallSkins, [](int) { return Shirts::scene(); });
    game.setAlertBuilder(
        [](int kind, int parameter) -> gx::GxNode* { return AlertLayer::create(kind, parameter); });
}
