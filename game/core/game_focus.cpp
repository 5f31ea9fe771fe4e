// The game-controller focus: a highlight moved over the menu items of every screen and alert
// by direction buttons and pressed by the activate buttons. Items are found by tag: screen x
// 1000 + row x 100 + column on menus (alerts 9xxx), 3000 + 5 x row + column for the level
// buttons of the level-selection page on display.
#include <initializer_list>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "game/core/alert_interface.h"
#include "game/core/controller_bridge.h"
#include "game/core/game.h"
#include "game/core/level_select_interface.h"
#include "game/core/video_player.h"

using gx::GxLog;

namespace {

constexpr int kAlertFocus = 9202;

bool isLevelButton(int tag) {
    return tag >= 3000 && tag <= 3014;
}

int buttonRow(int tag) {
    return (tag - 3000) / 5;
}

int buttonColumn(int tag) {
    return (tag - 3000) % 5;
}

}  // namespace

gx::GxNode* Game::findNodeByTag(int tag, gx::GxNode* root) {
    if (!root) return nullptr;
    if (gx::GxNode* direct = root->getChildByTag(tag)) return direct;
    gx::GxArray* children = root->getChildren();
    if (!children) return nullptr;
    for (unsigned i = 0; i < children->count(); ++i)
        if (gx::GxNode* found = findNodeByTag(tag, static_cast<gx::GxNode*>(children->objectAtIndex(i))))
            return found;
    return nullptr;
}

gx::GxMenuItem* Game::focusItem(int tag) {
    gx::GxNode* root = gx::GxDirector::sharedDirector()->getRunningScene();
    if (!root) return nullptr;
    if ((tag >= 3000 && tag <= 3099) || tag == 3777) {
        // Level buttons repeat on every page: look only on the page on display.
        auto* select = dynamic_cast<LevelSelectInterface*>(root->getChildByTag(LevelSelectInterface::kTag));
        root = select ? select->currentPageButton() : nullptr;
    }
    return dynamic_cast<gx::GxMenuItem*>(findNodeByTag(tag, root));
}

bool Game::setFocus(int tag) {
    GxLog("focus %d -> %d", focusTag, tag);
    gx::GxMenuItem* item = focusItem(tag);
    if (!item || !item->isEnabled()) return false;
    if (focusTag != 0)
        if (gx::GxMenuItem* old = focusItem(focusTag)) old->hideFocus();
    focusTag = tag;
    item->showFocus();
    return true;
}

void Game::activateFocus() {
    if (focusTag == 0) return;
    GxLog("Activate focus = %d", focusTag);
    if (gx::GxMenuItem* item = focusItem(focusTag)) item->activate();
}

void Game::clearFocus() {
    if (gx::GxMenuItem* item = focusItem(focusTag)) item->hideFocus();
    focusTag = 0;
}

int Game::entryFocusTag() const {
    switch (currentScreen) {
        case kScreenMainMenu:
            return 1202;
        case kScreenOptions:
            return 2101;
        case kScreenLevelSelect:
            return 3201;
        case kScreenLevel:
            return 4102;
        case kScreenProgress:
            return 6101;
        case kScreenCredits:
            return 7101;
        case kScreenBallSkins:
            return 8102;
        default:
            return 0;
    }
}

int Game::currentLevelButtonTag() const {
    return currentLevel > kLevelCount ? 3014 : 3000 + (currentLevel - 1) % 15;
}

void Game::setDefaultFocus(int screen, gx::GxNode* root) {
    if (!controllers_->isController()) return;
    int tag = focusTag;
    if (screen == kScreenAlert) {
        tag = kAlertFocus;
    } else if (screen != currentScreen || focusTag > 9000) {
        const int from = currentScreen;
        switch (screen) {
            case kScreenMainMenu:
                tag = from == kScreenBallSkins ? 1201
                      : from == kScreenOptions ? 1302
                                               : (mode == kModeNormal ? 1202 : 1203);
                break;
            case kScreenOptions:
                tag = from == kScreenProgress ? 2501 : from == kScreenCredits ? 2601 : 2101;
                break;
            case kScreenLevelSelect: {
                int n = from == kScreenLevel ? playingLevel : (mode == kModeNormal ? currentLevel : 1);
                n = n > kLevelCount ? kLevelCount : (n < 1 ? 1 : n);
                tag = findNodeByTag(3777, root) ? 3777 : 3000 + (n - 1) % 15;
                break;
            }
            case kScreenLevel:
                tag = 4102;
                break;
            case kScreenProgress:
                tag = 6101;
                break;
            case kScreenCredits:
                tag = 7101;
                break;
            case kScreenBallSkins: {
                static const int kSkinTags[kSkinCount] = {8102, 8103, 8203, 8202, 8104, 8105, 8204, 8205};
                tag = kSkinTags[(chrtNum >= 1 && chrtNum <= kSkinCount ? chrtNum : 1) - 1];
                break;
            }
            default:
                break;
        }
    }
    GxLog("default focus = %d", tag);
    focusTag = tag;
    // The old item belongs to the screen being replaced: it is left alone.
    if (auto* item = dynamic_cast<gx::GxMenuItem*>(findNodeByTag(tag, root))) item->showFocus();
}

void Game::onControllersChanged() {
    clearFocus();
    const bool connected = controllers_->isController();
    if (connected) setFocus(isAlertShown() ? kAlertFocus : entryFocusTag());
    if (currentScreen == kScreenLevel && level) level->setTouchControlsHidden(connected);
}

void Game::onControllerButton(int button, bool pressed) {
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    if (!director->getRunningScene() || isSceneInTransition() || alertScheduled) return;
    if (currentScreen == kScreenLevel && !(level && level->isPauseMenuVisible())) return;
    controllers_->disableIdleTimer();
    if (!pressed) return;

    if (focusTag == 0) {
        if (isAlertShown()) {
            for (int kind : {kAlertRating, kAlertAgeQuestion})
                if (AlertInterface* alert = alertOfKind(kind)) alert->showButton();
            setFocus(kAlertFocus);
        } else if (currentScreen != kScreenVideo) {
            setFocus(entryFocusTag());
        }
        return;
    }

    if (button == ControllerBridge::kActivate || button == ControllerBridge::kButtonA) {
        const bool paused = director->isPaused();
        if (paused && currentScreen != kScreenLevel) return;
        if (!paused && currentScreen == kScreenVideo) {
            // The first press could be an accident; the second skips. The count starts over
            // for the next video.
            if (++videoSkipCount_ >= 2) {
                videoSkipCount_ = 0;
                videoPlayer_->stopVideo();
            }
            return;
        }
        videoSkipCount_ = 0;
        if (paused && focusTag != 4103) director->resume();
        activateFocus();
        return;
    }
    if (button >= ControllerBridge::kUp && button <= ControllerBridge::kRight) moveFocus(button);
}

bool Game::moveFocus(int button) {
    const int t = focusTag;
    auto tryTags = [this](std::initializer_list<int> tags) {
        for (int tag : tags)
            if (setFocus(tag)) return true;
        return false;
    };
    auto activate = [this] {
        activateFocus();
        return true;
    };
    AlertInterface* rating = (t == 9202 || t == 9102) ? alertOfKind(kAlertRating) : nullptr;
    AlertInterface* age = t == 9202 ? alertOfKind(kAlertAgeQuestion) : nullptr;
    const bool levelButton = isLevelButton(t);
    const int row = levelButton ? buttonRow(t) : 0;
    const int column = levelButton ? buttonColumn(t) : 0;

    switch (button) {
        case ControllerBridge::kUp:
            if (t == 1202 || t == 1203) return setFocus(1102);
            if (t == 1304) return setFocus(1203);
            if (t == 2702) return setFocus(2601);
            if (t == 8201) return setFocus(8202);
            if (t == 8206) return setFocus(8205);
            if (t == 3101 || t == 3777 || (levelButton && row == 0)) return setFocus(3999);
            if (t == 3102) return false;
            if (t == 3201) return tryTags({3101, 3999});
            if (t == 9201) return setFocus(9102);
            return setFocus(levelButton ? t - 5 : t - 100);

        case ControllerBridge::kDown:
            if (t == 1102) return setFocus(1203);
            if (t == 8202) return setFocus(8201);
            if (t == 8205) return setFocus(8206);
            if (levelButton && row == 2 && column == 0) return setFocus(3201);
            if (levelButton && row == 2 && column == 4) return setFocus(3202);
            if (t == 3777) return setFocus(3201);
            if (t == 3999) return tryTags({3000, 3101, 3777, 3201});
            if (levelButton) {
                if (setFocus(t + 5)) return true;
                if (column == 0) return setFocus(3201);
                if (column == 4) return setFocus(3202);
                return false;
            }
            return setFocus(t + 100);

        case ControllerBridge::kLeft:
            if (t == 1102) return setFocus(1203);
            if (t == 2101 || t == 2201 || t == 2301 || t == 6201) return activate();
            if (t == 2401) {
                languageStepBack = true;
                return activate();
            }
            if (t == 2501 || t == 2601) return setFocus(2701);
            if (t == 2702) return setFocus(2601);
            if (t == 6101 || t == 6301 || t == 6401) return setFocus(6501);
            if (levelButton && column == 0) {
                if (row == 0) return tryTags({3999, 3101, 3201});
                if (row == 1) return tryTags({3101, 3201});
                return setFocus(3201);
            }
            if (t == 3777) return tryTags({3101, 3201});
            if (t == 3202) return tryTags({3014, 3009, 3004, currentLevelButtonTag(), 3777, 3201});
            if (t == 3102) return tryTags({3009, 3004, currentLevelButtonTag(), 3777, 3101});
            if (rating) {
                GxLog("mood--");
                rating->changeRating(-1);
                return false;
            }
            if (age) {
                GxLog("age--");
                age->changeAge(-1);
                return false;
            }
            if (levelButton) {
                if (setFocus(t - 1)) return true;
                return row <= 1 ? tryTags({3101, 3201}) : setFocus(3201);
            }
            return setFocus(t - 1);

        case ControllerBridge::kRight:
            if (t == 1203) return setFocus(1102);
            if (t == 2101 || t == 2201 || t == 2301 || t == 2401 || t == 6201) return activate();
            if (t == 2501 || t == 2601) return setFocus(2702);
            if (t == 2701) return tryTags({2601, 2501});
            if (t == 6501) return tryTags({6401, 6301});
            if (levelButton && column == 4) return row <= 1 ? tryTags({3102, 3202}) : setFocus(3202);
            if (t == 3101) return tryTags({3005, 3000, 3777, 3102});
            if (t == 3201) return tryTags({3010, 3005, 3000, 3777, 3202});
            if (t == 3777) return tryTags({3102, 3202});
            if (t == 3999) return tryTags({3000, 3777});
            if (rating) {
                GxLog("mood++");
                rating->changeRating(1);
                return false;
            }
            if (age) {
                GxLog("age++");
                age->changeAge(1);
                return false;
            }
            if (levelButton) {
                if (setFocus(t + 1)) return true;
                return row <= 1 ? tryTags({3102, 3202}) : setFocus(3202);
            }
            return setFocus(t + 1);

        default:
            return false;
    }
}
