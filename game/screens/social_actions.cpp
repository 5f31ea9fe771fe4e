/*
 * Opens one of two social pages through the cloud bridge. The first call ever also sets the
 * "kx4social" flag, which unlocks ball 5 in the skin table, and announces the new skin.
 */
#include "game/screens/social_actions.h"

#include "engine/base/files/user_default.h"
#include "game/core/cloud_bridge.h"
#include "game/core/game.h"

void openSocialPage(SocialPage page) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    if (page == SocialPage::First)
        game->cloud()->openZTQTwetter();
    else
        game->cloud()->openZTQFacebook();
    gx::GxUserDefault* store = gx::GxUserDefault::sharedUserDefault();
    // Once the flag is set, later visits give no alert.
    if (!store->getBoolForKey("kx4social", false)) {
        store->setBoolForKey("kx4social", true);
        game->showAlert(kAlertNewSkin, 5);
    }
}
