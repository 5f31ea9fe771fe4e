/*
 * Builds and runs a level's overlay from two layers. hudLayer holds the hearts, boss hearts, medal
 * bar and icon, pause button, touch controls, fading title, banners and popups; pauseLayer holds
 * the dim overlay, the level's title and the four-item pause panel. showPauseMenu makes exactly
 * one layer visible and touchable. showLiveControls, run from the constructor, each update and
 * each visit, enables a control only while it can act. Hearts and medal icons are found by tag and
 * retagged -1 on their way out. popupDelay_, counting down in update, spaces out medal sounds,
 * banners and achievement popups.
 */
#include "game/screens/in_game_menu.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/files/user_default.h"
#include "engine/base/log.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/actions/action_progress.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/menu_item_toggle.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/render/draw_node.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/transition_flip.h"
#include "game/core/controller_bridge.h"
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/core/localization.h"
#include "game/objects/player.h"
#include "game/screens/screen_kit.h"

namespace {

// Tags of the HUD's pieces on its layer; the ball's three hearts are tagged 0 to 2.
constexpr int kBossHeartTag = 700;       // + heart 0 to 5
constexpr int kBossHeartFrameTag = 900;  // + heart 0 to 5
// Medal icons are tagged 500 + medal (1 to 3); the constructor adds its first icon under the
// literal 500 + medal, which is the same tag.
constexpr int kMedalIconTag = 500;       // + medal 1 to 3
constexpr int kEntryTitleTag = 800;

// The touch controls sit smaller and lower than a full-size button, in the strip along the
// bottom edge that the levels leave below the surface the ball rolls on (level 46's deck, the
// lowest, starts 96 points up on 4:3): none of them covers the ball or the edge it stands on.
// A screen shorter than 4:3 shows less of the level below the ball, so there they shrink
// further towards the bottom edge with the screen's height.
constexpr float kControlScale = 0.9f;
constexpr float kControlsHeight = 85.0f;
constexpr float kLargestControlScale = 0.62f;
constexpr float kHighestControls = 46.0f;
constexpr float kFullHeight = 768.0f;

// The level's title stands this long at the start, then fades out as the pause button fades in.
constexpr float kEntryTitleShown = 3.0f;
constexpr float kEntryFade = 0.5f;
// About 40 percent of full opacity (102 of 255).
constexpr GLubyte kPauseButtonOpacity = 102;

// Returns zero when the level has no boss or its boss is not a LiveObject, so every boss heart
// then counts as empty.
float bossHealth(Level* level) {
    auto* boss = dynamic_cast<LiveObject*>(level->boss);
    return boss ? boss->health : 0.0f;
}

// How far below the top centre the pause button stands in a fight whose boss hearts fill it.
constexpr float kBelowBossHearts = 64.0f;

// Does nothing for a button that could not be made.
void placeItem(gx::GxNode* item, float x, float y) {
    if (item) item->setPosition(gx::GxPoint(x, y));
}

// The level is no longer the game's (a retry or the next level replaced it) or a transition
// runs: a restart or an exit now would build a second scene while one is on its way in.
bool isLeaving(Level* level) {
    // True when the game has no level, when its level is a different one, or when a scene
    // transition is running.
    Game* game = Game::sharedGame();
    return !game->level || game->level->levelNode() != level || game->isSceneInTransition();
}

}  // namespace

InGameMenu::InGameMenu(Level* owner) : level(owner) {
    gx::GxLayer::init();
    autorelease();
    setTag(kTag);
    Game* game = Game::sharedGame();
    const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
    const float W = size.width, H = size.height;
    // m scales with the screen: the HUD pieces stand m * W in from the side and m * H down from
    // the top.
    const float m = game->hasNotch ? screens::kNotchMargin : 0.0f;
    const bool timeAttack = level->session().mode == kModeTimeAttack;

    hudLayer = gx::GxLayer::create();
    hudLayer->setAnchorPoint(gx::GxPoint(0, 0));
    hudLayer->setPosition(gx::GxPoint(0, 0));
    pauseLayer = gx::GxLayer::create();
    pauseLayer->setAnchorPoint(gx::GxPoint(0, 0));
    level->setOverlay(this);
    game->loadAtlas("Achievements");

    // Each of the player's three hearts is an empty heart with a full one over it, tagged 0, 1 or
    // 2; updateHealthBar removes full hearts to bare the empty ones.
    for (int i = 0; i < 3; ++i) {
        const gx::GxPoint at(m * W + 40 + 47 * i, H - 35 - m * H);
        if (gx::GxSprite* empty = level->makeSprite("heart_0002")) {
            empty->setPosition(at);
            hudLayer->addChild(empty);
        }
        if (gx::GxSprite* full = level->makeSprite("heart_0001")) {
            full->setPosition(at);
            hudLayer->addChild(full, 0, i);
        }
    }
    const bool bossHearts = level->rules().showsBossHearts(*level);
    if (bossHearts) {
        const float b = bossHealth(level);
        for (int j = 0; j < 6; ++j) {
            // Six boss hearts stand 47 points apart, centred on W / 2: heart 0 at W / 2 + 117.5
            // and heart 5 at W / 2 - 117.5, so they empty from the left.
            const gx::GxPoint at(W / 2 - 47 * (j - 2.5f), H - 35 - m * H);
            if (gx::GxSprite* frame = level->makeSprite("blackHeart_0002")) {
                frame->setPosition(at);
                hudLayer->addChild(frame, 0, kBossHeartFrameTag + j);
            }
            // Each heart stands for 10 health: with 35 left, hearts 0 to 3 are full and hearts 4
            // and 5 are empty.
            if (10.0f * j < b) {
                if (gx::GxSprite* full = level->makeSprite("blackHeart_0001")) {
                    full->setPosition(at);
                    hudLayer->addChild(full, 0, kBossHeartTag + j);
                }
            }
        }
    }

    // The bar is right-anchored, so barAt is its right end, 10 points in from the edge.
    const gx::GxPoint barAt(W - 10 - m * W, H - 35 - m * H);
    if (gx::GxSprite* bar = level->makeSprite("bar")) {
        bar->setAnchorPoint(gx::GxPoint(1, 0.5f));
        bar->setPosition(barAt);
        hudLayer->addChild(bar);
    }
    if (gx::GxSprite* grink = level->makeSprite("grink")) {
        medalBar = gx::GxProgressTimer::create(grink);
        medalBar->setType(1);
        // Time attack starts full and drains in updateMedalBar; score mode starts at the score so
        // far.
        medalBar->setMidpoint(timeAttack ? gx::GxPoint(1, 0) : gx::GxPoint(0, 0));
        medalBar->setBarChangeRate(gx::GxPoint(1, 0));
        medalBar->setAnchorPoint(gx::GxPoint(1, 0.5f));
        medalBar->setPosition(gx::GxPoint(barAt.x - 7.6f, barAt.y + 2.1f));
        medalBar->setPercentage(timeAttack ? 100.0f : scorePercentage());
        hudLayer->addChild(medalBar);
    }
    const int medal = currentMedal();
    if (medal > 0) {
        if (gx::GxSprite* icon = medalIcon(medal)) hudLayer->addChild(icon, 0, 500 + medal);
    }

    dimOverlay = gx::GxSprite::create();
    dimOverlay->setAnchorPoint(gx::GxPoint(0, 0));
    // Twice the screen wide from -W / 2, so it reaches half a screen past each side; it stays
    // see-through until showPauseMenu darkens it.
    dimOverlay->setPosition(gx::GxPoint(-W / 2, 0));
    dimOverlay->setTextureRect(gx::GxRect(0, 0, 2 * W, H));
    dimOverlay->setColor(gx::gxColor3B{0, 0, 0});
    dimOverlay->setOpacity(0);
    pauseLayer->addChild(dimOverlay);

    pauseButton = game->createMenuButton("pause");
    if (pauseButton) {
        pauseButton->setOpacity(102);
        pauseButton->setScale(1.1f);
        pauseButton->setTarget(this, gx::gxMenuSelector(&InGameMenu::onPause));
        // Where the boss's hearts take the top centre, the button shows just below them.
        placeItem(pauseButton, W / 2, H - 37 - (bossHearts ? kBelowBossHearts : 0.0f));
        Game::resizeMenuItem(pauseButton, 4, 4);
        // Starts transparent; playEntry raises it to kPauseButtonOpacity once the title has gone.
        pauseButton->setOpacity(0);
    }
    // Makes one panel button, scaled to 0.8 on the screen's middle row and tagged with its focus
    // constant. It returns null when the button cannot be made, and the menu loop below skips such
    // an item.
    auto panelButton = [&](const char* name, float x, int tag, void (InGameMenu::*handler)(gx::GxObject*)) {
        gx::GxMenuItemSprite* item = game->createMenuButton(name);
        if (!item) return item;
        item->setTarget(this, gx::gxMenuSelector(handler));
        placeItem(item, x, H / 2);
        item->setScale(0.8f);
        item->setTag(tag);
        return item;
    };
    // From left to right the panel reads exit, reset, sound, resume, 100 points apart around W /
    // 2.
    resumeButton = panelButton("resume", W / 2 + 150, kFocusPauseResume, &InGameMenu::onResume);
    resetButton = panelButton("reset", W / 2 - 50, kFocusPauseRestart, &InGameMenu::onRestart);
    soundToggle = gx::GxMenuItemToggle::create();
    soundToggle->setTarget(this, gx::gxMenuSelector(&InGameMenu::onSound));
    // Off is added first and on second, so index 1 means sound on, both here and in onSound.
    if (gx::GxMenuItemSprite* off = game->createMenuButton("soundOff")) soundToggle->addSubItem(off);
    if (gx::GxMenuItemSprite* on = game->createMenuButton("soundOn")) soundToggle->addSubItem(on);
    // A toggle made empty shows no entry until one is chosen, so both states are chosen.
    soundToggle->setSelectedIndex(gxaudio::AudioEngine::sharedEngine()->getBackgroundMusicVolume() > 0 ? 1
                                                                                                       : 0);
    placeItem(soundToggle, W / 2 + 50, H / 2);
    soundToggle->setScale(0.8f);
    soundToggle->setTag(kFocusPauseSound);
    exitButton = panelButton("exit", W / 2 - 150, kFocusPauseExit, &InGameMenu::onExit);

    pauseMenu = gx::GxMenu::create();
    for (gx::GxMenuItem* item :
         {static_cast<gx::GxMenuItem*>(resetButton), static_cast<gx::GxMenuItem*>(soundToggle),
          static_cast<gx::GxMenuItem*>(exitButton), static_cast<gx::GxMenuItem*>(resumeButton)}) {
        // Items are added in the order listed; any that could not be made are left out.
        if (item) pauseMenu->addChild(item);
    }
    pauseMenu->setAnchorPoint(gx::GxPoint(0, 0));
    pauseMenu->setPosition(gx::GxPoint(0, 0));
    pauseLayer->addChild(pauseMenu);
    pauseButtonMenu = gx::GxMenu::create();
    // The pause button has its own menu on hudLayer, so it hides with the HUD while the panel
    // shows.
    if (pauseButton) pauseButtonMenu->addChild(pauseButton);
    pauseButtonMenu->setAnchorPoint(gx::GxPoint(0, 0));
    pauseButtonMenu->setPosition(gx::GxPoint(0, 0));
    hudLayer->addChild(pauseButtonMenu);

    // Both movers use the same picture; the left one is mirrored below through a negative x scale.
    leftButton = game->createMenuButton("mover");
    rightButton = game->createMenuButton("mover");
    const bool inverted = game->invertedControl;
    // k shrinks the controls only on screens shorter than 768 points, and the caps usually win. At
    // H = 768 the scale is min(0.9, 0.62) = 0.62 and the height min(85, 46) = 46. At H = 480 (k =
    // 0.625) the scale is 0.5625 and the height is still 46, since k * 85 drops below 46 only
    // under about 415 points.
    const float k = std::min(1.0f, H / kFullHeight);
    const float controlScale = std::min(k * kControlScale, kLargestControlScale);
    const float controlsHeight = std::min(k * kControlsHeight, kHighestControls);
    if (leftButton) {
        leftButton->setScaleX(-controlScale);
        leftButton->setScaleY(controlScale);
        // Inverted control puts both movers on the right (W - 260k, W - 90k) and the jump button
        // on the left. Otherwise the movers sit 90k and 260k from the left and the jump button 95k
        // from the right.
        placeItem(leftButton, inverted ? W - 260 * k - m * W : m * W + 90 * k, controlsHeight);
        Game::resizeMenuItem(leftButton, 1.2f, 3);
    }
    if (rightButton) {
        rightButton->setScale(controlScale);
        placeItem(rightButton, inverted ? W - 90 * k - m * W : m * W + 260 * k, controlsHeight);
        Game::resizeMenuItem(rightButton, 1.2f, 3);
    }
    moveMenu = gx::GxMenu::create();
    if (leftButton) moveMenu->addChild(leftButton);
    if (rightButton) moveMenu->addChild(rightButton);
    moveMenu->setAnchorPoint(gx::GxPoint(0, 0));
    moveMenu->setPosition(gx::GxPoint(0, 0));
    hudLayer->addChild(moveMenu, 2);
    jumpButton = game->createMenuButton("jumper");
    jumpMenu = gx::GxMenu::create();
    if (jumpButton) {
        placeItem(jumpButton, inverted ? m * W + 95 * k : W - 95 * k - m * W, controlsHeight);
        jumpButton->setScale(0.97f * controlScale);
        Game::resizeMenuItem(jumpButton, 3, 3);
        jumpMenu->addChild(jumpButton);
    }
    jumpMenu->setAnchorPoint(gx::GxPoint(0, 0));
    jumpMenu->setPosition(gx::GxPoint(0, 0));
    hudLayer->addChild(jumpMenu, 2);
    // The touch controls stay half transparent (127 of 255).
    for (gx::GxMenuItemSprite* control : {leftButton, rightButton, jumpButton}) {
        if (control) control->setOpacity(127);
    }

    // The localized title may carry a %02d slot for the number, which level 7 fills as 07.
    std::string title = localize("LEVEL", "");
    char number[8];
    std::snprintf(number, sizeof number, "%02d", level->levelNumber());
    const size_t at = title.find("%02d");
    if (at != std::string::npos) {
        title.replace(at, 4, number);
    } else {
        title += std::string(" ") + number;  // a translation without the number still names the level
    }
    const char* font = labelFont();
    levelLabel = gx::GxLabelTTF::create(title.c_str(), font, 50);
    if (levelLabel) {
        levelLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
        levelLabel->setPosition(gx::GxPoint(W / 2, H - 33 - m * H));
        Game::outlineText(levelLabel);
        Game::padNodeWidth(levelLabel);
        pauseLayer->addChild(levelLabel);
    }
    // Only levels without a boss get the title that fades out; pauseLayer's copy shows only while
    // paused.
    if (!level->isBossLevel) {
        if (gx::GxLabelTTF* fading = gx::GxLabelTTF::create(title.c_str(), font, 50)) {
            Game::outlineText(fading);
            fading->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
            fading->setPosition(gx::GxPoint(W / 2, H - 33 - m * H));
            hudLayer->addChild(fading, 0, kEntryTitleTag);
        }
    }
    // Every level, a boss's too, shows the pause button once the title's time has passed.
    playEntry(0.0f);

    // A HUD built again while the level is paused (a new window size) shows the pause panel.
    showPauseMenu(gx::GxDirector::sharedDirector()->isPaused());
    // A connected controller hides the touch controls and the pause button.
    const bool controller = game->controllers() && game->controllers()->isController();
    setTouchControlsHidden(controller);
    addChild(hudLayer);
    addChild(pauseLayer);
    scheduleUpdate();
    game->setDefaultFocus(kScreenLevel, this);
}

// Returns null once the title has been removed, either by its own action or by playEntry.
gx::GxNode* InGameMenu::entryTitle() const {
    return hudLayer->getChildByTag(kEntryTitleTag);
}

void InGameMenu::playEntry(float elapsed) {
    // update keeps adding dt to entryElapsed_ from the value set here.
    entryElapsed_ = elapsed;
    const float wait = std::max(kEntryTitleShown - elapsed, 0.0f);
    const float faded = std::clamp((elapsed - kEntryTitleShown) / kEntryFade, 0.0f, 1.0f);
    const float fade = kEntryFade * (1.0f - faded);
    if (gx::GxNode* title = entryTitle()) {
        // Any fade already running is stopped first, so two never run together.
        title->stopAllActions();
        if (faded >= 1.0f) {
            title->removeFromParentAndCleanup(true);
        } else if (auto* label = dynamic_cast<gx::GxLabelTTF*>(title)) {
            label->setOpacity(static_cast<GLubyte>(255 * (1.0f - faded)));
            label->runAction(gx::GxSequence::create(gx::GxDelayTime::create(wait),
                                                    gx::GxFadeTo::create(fade, 0),
                                                    gx::GxRemoveSelf::create(true), nullptr));
        }
    }
    if (pauseButton) {
        pauseButton->stopAllActions();
        pauseButton->setOpacity(static_cast<GLubyte>(kPauseButtonOpacity * faded));
        if (faded < 1.0f)
            pauseButton->runAction(gx::GxSequence::create(
                gx::GxDelayTime::create(wait), gx::GxFadeTo::create(fade, kPauseButtonOpacity), nullptr));
    }
}

float InGameMenu::scorePercentage() const {
    // A level with no points to earn reads as 0 percent, which also avoids dividing by zero below.
    if (level->maxScore <= 0) return 0.0f;
    // The session's score plus the level's, capped at maxScore: 30 + 20 of 80 gives 62.5 percent.
    const int points = std::min(level->session().levelScore + level->score, level->maxScore);
    return static_cast<float>(points) / static_cast<float>(level->maxScore) * 100.0f;
}

ControlState InGameMenu::touchControls() const {
    ControlState c;
    // A control counts as held while its menu item is selected.
    c.left = leftButton && leftButton->isSelected();
    c.right = rightButton && rightButton->isSelected();
    c.jump = jumpButton && jumpButton->isSelected();
    return c;
}

bool InGameMenu::touchControlsEnabled() const {
    return !touchControlsHidden_;
}

void InGameMenu::showPauseMenu(bool paused) {
    // Exactly one of the two layers is visible and takes touches; the dim overlay shows at 102
    // only while paused.
    pauseLayer->setTouchEnabled(paused);
    pauseLayer->setVisible(paused);
    hudLayer->setTouchEnabled(!paused);
    hudLayer->setVisible(!paused);
    dimOverlay->setOpacity(paused ? 102 : 0);
}

bool InGameMenu::isPauseMenuVisible() const {
    return pauseLayer->isVisible();
}

// The pause panel keeps all four items whatever plays: Resume is what a paused keyboard
// player's Enter presses, and a panel that rearranged itself under the player as the input
// changed would press something else.
void InGameMenu::setTouchControlsHidden(bool hidden) {
    touchControlsHidden_ = hidden;
    showLiveControls();
}

// A control is drawn only while it acts: the touch controls while the ball can be steered (the
// level has arrived and plays, the ball is out of the start teleport), the pause button while
// the level plays. While the ball bursts or a win plays out, the pause key and a focus loss
// still pause; a click finds no button that would not. The pause button stands transparent
// under the level's title until it fades in (playEntry): the menu lets a click through it until
// the player can see it, however the title's time was spent (a start, a respawn, a restart, the
// start teleport, a boss's blank top centre).
void InGameMenu::showLiveControls() {
    // steering also waits for the ball to finish appearing; both values turn false as soon as the
    // level is left or stops playing.
    const bool playing = !isLeaving(level) && level->state == kLevelPlaying;
    const bool steering = !touchControlsHidden_ && playing && !level->isBallAppearing();
    const bool pausing = !touchControlsHidden_ && playing;
    // Changed only when the answer changes.
    if (controlsShown_ == (steering ? 1 : 0) && pauseShown_ == (pausing ? 1 : 0)) return;
    // The cached values are compared with 1 and 0, so any other starting value makes the first
    // call apply both.
    controlsShown_ = steering ? 1 : 0;
    pauseShown_ = pausing ? 1 : 0;
    auto show = [](gx::GxMenuItemSprite* item, bool live) {
        if (!item) return;
        // A control let go of as it goes: the level reads it as held no longer.
        if (!live && item->isSelected()) item->unselected();
        item->setEnabled(live);
        item->setVisible(live);
    };
    for (gx::GxMenuItemSprite* item : {leftButton, rightButton, jumpButton}) show(item, steering);
    show(pauseButton, pausing);
}

void InGameMenu::visit() {
    // Checked again at each draw, not only in update, so the controls match the state on every
    // drawn frame.
    showLiveControls();
    gx::GxLayer::visit();
}

void InGameMenu::onPause(gx::GxObject*) {
    // Ignored unless the level is playing.
    if (level->state != kLevelPlaying) return;
    Game::sharedGame()->pauseGame();
    level->playEffect("pause");
}

void InGameMenu::onResume(gx::GxObject*) {
    Game::sharedGame()->resumeGame();
    level->playEffect("un_pause");
}

void InGameMenu::onRestart(gx::GxObject*) {
    if (isLeaving(level)) return;
    // Marked lost first, so showLiveControls hides the controls on its next pass.
    level->state = kLevelLost;
    // The director may be paused from the pause panel; it is resumed before the restart builds the
    // new scene.
    gx::GxDirector::sharedDirector()->resume();
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    audio->resumeBackgroundMusic();
    audio->stopAllEffects();
    level->playEffect("reset");
    // The ball's object lives on without its body until the scene goes.
    if (rbBody* ball = level->playerBody()) level->destroyBody(ball);
    Game* game = Game::sharedGame();
    game->resetLevelCounters();
    game->restartLevel();
}

void InGameMenu::onSound(gx::GxObject*) {
    Game::sharedGame()->playClickSound();
    // Index 1 (the second item, on) sets music and effects to full volume and 0 silences both;
    // both values are saved to user defaults.
    const float v = soundToggle->getSelectedIndex() == 1 ? 1.0f : 0.0f;
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    audio->setBackgroundMusicVolume(v);
    audio->setEffectsVolume(v);
    gx::GxUserDefault::sharedUserDefault()->setFloatForKey("kx4musicVol", v);
    gx::GxUserDefault::sharedUserDefault()->setFloatForKey("kx4soundVol", v);
}

void InGameMenu::onExit(gx::GxObject*) {
    // exiting keeps a second tap from saving progress and building the level select a second time.
    if (exiting || isLeaving(level)) return;
    exiting = true;
    Game* game = Game::sharedGame();
    game->saveProgressAndCloud();
    gx::GxDirector::sharedDirector()->resume();
    // The volume is read before leaveLevel, and nothing after that call touches level; the level
    // select then opens on this volume.
    const int volume = level->volume();
    game->leaveLevel();
    game->playClickSound();
    if (gx::GxScene* select = game->buildScene(kScreenLevelSelect, volume)) {
        gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFlipY::create(1.0f, select, 1));
    }
    game->logLevelFinish(2);
}

int InGameMenu::currentMedal() const {
    // In time attack, r is the time over the target + 2 seconds: r up to 1 earns 3, up to 1.5
    // earns 2, up to 2 earns 1. With a 30-second target, a 40-second run gives r = 1.25 and medal
    // 2.
    if (level->session().mode == kModeTimeAttack) {
        const float r = timeRatio();
        return r <= 1 ? 3 : (r <= 1.5f ? 2 : (r <= 2 ? 1 : 0));
    }
    if (level->maxScore <= 0) return 0;
    const int points = std::min(level->session().levelScore + level->score, level->maxScore);
    const float s = static_cast<float>(points) / static_cast<float>(level->maxScore);
    // Score mode gives 3 only for every point, 2 from 66 percent and 1 from 33 percent.
    return s == 1.0f ? 3 : (s >= 0.66f ? 2 : (s >= 0.33f ? 1 : 0));
}

float InGameMenu::timeRatio() const {
    const int n = level->levelNumber();
    // Only levels 1 to 75 have a target time; any other level is divided by the 2 seconds alone.
    const float target =
        n >= 1 && n <= 75 ? Game::sharedGame()->targetTimes[static_cast<size_t>(n - 1)] : 0.0f;
    return level->session().levelTime / (target + 2.0f);
}

void InGameMenu::updateHealthBar(bool animated) {
    // Heart i stays while 10 * i is below the health: with 15 health, hearts 0 and 1 stay and
    // heart 2 goes; at 0, all three go.
    const float h = level->player ? level->player->health : 0.0f;
    for (int i = 0; i < 3; ++i) {
        gx::GxNode* heart = hudLayer->getChildByTag(i);
        if (heart && 10.0f * i >= h) removeNode(heart, animated);
    }
    if (!level->isBossLevel) return;
    const float b = bossHealth(level);
    for (int j = 0; j < 6; ++j) {
        gx::GxNode* heart = hudLayer->getChildByTag(kBossHeartTag + j);
        if (heart && 10.0f * j >= b) removeNode(heart, animated);
    }
    // Once the boss is beaten, the empty frames go too, where the level's rules ask for it.
    if (b <= 0 && level->rules().bossHeartFramesGo()) {
        for (int j = 0; j < 6; ++j) {
            if (gx::GxNode* frame = hudLayer->getChildByTag(kBossHeartFrameTag + j))
                removeNode(frame, animated);
        }
    }
}

void InGameMenu::removeNode(gx::GxNode* node, bool animated) {
    node->stopAllActions();
    // Tag -1 keeps a heart that is still blinking out from being found and removed again.
    node->setTag(-1);
    if (animated) {
        node->runAction(
            gx::GxSequence::create(gx::GxBlink::create(1.0f, 3), gx::GxRemoveSelf::create(true), nullptr));
    } else {
        node->removeFromParentAndCleanup(true);
    }
}

void InGameMenu::updateMedalBar(bool animated, float delay) {
    // Without a bar, only the icon follows the medal.
    if (!medalBar) {
        updateMedalIcon();
        return;
    }
    // In time attack the bar drains across each medal's span and refills at the next. r from 0 to
    // 1 runs 100 to 0, and 1 to 1.5 and 1.5 to 2 each run 100 to 0 again (r = 1.25 gives 50). Past
    // 2 the bar stays empty.
    if (level->session().mode == kModeTimeAttack) {
        const float r = timeRatio();
        float p = 0;
        if (r <= 1)
            p = (1 - r) * 100;
        else if (r <= 1.5f)
            p = (1.5f - r) * 200;
        else if (r <= 2)
            p = (2 - r) * 200;
        medalBar->setPercentage(p);
    } else {
        // A full bar in score mode stays full and is left alone.
        if (medalBar->getPercentage() == 100.0f) return;
        const float target = scorePercentage();
        // Unless the rules let a running fill finish, it is stopped so the newest target wins.
        if (!level->rules().medalBarFinishesMoves()) medalBar->stopAllActions();
        if (animated) {
            medalBar->runAction(gx::GxSequence::create(gx::GxDelayTime::create(delay),
                                                       gx::GxProgressTo::create(0.5f, target), nullptr));
        } else {
            medalBar->setPercentage(target);
        }
    }
    updateMedalIcon();
}

gx::GxSprite* InGameMenu::medalIcon(int medal) const {
    char name[32];
    const bool timeAttack = level->session().mode == kModeTimeAttack;
    std::snprintf(name, sizeof name, timeAttack ? "watch_%04d" : "medal_%04d", medal);
    // Returns null when no frame of that name is cached; time attack uses watch pictures and score
    // mode uses medal pictures.
    if (!gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name)) return nullptr;
    gx::GxSprite* icon = gx::GxSprite::createWithSpriteFrameName(name);
    const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
    const float m = Game::sharedGame()->hasNotch ? screens::kNotchMargin : 0.0f;
    // The icon stands 240 points from the right in time attack and 215 otherwise, on the hearts'
    // row.
    icon->setPosition(gx::GxPoint(size.width - (timeAttack ? 240 : 215) - m * size.width,
                                  size.height - 35 - m * size.height));
    return icon;
}

void InGameMenu::updateMedalIcon() {
    const int k = currentMedal();
    // If the icon for the medal held now is already shown, there is nothing to do.
    if (k > 0 && hudLayer->getChildByTag(kMedalIconTag + k)) return;
    if (k == 0) {
        // Losing every medal clears a first-medal icon only once it has finished fading in.
        gx::GxNode* first = hudLayer->getChildByTag(kMedalIconTag + 1);
        if (!first || first->numberOfRunningActions() > 0) return;
    }
    const bool timeAttack = level->session().mode == kModeTimeAttack;
    int p = timeAttack ? 3 : 0;
    // Every icon still tagged fades out and loses its tag. p ends at the highest medal found, or
    // at 3 in time attack and 0 in score mode when none is found.
    for (int tag = kMedalIconTag + 1; tag <= kMedalIconTag + 3; ++tag) {
        if (gx::GxNode* icon = hudLayer->getChildByTag(tag)) {
            p = tag - kMedalIconTag;
            icon->setTag(-1);
            icon->runAction(gx::GxSequence::create(gx::GxFadeOut::create(0.25f),
                                                   gx::GxRemoveSelf::create(true), nullptr));
        }
    }
    if (k > 0) {
        if (gx::GxSprite* icon = medalIcon(k)) {
            icon->setOpacity(0);
            hudLayer->addChild(icon, 0, kMedalIconTag + k);
            icon->runAction(gx::GxFadeIn::create(0.25f));
        }
    }
    // A sound marks the change: in score mode a medal gained (icon 1 shown and medal 2 now gives 1
    // <= 2, so get_medal plays), in time attack a medal lost. The 2 added seconds hold back
    // achievement popups.
    if ((!timeAttack && p <= k) || (timeAttack && p >= k)) {
        level->playEffect(timeAttack ? "need_reset" : "get_medal");
        popupDelay_ += 2.0f;
    }
}

const char* InGameMenu::labelFont() const {
    return Game::sharedGame()->needsSystemFont() ? "HelveticaNeue-CondensedBlack" : "VurivUdizEvudi";
}

namespace {

const gx::gxColor4F kBannerFill{250 / 255.0f, 79 / 255.0f, 0.0f, 1.0f};

// Draws one filled four-corner shape in the banner colour, with no outline.
gx::GxDrawNode* filledShape(const gx::GxPoint (&points)[4]) {
    gx::GxDrawNode* shape = gx::GxDrawNode::create();
    if (!shape) return nullptr;
    shape->drawPolygon(points, 4, kBannerFill, 0.0f, gx::gxColor4F{0, 0, 0, 0});
    shape->setAnchorPoint(gx::GxPoint(0, 0.5f));
    shape->setPosition(gx::GxPoint(0, 0));
    return shape;
}

}  // namespace

void InGameMenu::showBanner(const char* key) {
    if (!key) return;
    const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
    const float W = size.width, H = size.height;
    // n keeps the label 30 points further from the right edge on a notched screen, while the back
    // still reaches the edge.
    const float n = Game::sharedGame()->hasNotch ? 30.0f : 0.0f;
    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA4444);

    gx::GxSprite* banner = gx::GxSprite::create();
    banner->setAnchorPoint(gx::GxPoint(0, 0.5f));
    gx::GxLabelTTF* label = gx::GxLabelTTF::create(localize(key, ""), labelFont(), 45);
    Game::outlineText(label);
    // B is the label's width plus 65: a 300-point label gives 365.
    const float B = (label ? label->getContentSize().width : 0.0f) + 65.0f;
    // The left edge slants, with its bottom corner at x 0 and its top corner at x 25.
    const gx::GxPoint shape[4] = {{0, -25}, {25, 25}, {n + B, 25}, {n + B, -25}};
    if (gx::GxDrawNode* back = filledShape(shape)) banner->addChild(back);
    if (label) {
        label->setFontFillColor(gx::gxColor3B{255, 255, 255});
        label->setAnchorPoint(gx::GxPoint(1, 0.5f));
        label->setPosition(gx::GxPoint(B - 20, 1));
        banner->addChild(label);
    }
    banner->setPosition(gx::GxPoint(W, H - 100));
    hudLayer->addChild(banner);
    // Slides in from just past the right edge until its right end meets the screen edge, stays 2
    // s, slides back out and removes itself, 2.5 s in all.
    banner->runAction(gx::GxSequence::create(
        gx::GxMoveTo::create(0.25f, gx::GxPoint(W - B - n, H - 100)), gx::GxDelayTime::create(2.0f),
        gx::GxMoveTo::create(0.25f, gx::GxPoint(W, H - 100)), gx::GxRemoveSelf::create(true), nullptr));
    // Except after NEW_BALL_LABEL, the next achievement popup waits at least 3 s, longer than the
    // banner's 2.5.
    if (std::string(key) != "NEW_BALL_LABEL" && popupDelay_ < 3.0f) popupDelay_ = 3.0f;
}

void InGameMenu::showAchievementPopup(int achievement) {
    const float H = gx::GxDirector::sharedDirector()->getWinSize().height;
    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA4444);

    gx::GxSprite* popup = gx::GxSprite::create();
    popup->setAnchorPoint(gx::GxPoint(0, 0.5f));
    char key[16];
    std::snprintf(key, sizeof key, "ACH_%04d", achievement);
    gx::GxLabelTTF* label = gx::GxLabelTTF::create(localize(key, ""), labelFont(), 45);
    Game::outlineText(label);
    if (label) {
        label->setFontFillColor(gx::gxColor3B{255, 255, 255});
        label->setAnchorPoint(gx::GxPoint(0, 0.5f));
        label->setPosition(gx::GxPoint(20, 1));
    }
    const float q = Game::sharedGame()->hasNotch ? 30.0f : 0.0f;
    const float B = (label ? label->getContentSize().width : 0.0f) + 150.0f;
    // Mirrors the banner: here the right edge slants, and the left edge reaches q out to the side.
    const gx::GxPoint shape[4] = {{-q, -25}, {-q, 25}, {B, 25}, {B - 25, -25}};
    if (gx::GxDrawNode* back = filledShape(shape)) popup->addChild(back);
    if (label) popup->addChild(label);
    char picture[16];
    std::snprintf(picture, sizeof picture, "ach_%04d", achievement);
    if (gx::GxSprite* icon = level->makeSprite(picture)) {
        icon->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
        // The icon is centred 75 points from the right end, inside the 130 points past the label.
        icon->setPosition(gx::GxPoint(B - 75, 0));
        popup->addChild(icon);
    }
    popup->setPosition(gx::GxPoint(-B, H - 100));
    hudLayer->addChild(popup);
    // Waits popupDelay_, plays its sound, slides in from off the left edge to x = q, stays 2 s,
    // then slides out and removes itself.
    popup->runAction(gx::GxSequence::create(
        gx::GxDelayTime::create(popupDelay_),
        gx::GxCallFunc::create(this, static_cast<gx::SEL_CallFunc>(&InGameMenu::playAchievementSound)),
        gx::GxMoveTo::create(0.25f, gx::GxPoint(q, H - 100)), gx::GxDelayTime::create(2.0f),
        gx::GxMoveTo::create(0.25f, gx::GxPoint(-B, H - 100)), gx::GxRemoveSelf::create(true), nullptr));
    // Each popup pushes the next one 3 s later, so the second starts half a second after the first
    // has gone instead of overlapping it.
    popupDelay_ += 3.0f;
}

void InGameMenu::playAchievementSound() {
    level->playEffect("get_achievement");
}

void InGameMenu::update(float dt) {
    showLiveControls();
    entryElapsed_ += dt;
    // popupDelay_ falls by dt and stops at zero, so after a quiet spell the next popup starts at
    // once.
    if (popupDelay_ > 0)
        popupDelay_ = std::max(popupDelay_ - dt, 0.0f);
    else
        popupDelay_ = 0.0f;
}
