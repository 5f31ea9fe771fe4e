#include "game/level/level_scene.h"

#include <map>
#include <memory>

#include "engine/platform/audio/audio_engine.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/core/controller_bridge.h"
#include "game/core/game.h"
#include "game/level/level.h"
#include "game/objects/player.h"
#include "game/screens/background.h"
#include "game/screens/in_game_menu.h"
#include "physics/body.h"

namespace {

std::map<int, LevelClassMaker>& levelClasses() {
    static std::map<int, LevelClassMaker> table;
    return table;
}

}  // namespace

void registerLevelClass(int level, LevelClassMaker maker) {
    if (maker)
        levelClasses()[level] = std::move(maker);
    else
        levelClasses().erase(level);
}

Level* makeLevelClass(int level) {
    auto it = levelClasses().find(level);
    return it == levelClasses().end() ? nullptr : it->second(level);
}

std::vector<int> registeredLevelClasses() {
    std::vector<int> numbers;
    for (const auto& entry : levelClasses()) numbers.push_back(entry.first);
    return numbers;
}

gx::GxNode* LevelLink::levelNode() {
    return &level_;
}
int LevelLink::levelNumber() const {
    return level_.levelNumber();
}
int LevelLink::levelVolume() const {
    return level_.volume();
}
bool LevelLink::isBossLevel() const {
    return level_.isBossLevel;
}
int LevelLink::maxScore() const {
    return level_.maxScore;
}
void LevelLink::setMusicPreloaded(bool preloaded) {
    level_.musicPreloaded_ = preloaded;
}

CarriedBall LevelLink::carriedBall() const {
    CarriedBall ball;
    Player* p = level_.player;
    if (!p) return ball;
    if (p->node) ball.screenHeight = p->node->getPosition().y + level_.getPosition().y;
    if (rbBody* body = p->body) {
        ball.angle = body->GetAngle();
        ball.velocityX = body->GetLinearVelocity().x;
        ball.velocityY = body->GetLinearVelocity().y;
        ball.angularVelocity = body->GetAngularVelocity();
    }
    // A ball that dies after crossing the finish has still won: it carries the health it won with.
    ball.health = level_.state == kLevelWon ? level_.healthAtWin() : p->health;
    return ball;
}

void LevelLink::carryBallMotion(const CarriedBall& ball) {
    level_.carryBallMotion(ball);
}

void LevelLink::carryBallHealth(float health) {
    if (level_.player) level_.player->health = health;
    level_.startHealth_ = health;
}

void LevelLink::stepWorld(float dt) {
    level_.stepWorld(dt);
}
void LevelLink::showPauseMenu(bool show) {
    if (level_.overlay()) level_.overlay()->showPauseMenu(show);
}
bool LevelLink::isBallAppearing() const {
    return level_.isBallAppearing();
}

bool LevelLink::isPauseMenuVisible() const {
    return level_.overlay() && level_.overlay()->isPauseMenuVisible();
}
void LevelLink::showBanner(const char* key) {
    if (level_.overlay()) level_.overlay()->showBanner(key);
}
void LevelLink::showAchievementPopup(int achievement) {
    if (level_.overlay()) level_.overlay()->showAchievementPopup(achievement);
}
void LevelLink::setTouchControlsHidden(bool hidden) {
    if (level_.overlay()) level_.overlay()->setTouchControlsHidden(hidden);
}
void LevelLink::updateHealthBar(bool animated) {
    level_.healthChanged(animated);
}
void LevelLink::relayoutOverlay() {
    auto* old = dynamic_cast<InGameMenu*>(level_.overlay());
    gx::GxNode* scene = level_.getParent();
    if (!old || !scene) return;
    const bool paused = old->isPauseMenuVisible();
    level_.placeView();
    // The backdrop stands against the screen's top: a new one for the new height, drawn first.
    if (auto* back = dynamic_cast<Background*>(level_.background)) {
        auto* fresh = new Background(&level_);
        scene->removeChild(back, true);
        scene->addChild(fresh, -1);
    }
    // The new HUD makes itself the level's overlay; the old one goes with its pop-ups.
    auto* hud = new InGameMenu(&level_);
    // The title shows once, at the level's start: the new HUD goes on with the old one's entry.
    hud->playEntry(old->entryElapsed());
    scene->removeChild(old, true);
    scene->addChild(hud);
    hud->updateHealthBar(false);
    // The panel as it was: a level held still for a dialog while its ball is still in the
    // start teleport shows none yet.
    hud->showPauseMenu(paused);
}

GameLevelHost::GameLevelHost(Game& game) : game_(game) {
    bindSession(game);
}

bool GameLevelHost::controllerConnected() {
    return game_.controllers() && game_.controllers()->isController();
}

ControlState GameLevelHost::controllerState() {
    ControllerBridge* c = game_.controllers();
    if (!c) return {};
    return {c->isLeftPressed(), c->isRightPressed(), c->isJumpPressed()};
}

void GameLevelHost::reportAchievement(int id) {
    game_.reportAchievement(id, false);
}

void GameLevelHost::playEffect(const std::string& name) {
    gxaudio::AudioEngine::sharedEngine()->playEffect((name + ".caf").c_str());
}

unsigned GameLevelHost::playSound(const std::string& name, bool loop) {
    return gxaudio::AudioEngine::sharedEngine()->playEffect((name + ".caf").c_str(), loop);
}

void GameLevelHost::stopSound(unsigned id) {
    gxaudio::AudioEngine::sharedEngine()->stopEffect(id);
}

void GameLevelHost::awardMedals(Level&) {
    game_.awardMedals();
}
// A level's win or loss that falls due after the game moved on from it (the player chose
// Restart within the delay, and the level is on its way out) changes nothing: a second level
// built now would replace the one just built.
void GameLevelHost::goToNextLevel(Level& level) {
    if (game_.level == &level.link()) game_.goToNextLevel();
}
void GameLevelHost::retryLevel(Level& level) {
    if (game_.level == &level.link()) game_.retryLevel();
}
void GameLevelHost::logLevelFinish(int result) {
    game_.logLevelFinish(result);
}
void GameLevelHost::logPlayerDie() {
    game_.logPlayerDie(game_.mode, game_.playingLevel, game_.checkPoint);
}
void GameLevelHost::enteredLevel() {
    game_.levelArrived();
}
void GameLevelHost::ballAppeared(Level& level) {
    if (game_.level == &level.link() && !game_.isLevelArriving()) game_.levelArrived();
}
// A level that arrives paused starts its music when the player resumes it.
void GameLevelHost::playLevelMusic() {
    if (!gx::GxDirector::sharedDirector()->isPaused()) game_.playLevelMusic();
}
void GameLevelHost::loadAtlas(const std::string& name) {
    game_.loadAtlas(name.c_str());
}

void installLevelRuntime(Game& game) {
    static std::unique_ptr<GameLevelHost> host;
    host = std::make_unique<GameLevelHost>(game);
    LevelHost::setCurrent(host.get());
    game.setLevelSceneBuilder([&game](int n) -> gx::GxScene* {
        Level* level = Level::build(makeLevelClass, n);
        if (!level) return nullptr;
        level->loaded = true;
        game.level = &level->link();
        gx::GxScene* scene = gx::GxScene::create();
        if (level->rules().hasBackdrop()) scene->addChild(new Background(level));
        scene->addChild(level);
        scene->addChild(new InGameMenu(level));
        return scene;
    });
}
