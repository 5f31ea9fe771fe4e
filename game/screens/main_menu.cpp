/*
 * Builds the title screen and sends the player on to the next one. The constructor places the
 * title, the two characters and the button menu. On a rebuild after a resize
 * (`screenArrivesSettled`) each starts where its arrival would have left it; otherwise each plays
 * its arrival, and the title skips its drop when the screen being left is the options screen. Each
 * leaving handler first asks `busy()`, so a tap is ignored while a delayed leave is already queued
 * on the layer. It then disables and fades the menu, swings the characters out, and queues the
 * scene change on the layer after a short delay. `onPlay` and `onTime` set the game mode before
 * `start()`, and a new player's first normal game plays the intro video instead of opening level
 * selection.
 */
#include "game/screens/main_menu.h"

#include "engine/base/files/user_default.h"
#include "engine/base/log.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/particles/particle_system_quad.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_slide_in.h"
#include "game/core/app_delegate.h"
#include "game/core/cloud_bridge.h"
#include "game/core/focus_tags.h"
#include "game/core/game.h"
#include "game/core/video_player.h"
#include "game/screens/screen_kit.h"
#include "game/screens/social_actions.h"

namespace {

// Casts a no-argument `MainMenu` member function to the engine's callback type, so `GxCallFunc`
// can call it on this layer when a sequence reaches it.
gx::SEL_CallFunc call(void (MainMenu::*method)()) {
    return static_cast<gx::SEL_CallFunc>(method);
}

// The characters' swing: 1 s of rest, then 2.25 s to upright with an elastic ease.
gx::GxAction* swingIn() {
    return gx::GxSequence::create(gx::GxDelayTime::create(1.0f),
                                  gx::GxEaseElasticOut::create(gx::GxRotateTo::create(2.25f, 0)), nullptr);
}

}  // namespace

// The layer's own reference is dropped right after the scene takes it as a child.
gx::GxScene* MainMenu::scene() {
    gx::GxScene* scene = gx::GxScene::create();
    auto* layer = new MainMenu();
    scene->addChild(layer);
    layer->release();
    Game::sharedGame()->currentScreen = kScreenMainMenu;
    return scene;
}

MainMenu::MainMenu() {
    gx::GxLayer::init();
    Game* game = Game::sharedGame();
    // Read before `scene()` overwrites `currentScreen`, so this names the screen being left, e.g.
    // `kScreenOptions` when coming back from options.
    const int from = game->currentScreen;
    // Rebuilt for a resize: everything stands where its arrival would have brought it.
    const bool settled = game->screenArrivesSettled;
    game->applyMenuScale();
    screens::loadMenuSheets();
    const screens::ScreenSize s = screens::screenSize();
    const float W = s.W, H = s.H;

    screens::addBackdrop(this, "back");

    label = screens::frameSprite("label");
    label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    // Design units are scaled by H / `kDesignHeight`: on a screen twice the design height, the
    // resting title stands 290 px below the top. An arriving title instead starts 80 design units
    // above the top edge and drops in at the next step.
    label->setPosition(gx::GxPoint(W / 2, settled || from == kScreenOptions
                                              ? H + H * -145 / screens::kDesignHeight
                                              : H + H * 80 / screens::kDesignHeight));
    addChild(label);

    red = screens::frameSprite("red");
    // The anchor lies one sprite height below the sprite, so rotation swings it on a long arm from
    // below the screen. Upright, its base sits 80 design units under the bottom edge; it starts
    // tilted by -30 degrees.
    red->setAnchorPoint(gx::GxPoint(0, -1));
    red->setPosition(gx::GxPoint(-H * 115 / screens::kDesignHeight,
                                 -red->getContentSize().height - H * 80 / screens::kDesignHeight));
    red->setRotation(-30);
    addChild(red);

    black = screens::frameSprite("black");
    // Mirrors `red` on the right: the pivot is at the right edge, 85 design units beyond the
    // screen's right side and 70 below its bottom, tilted by +30 degrees.
    black->setAnchorPoint(gx::GxPoint(1, -1));
    black->setPosition(gx::GxPoint(W + H * 85 / screens::kDesignHeight,
                                   -black->getContentSize().height - H * 70 / screens::kDesignHeight));
    black->setRotation(30);
    addChild(black);

    if (settled) {
        red->setRotation(0);
        black->setRotation(0);
    } else {
        gx::GxAction* swing = swingIn();
        red->runAction(swing);
        // Each node needs its own action, so `black` runs an autoreleased copy of the same
        // sequence; both end at rotation 0 from either side.
        black->runAction(static_cast<gx::GxAction*>(swing->copy()->autorelease()));
    }

    // A title arriving from options was already placed at its resting point, so only a fresh
    // arrival gets the 1.25 s bounce down.
    if (!settled && from != kScreenOptions) {
        label->runAction(
            gx::GxSequence::create(gx::GxDelayTime::create(0),
                                   gx::GxEaseBounceOut::create(gx::GxMoveTo::create(
                                       1.25f, gx::GxPoint(W / 2, H - H * 145 / screens::kDesignHeight))),
                                   nullptr));
    }

    // Each button gets the game's button sprite, this layer's handler and a focus tag, the same
    // tags `setDefaultFocus` is given the screen for.
    auto button = [&](const char* name, void (MainMenu::*handler)(gx::GxObject*), int tag) {
        gx::GxMenuItemSprite* item = game->createMenuButton(name);
        item->setTarget(this, gx::gxMenuSelector(handler));
        item->setTag(tag);
        return item;
    };
    gx::GxMenuItemSprite* play = button("play", &MainMenu::onPlay, kFocusMainPlay);
    timeButton = button("time", &MainMenu::onTime, kFocusMainTimeAttack);
    gx::GxMenuItemSprite* more = button("more", &MainMenu::onMore, kFocusMainMore);
    gx::GxMenuItemSprite* mask = button("mask", &MainMenu::onMask, kFocusMainSkins);
    gx::GxMenuItemSprite* options = button("options", &MainMenu::onOptions, kFocusMainOptions);
    gx::GxMenuItemSprite* twitter = button("twetter", &MainMenu::onTwitter, kFocusMainTwitter);
    gx::GxMenuItemSprite* facebook = button("facebook", &MainMenu::onFacebook, kFocusMainFacebook);

    Game::resizeMenuItem(play, 1.2f, 1.2f);
    play->setPosition(gx::GxPoint(W / 2, H / 2 - H * 40 / screens::kDesignHeight));
    // Mask and time flank play at 15% of the width: play sits at 0.5 W, mask at 0.35 W and time at
    // 0.65 W. The bottom row spans 0.35 to 0.65 W in steps of 0.1 W, raised from 60 to 100 design
    // units on a notched screen.
    const float d = 0.15f * W;
    mask->setPosition(gx::GxPoint(play->getPositionX() - d, play->getPositionY()));
    const float rowY = game->hasNotch ? H * 100 / screens::kDesignHeight : H * 60 / screens::kDesignHeight;
    more->setPosition(gx::GxPoint(W / 2 - 0.15f * W, rowY));
    options->setPosition(gx::GxPoint(W / 2 - 0.05f * W, rowY));
    twitter->setPosition(gx::GxPoint(W / 2 + 0.05f * W, rowY));
    facebook->setPosition(gx::GxPoint(W / 2 + 0.15f * W, rowY));

    menu = gx::GxMenu::create(play, mask, options, nullptr);
    menu->addChild(more);
    menu->addChild(twitter);
    menu->addChild(facebook);

    timeButton->setPosition(gx::GxPoint(play->getPositionX() + d, play->getPositionY()));
    // Five full turns (1800 degrees) over 2.5 s, ending in the medal sound and stars. It plays
    // only on an unsettled arrival until the player has once tapped time attack, which sets
    // `wasInTimeMode`.
    if (!settled && !gx::GxUserDefault::sharedUserDefault()->getBoolForKey("wasInTimeMode", false)) {
        timeButton->runAction(
            gx::GxSequence::create(gx::GxRotateBy::create(2.5f, 1800),
                                   gx::GxCallFunc::create(this, call(&MainMenu::playMedalEffect)), nullptr));
    }
    menu->addChild(timeButton);

    menu->setPosition(gx::GxPoint(0, 0));
    // The menu stays transparent until the title's 1.25 s bounce ends, then fades in over 0.5 s.
    // While this runs, `start()` refuses to act.
    if (!settled) {
        menu->setOpacity(0);
        menu->runAction(
            gx::GxSequence::create(gx::GxDelayTime::create(1.25f), gx::GxFadeIn::create(0.5f), nullptr));
    }
    addChild(menu);

    // Only preloaded here; playback starts in `onEnterTransitionDidFinish`, and only if nothing is
    // playing by then.
    if (!gxaudio::AudioEngine::sharedEngine()->isBackgroundMusicPlaying())
        gxaudio::AudioEngine::sharedEngine()->preloadBackgroundMusic("menu.aifc");

    setTouchEnabled(true);
    // Only the launch scene has no scene running before it.
    if (!gx::GxDirector::sharedDirector()->getRunningScene())
        scheduleOnce(gx::gxScheduleSelector(&MainMenu::runStartRoutine), 0.1f);
    game->setDefaultFocus(kScreenMainMenu, this);
}

MainMenu::~MainMenu() = default;

void MainMenu::runStartRoutine(float) {
    gx::GxLog("we start app!");
    startServices();
}

// Called at the end of the time button's spin. The default pixel format is global, so RGBA4444
// also applies to textures loaded after this one. If the particle file fails to load, there are no
// stars and no error; the stars are drawn one z-level above the menu.
void MainMenu::playMedalEffect() {
    gxaudio::AudioEngine::sharedEngine()->playEffect("get_medal.caf");
    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA4444);
    if (gx::GxParticleSystemQuad* stars = gx::GxParticleSystemQuad::create("stars.plist")) {
        stars->setPosition(timeButton->getPosition());
        addChild(stars, menu->getZOrder() + 1);
    }
}

// Music starts only once the transition has finished and loops. The age question is asked on every
// visit until `Krullex4_player_age_selected` has been stored as true.
void MainMenu::onEnterTransitionDidFinish() {
    gx::GxLayer::onEnterTransitionDidFinish();
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    if (!audio->isBackgroundMusicPlaying()) audio->playBackgroundMusic("menu.aifc", true);
    if (!gx::GxUserDefault::sharedUserDefault()->getBoolForKey("Krullex4_player_age_selected", false))
        Game::sharedGame()->showAlert(kAlertAgeQuestion, 0);
}

// Counts only actions run by the layer itself, i.e. the delayed leave sequences, not the
// characters', title's or menu's own animations.
bool MainMenu::busy() {
    return numberOfRunningActions() > 0;
}

void MainMenu::onPlay(gx::GxObject*) {
    Game::sharedGame()->mode = kModeNormal;
    start();
}

void MainMenu::onTime(gx::GxObject*) {
    // Stored before `start()`, so the spin is dropped on later visits even when `start()` returns
    // early for being busy.
    gx::GxUserDefault::sharedUserDefault()->setBoolForKey("wasInTimeMode", true);
    Game::sharedGame()->mode = kModeTimeAttack;
    start();
}

// Stops any swing still running and eases each character back over 1 s to its starting tilt: -30
// for `red`, +30 for `black`.
void MainMenu::swingOut() {
    for (gx::GxSprite* character : {red, black}) {
        character->stopAllActions();
        character->runAction(
            gx::GxEaseBackIn::create(gx::GxRotateTo::create(1.0f, character == red ? -30.0f : 30.0f)));
    }
}

void MainMenu::start() {
    // Unlike `onMask` and `onOptions`, this also waits for the menu's own fade, so play and time
    // attack do nothing during the 1.75 s fade-in.
    if (busy() || menu->numberOfRunningActions() > 0) return;
    Game::sharedGame()->playClickSound();
    swingOut();
    const screens::ScreenSize s = screens::screenSize();
    label->stopAllActions();
    label->runAction(gx::GxEaseBackIn::create(
        gx::GxMoveTo::create(1.0f, gx::GxPoint(s.W / 2, s.H + s.H * 80 / screens::kDesignHeight))));
    menu->setEnabled(false);
    menu->runAction(gx::GxFadeOut::create(0.4f));
    // 1.15 s covers the 1 s swing-out and title lift before the scene is replaced.
    runAction(gx::GxSequence::create(gx::GxDelayTime::create(1.15f),
                                     gx::GxCallFunc::create(this, call(&MainMenu::leaveForLevelSelection)),
                                     nullptr));
}

void MainMenu::leaveForLevelSelection() {
    Game* game = Game::sharedGame();
    // A new player's first game opens with the first volume's introduction, then level 1.
    if (game->mode == kModeNormal && game->currentLevel <= 1 && game->levelMedals[0] == 0) {
        game->videoPlayer()->playVideo("intro1", "3gp", 1);
        return;
    }
    // Opens level selection on the volume containing the current level; when `buildScene` returns
    // null, the scene is not changed.
    if (gx::GxScene* next = game->buildScene(kScreenLevelSelect, Game::volumeOfLevel(game->currentLevel)))
        gx::GxDirector::sharedDirector()->replaceScene(next);
}

void MainMenu::onMask(gx::GxObject*) {
    if (busy()) return;
    Game* game = Game::sharedGame();
    game->checkProgressAchievements(false);
    game->playClickSound();
    menu->setEnabled(false);
    menu->runAction(gx::GxFadeOut::create(0.4f));
    swingOut();
    runAction(gx::GxSequence::create(gx::GxDelayTime::create(0.9f),
                                     gx::GxCallFunc::create(this, call(&MainMenu::leaveForSkins)), nullptr));
}

void MainMenu::onOptions(gx::GxObject*) {
    if (busy()) return;
    Game::sharedGame()->playClickSound();
    menu->setEnabled(false);
    menu->runAction(gx::GxFadeOut::create(0.4f));
    swingOut();
    runAction(gx::GxSequence::create(gx::GxDelayTime::create(0.9f),
                                     gx::GxCallFunc::create(this, call(&MainMenu::leaveForOptions)),
                                     nullptr));
}

void MainMenu::leaveForSkins() {
    if (gx::GxScene* next = Game::sharedGame()->buildScene(kScreenBallSkins))
        gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionSlideInB::create(1.0f, next));
}

void MainMenu::leaveForOptions() {
    if (gx::GxScene* next = Game::sharedGame()->buildScene(kScreenOptions))
        gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionSlideInB::create(1.0f, next));
}

// Opens the other-games page without leaving the screen, and without the `busy()` check the other
// buttons make.
void MainMenu::onMore(gx::GxObject*) {
    Game* game = Game::sharedGame();
    game->playClickSound();
    game->cloud()->openMoreGames();
}

void MainMenu::onTwitter(gx::GxObject*) {
    if (busy()) return;
    openSocialPage(SocialPage::First);
}

void MainMenu::onFacebook(gx::GxObject*) {
    if (busy()) return;
    openSocialPage(SocialPage::Second);
}
