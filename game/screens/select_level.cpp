/*
 * Runs the level select screen: five pages of fifteen level buttons side by side in a horizontal
 * scroll view, over a layered backdrop that follows the scroll. Each scroll reaches
 * scrollViewDidScroll, which turns the offset into a page fraction f. That fraction drives
 * applyBackdrop, the title, the page marker, page dimming and the arrows. The page menus stay
 * disabled, so taps and swipes go through the layer's own touch handlers, timed by the elapsed
 * counter that update keeps. Choosing a level unloads the screen's sheets and, after a short
 * delay, either plays an intro video or replaces the scene with the level.
 */
#include "game/screens/select_level.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/base/input/touch.h"
#include "engine/base/log.h"
#include "engine/base/set.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_flip.h"
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/core/game_kit_bridge.h"
#include "game/core/localization.h"
#include "game/core/video_player.h"
#include "game/level/level_rules.h"
#include "game/screens/screen_kit.h"

namespace {

// Five pages of fifteen buttons give levels 1 to 75, the range startLevel accepts.
constexpr int kPages = 5;
constexpr int kButtonsPerPage = 15;
// Loaded in the constructor, unloaded when a level starts, and loaded again if the level cannot be
// built.
const char* const kSheets[] = {"Menu", "MenuBack", "MenuButtons", "Select", "MenuButtonsGrad"};

gx::SEL_CallFunc call(void (SelectLevel::*method)()) {
    return static_cast<gx::SEL_CallFunc>(method);
}

// With a null parent the sprite is left unattached, so the caller can add it later in an order of
// its own.
gx::GxSprite* decor(gx::GxNode* parent, const char* frame, const gx::GxPoint& anchor, const gx::GxPoint& at) {
    gx::GxSprite* sprite = screens::frameSprite(frame);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    if (parent) parent->addChild(sprite);
    return sprite;
}

// A flat coloured rectangle of w by h at the origin; it starts at opacity 0 and shows nothing
// until applyBackdrop raises it.
gx::GxSprite* plainRect(float w, float h, const gx::gxColor3B& colour) {
    gx::GxSprite* rect = gx::GxSprite::create();
    rect->setAnchorPoint(gx::GxPoint(0, 0));
    rect->setPosition(gx::GxPoint(0, 0));
    rect->setTextureRect(gx::GxRect(0, 0, w, h));
    rect->setColor(colour);
    rect->setOpacity(0);
    return rect;
}

void grey(gx::GxSprite* sprite, float level) {
    // The level is clamped to 0..1 before scaling, so 0.575 becomes 146 and anything above 1 stays
    // white.
    const auto g = static_cast<uint8_t>(std::clamp(level, 0.0f, 1.0f) * 255);
    sprite->setColor(gx::gxColor3B{g, g, g});
}

std::string volumeTitle(int volume) {
    char key[32];
    // Volume 3 asks for VOLUME_3_TITLE; the 32-byte buffer holds the key for any int.
    std::snprintf(key, sizeof key, "VOLUME_%d_TITLE", volume);
    return localize(key, nullptr);
}

}  // namespace

gx::GxScene* SelectLevel::scene(int volume) {
    gx::GxScene* scene = gx::GxScene::create();
    auto* layer = new SelectLevel(volume);
    // currentScreen changes only after the constructor, so the constructor still sees the screen
    // being left.
    scene->addChild(layer, 0, LevelSelectInterface::kTag);
    layer->release();
    Game::sharedGame()->currentScreen = kScreenLevelSelect;
    return scene;
}

SelectLevel::SelectLevel(int volume) {
    gx::GxLayer::init();
    Game* game = Game::sharedGame();
    // Volumes outside 1..5 are clamped, and time attack entered from the main menu always opens on
    // the first page.
    int v = std::clamp(volume, 1, kPages);
    if (game->currentScreen == kScreenMainMenu && game->mode == kModeTimeAttack) v = 1;
    // currentScreen still names the previous screen here, so this records whether the player came
    // back from a level.
    fromGame = game->currentScreen == kScreenLevel;
    game->applyMenuScale();
    for (const char* sheet : kSheets) game->loadAtlas(sheet);
    const screens::ScreenSize s = screens::screenSize();
    const float W = s.W, H = s.H, m = s.m;

    buildBackdrop(v);

    // scrollViewDidScroll compares against titlePage so the title changes only when the page does,
    // and currentPage returns it while there is no scroll view.
    titlePage = v - 1;
    // At most one of the two title labels is created, and setTitle updates whichever exists; at H
    // = 768 the title stands at 678.
    if (!game->needsSystemFont()) {
        titleBitmapLabel = gx::GxLabelBMFont::create(volumeTitle(v).c_str(), "titles.fnt");
        if (titleBitmapLabel) {
            titleBitmapLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.55f));
            titleBitmapLabel->setPosition(gx::GxPoint(W / 2, H - 90 * H / screens::kDesignHeight));
            addChild(titleBitmapLabel);
        }
    } else {
        titleLabel = gx::GxLabelTTF::create(volumeTitle(v).c_str(), "HelveticaNeue-CondensedBlack", 58);
        if (titleLabel) {
            Game::letter(titleLabel, Game::Lettering::kCaption);
            titleLabel->setPosition(gx::GxPoint(W / 2, H - 90 * H / screens::kDesignHeight));
            addChild(titleLabel);
        }
    }

    pagesLayer = gx::GxLayer::create();
    // Rebuilt for a resize, the page on display stands as it stood instead of growing in again.
    const bool grow = game->currentScreen != kScreenVideo && !game->screenArrivesSettled;
    // Otherwise only the page on display grows in; the other pages are built at full size.
    for (int p = 0; p < kPages; ++p) buildPage(p, grow && p == v - 1);

    bottomMenu = gx::GxMenu::create();
    bottomMenu->setAnchorPoint(gx::GxPoint(0, 0));
    bottomMenu->setPosition(gx::GxPoint(0, 0));
    if (gx::GxMenuItemSprite* ret =
            screens::makeReturnButton(this, gx::gxMenuSelector(&SelectLevel::onReturn), kFocusSelectReturn))
        bottomMenu->addChild(ret);
    addChild(bottomMenu);

    pageIndicator = gx::GxSprite::create();
    pageIndicator->setAnchorPoint(gx::GxPoint(0, 0));
    pageIndicator->setPosition(gx::GxPoint(W / 2, 55 * H / screens::kDesignHeight));
    // Five dots sit at −120, −60, 0, 60 and 120 from the centre. The marker for volume v stands at
    // (v − 3) × 60, the same place scrollViewDidScroll gives page v − 1.
    for (int i = 0; i < kPages; ++i)
        decor(pageIndicator, "tee0", gx::GxPoint(0.5f, 0.5f), gx::GxPoint(-120.0f + 60 * i, 0));
    pageMarker = decor(pageIndicator, "tee1", gx::GxPoint(0.5f, 0.5f), gx::GxPoint((v - 3) * 60.0f, 0));
    addChild(pageIndicator);

    leftArrow = game->createMenuButton("arrow");
    leftArrow->setTarget(this, gx::gxMenuSelector(&SelectLevel::onLeftArrow));
    leftArrow->setPosition(gx::GxPoint(75 * W / screens::kDesignWidth, H / 2));
    // The negative x scale mirrors the shared arrow frame so it points left.
    leftArrow->setScaleX(-1);
    Game::resizeMenuItem(leftArrow, 2.5f, 1.5f);
    leftArrow->setTag(kFocusSelectLeft);
    bottomMenu->addChild(leftArrow);
    rightArrow = game->createMenuButton("arrow");
    rightArrow->setTarget(this, gx::gxMenuSelector(&SelectLevel::onRightArrow));
    rightArrow->setPosition(gx::GxPoint(W - 75 * W / screens::kDesignWidth, H / 2));
    Game::resizeMenuItem(rightArrow, 2.5f, 1.5f);
    rightArrow->setTag(kFocusSelectRight);
    bottomMenu->addChild(rightArrow);

    // The content is five screens wide. An offset of −(v − 1) × W shows page v − 1, for example
    // −2048 for volume 3 on a 1024-wide screen.
    pagesLayer->setContentSize(gx::GxSize(kPages * W, H));
    scrollView = gx::GxScrollView::create(gx::GxSize(W, H), pagesLayer);
    scrollView->setDelegate(this);
    scrollView->setDirection(0);
    scrollView->setBounceable(true);
    scrollView->setContentOffset(gx::GxPoint(-(v - 1) * W, 0), false);
    addChild(scrollView);

    const char* cupFrame = game->mode == kModeTimeAttack ? "timeCup" : "achCup";
    gx::GxSprite* cupNormal = screens::frameSprite(cupFrame);
    gx::GxSprite* cupSelected = screens::frameSprite(cupFrame);
    cupSelected->setColor(gx::gxColor3B{0, 255, 0});
    cupSelected->setScale(0.95f);
    auto* cup =
        gx::GxMenuItemSprite::create(cupNormal, cupSelected, this, gx::gxMenuSelector(&SelectLevel::onCup));
    cup->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    // Both coordinates scale by H over the design height; at 1024 × 768 without a notch the cup
    // stands at (954, 115).
    cup->setPosition(gx::GxPoint(W - (m * W + 70) * H / screens::kDesignHeight,
                                 (m * H + 115) * H / screens::kDesignHeight));
    cup->setTag(kFocusSelectCup);
    bottomMenu->addChild(cup);

    int focusPage = v - 1;
    // Back from an intro video, with a page still to come: the view scrolls there after a second,
    // the follow-up alert follows a second later, and focus goes to that page. On the last page
    // the news alert shows instead. In both cases alertScheduled stays true until the alert clears
    // it.
    if (game->currentScreen == kScreenVideo) {
        game->alertScheduled = true;
        if (v < kPages) {
            scheduleOnce(gx::gxScheduleSelector(&SelectLevel::scrollRight), 1.0f);
            scheduleOnce(gx::gxScheduleSelector(&SelectLevel::showFollowUpAlert), 2.0f);
            focusPage = v;
        } else {
            scheduleOnce(gx::gxScheduleSelector(&SelectLevel::showNewsAlert), 1.0f);
        }
    }

    if (!gxaudio::AudioEngine::sharedEngine()->isBackgroundMusicPlaying())
        gxaudio::AudioEngine::sharedEngine()->preloadBackgroundMusic("menu.aifc");
    scheduleUpdate();
    setTouchEnabled(true);
    // Pages are tagged with their index, so this focuses a whole page menu.
    game->setDefaultFocus(kScreenLevelSelect, pagesLayer->getChildByTag(focusPage));
}

SelectLevel::~SelectLevel() {
    Game::sharedGame()->unloadAtlas("Options");
}

// Builds the backdrop from the back: the full-screen image, space, moon and factory, then the
// forest parked off screen, then the orange glow and the cave on top. Each stretch divides by
// max(1, width), so an empty sprite from a missing frame never divides by zero.
void SelectLevel::buildBackdrop(int v) {
    const screens::ScreenSize s = screens::screenSize();
    const float W = s.W, H = s.H;
    back = screens::addBackdrop(this, "back");
    space = decor(this, "space", gx::GxPoint(0.5f, 0.5f), gx::GxPoint(W / 2, H / 2));
    space->setScaleX(W / std::max(1.0f, space->getContentSize().width));
    space->setVisible(false);
    moon = decor(this, "moon", gx::GxPoint(0.5f, 0.5f),
                 gx::GxPoint(W / 2, H / 2 - 25 * H / screens::kDesignHeight));
    moon->setScale(0);
    moon->setOpacity(0);
    factory = decor(this, "factory", gx::GxPoint(0.5f, 1), gx::GxPoint(W / 2, 0));
    factory->setScaleX(W / std::max(1.0f, factory->getContentSize().width));
    factory->setScaleY(1.1f);

    // Every forest home lies just off screen. Left trees have their right edge at x = 0, right
    // trees their left edge at W, and grass and bush sit just below the bottom. applyBackdrop
    // slides them in from these homes.
    treeL0 = decor(nullptr, "treeL0", gx::GxPoint(0, 1), gx::GxPoint());
    treeL1 = decor(nullptr, "treeL1", gx::GxPoint(0, 1), gx::GxPoint());
    treeL2 = decor(nullptr, "treeL2", gx::GxPoint(0, 1), gx::GxPoint());
    treeR0 = decor(nullptr, "treeR0", gx::GxPoint(1, 1), gx::GxPoint());
    treeR1 = decor(nullptr, "treeR1", gx::GxPoint(1, 1), gx::GxPoint());
    grass = decor(nullptr, "grass", gx::GxPoint(0.5f, 0), gx::GxPoint());
    bush = decor(nullptr, "bush", gx::GxPoint(0.5f, 0), gx::GxPoint());
    grass->setScaleX(W / std::max(1.0f, grass->getContentSize().width));
    gx::GxSprite* forest[7] = {treeL0, treeL1, treeL2, treeR0, treeR1, grass, bush};
    for (int i = 0; i < 7; ++i) {
        gx::GxSprite* sprite = forest[i];
        const gx::GxSize box = sprite->boundingBox().size;
        if (i < 3)
            decorHome[i] = gx::GxPoint(-box.width, H);
        else if (i < 5)
            decorHome[i] = gx::GxPoint(W + box.width, H);
        else if (i == 5)
            decorHome[i] = gx::GxPoint(W / 2, -box.height);
        else
            decorHome[i] = gx::GxPoint(W - 150 * W / screens::kDesignWidth, -box.height);
        sprite->setPosition(decorHome[i]);
    }
    // The adding order sets the drawing order: treeL0 and treeR0 come last and draw in front of
    // the rest.
    for (gx::GxSprite* sprite : {treeL1, treeL2, treeR1, grass, bush, treeL0, treeR0}) addChild(sprite);
    // Volumes 4 and 5 start with the backdrop as it stands at f = 2, with space shown. glowLayer
    // and caveLayer do not exist yet, which the f ≤ 2 branches of applyBackdrop allow for.
    if (v > 3) {
        applyBackdrop(2);
        space->setVisible(true);
    }

    glowLayer = plainRect(W, H, gx::gxColor3B{255, 170, 0});
    addChild(glowLayer);

    caveLayer = plainRect(W, H, gx::gxColor3B{125, 125, 125});
    // Cascaded opacity lets the cave and every child added below fade together through the one
    // opacity applyBackdrop sets.
    caveLayer->setCascadeOpacityEnabled(true);
    caveLayer->setOpacityModifyRGB(true);
    gx::GxSprite* tile = screens::frameSprite("menuBack5");
    const gx::GxSize tileSize = tile->getContentSize();
    // A missing tile frame has zero size and would never advance the loop, so tiling is skipped
    // then; the ground loop has the same guard.
    if (tileSize.width > 0 && tileSize.height > 0) {
        for (float x = 0; x < W; x += tileSize.width)
            for (float y = 0; y < H; y += tileSize.height)
                decor(caveLayer, "menuBack5", gx::GxPoint(0, 0), gx::GxPoint(x, y));
    }
    gx::GxSprite* glow = decor(caveLayer, "circleGrad", gx::GxPoint(0.5f, 0.5f), gx::GxPoint(W / 2, H / 2));
    if (glow->getContentSize().width > 0)
        glow->setScaleX(W / glow->getContentSize().width), glow->setScaleY(H / glow->getContentSize().height);
    decor(caveLayer, "menuBackStone", gx::GxPoint(0.5f, 0), gx::GxPoint(0.2f * W, -15))->setScaleX(-1);
    decor(caveLayer, "menuBackStone", gx::GxPoint(0.5f, 0), gx::GxPoint(0.75f * W, 10));
    decor(caveLayer, "menuSkull", gx::GxPoint(0.5f, 0.1f), gx::GxPoint(0.3f * W, 30));
    gx::GxSprite* ground = screens::frameSprite("menuGround");
    const float groundWidth = ground->getContentSize().width;
    if (groundWidth > 0)
        for (float x = 0; x < W + 100; x += groundWidth)
            decor(caveLayer, "menuGround", gx::GxPoint(0.5f, 0.6f), gx::GxPoint(x, 0));
    // Chains hang from the top edge, each link placed below the one before: three links at 0.4 W
    // and two at 0.7 W.
    const std::pair<float, int> chains[] = {{0.4f * W, 3}, {0.7f * W, 2}};
    for (const auto& [x, links] : chains) {
        float y = H;
        for (int i = 0; i < links; ++i) {
            gx::GxSprite* link = decor(caveLayer, "menuChain", gx::GxPoint(0, 1), gx::GxPoint(x, y));
            y -= link->getContentSize().height;
        }
    }
    decor(caveLayer, "menuSpiderNetB", gx::GxPoint(0, 1), gx::GxPoint(-3, H + 4))->setScale(2);
    decor(caveLayer, "menuSpiderNetA", gx::GxPoint(1, 1), gx::GxPoint(W + 3, H + 4))->setScale(2);
    addChild(caveLayer);
}

// Builds page p as a disabled menu at x = p × W, tagged p, holding a 5 × 3 grid of buttons
// numbered 15p + 1 to 15p + 15. Taps reach the buttons through levelButtonAt, not through the
// menu.
void SelectLevel::buildPage(int p, bool grow) {
    Game* game = Game::sharedGame();
    const screens::ScreenSize s = screens::screenSize();
    const float W = s.W, H = s.H;
    gx::GxMenu* page = gx::GxMenu::create();
    page->setEnabled(false);
    page->setAnchorPoint(gx::GxPoint(0, 0));
    page->setPosition(gx::GxPoint(p * W, 0));
    pagesLayer->addChild(page, 0, p);
    const float aspect = W / H;
    for (int i = 0; i < kButtonsPerPage; ++i) {
        const int n = kButtonsPerPage * p + i + 1;
        gx::GxSprite* normal = screens::frameSprite("levBtn1");
        gx::GxSprite* selected = screens::frameSprite("levBtn2");
        auto* item = gx::GxMenuItemSprite::create(normal, selected, this,
                                                  gx::gxMenuSelector(&SelectLevel::onLevelButton));
        item->setContentSize(normal->getContentSize());
        char number[16];
        std::snprintf(number, sizeof number, "%d", n);
        if (gx::GxLabelTTF* label = gx::GxLabelTTF::create(number, "VurivUdizEvudi", 48)) {
            // White alone is lost on the cream button.
            Game::letter(label, Game::Lettering::kEntry);
            label->setPosition(
                gx::GxPoint(item->getContentSize().width / 2, item->getContentSize().height / 2));
            // Above a 16:9 aspect the number shrinks in proportion: at W / H = 2 it is drawn at
            // 0.889.
            label->setScale(aspect > 1.7777778f ? 1.7777778f / aspect : 1.0f);
            item->addChild(label, 200);
        }
        // With W = 1024 and H = 768, columns run from 186.2 to 837.8 in steps of 162.9, and rows
        // stand at 538.2, 359.0 and 179.8.
        const float x = (W / 5.5f) * (1 + screens::kGridStep * (i % 5));
        const float y =
            H - 25 * H / screens::kDesignHeight - H / 3.75f - screens::kGridStep * (H / 3.75f) * (i / 5);
        item->setPosition(gx::GxPoint(x, y));
        // The tag is the button's place on its page and is the same on every page; onLevelButton
        // adds the page to find the level.
        item->setTag(kFocusLevelButtons + i);
        item->setEnabled(true);
        if (grow) {
            item->setScale(0);
            item->runAction(gx::GxEaseElasticOut::create(gx::GxScaleTo::create(1.5f, 1)));
        }
        // Medals are indexed by level number less one. A medal of 2 looks for medal_0002 or
        // watch_0002, and the icon is left out when that frame does not exist.
        const int medal =
            game->mode == kModeTimeAttack ? game->levelTimeMedals[n - 1] : game->levelMedals[n - 1];
        if (medal > 0) {
            char frame[16];
            std::snprintf(frame, sizeof frame, game->mode == kModeTimeAttack ? "watch_%04d" : "medal_%04d",
                          medal);
            if (gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame)) {
                gx::GxSprite* icon = gx::GxSprite::createWithSpriteFrameName(frame);
                icon->setPosition(gx::GxPoint(item->getContentSize().width - 10, 10));
                item->addChild(icon, 300);
            }
        }
        page->addChild(item);
    }
}

// Rounds the offset to the nearest page: at W = 1024, −1600 gives 0.5 + 1.5625 → 2 and −1500 gives
// 1.96 → 1. A bounce past either end is clamped to 0..4.
int SelectLevel::currentPage() const {
    if (!scrollView) return titlePage;
    const float W = screens::screenSize().W;
    const int page = static_cast<int>(0.5f - scrollView->getContentOffset().x / W);
    return std::clamp(page, 0, kPages - 1);
}

gx::GxNode* SelectLevel::currentPageButton() {
    return pagesLayer ? pagesLayer->getChildByTag(currentPage()) : nullptr;
}

void SelectLevel::setTitle(int page) {
    const std::string text = volumeTitle(page + 1);
    if (titleBitmapLabel) titleBitmapLabel->setString(text.c_str());
    if (titleLabel) titleLabel->setString(text.c_str());
}

// Sets the backdrop for scroll position f, in pages. On [0, 1] the forest slides in; on (1, 2] it
// slides on while greying, the factory rises and a faint glow appears. On (2, 3] space and the
// moon fade in as the factory sinks back, and on (3, 4] the cave fades in while the moon shrinks.
// An f outside 0..4, as in a bounce, changes nothing.
void SelectLevel::applyBackdrop(float f) {
    const screens::ScreenSize s = screens::screenSize();
    const float W = s.W, H = s.H;
    gx::GxSprite* forest[7] = {treeL0, treeL1, treeL2, treeR0, treeR1, grass, bush};
    float offset[7] = {0, 0, 0, 0, 0, 0, 0};
    bool moveForest = true;
    const float wL0 = treeL0->boundingBox().size.width, wL1 = treeL1->boundingBox().size.width;
    const float wL2 = treeL2->boundingBox().size.width, wR0 = treeR0->boundingBox().size.width;
    const float wR1 = treeR1->boundingBox().size.width;
    const float hG = grass->boundingBox().size.height, hB = bush->boundingBox().size.height;
    const float extra = 75 * W / screens::kDesignWidth;
    if (f >= 0 && f <= 1) {
        // At f = 0.5 treeL0 is half on screen, and at f = 1 its left edge reaches 0; treeL2 goes a
        // further 75 × W / 1024 in.
        offset[0] = f * wL0, offset[1] = f * wL1, offset[2] = f * (wL2 + extra);
        offset[3] = -f * wR0, offset[4] = -f * wR1, offset[5] = f * hG, offset[6] = f * hB;
        back->setOpacity(255);
        factory->setPosition(gx::GxPoint(W / 2, 0));
        if (glowLayer) glowLayer->setOpacity(0);
        if (caveLayer) caveLayer->setOpacity(0);
    } else if (f > 1 && f <= 2) {
        const float t = f - 1, u = 2 - f;
        offset[0] = wL0 - 125 * t, offset[1] = wL1 - 120 * t, offset[2] = wL2 + extra - 120 * t;
        offset[3] = -wR0 + 100 * t, offset[4] = -wR1 + 75 * t, offset[5] = hG - 50 * t,
        offset[6] = hB - 100 * t;
        // At f = 1.5 (t = u = 0.5) most forest sprites grey to 0.575, treeL2 and treeR1 to 0.675,
        // and the backdrop to 0.725.
        for (gx::GxSprite* sprite : {treeL0, treeL1, treeR0, grass, bush}) grey(sprite, u + 0.15f * t);
        grey(treeL2, u + 0.35f * t);
        grey(treeR1, u + 0.35f * t);
        grey(back, u + 0.45f * t);
        factory->setPosition(gx::GxPoint(W / 2, (H - 160 * H / screens::kDesignHeight) * t));
        // The glow peaks at opacity 25 at f = 2.
        if (glowLayer) glowLayer->setOpacity(static_cast<uint8_t>(25.5f * t));
        if (caveLayer) caveLayer->setOpacity(0);
        space->setVisible(false);
    } else if (f > 2 && f <= 3) {
        // These formulas meet the previous branch at f = 2. For example, treeR1's offset is −wR1 +
        // 75 from both sides, so the forest does not jump.
        const float sh = f - 1;
        offset[0] = wL0 - 125 * sh, offset[1] = wL1 - 120 * sh,
        offset[2] = wL2 + extra - 120 * (1.5f * f - 2);
        offset[3] = -wR0 + 100 * sh, offset[4] = -wR1 + 75 * (3 * f - 5);
        offset[5] = hG - 100 * (2 * f - 3.5f), offset[6] = hB - 100 * sh;
        factory->setPosition(gx::GxPoint(W / 2, (H - 160 * H / screens::kDesignHeight) * (3 - f)));
        glowLayer->setColor(gx::gxColor3B{255, 170, 0});
        glowLayer->setOpacity(static_cast<uint8_t>((3 - f) * 25.5f));
        space->setVisible(true);
        space->setOpacity(static_cast<uint8_t>((f - 2) * 255));
        moon->setScale(f - 2);
        moon->setOpacity(static_cast<uint8_t>((f - 2) * 255));
        caveLayer->setOpacity(0);
    } else if (f > 3 && f <= 4) {
        // On this stretch the forest stays where it was last placed.
        moveForest = false;
        glowLayer->setOpacity(0);
        caveLayer->setOpacity(static_cast<uint8_t>((f - 3) * 255));
        moon->setScale(4 - f);
        moon->setOpacity(255);
    } else {
        return;
    }
    if (moveForest) {
        for (int i = 0; i < 7; ++i) {
            const bool vertical = i >= 5;
            forest[i]->setPosition(vertical ? gx::GxPoint(decorHome[i].x, decorHome[i].y + offset[i])
                                            : gx::GxPoint(decorHome[i].x + offset[i], decorHome[i].y));
        }
    }
    // The cave, once opaque, covers the whole screen and everything drawn before it: the
    // rasteriser need not fill what it hides.
    const bool covered = caveLayer && caveLayer->getOpacity() == 255;
    for (gx::GxNode* node : {back, moon}) node->setVisible(!covered);
    // The trees fade as they slide out towards space: on the space pages none is left standing
    // in a corner.
    const float treesShown = std::clamp(3 - f, 0.0f, 1.0f);
    for (gx::GxSprite* tree : {treeL0, treeL1, treeL2, treeR0, treeR1}) {
        tree->setOpacity(static_cast<uint8_t>(255 * treesShown));
        tree->setVisible(!covered && treesShown > 0);
    }
    if (f > 3) space->setVisible(!covered);
    // Grass and bush show only while raised above their homes, and the factory only while above
    // the bottom edge.
    grass->setVisible(!covered && grass->getPositionY() > decorHome[5].y);
    bush->setVisible(!covered && bush->getPositionY() > decorHome[6].y);
    factory->setVisible(!covered && factory->getPositionY() > 0);
}

// Sets each page menu to share × 255 opacity, where 1 means fully shown.
void SelectLevel::fadePages(float share) {
    if (!pagesLayer) return;
    for (int p = 0; p < kPages; ++p)
        if (auto* page = dynamic_cast<gx::GxMenu*>(pagesLayer->getChildByTag(p)))
            page->setOpacity(static_cast<uint8_t>(255 * share));
}

void SelectLevel::updateArrows(float f) {
    Game* game = Game::sharedGame();
    // d is the distance from f to the nearest whole page. The left arrow fades out over the last
    // 0.05 before page 0 (102 at f = 0.02) and back in over the last 0.05 before page 1. It is
    // disabled only at f exactly 0, and focus on it moves to return. The right arrow does the same
    // at pages 4 and 3, handing focus to the cup.
    const float d = std::fabs(f - std::round(f));
    if (f < 0.05f && leftArrow->isEnabled()) leftArrow->setOpacity(static_cast<uint8_t>(255 * d / 0.05f));
    if (f > 0.95f && f <= 1 && !leftArrow->isEnabled())
        leftArrow->setOpacity(static_cast<uint8_t>(255 - 255 * d / 0.05f));
    if (f == 0) {
        leftArrow->setEnabled(false);
        if (game->focusTag == kFocusSelectLeft) game->setFocus(kFocusSelectReturn);
    }
    if (f >= 1) {
        leftArrow->setEnabled(true);
        leftArrow->setOpacity(255);
    }
    if (f > 3.95f && rightArrow->isEnabled()) rightArrow->setOpacity(static_cast<uint8_t>(255 * d / 0.05f));
    if (f < 3.05f && f >= 3 && !rightArrow->isEnabled())
        rightArrow->setOpacity(static_cast<uint8_t>(255 - 255 * d / 0.05f));
    if (f == 4) {
        rightArrow->setEnabled(false);
        if (game->focusTag == kFocusSelectRight) game->setFocus(kFocusSelectCup);
    }
    if (f <= 3) {
        rightArrow->setEnabled(true);
        rightArrow->setOpacity(255);
    }
}

void SelectLevel::scrollViewDidScroll(gx::GxScrollView* view) {
    const float W = screens::screenSize().W;
    // f counts pages scrolled: an offset of −1536 on a 1024-wide screen is f = 1.5.
    const float f = -view->getContentOffset().x / W;
    applyBackdrop(f);
    if (!pageMarker) return;  // still building: the rest follows once everything exists
    const int page = currentPage();
    if (page != titlePage) {
        titlePage = page;
        setTitle(page);
        pageMarker->setPositionX((page - 2) * 60.0f);
    }
    if (f < 0 || f > kPages - 1) {
        fadePages(1);
        return;
    }
    const float d = std::fabs(f - std::round(f));
    // Pages dim as they leave a resting place: 0.48 at d = 0.04 and 0.35 from d = 0.05 on, so the
    // two rules meet.
    fadePages(d < 0.05f ? 1 - 0.65f * d / 0.05f : 0.35f);
    if (leftArrow && rightArrow) updateArrows(f);
}

// Hit-tests the location against the page on display, in that page's own coordinates, and returns
// the first visible, enabled item under it, or null.
gx::GxMenuItem* SelectLevel::levelButtonAt(const gx::GxPoint& location) {
    gx::GxNode* page = currentPageButton();
    if (!page || !page->getChildren()) return nullptr;
    const gx::GxPoint local = page->convertToNodeSpace(location);
    gx::GxArray* children = page->getChildren();
    for (unsigned i = 0; i < children->count(); ++i) {
        auto* item = dynamic_cast<gx::GxMenuItem*>(static_cast<gx::GxObject*>(children->objectAtIndex(i)));
        if (item && item->isVisible() && item->isEnabled() && item->boundingBox().containsPoint(local))
            return item;
    }
    return nullptr;
}

// Records when and on which page the touch began, for touchesEnded to judge a swipe, and
// highlights the button under the finger.
void SelectLevel::touchesBegan(gx::GxSet* touches, gx::GxEvent*) {
    auto* touch = static_cast<gx::GxTouch*>(touches->anyObject());
    if (!touch) return;
    touchStartTime = elapsed;
    touchStartPage = currentPage();
    pressedItems.clear();
    if (gx::GxMenuItem* item = levelButtonAt(touch->getLocation())) {
        item->selected();
        pressedItems.push_back(item);
    }
}

void SelectLevel::touchesMoved(gx::GxSet* touches, gx::GxEvent*) {
    auto* touch = static_cast<gx::GxTouch*>(touches->anyObject());
    if (!touch) return;
    const gx::GxPoint delta = touch->getLocation() - touch->getStartLocation();
    // Beyond 10 points from the start the touch is no longer a tap: the highlight goes, and
    // touchMoved stays set until the touch ends.
    if (std::sqrt(delta.x * delta.x + delta.y * delta.y) > 10) {
        touchMoved = true;
        for (gx::GxMenuItem* item : pressedItems) item->unselected();
        pressedItems.clear();
    }
}

void SelectLevel::touchesEnded(gx::GxSet* touches, gx::GxEvent*) {
    auto* touch = static_cast<gx::GxTouch*>(touches->anyObject());
    if (!touch) return;
    const float dx = touch->getLocation().x - touch->getStartLocation().x;
    const float duration = elapsed - touchStartTime;
    // A touch that begins and ends within one frame has no speed to speak of: it is no swipe.
    const float vx = duration > 0 ? dx / duration : 0;
    // A swipe needs more than 25 points at more than 200 points per second: 60 points to the right
    // in 0.2 s (300 per second) goes back one page. A swipe moves one page from the starting page,
    // and anything else snaps to the nearest page. A target past either end requests no snap.
    const bool back = dx > 25 && vx > 200;
    const bool forward = dx < -25 && vx < -200;
    const int target = back ? touchStartPage - 1 : forward ? touchStartPage + 1 : currentPage();
    if (target >= 0 && target < kPages) snapTo(target, 0.4f);
    // Only a touch that neither swiped nor moved activates the button where it ended, which leads
    // to onLevelButton.
    if (!back && !forward && !touchMoved) {
        if (gx::GxMenuItem* item = levelButtonAt(touch->getLocation())) {
            item->activate();
            item->unselected();
        }
    }
    for (gx::GxMenuItem* item : pressedItems) item->unselected();
    pressedItems.clear();
    touchMoved = false;
}

void SelectLevel::snapTo(int page, float seconds) {
    if (!scrollView) return;
    const float W = screens::screenSize().W;
    scrollView->deaccelerateScrolling(0);
    scrollView->setContentOffsetInDuration(gx::GxPoint(-page * W, 0), seconds);
}

void SelectLevel::onLeftArrow(gx::GxObject*) {
    Game::sharedGame()->playClickSound();
    scrollLeft();
}

void SelectLevel::onRightArrow(gx::GxObject*) {
    Game::sharedGame()->playClickSound();
    scrollRight();
}

// The unused float lets it run as a scheduled selector, as the constructor does with scrollRight;
// pages dim while the 0.6 s scroll runs.
void SelectLevel::scrollLeft(float) {
    const int page = currentPage();
    if (page <= 0 || !scrollView) return;
    scrollView->setContentOffsetInDuration(gx::GxPoint(-(page - 1) * screens::screenSize().W, 0), 0.6f);
    fadePages(0.35f);
}

void SelectLevel::scrollRight(float) {
    const int page = currentPage();
    if (page >= kPages - 1 || !scrollView) return;
    scrollView->setContentOffsetInDuration(gx::GxPoint(-(page + 1) * screens::screenSize().W, 0), 0.6f);
    fadePages(0.35f);
}

void SelectLevel::onLevelButton(gx::GxObject* sender) {
    auto* item = dynamic_cast<gx::GxMenuItem*>(sender);
    if (!item) return;
    item->selected();
    // On page 1 the button with tag kFocusLevelButtons + 7 starts level 15 × 1 + 7 + 1 = 23.
    startLevel(kButtonsPerPage * currentPage() + item->getTag() - kFocusLevelButtons + 1);
}

void SelectLevel::startLevel(int n) {
    // Touch being enabled lets only the first choice through, because the steps below switch it
    // off.
    if (n < 1 || n > 75 || !isTouchEnabled() || !scrollView) return;
    Game* game = Game::sharedGame();
    game->playClickSound();
    setTouchEnabled(false);
    scrollView->setTouchEnabled(false);
    gxaudio::AudioEngine::sharedEngine()->stopBackgroundMusic();
    // Unscheduling stops update, so elapsed stops advancing, and it also cancels any scroll or
    // alert still pending.
    unscheduleAllSelectors();
    for (const char* sheet : kSheets) game->unloadAtlas(sheet);
    gx::GxTextureCache::sharedTextureCache()->removeTextureForKey("titles.png");
    gx::GxTextureCache::sharedTextureCache()->removeTextureForKey("titlesInv.png");
    // enterLevel reads the level from here after the 0.1 s delay.
    startingLevel_ = n;
    // The intro plays only in normal mode, for a level whose rules ask for it; selectedVolume then
    // names the video, for example intro2.
    const bool intro = game->mode == kModeNormal && LevelRules::ofLevel(n).followsIntroVideo();
    if (intro) game->selectedVolume = Game::volumeOfLevel(n);
    runAction(gx::GxSequence::create(
        gx::GxDelayTime::create(0.1f),
        gx::GxCallFunc::create(this, call(intro ? &SelectLevel::playIntroVideo : &SelectLevel::enterLevel)),
        nullptr));
}

void SelectLevel::playIntroVideo() {
    Game* game = Game::sharedGame();
    gxaudio::AudioEngine::sharedEngine()->stopBackgroundMusic();
    unscheduleAllSelectors();
    retain();  // the video may replace the scene that holds this layer before the call returns
    // The layer stays in the running scene under the video, where the controller focus still
    // looks for its page: nothing may point at the nodes that go now.
    titlePage = currentPage();
    removeAllChildrenWithCleanup(true);
    forgetNodes();
    // When the level select is built again, its constructor sees kScreenVideo and runs the
    // follow-up scroll and alerts.
    game->currentScreen = kScreenVideo;
    char name[16];
    std::snprintf(name, sizeof name, "intro%d", game->selectedVolume);
    game->videoPlayer()->playVideo(name, "3gp", 3);
    release();
}

// With these cleared, currentPage falls back on titlePage, and currentPageButton, snapTo and
// onReturn find null and stop.
void SelectLevel::forgetNodes() {
    bottomMenu = nullptr;
    leftArrow = rightArrow = nullptr;
    titleBitmapLabel = nullptr;
    titleLabel = nullptr;
    back = factory = glowLayer = space = moon = caveLayer = nullptr;
    pagesLayer = nullptr;
    scrollView = nullptr;
    treeL0 = treeL1 = treeL2 = treeR0 = treeR1 = grass = bush = nullptr;
    pageMarker = pageIndicator = nullptr;
    pressedItems.clear();
}

void SelectLevel::enterLevel() {
    Game* game = Game::sharedGame();
    if (gx::GxScene* level = game->createLevelScene(startingLevel_)) {
        gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFlipY::create(1.0f, level, 0));
        game->logLevelStart(game->mode, startingLevel_);
    } else {
        // The level cannot be built: stay here and let the player choose again.
        for (const char* sheet : kSheets) game->loadAtlas(sheet);
        game->applyMenuScale();
        setTouchEnabled(true);
        scrollView->setTouchEnabled(true);
        scheduleUpdate();
    }
}

void SelectLevel::onReturn(gx::GxObject*) {
    if (!isTouchEnabled() || !bottomMenu) return;
    Game::sharedGame()->playClickSound();
    setTouchEnabled(false);
    bottomMenu->setEnabled(false);
    // Each node needs its own action, so the lambda makes a fresh one for every call.
    auto shrink = [] { return gx::GxEaseBackIn::create(gx::GxScaleTo::create(0.95f, 0)); };
    if (gx::GxNode* page = currentPageButton())
        if (gx::GxArray* children = page->getChildren())
            for (unsigned i = 0; i < children->count(); ++i)
                static_cast<gx::GxNode*>(children->objectAtIndex(i))->runAction(shrink());
    if (gx::GxArray* children = bottomMenu->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            static_cast<gx::GxNode*>(children->objectAtIndex(i))->runAction(shrink());
    if (titleBitmapLabel) titleBitmapLabel->runAction(shrink());
    if (titleLabel) titleLabel->runAction(shrink());
    pageIndicator->setVisible(false);
    runAction(gx::GxSequence::create(gx::GxDelayTime::create(1.0f),
                                     gx::GxCallFunc::create(this, call(&SelectLevel::leave)), nullptr));
}

void SelectLevel::leave() {
    if (gx::GxScene* menu = Game::sharedGame()->buildScene(kScreenMainMenu))
        gx::GxDirector::sharedDirector()->replaceScene(menu);
}

void SelectLevel::onCup(gx::GxObject*) {
    // A level or the way back is already on its way: a view opened now would go with this screen.
    if (!isTouchEnabled()) return;
    Game* game = Game::sharedGame();
    game->playClickSound();
    if (game->mode == kModeTimeAttack)
        game->gameKit()->showLeaderboard();
    else
        game->gameKit()->showAchievements();
}

void SelectLevel::showFollowUpAlert(float) {
    Game* game = Game::sharedGame();
    game->alertScheduled = false;
    game->playClickSound();
    // The rating alert shows until the game is rated, and the merchandise alert after that.
    game->showAlert(game->isRated() ? kAlertMerchandise : kAlertRating, 0);
}

void SelectLevel::showNewsAlert(float) {
    Game* game = Game::sharedGame();
    game->alertScheduled = false;
    game->playClickSound();
    game->showAlert(kAlertNews, 0);
}

void SelectLevel::onEnterTransitionDidFinish() {
    gx::GxLog("fromGame = %d", fromGame ? 1 : 0);
    gx::GxLayer::onEnterTransitionDidFinish();
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    if (!audio->isBackgroundMusicPlaying()) audio->playBackgroundMusic("menu.aifc", true);
}

void SelectLevel::update(float dt) {
    // Seconds since update was scheduled; touchesEnded subtracts the reading taken at touchesBegan
    // to time a swipe.
    elapsed += dt;
}
