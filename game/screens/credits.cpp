/*
 * Shows the credits as one tall layer inside a vertical scroll view. The constructor stacks its
 * pieces downward with cursorY: each line and the first logo is top-anchored a gap below the
 * previous piece's bottom edge, and the cursor then moves to that piece's own bottom. After a
 * two-second pause, update lifts the content one point per frame unless a finger is moving on it.
 * scrollViewDidScroll wraps the offset so that the column enters again from the bottom.
 */
#include "game/screens/credits.h"

#include <cstdio>
#include <string>

#include "engine/scene/director.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_flip.h"
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/core/game_tables.h"
#include "game/core/localization.h"
#include "game/screens/screen_kit.h"

namespace {

const gx::gxColor3B kWhite{255, 255, 255};

// The bottom edge of a node in its parent's coordinates.
float bottomOf(gx::GxNode* node) {
    return node->boundingBox().getMinY();
}

}  // namespace

gx::GxScene* Credits::scene() {
    gx::GxScene* scene = gx::GxScene::create();
    auto* layer = new Credits();
    scene->addChild(layer);
    // addChild keeps the layer, and this release drops the reference from new, so the scene is
    // left as its only owner.
    layer->release();
    Game::sharedGame()->currentScreen = kScreenCredits;
    return scene;
}

Credits::Credits() {
    const screens::ScreenSize s = screens::openMenuScreen(this);
    Game* game = Game::sharedGame();
    const float W = s.W, H = s.H;

    screens::addReturnMenu(this, gx::gxMenuSelector(&Credits::onReturn), kFocusCreditsReturn);

    // Labels created from here on default to RGBA4444; this is a setting on the texture class, and
    // nothing here sets it back.
    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA4444);
    content = gx::GxLayer::create();

    gx::GxSprite* title = screens::frameSprite("label");
    title->setAnchorPoint(gx::GxPoint(0.5f, 1));
    // The content spans contentHeight + 2H. With the starting offset of -contentHeight the screen
    // shows content y from contentHeight to contentHeight + H, so the title stands lineGap below
    // the screen's top.
    title->setPosition(gx::GxPoint(W / 2, contentHeight + H - lineGap));
    title->setScale(0.5f);
    content->addChild(title);
    cursorY = bottomOf(title);

    char version[128];
    std::snprintf(version, sizeof version, "%s %s", localize("VERSION", nullptr), kGameVersion);
    addLine(version, kWhite, false, 50);
    gx::GxSprite* logo = screens::frameSprite("ZTQ_Logo");
    logo->setAnchorPoint(gx::GxPoint(0.5f, 1));
    logo->setPosition(gx::GxPoint(W / 2, cursorY - 100));
    content->addChild(logo);
    cursorY = bottomOf(logo);
    addLine(localize("ZTQ_WEB", nullptr), kWhite, true, 50);
    for (const char* key : {"SUPPORT", "CODE", "ART", "MUSIC", "SOUND"}) addCredit(key);
    addLine(localize("ZTQ_TEAM", nullptr), gx::gxColor3B{30, 130, 255}, false, 150);
    // Moves the cursor back up 50, so the first role below sits 2 * lineGap - 50 = 50 points under
    // the team line instead of 100.
    cursorY += 50;
    for (const char* key : {"PRODUCER", "CO_PRODUCER", "QA_MANAGER", "QA_ASSIST", "QA", "LEGAL"})
        addCredit(key);

    // g rescales the logos' 250-point distance from the centre by the game's scale against the
    // menu's.
    const float g = game->gameScale / game->menuScale;
    gx::GxSprite* engineLogo = screens::frameSprite("engine_logo");
    engineLogo->setAnchorPoint(gx::GxPoint(0, 0));
    // Both logos stand bottom-anchored 225 points below the last line, the left one by its left
    // edge and the right one by its right edge.
    engineLogo->setPosition(gx::GxPoint(W / 2 - 250 * g, cursorY - 225));
    content->addChild(engineLogo);
    gx::GxSprite* physicsLogo = screens::frameSprite("physics_logo");
    physicsLogo->setAnchorPoint(gx::GxPoint(1, 0));
    physicsLogo->setPosition(gx::GxPoint(W / 2 + 250 * g, cursorY - 225));
    content->addChild(physicsLogo);

    content->setContentSize(gx::GxSize(W, contentHeight + 2 * H));
    scrollView = gx::GxScrollView::create(gx::GxSize(W, H), content);
    scrollView->setDelegate(this);
    scrollView->setDirection(1);
    scrollView->setBounceable(false);
    scrollView->setContentOffset(gx::GxPoint(0, -contentHeight), false);
    addChild(scrollView);

    // The column stands still for two seconds before update starts moving it.
    scheduleOnce(gx::gxScheduleSelector(&Credits::startScrolling), 2.0f);
    setTouchEnabled(true);
    game->setDefaultFocus(kScreenCredits, this);
}

Credits::~Credits() = default;

void Credits::startScrolling(float) {
    scheduleUpdate();
}

void Credits::addLine(const char* text, const gx::gxColor3B& colour, bool isName, float gap) {
    // Names always use the game's own font; other lines switch to the system font where the game
    // needs it.
    const bool system = !isName && Game::sharedGame()->needsSystemFont();
    gx::GxLabelTTF* label =
        gx::GxLabelTTF::create(text, system ? "HelveticaNeue-CondensedBlack" : "VurivUdizEvudi", 50);
    if (!label) return;
    label->setFontFillColor(colour);
    Game::outlineText(label);
    label->setAnchorPoint(gx::GxPoint(0.5f, 1));
    label->setPosition(gx::GxPoint(screens::screenSize().W / 2, cursorY - gap));
    content->addChild(label);
    cursorY = bottomOf(label);
}

void Credits::addCredit(const char* key) {
    const std::string base = key;
    addLine(localize((base + "_TITLE").c_str(), nullptr), gx::gxColor3B{140, 140, 140}, false, 2 * lineGap);
    addLine(localize((base + "_NAME").c_str(), nullptr), kWhite, true, 0.5f * lineGap);
}

void Credits::update(float) {
    // touching is set only by a moving touch, so a tap without movement does not hold the column.
    if (touching) return;
    const gx::GxPoint offset = scrollView->getContentOffset();
    scrollView->setContentOffset(gx::GxPoint(0, offset.y + 1), false);
}

void Credits::scrollViewDidScroll(gx::GxScrollView* view) {
    // Once the offset climbs to within 10 of zero (the content's bottom at the screen's bottom),
    // it jumps to -contentHeight - H. The blank space above the title then fills the screen and
    // the title rises in again; with H = 768 the new offset is -5468.
    if (view->getContentOffset().y > -10)
        view->setContentOffset(gx::GxPoint(0, -contentHeight - screens::screenSize().H), false);
}

void Credits::touchesMoved(gx::GxSet*, gx::GxEvent*) {
    touching = true;
}

void Credits::touchesEnded(gx::GxSet*, gx::GxEvent*) {
    touching = false;
}

void Credits::onReturn(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    if (gx::GxScene* next = game->buildScene(kScreenOptions))
        gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFlipX::create(0.75f, next, 0));
}
