/*
 * Builds the ball-skin chooser from one table that maps each ball number to a menu tag and a
 * stored unlock key. The constructor lays the eight entries out as a four-by-two grid of sprite
 * menu items and dims the locked ones. It then rings the current choice, which is held in
 * Game::chrtNum. When a ball is tapped, the item's tag gives the ball and the item's opacity tells
 * locked from unlocked, so the opacity set at build time doubles as the lock state.
 */
#include "game/screens/shirts.h"

#include <cstdio>

#include "engine/base/files/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_slide_in.h"
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/core/game_kit_bridge.h"
#include "game/core/localization.h"
#include "game/screens/screen_kit.h"

namespace {

// One slot of the chooser; the tag is how a tapped item is traced back to its ball.
struct Entry {
    int ball;
    int tag;
    const char* key;  // null: always unlocked
};

// In the order the screen lays them out.
const Entry kEntries[] = {
    {1, kFocusSkinsFirstRow, nullptr},         {2, kFocusSkinsFirstRow + 1, "kx4gold"},
    {5, kFocusSkinsFirstRow + 2, "kx4social"}, {6, kFocusSkinsFirstRow + 3, "kx4black"},
    {4, kFocusSkinsSecondRow, "kx4basket"},    {3, kFocusSkinsSecondRow + 1, "kx4foot"},
    {7, kFocusSkinsSecondRow + 2, "kx4berry"}, {8, kFocusSkinsSecondRow + 3, "kx4cover"},
};

}  // namespace

// Linear scan of the table, for example tag kFocusSkinsSecondRow + 1 gives ball 3; an unknown tag
// gives 0.
int Shirts::ballOfTag(int tag) {
    for (const Entry& e : kEntries)
        if (e.tag == tag) return e.ball;
    return 0;
}

// The stored flag is read on every call, so a key set elsewhere shows the next time the screen is
// built; a ball missing from the table counts as locked.
bool Shirts::isUnlocked(int ball) {
    for (const Entry& e : kEntries)
        if (e.ball == ball)
            return !e.key || gx::GxUserDefault::sharedUserDefault()->getBoolForKey(e.key, false);
    return false;
}

// Marks the ball-skins screen as current before the scene is handed back.
gx::GxScene* Shirts::scene() {
    gx::GxScene* scene = gx::GxScene::create();
    auto* layer = new Shirts();
    scene->addChild(layer);
    layer->release();
    Game::sharedGame()->currentScreen = kScreenBallSkins;
    return scene;
}

Shirts::Shirts() {
    const screens::ScreenSize s = screens::openMenuScreen(this);
    Game* game = Game::sharedGame();
    const float W = s.W, H = s.H;

    gx::GxMenu* menu = gx::GxMenu::create();
    menu->setAnchorPoint(gx::GxPoint(0, 0));
    menu->setPosition(gx::GxPoint(0, 0));
    if (gx::GxMenuItemSprite* ret =
            screens::makeReturnButton(this, gx::gxMenuSelector(&Shirts::onReturn), kFocusSkinsReturn))
        menu->addChild(ret);

    gx::GxPoint chosenAt;
    int chosen = 0;
    // The grid cell comes from the index: i = 5 gives column 5 % 4 = 1 and row 5 / 4 = 1, which is
    // ball 3.
    for (int i = 0; i < 8; ++i) {
        const Entry& e = kEntries[i];
        const bool unlocked = isUnlocked(e.ball);
        char frame[24];
        // The zero-padded frame name means ball 7 uses "character_07".
        std::snprintf(frame, sizeof frame, "character_%02d", e.ball);
        gx::GxSprite* normal = screens::frameSprite(frame);
        // Each item state gets its own sprite from the same frame.
        gx::GxSprite* selected = screens::frameSprite(frame);
        selected->setColor(i == 0 || i == 2 ? gx::gxColor3B{115, 255, 115} : gx::gxColor3B{0, 255, 0});
        gx::GxSprite* disabled = screens::frameSprite(frame);
        auto* item = gx::GxMenuItemSprite::create(normal, selected, disabled, this,
                                                  gx::gxMenuSelector(&Shirts::onBall));
        // Gives the item the size of its normal sprite.
        item->setContentSize(normal->getContentSize());
        item->setCascadeOpacityEnabled(true);
        const int c = i % 4, r = i / 4;
        item->setPosition(
            gx::GxPoint((W / 4.625f) * (1 + screens::kGridStep * c),
                        H - H * 35 / screens::kDesignHeight - (H / 2.875f) * (1 + screens::kGridStep * r)));
        item->setTag(e.tag);
        // onBall treats any opacity other than 255 as locked, so this dimming is what keeps a
        // locked ball from being chosen.
        if (!unlocked) item->setOpacity(125);
        menu->addChild(item);
        // Only an unlocked ball matching the stored choice can take the ring.
        if (unlocked && e.ball == game->chrtNum) {
            chosen = e.ball;
            chosenAt = item->getPosition();
        }
    }
    if (chosen == 0) {
        // The stored skin is locked (its key was lost): ball 1 for now; the stored choice stays.
        chosen = 1;
        chosenAt = menu->getChildByTag(kFocusSkinsFirstRow)->getPosition();
    }
    // Keeps the in-memory choice equal to the ball the ring marks.
    game->chrtNum = chosen;

    selectionRing = screens::frameSprite("circle");
    selectionRing->setPosition(chosenAt);
    selectionRing->setScale(1.05f);
    addChild(selectionRing);

    const char* title = localize("CHARACTER_TITLE", nullptr);
    gx::GxNode* label = nullptr;
    // If no label is created, the title is simply left out.
    if (game->needsSystemFont()) {
        gx::GxLabelTTF* ttf = gx::GxLabelTTF::create(title, "HelveticaNeue-CondensedBlack", 58);
        Game::letter(ttf, Game::Lettering::kCaption);
        label = ttf;
    } else {
        label = gx::GxLabelBMFont::create(title, "titles.fnt");
    }
    if (label) {
        label->setPosition(gx::GxPoint(W / 2, H - H * 100 / screens::kDesignHeight));
        addChild(label);
    }

    gx::GxSprite* cup = screens::frameSprite("achCup");
    gx::GxSprite* cupSelected = screens::frameSprite("achCup");
    cupSelected->setColor(gx::gxColor3B{0, 255, 0});
    cupSelected->setScale(0.95f);
    auto* trophy =
        gx::GxMenuItemSprite::create(cup, cupSelected, this, gx::gxMenuSelector(&Shirts::onAchievements));
    trophy->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    // The cup is offset from the right edge in height units, so it keeps its place on wider
    // screens.
    trophy->setPosition(gx::GxPoint(W - H * 70 / screens::kDesignHeight, H * 115 / screens::kDesignHeight));
    trophy->setTag(kFocusSkinsTrophy);
    menu->addChild(trophy);

    addChild(menu);
    setTouchEnabled(true);
    game->setDefaultFocus(kScreenBallSkins, this);
}

Shirts::~Shirts() = default;

void Shirts::onBall(gx::GxObject* sender) {
    auto* item = dynamic_cast<gx::GxMenuItem*>(sender);
    if (!item) return;
    Game* game = Game::sharedGame();
    game->playClickSound();
    const int ball = ballOfTag(item->getTag());
    // Unlocking the ball marks it as chosen in memory and in the store, then moves the ring to it.
    if (item->getOpacity() == 255) {
        game->chrtNum = ball;
        gx::GxUserDefault::sharedUserDefault()->setIntegerForKey("chrtNum", ball);
        selectionRing->setPosition(item->getPosition());
    } else {
        // Locked: how it is earned (ball 2 by rating the game when it asks).
        game->showAlert(kAlertLockedSkin, ball);
    }
}

void Shirts::onReturn(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    // The screen is only replaced if the main menu scene could be built.
    if (gx::GxScene* next = game->buildScene(kScreenMainMenu))
        gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionSlideInT::create(1.0f, next));
}

void Shirts::onAchievements(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    game->gameKit()->showAchievements();
}
