// Screen bookkeeping, alerts and the small builders every menu screen uses.
#include <algorithm>
#include <vector>

#include "engine/base/files/user_default.h"
#include "engine/base/log.h"
#include "engine/base/scheduler.h"
#include "engine/base/timer.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu_item_label.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/menu_item_toggle.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_fade.h"
#include "engine/scene/transition_scene.h"
#include "game/core/alert_interface.h"
#include "game/core/game.h"
#include "game/core/level_select_interface.h"
#include "game/core/localization.h"

using gx::GxLog;

namespace {

gx::GxScene* runningScene() {
    return gx::GxDirector::sharedDirector()->getRunningScene();
}

// The node's children as they stand now: a copy, so the caller may move or remove them.
std::vector<gx::GxNode*> childNodes(gx::GxNode* node) {
    std::vector<gx::GxNode*> nodes;
    if (gx::GxArray* children = node->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            nodes.push_back(static_cast<gx::GxNode*>(children->objectAtIndex(i)));
    return nodes;
}

void fadeTo(gx::GxScene* scene) {
    if (!scene) return;
    gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(0.5f, scene));
}

}  // namespace

void Game::refreshScreen(GameScreen screen, float delay) {
    if (currentScreen != screen) return;
    GxLog("update scene = %d %.2f", screen, delay);
    if (screen == kScreenMainMenu && isAlertShown()) return;
    if (delay == 0) {
        reloadCurrentScreen();
    } else {
        gx::GxDirector::sharedDirector()->getScheduler()->scheduleSelector(
            gx::gxScheduleSelector(&Game::reloadCurrentScreenScheduled), this, 0, 0, delay, false);
    }
}

void Game::reloadCurrentScreenScheduled(float) {
    reloadCurrentScreen();
}

void Game::reloadCurrentScreen() {
    // A rebuild while the screen changes would start a transition out of the running one, and
    // the scenes caught between the two would never be freed. It waits for the change to end,
    // and every request meanwhile makes that one rebuild.
    if (isSceneChanging()) {
        if (rebuildPending_ != kScreenNone) return;
        rebuildPending_ = currentScreen;
        gx::GxDirector::sharedDirector()->getScheduler()->scheduleSelector(
            gx::gxScheduleSelector(&Game::rebuildOnceSettled), this, 0, gx::GxTimerRepeatForever, 0, false);
        return;
    }
    switch (currentScreen) {
        case kScreenMainMenu:
        case kScreenOptions:
        case kScreenProgress:
        case kScreenBallSkins:
            fadeTo(buildScene(currentScreen));
            break;
        case kScreenLevelSelect: {
            gx::GxScene* running = runningScene();
            auto* select =
                running
                    ? dynamic_cast<LevelSelectInterface*>(running->getChildByTag(LevelSelectInterface::kTag))
                    : nullptr;
            if (!select) break;
            if (gx::GxScene* scene = buildScene(kScreenLevelSelect, select->currentPage() + 1))
                gx::GxDirector::sharedDirector()->replaceScene(scene);
            break;
        }
        default:
            break;
    }
}

void Game::rebuildOnceSettled(float) {
    if (isSceneChanging()) return;
    gx::GxDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gx::gxScheduleSelector(&Game::rebuildOnceSettled), this);
    const GameScreen asked = rebuildPending_;
    rebuildPending_ = kScreenNone;
    // A screen the player went to meanwhile was built with what changed.
    if (asked == currentScreen) reloadCurrentScreen();
}

void Game::stepLanguage() {
    int n = currentLanguage + (languageStepBack ? -1 : 1);
    if (n < 0) n = 15;
    if (n > 15) n = 0;
    currentLanguage = n;
    gx::GxUserDefault::sharedUserDefault()->setIntegerForKey("currentLanguage2", n);
    resetLocalization();
    languageStepBack = false;
    // The options come back in the new language; a step made while they are on their way in
    // builds them once more when they have arrived.
    reloadCurrentScreen();
}

bool Game::isSceneChanging() {
    return isSceneInTransition() || gx::GxDirector::sharedDirector()->getNextScene() != nullptr;
}

bool Game::isScreenChanging() {
    if (isSceneChanging() || alertScheduled) return true;
    gx::GxScene* running = runningScene();
    if (!running || currentScreen == kScreenLevel) return false;
    // A menu screen leaves by an action of its own layer that ends in the next screen.
    for (gx::GxNode* child : childNodes(running))
        if (child->getZOrder() < kAboveScreenZ && child->numberOfRunningActions() > 0) return true;
    return false;
}

void Game::relayoutScreen() {
    // A scene on its way in was built for the old size; a screen on its way out to the next, or
    // a level selection after a video with its scroll and question still to come, has them
    // scheduled on the layer a rebuild would drop: the layout waits for them.
    if (isScreenChanging()) {
        if (relayoutPending_) return;
        relayoutPending_ = true;
        gx::GxDirector::sharedDirector()->getScheduler()->scheduleSelector(
            gx::gxScheduleSelector(&Game::relayoutOnceSettled), this, 0, gx::GxTimerRepeatForever, 0, false);
        return;
    }
    // What is rebuilt chooses its own focus (a level's HUD Resume, a screen under an alert its
    // default item); the player's stays where it was, on the alert or on the same item rebuilt.
    const int focus = focusTag;
    auto keepFocus = [this, focus] {
        if (focus != 0 && focusTag != focus) setFocus(focus);
    };
    gx::GxScene* running = runningScene();
    switch (currentScreen) {
        case kScreenLevel:
            if (level) level->relayoutOverlay();
            if (running)
                for (gx::GxNode* child : childNodes(running))
                    if (auto* alert = dynamic_cast<AlertInterface*>(child)) alert->relayout();
            keepFocus();
            return;
        case kScreenVideo:
            return;
        default:
            break;
    }
    if (!running) return;
    int argument = 0;
    if (currentScreen == kScreenLevelSelect) {
        auto* select =
            dynamic_cast<LevelSelectInterface*>(running->getChildByTag(LevelSelectInterface::kTag));
        if (!select) return;
        argument = select->currentPage() + 1;
    }
    // The menus' frames were cut from their sheets at the old menu scale (a frame's size in
    // points is its pixels over the content scale at loading): they load again at the new one.
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    screenArrivesSettled = true;
    gx::GxScene* fresh = buildScene(currentScreen, argument);
    screenArrivesSettled = false;
    if (!fresh) return;
    // The new screen takes the old one's place in the running scene at once, so that no key
    // or touch meets a screen on its way out; what stands above the screen (an open alert, an
    // overlay) stays with its state and is laid out again.
    std::vector<gx::GxNode*> above;
    for (gx::GxNode* child : childNodes(running)) {
        if (child->getZOrder() >= kAboveScreenZ)
            above.push_back(child);
        else
            running->removeChild(child, true);
    }
    for (gx::GxNode* child : childNodes(fresh)) {
        child->retain();
        fresh->removeChild(child, false);
        running->addChild(child, child->getZOrder(), child->getTag());
        child->release();
    }
    for (gx::GxNode* node : above)
        if (auto* alert = dynamic_cast<AlertInterface*>(node)) alert->relayout();
    keepFocus();
}

void Game::relayoutOnceSettled(float) {
    if (isScreenChanging()) return;
    gx::GxDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gx::gxScheduleSelector(&Game::relayoutOnceSettled), this);
    relayoutPending_ = false;
    relayoutScreen();
}

void Game::showAlert(int kind, int parameter) {
    gx::GxScene* running = runningScene();
    // Only the question whether to quit and lose the progress shows over a level: the player
    // closed the window. A level on its way in counts as on display.
    const bool overLevel = currentScreen == kScreenLevel || isLevelArriving();
    if (!running || (overLevel && kind != kAlertQuitUnsaved)) return;
    if (isAlertShown()) {
        if (kind == kAlertCloudProgressOffer) deferredAlertPending = true;
        return;
    }
    if (!alertBuilder_) return;
    // A dialog stays until it is answered: one put into a scene on its way out would go with
    // it, and one over a transition would stand under its fade with no click reaching it. The
    // quit question comes from the window or the player's own press, never from inside the
    // frame's tick, where ending a scene would pull scheduled work from under the scheduler.
    if (overLevel || kind == kAlertQuitUnsaved) settleScene();
    running = runningScene();
    if (!running) return;
    if (overLevel) holdLevelForDialog();
    gx::GxNode* alert = alertBuilder_(kind, parameter);
    if (!alert) return;
    running->addChild(alert, kAboveScreenZ, alertTagBase + kind);
    // Over a paused screen no action runs: the box stands at its full size at once.
    if (gx::GxDirector::sharedDirector()->isPaused())
        if (auto* dialog = dynamic_cast<AlertInterface*>(alert)) dialog->relayout();
}

void Game::settleScene() {
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    // A scene set to come next becomes the running one; a transition hands over to the scene
    // it brings in. Two rounds at most: a scene set to come, which is a transition.
    for (int round = 0; round < 2; ++round) {
        if (director->getNextScene()) director->setNextScene();
        auto* transition = dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene());
        if (!transition) return;
        transition->finish();
        transition->setNewScene(0);
    }
    if (director->getNextScene()) director->setNextScene();
}

AlertInterface* Game::alertOfKind(int kind) {
    gx::GxScene* running = runningScene();
    if (!running) return nullptr;
    return dynamic_cast<AlertInterface*>(running->getChildByTag(alertTagBase + kind));
}

bool Game::isAlertShown() {
    for (int kind = 1; kind <= 16; ++kind)
        if (alertOfKind(kind)) return true;
    return false;
}

bool Game::hasAlert(int kind) {
    return alertOfKind(kind) != nullptr;
}

void Game::closeAlert(int kind) {
    if (AlertInterface* alert = alertOfKind(kind)) alert->close();
}

void Game::showRatingAlertCallback(float) {
    showAlert(kAlertRating, 0);
}

void Game::showOfferProgressAlertCallback(float) {
    deferredAlertPending = false;
    showAlert(kAlertCloudProgressOffer, 0);
}

bool Game::isSceneInTransition() {
    return dynamic_cast<gx::GxTransitionScene*>(runningScene()) != nullptr;
}

void Game::applyMenuScale() {
    gx::GxDirector::sharedDirector()->setContentScaleFactor(menuScale);
}

gx::GxMenuItemSprite* Game::createMenuButton(const char* name) {
    const std::string base = name ? name : "";
    gx::GxSprite* normal = gx::GxSprite::createWithSpriteFrameName((base + "_0001").c_str());
    gx::GxSprite* selected = gx::GxSprite::createWithSpriteFrameName((base + "_0003").c_str());
    gx::GxSprite* disabled = nullptr;
    const std::string disabledName = base + "_0004";
    if (gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(disabledName.c_str()))
        disabled = gx::GxSprite::createWithSpriteFrameName(disabledName.c_str());
    if (!normal) GxLog("menu button %s has no frame %s_0001", base.c_str(), base.c_str());
    return gx::GxMenuItemSprite::create(normal, selected, disabled, nullptr, nullptr);
}

gx::GxMenuItemToggle* Game::createLabelToggle(const std::vector<std::string>& texts, float maxWidth) {
    gx::GxMenuItemToggle* toggle = gx::GxMenuItemToggle::create();
    if (!toggle) return nullptr;
    for (const std::string& text : texts) {
        gx::GxNode* label = nullptr;
        if (needsSystemFont()) {
            gx::GxLabelTTF* ttf = gx::GxLabelTTF::create(text.c_str(), "HelveticaNeue-CondensedBlack", 58);
            letter(ttf, Lettering::kEntry);
            label = ttf;
        } else {
            label = gx::GxLabelBMFont::create(text.c_str(), "titlesInv.fnt");
        }
        if (!label) {
            GxLog("toggle label \"%s\" cannot be made", text.c_str());
            continue;
        }
        gx::GxMenuItemLabel* item = gx::GxMenuItemLabel::create(label);
        if (!item) continue;
        const gx::GxSize size = label->getContentSize();
        if (maxWidth > 0 && size.width > maxWidth) {
            const float scale = maxWidth / size.width;
            label->setScale(scale);
            item->setContentSize(gx::GxSize(maxWidth, size.height * scale));
        }
        toggle->addSubItem(item);
    }
    toggle->setAnchorPoint(gx::GxPoint(0, 0.5f));
    toggle->setSelectedIndex(0);
    return toggle;
}

// Chinese (simplified and traditional), Korean, Japanese, Arabic and Hindi: scripts the
// bitmap fonts cannot show.
namespace {

// The edge's width grows with the text, as the title fonts' does (3 pixels at 44).
float edgeWidth(const gx::GxLabelTTF* label) {
    return std::max(3.0f, label->getFontSize() / 12.0f);
}

}  // namespace

void Game::letter(gx::GxLabelTTF* label, Lettering look) {
    if (!label) return;
    const bool caption = look == Lettering::kCaption;
    label->setFontFillColor(caption ? gx::gxColor3B{255, 226, 110} : gx::gxColor3B{255, 255, 255}, false);
    label->enableStroke(caption ? gx::gxColor3B{60, 30, 20} : gx::gxColor3B{40, 40, 70}, edgeWidth(label));
}

void Game::outlineText(gx::GxLabelTTF* label) {
    if (label) label->enableStroke(gx::gxColor3B{0, 0, 0}, edgeWidth(label));
}

bool Game::needsSystemFont() const {
    switch (currentLanguage) {
        case 1:
        case 2:
        case 8:
        case 9:
        case 14:
        case 15:
            return true;
        default:
            return false;
    }
}

bool Game::isArabic() const {
    return currentLanguage == 14;
}

void Game::resizeMenuItem(gx::GxNode* node, float sx, float sy) {
    if (!node) return;
    const gx::GxSize size = node->getContentSize();
    const gx::GxSize resized(size.width * sx, size.height * sy);
    node->setContentSize(resized);
    gx::GxArray* children = node->getChildren();
    if (!children) return;
    for (unsigned i = 0; i < children->count(); ++i) {
        auto* child = static_cast<gx::GxNode*>(children->objectAtIndex(i));
        child->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
        child->setPosition(resized.width / 2, resized.height / 2);
    }
}

void Game::padNodeWidth(gx::GxNode* node) {
    if (!node) return;
    const gx::GxSize size = node->getContentSize();
    node->setContentSize(gx::GxSize(size.width + 5, size.height));
    node->setPositionX(node->getPositionX() + 2.5f);
}
