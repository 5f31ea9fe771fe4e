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
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/core/level_select_interface.h"
#include "game/core/video_player.h"

using gx::GxLog;

namespace {

constexpr int kAlertFocus = kFocusAlertGreen;

bool isLevelButton(int tag) {
    return tag >= kFocusLevelButtons && tag <= kFocusLevelButtons + 14;
}

int buttonRow(int tag) {
    return (tag - kFocusLevelButtons) / 5;
}

int buttonColumn(int tag) {
    return (tag - kFocusLevelButtons) % 5;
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
    if ((tag >= kFocusLevelButtons && tag <= kFocusLevelButtonsEnd) || tag == kFocusSelectPageButton) {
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
            return kFocusMainPlay;
        case kScreenOptions:
            return kFocusOptionsMusic;
        case kScreenLevelSelect:
            return kFocusSelectReturn;
        case kScreenLevel:
            return pauseFocusTag(gx::GxDirector::sharedDirector()->getRunningScene());
        case kScreenProgress:
            return kFocusProgressReset;
        case kScreenCredits:
            return kFocusCreditsReturn;
        case kScreenBallSkins:
            return kFocusSkinsFirstRow;
        default:
            return 0;
    }
}

int Game::pauseFocusTag(gx::GxNode* root) {
    // Escape then Enter must never cost the level: Resume, or where a controller hides it the
    // sound switch, which loses nothing and stays paused.
    auto* resume = dynamic_cast<gx::GxMenuItem*>(findNodeByTag(kFocusPauseResume, root));
    return resume && resume->isEnabled() && resume->isVisible() ? kFocusPauseResume : kFocusPauseSound;
}

int Game::currentLevelButtonTag() const {
    return currentLevel > kLevelCount ? kFocusLevelButtons + 14
                                      : kFocusLevelButtons + (currentLevel - 1) % 15;
}

void Game::setDefaultFocus(GameScreen screen, gx::GxNode* root) {
    if (!controllers_->isController()) return;
    int tag = focusTag;
    if (screen == kScreenAlert) {
        tag = kAlertFocus;
    } else if (screen != currentScreen || focusTag > kFocusAlerts || screen == kScreenLevel) {
        const int from = currentScreen;
        switch (screen) {
            case kScreenMainMenu:
                tag = from == kScreenBallSkins ? kFocusMainSkins
                      : from == kScreenOptions
                          ? kFocusMainOptions
                          : (mode == kModeNormal ? kFocusMainPlay : kFocusMainTimeAttack);
                break;
            case kScreenOptions:
                tag = from == kScreenProgress  ? kFocusOptionsProgress
                      : from == kScreenCredits ? kFocusOptionsAbout
                                               : kFocusOptionsMusic;
                break;
            case kScreenLevelSelect: {
                int n = from == kScreenLevel ? playingLevel : (mode == kModeNormal ? currentLevel : 1);
                n = n > kLevelCount ? kLevelCount : (n < 1 ? 1 : n);
                tag = findNodeByTag(kFocusSelectPageButton, root) ? kFocusSelectPageButton
                                                                  : kFocusLevelButtons + (n - 1) % 15;
                break;
            }
            case kScreenLevel:
                // Every pause starts on the same item, whatever was pressed last.
                tag = pauseFocusTag(root);
                if (focusTag != tag)
                    if (auto* old = dynamic_cast<gx::GxMenuItem*>(findNodeByTag(focusTag, root)))
                        old->hideFocus();
                break;
            case kScreenProgress:
                tag = kFocusProgressReset;
                break;
            case kScreenCredits:
                tag = kFocusCreditsReturn;
                break;
            case kScreenBallSkins: {
                static const int kSkinTags[kSkinCount] = {kFocusSkinsFirstRow,      kFocusSkinsFirstRow + 1,
                                                          kFocusSkinsSecondRow + 1, kFocusSkinsSecondRow,
                                                          kFocusSkinsFirstRow + 2,  kFocusSkinsFirstRow + 3,
                                                          kFocusSkinsSecondRow + 2, kFocusSkinsSecondRow + 3};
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
            // On the age question the first Left or Right already steps the age, from its arrow.
            AlertInterface* age = alertOfKind(kAlertAgeQuestion);
            if (age && (button == ControllerBridge::kLeft || button == ControllerBridge::kRight)) {
                const bool less = button == ControllerBridge::kLeft;
                setFocus(less ? kFocusAlertAgeLess : kFocusAlertAgeMore);
                age->changeAge(less ? -1 : 1);
                return;
            }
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
        if (paused && focusTag != kFocusPauseSound) director->resume();
        activateFocus();
        return;
    }
    if (button >= ControllerBridge::kUp && button <= ControllerBridge::kRight) moveFocus(button);
}

void Game::goBack() {
    if (!gx::GxDirector::sharedDirector()->getRunningScene() || isSceneInTransition() || alertScheduled)
        return;
    for (int kind = 1; kind <= 16; ++kind) {
        if (AlertInterface* alert = alertOfKind(kind)) {
            alert->cancel();
            return;
        }
    }
    int tag = 0;
    switch (currentScreen) {
        case kScreenOptions:
            tag = kFocusOptionsReturn;
            break;
        case kScreenLevelSelect:
            tag = kFocusSelectReturn;
            break;
        case kScreenProgress:
            tag = kFocusProgressReturn;
            break;
        case kScreenCredits:
            tag = kFocusCreditsReturn;
            break;
        case kScreenBallSkins:
            tag = kFocusSkinsReturn;
            break;
        default:
            return;
    }
    gx::GxMenuItem* back = focusItem(tag);
    if (back && back->isEnabled() && back->isVisible()) back->activate();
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
    AlertInterface* rating =
        (t == kFocusAlertGreen || t == kFocusAlertClose) ? alertOfKind(kAlertRating) : nullptr;
    // On the age question Left and Right step the age from its button or its arrows; an arrow
    // takes the focus as it steps, and Enter on it steps again.
    AlertInterface* age = (t == kFocusAlertGreen || t == kFocusAlertAgeLess || t == kFocusAlertAgeMore)
                              ? alertOfKind(kAlertAgeQuestion)
                              : nullptr;
    const bool levelButton = isLevelButton(t);
    const int row = levelButton ? buttonRow(t) : 0;
    const int column = levelButton ? buttonColumn(t) : 0;

    switch (button) {
        case ControllerBridge::kUp:
            if (t == kFocusMainPlay || t == kFocusMainTimeAttack) return setFocus(kFocusMainTop);
            if (t == kFocusMainFacebook) return setFocus(kFocusMainTimeAttack);
            if (t == kFocusOptionsPrivacy) return setFocus(kFocusOptionsAbout);
            if (t == kFocusSkinsReturn) return setFocus(kFocusSkinsSecondRow);
            if (t == kFocusSkinsTrophy) return setFocus(kFocusSkinsSecondRow + 3);
            if (t == kFocusSelectLeft || t == kFocusSelectPageButton || (levelButton && row == 0))
                return setFocus(kFocusSelectTop);
            if (t == kFocusSelectRight) return false;
            if (t == kFocusSelectReturn) return tryTags({kFocusSelectLeft, kFocusSelectTop});
            if (t == kFocusAlertGrey) return setFocus(kFocusAlertClose);
            if (age) return t == kFocusAlertGreen && tryTags({kFocusAlertAgeMore, kFocusAlertAgeLess});
            return setFocus(levelButton ? t - 5 : t - 100);

        case ControllerBridge::kDown:
            if (t == kFocusMainTop) return setFocus(kFocusMainTimeAttack);
            if (t == kFocusSkinsSecondRow) return setFocus(kFocusSkinsReturn);
            if (t == kFocusSkinsSecondRow + 3) return setFocus(kFocusSkinsTrophy);
            if (levelButton && row == 2 && column == 0) return setFocus(kFocusSelectReturn);
            if (levelButton && row == 2 && column == 4) return setFocus(kFocusSelectCup);
            if (t == kFocusSelectPageButton) return setFocus(kFocusSelectReturn);
            if (age) return setFocus(kFocusAlertGreen);
            if (t == kFocusSelectTop)
                return tryTags(
                    {kFocusLevelButtons, kFocusSelectLeft, kFocusSelectPageButton, kFocusSelectReturn});
            if (levelButton) {
                if (setFocus(t + 5)) return true;
                if (column == 0) return setFocus(kFocusSelectReturn);
                if (column == 4) return setFocus(kFocusSelectCup);
                return false;
            }
            return setFocus(t + 100);

        case ControllerBridge::kLeft:
            if (t == kFocusMainTop) return setFocus(kFocusMainTimeAttack);
            if (t == kFocusOptionsMusic || t == kFocusOptionsSound || t == kFocusOptionsControls ||
                t == kFocusProgressCloud)
                return activate();
            if (t == kFocusOptionsLanguage) {
                languageStepBack = true;
                return activate();
            }
            if (t == kFocusOptionsProgress || t == kFocusOptionsAbout) return setFocus(kFocusOptionsReturn);
            if (t == kFocusOptionsPrivacy) return setFocus(kFocusOptionsAbout);
            if (t == kFocusProgressReset || t == kFocusProgressRow3 || t == kFocusProgressAge)
                return setFocus(kFocusProgressReturn);
            if (levelButton && column == 0) {
                if (row == 0) return tryTags({kFocusSelectTop, kFocusSelectLeft, kFocusSelectReturn});
                if (row == 1) return tryTags({kFocusSelectLeft, kFocusSelectReturn});
                return setFocus(kFocusSelectReturn);
            }
            if (t == kFocusSelectPageButton) return tryTags({kFocusSelectLeft, kFocusSelectReturn});
            if (t == kFocusSelectCup)
                return tryTags({kFocusLevelButtons + 14, kFocusLevelButtons + 9, kFocusLevelButtons + 4,
                                currentLevelButtonTag(), kFocusSelectPageButton, kFocusSelectReturn});
            if (t == kFocusSelectRight)
                return tryTags({kFocusLevelButtons + 9, kFocusLevelButtons + 4, currentLevelButtonTag(),
                                kFocusSelectPageButton, kFocusSelectLeft});
            if (rating) {
                GxLog("mood--");
                rating->changeRating(-1);
                return false;
            }
            if (age) {
                GxLog("age--");
                if (t != kFocusAlertGreen) setFocus(kFocusAlertAgeLess);
                age->changeAge(-1);
                return false;
            }
            if (levelButton) {
                if (setFocus(t - 1)) return true;
                return row <= 1 ? tryTags({kFocusSelectLeft, kFocusSelectReturn})
                                : setFocus(kFocusSelectReturn);
            }
            return setFocus(t - 1);

        case ControllerBridge::kRight:
            if (t == kFocusMainTimeAttack) return setFocus(kFocusMainTop);
            if (t == kFocusOptionsMusic || t == kFocusOptionsSound || t == kFocusOptionsControls ||
                t == kFocusOptionsLanguage || t == kFocusProgressCloud)
                return activate();
            if (t == kFocusOptionsProgress || t == kFocusOptionsAbout) return setFocus(kFocusOptionsPrivacy);
            if (t == kFocusOptionsReturn) return tryTags({kFocusOptionsAbout, kFocusOptionsProgress});
            if (t == kFocusProgressReturn) return tryTags({kFocusProgressAge, kFocusProgressRow3});
            if (levelButton && column == 4)
                return row <= 1 ? tryTags({kFocusSelectRight, kFocusSelectCup}) : setFocus(kFocusSelectCup);
            if (t == kFocusSelectLeft)
                return tryTags(
                    {kFocusLevelButtons + 5, kFocusLevelButtons, kFocusSelectPageButton, kFocusSelectRight});
            if (t == kFocusSelectReturn)
                return tryTags({kFocusLevelButtons + 10, kFocusLevelButtons + 5, kFocusLevelButtons,
                                kFocusSelectPageButton, kFocusSelectCup});
            if (t == kFocusSelectPageButton) return tryTags({kFocusSelectRight, kFocusSelectCup});
            if (t == kFocusSelectTop) return tryTags({kFocusLevelButtons, kFocusSelectPageButton});
            if (rating) {
                GxLog("mood++");
                rating->changeRating(1);
                return false;
            }
            if (age) {
                GxLog("age++");
                if (t != kFocusAlertGreen) setFocus(kFocusAlertAgeMore);
                age->changeAge(1);
                return false;
            }
            if (levelButton) {
                if (setFocus(t + 1)) return true;
                return row <= 1 ? tryTags({kFocusSelectRight, kFocusSelectCup}) : setFocus(kFocusSelectCup);
            }
            return setFocus(t + 1);

        default:
            return false;
    }
}
