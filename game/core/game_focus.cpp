// The game-controller focus: a highlight moved over the menu items of every screen and alert
// by direction buttons and pressed by the activate buttons. Items are found by tag: screen x
// 1000 + row x 100 + column on menus (alerts 9xxx), 3000 + 5 x row + column for the level
// buttons of the level-selection page on display. Moves follow the tag grid on most screens; on
// the level selection, whose items stand where the window's shape puts them, a direction goes
// to the nearest item drawn that way.
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/node_rgba.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_scene.h"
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

bool isRatingStar(int tag) {
    return tag >= kFocusAlertStars && tag <= kFocusAlertStars + 4;
}

// Drawn as a player sees it, with every fade and parent, as the menus judge a touch: a hidden or
// faded-out item (an arrow at the end of its range, a button waiting for a choice, a panel not
// shown, the pause button under the level's title) takes no focus.
bool isDrawn(gx::GxNode* node) {
    return gx::gxIsSeen(node);
}

bool takesFocus(gx::GxMenuItem* item) {
    return item && item->isEnabled() && isDrawn(item);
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
    // During a transition the focus belongs to the scene coming in (whose screen set it while
    // it was built); the one going out takes no more keys.
    if (auto* transition = dynamic_cast<gx::GxTransitionScene*>(root)) root = transition->getInScene();
    if (!root) return nullptr;
    if ((tag >= kFocusLevelButtons && tag <= kFocusLevelButtonsEnd) || tag == kFocusSelectPageButton) {
        // Level buttons repeat on every page: look only on the page on display.
        auto* select = dynamic_cast<LevelSelectInterface*>(root->getChildByTag(LevelSelectInterface::kTag));
        root = select ? select->currentPageButton() : nullptr;
    }
    return dynamic_cast<gx::GxMenuItem*>(findNodeByTag(tag, root));
}

bool Game::isFocusable(int tag) {
    return tag != 0 && takesFocus(focusItem(tag));
}

bool Game::setFocus(int tag) {
    GxLog("focus %d -> %d", focusTag, tag);
    gx::GxMenuItem* item = tag != 0 ? focusItem(tag) : nullptr;
    if (!takesFocus(item)) return false;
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

int Game::entryFocusTag() {
    return defaultFocusTag(currentScreen, kScreenNone, gx::GxDirector::sharedDirector()->getRunningScene());
}

// Escape then Enter must never cost the level nor change a setting: Resume, which the panel
// always shows.
int Game::pauseFocusTag() {
    return kFocusPauseResume;
}

int Game::defaultFocusTag(GameScreen screen, GameScreen from, gx::GxNode* root) const {
    switch (screen) {
        case kScreenMainMenu:
            return from == kScreenBallSkins ? kFocusMainSkins
                   : from == kScreenOptions ? kFocusMainOptions
                                            : (mode == kModeNormal ? kFocusMainPlay : kFocusMainTimeAttack);
        case kScreenOptions:
            return from == kScreenProgress  ? kFocusOptionsProgress
                   : from == kScreenCredits ? kFocusOptionsAbout
                                            : kFocusOptionsMusic;
        case kScreenLevelSelect: {
            int n = from == kScreenLevel ? playingLevel : (mode == kModeNormal ? currentLevel : 1);
            n = n > kLevelCount ? kLevelCount : (n < 1 ? 1 : n);
            return findNodeByTag(kFocusSelectPageButton, root) ? kFocusSelectPageButton
                                                               : kFocusLevelButtons + (n - 1) % 15;
        }
        case kScreenLevel:
            return pauseFocusTag();
        case kScreenProgress:
            // Not Reset: Enter on the first item shown must not offer to wipe the progress.
            return kFocusProgressReturn;
        case kScreenCredits:
            return kFocusCreditsReturn;
        case kScreenBallSkins: {
            static const int kSkinTags[kSkinCount] = {kFocusSkinsFirstRow,      kFocusSkinsFirstRow + 1,
                                                      kFocusSkinsSecondRow + 1, kFocusSkinsSecondRow,
                                                      kFocusSkinsFirstRow + 2,  kFocusSkinsFirstRow + 3,
                                                      kFocusSkinsSecondRow + 2, kFocusSkinsSecondRow + 3};
            return kSkinTags[(chrtNum >= 1 && chrtNum <= kSkinCount ? chrtNum : 1) - 1];
        }
        default:
            return 0;
    }
}

void Game::setDefaultFocus(GameScreen screen, gx::GxNode* root) {
    if (!controllers_->isController()) return;
    // The pause panel drawn under a dialog (a pause, a HUD built again) takes no focus from it.
    if (screen == kScreenLevel && isAlertShown()) return;
    int tag = focusTag;
    if (screen == kScreenAlert) {
        auto* alert = dynamic_cast<AlertInterface*>(root);
        tag = alert ? alert->entryFocusTag() : kAlertFocus;
        // The rating and age dialogs hold their confirm button back until a choice is made; with
        // the keyboard or a controller it shows at once (drawn disabled while nothing is chosen).
        auto* button = root ? dynamic_cast<gx::GxMenuItem*>(findNodeByTag(kAlertFocus, root)) : nullptr;
        if (button && !button->isVisible() && alert) alert->showButton();
    } else if (screen != currentScreen || focusTag > kFocusAlerts || screen == kScreenLevel) {
        tag = defaultFocusTag(screen, currentScreen, root);
        // Every pause starts on the same item, whatever was pressed last.
        if (screen == kScreenLevel && focusTag != tag)
            if (auto* old = dynamic_cast<gx::GxMenuItem*>(findNodeByTag(focusTag, root))) old->hideFocus();
    }
    GxLog("default focus = %d", tag);
    focusTag = tag;
    // The old item belongs to the screen being replaced: it is left alone.
    if (auto* item = dynamic_cast<gx::GxMenuItem*>(findNodeByTag(tag, root))) item->showFocus();
}

void Game::showEntryFocus() {
    if (isAlertShown()) {
        // The rating and age dialogs show their confirm button only once a choice is made; a
        // keyboard or controller needs it at once.
        for (int kind : {kAlertRating, kAlertAgeQuestion})
            if (AlertInterface* alert = alertOfKind(kind)) alert->showButton();
        int tag = kAlertFocus;
        for (int kind = 1; kind <= 16; ++kind)
            if (AlertInterface* alert = alertOfKind(kind)) tag = alert->entryFocusTag();
        setFocus(tag);
    } else if (currentScreen != kScreenVideo) {
        setFocus(entryFocusTag());
    }
}

void Game::onControllersChanged() {
    clearFocus();
    const bool connected = controllers_->isController();
    if (connected) showEntryFocus();
    if (currentScreen == kScreenLevel && level) level->setTouchControlsHidden(connected);
}

void Game::onControllerButton(int button, bool pressed) {
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    // Every press on the language counts, also one made while the options screen comes back in
    // the language the press before chose.
    if (pressed && currentScreen == kScreenOptions && focusTag == kFocusOptionsLanguage &&
        isSceneChanging() && !alertScheduled && director->getRunningScene()) {
        const bool back = button == ControllerBridge::kLeft;
        if (back || button == ControllerBridge::kRight || button == ControllerBridge::kActivate ||
            button == ControllerBridge::kButtonA) {
            languageStepBack = back;
            playClickSound();
            stepLanguage();
            return;
        }
    }
    if (!director->getRunningScene() || isSceneInTransition() || alertScheduled) return;
    // A dialog takes every press, over a level in any state too.
    const bool dialog = isAlertShown();
    if (currentScreen == kScreenLevel && !dialog && !(level && level->isPauseMenuVisible())) return;
    controllers_->disableIdleTimer();
    if (!pressed) return;

    // With nothing focused a press only shows the focus, wherever it would start; so does one
    // while the focus is on something under a dialog.
    if (focusTag == 0 || (dialog && !(focusTag > kFocusAlerts && focusItem(focusTag)))) {
        showEntryFocus();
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
        // The pause panel's items leave the pause themselves (Resume through Game::resumeGame,
        // Restart and Exit with the level); the sound switch keeps it.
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
        case kScreenMainMenu:
            // The main menu has no back button: Escape asks whether to quit.
            showAlert(kAlertQuit, 0);
            return;
        default:
            return;
    }
    gx::GxMenuItem* back = focusItem(tag);
    if (back && back->isEnabled() && back->isVisible()) back->activate();
}

namespace {

bool isLevelSelectTag(int tag) {
    return isLevelButton(tag) || tag == kFocusSelectLeft || tag == kFocusSelectRight ||
           tag == kFocusSelectReturn || tag == kFocusSelectCup;
}

// The centre of an item as drawn, in the scene's points.
gx::GxPoint drawnCentre(gx::GxNode* node) {
    const gx::GxSize size = node->getContentSize();
    return node->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2));
}

}  // namespace

bool Game::moveFocusByPlace(int button) {
    gx::GxMenuItem* from = focusItem(focusTag);
    if (!from) return false;
    float dx = 0, dy = 0;
    switch (button) {
        case ControllerBridge::kUp:
            dy = 1;
            break;
        case ControllerBridge::kDown:
            dy = -1;
            break;
        case ControllerBridge::kLeft:
            dx = -1;
            break;
        case ControllerBridge::kRight:
            dx = 1;
            break;
        default:
            return false;
    }
    const gx::GxPoint at = drawnCentre(from);
    // The nearest item ahead, where a step aside counts twice a step ahead, and an item within
    // 45 degrees of the direction before any further aside: the item beside the focus wins
    // over one further along the diagonal.
    std::vector<int> tags = {kFocusSelectLeft, kFocusSelectRight, kFocusSelectReturn, kFocusSelectCup};
    for (int i = 0; i < 15; ++i) tags.push_back(kFocusLevelButtons + i);
    int best = 0;
    bool bestInCone = false;
    float bestScore = 0;
    for (int tag : tags) {
        if (tag == focusTag) continue;
        gx::GxMenuItem* item = focusItem(tag);
        if (!item || !item->isEnabled() || !item->isVisible()) continue;
        const gx::GxPoint p = drawnCentre(item);
        const float ahead = (p.x - at.x) * dx + (p.y - at.y) * dy;
        const float aside = std::fabs((p.x - at.x) * dy - (p.y - at.y) * dx);
        if (ahead < 1.0f) continue;
        const bool inCone = aside <= ahead;
        const float score = ahead + 2 * aside;
        if (best == 0 || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = tag;
            bestInCone = inCone;
            bestScore = score;
        }
    }
    return best != 0 && setFocus(best);
}

bool Game::moveFocus(int button) {
    const int t = focusTag;
    if (currentScreen == kScreenLevelSelect && isLevelSelectTag(t) && focusItem(t))
        return moveFocusByPlace(button);
    auto tryTags = [this](std::initializer_list<int> tags) {
        for (int tag : tags)
            if (setFocus(tag)) return true;
        return false;
    };
    auto activate = [this] {
        activateFocus();
        return true;
    };
    // A row up or down on a menu grid goes on past rows that hold nothing focusable here (the
    // progress screen's empty fourth row, a cloud switch with no cloud) to the next one that does.
    auto stepRows = [this, t](int step) {
        for (int tag = t + step; tag / 1000 == t / 1000 && tag % 1000 >= 100; tag += step)
            if (isFocusable(tag)) return setFocus(tag);
        return setFocus(t + step);
    };
    // On the rating the stars stand between the close button above and the confirm button
    // below; Left and Right go to the dialog, which steps the rating with the focus on the stars
    // (the focus follows the rating) and moves the focus from the other two.
    AlertInterface* rating = (t == kFocusAlertGreen || t == kFocusAlertClose || isRatingStar(t))
                                 ? alertOfKind(kAlertRating)
                                 : nullptr;
    // On the age question Left and Right step the age from its button or its arrows; an arrow
    // takes the focus as it steps, and Enter on it steps again.
    AlertInterface* age = (t == kFocusAlertGreen || t == kFocusAlertAgeLess || t == kFocusAlertAgeMore)
                              ? alertOfKind(kAlertAgeQuestion)
                              : nullptr;

    switch (button) {
        case ControllerBridge::kUp:
            if (t == kFocusMainPlay || t == kFocusMainTimeAttack) return setFocus(kFocusMainTop);
            if (t == kFocusMainFacebook) return setFocus(kFocusMainTimeAttack);
            if (t == kFocusOptionsPrivacy) return setFocus(kFocusOptionsAbout);
            if (t == kFocusSkinsReturn) return setFocus(kFocusSkinsSecondRow);
            if (t == kFocusSkinsTrophy) return setFocus(kFocusSkinsSecondRow + 3);
            if (t == kFocusAlertGrey) return setFocus(kFocusAlertClose);
            if (rating && t == kFocusAlertGreen) {
                const int stars = rating->entryFocusTag();
                return (stars != t && setFocus(stars)) || setFocus(kFocusAlertClose);
            }
            if (rating && isRatingStar(t)) return setFocus(kFocusAlertClose);
            if (age) return t == kFocusAlertGreen && tryTags({kFocusAlertAgeMore, kFocusAlertAgeLess});
            return stepRows(-100);

        case ControllerBridge::kDown:
            if (t == kFocusMainTop) return setFocus(kFocusMainTimeAttack);
            if (t == kFocusSkinsSecondRow) return setFocus(kFocusSkinsReturn);
            if (t == kFocusSkinsSecondRow + 3) return setFocus(kFocusSkinsTrophy);
            if (age) return setFocus(kFocusAlertGreen);
            if (rating && t == kFocusAlertClose) return setFocus(rating->entryFocusTag());
            if (rating && isRatingStar(t)) return setFocus(kFocusAlertGreen);
            return stepRows(100);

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
            return setFocus(t - 1);

        case ControllerBridge::kRight:
            if (t == kFocusMainTimeAttack) return setFocus(kFocusMainTop);
            if (t == kFocusOptionsMusic || t == kFocusOptionsSound || t == kFocusOptionsControls ||
                t == kFocusOptionsLanguage || t == kFocusProgressCloud)
                return activate();
            if (t == kFocusOptionsProgress || t == kFocusOptionsAbout) return setFocus(kFocusOptionsPrivacy);
            if (t == kFocusOptionsReturn) return tryTags({kFocusOptionsAbout, kFocusOptionsProgress});
            if (t == kFocusProgressReturn) return tryTags({kFocusProgressAge, kFocusProgressRow3});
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
            return setFocus(t + 1);

        default:
            return false;
    }
}
