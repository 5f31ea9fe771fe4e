/*
 * Builds the progress screen as a layer in a new scene and answers its four buttons. The
 * constructor sets up the shared menu opening and the return button, then places three rows at
 * steps of a seventh of the screen's height. The cloud row has a caption placed by placeRow, and
 * its value shows the sync state. Reset, cloud and age each play a click and raise the alert of
 * their kind. Return rebuilds the options screen through Game's scene builder.
 */
#include "game/screens/progress.h"

#include "engine/scene/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_label.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_flip.h"
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/screens/screen_kit.h"

// The layer is created with new and released once the scene holds it, balancing the new.
// currentScreen changes only after the constructor has run.
gx::GxScene* Progress::scene() {
    gx::GxScene* scene = gx::GxScene::create();
    auto* layer = new Progress();
    scene->addChild(layer, 0, 1);
    layer->release();
    Game::sharedGame()->currentScreen = kScreenProgress;
    return scene;
}

Progress::Progress() {
    const screens::ScreenSize s = screens::openMenuScreen(this);
    Game* game = Game::sharedGame();
    const float W = s.W, H = s.H;

    screens::addReturnMenu(this, gx::gxMenuSelector(&Progress::onReturn), kFocusProgressReturn);

    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA4444);
    // Rows stand at multiples of B below the top: with H = 768, B ≈ 109.7, so reset sits at 548.6,
    // cloud at 438.9 and age at 219.4.
    const float B = H / 7;
    // rowText can return null; an empty node then takes its place, so the item still gets a label
    // and its handler.
    auto entry = [&](const char* key, void (Progress::*handler)(gx::GxObject*), int tag) {
        gx::GxNode* label = screens::rowText(key, true);
        auto* item = gx::GxMenuItemLabel::create(label ? label : gx::GxNode::create(), this,
                                                 gx::gxMenuSelector(handler));
        item->setTag(tag);
        return item;
    };
    gx::GxMenuItemLabel* reset = entry("RESET", &Progress::onReset, kFocusProgressReset);
    reset->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    reset->setPosition(gx::GxPoint(W / 2, H - 2 * B));

    // The value reads ON or OFF from the current sync state and can be tapped only when a cloud is
    // available.
    cloudItem = entry(game->isCloudSyncOn() ? "ON" : "OFF", &Progress::onCloud, kFocusProgressCloud);
    cloudItem->setEnabled(game->isCloudAvailable());
    // Off without a cloud: an opaque grey rather than the half-transparent look of a disabled
    // entry, which the backdrop's lighter circles show through below 4.5:1.
    auto* value = dynamic_cast<gx::GxRGBAProtocol*>(cloudItem->getLabel());
    if (value && !cloudItem->isEnabled()) {
        value->setOpacity(255);
        value->setColor(gx::gxColor3B{175, 175, 175});
    }
    gx::GxNode* caption = screens::rowCaption("CLOUD_IOS");
    if (caption) addChild(caption);
    // The row stands a little towards its value's side, mirrored for a right-to-left language.
    const bool rtl = game->isArabic();
    screens::placeRow(caption, cloudItem, cloudItem->getContentSize().width, rtl ? W / 2 - 50 : W / 2 + 50,
                      H - 3 * B, rtl);

    gx::GxMenuItemLabel* age = entry("OPTIONS_AGE_BUTTON", &Progress::onAge, kFocusProgressAge);
    age->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    age->setPosition(gx::GxPoint(W / 2, H - 5 * B));

    gx::GxMenu* menu = gx::GxMenu::create(reset, cloudItem, age, nullptr);
    menu->setAnchorPoint(gx::GxPoint(0, 0));
    menu->setPosition(gx::GxPoint(0, 0));
    addChild(menu);
    setTouchEnabled(true);
    game->setDefaultFocus(kScreenProgress, this);
}

Progress::~Progress() = default;

void Progress::onReturn(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    // When no options scene can be built, the screen stays as it is.
    if (gx::GxScene* next = game->buildScene(kScreenOptions))
        gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFlipX::create(0.75f, next, 0));
}

void Progress::onReset(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    game->showAlert(kAlertResetProgress, 0);
}

void Progress::onCloud(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    game->showAlert(kAlertCloudSyncQuestion, 0);
}

void Progress::onAge(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    game->showAlert(kAlertAgeQuestion, 0);
}
