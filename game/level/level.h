// A level: the playing layer of a level scene. It loads the level file, owns the physics world
// and the ball, builds sprites, bodies and joints by map name, runs the frame (controls, world
// step, objects, camera, finish, check-points, clock), decides winning and losing, and offers the
// helpers objects and level classes use to find things. Game-wide state it reads and writes
// (mode, reached check-point, banked counters) lives in the LevelHost's session.
//
// Bodies are never destroyed while a walk over bodies or contacts may be running: destroyBody
// parks them (walks skip parked bodies) and the level frees them when its walk has ended.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/layer.h"
#include "game/level/gles_debug_draw.h"
#include "game/level/level_host.h"
#include "game/level/level_rules.h"
#include "game/level/level_validator.h"
#include "game/level/level_values.h"
#include "physics/math.h"

namespace gx {
class GxSprite;
class GxParticleSystemQuad;
class GxClippingNode;
class GxSpriteBatchNode;
}  // namespace gx
class rbWorld;
class rbBody;
class rbJoint;
class Player;
class GameObject;
class ContactListener;
class LevelLink;
struct CarriedBall;

// Where a level's frames go, for the benchmark: the world step, the objects' walk, and the
// whole update. Collected only while `measuring` is set.
struct LevelFrameTimes {
    bool measuring = false;
    double physicsSeconds = 0.0;
    double objectsSeconds = 0.0;
    double updateSeconds = 0.0;
    long frames = 0;
};

// Where a level's run stands: playing, or decided one way or the other.
enum LevelState : int {
    kLevelPlaying = 0,
    kLevelWon = 1,
    kLevelLost = 2,
};

struct ViewPoint {
    float x = 0.0f;
    float screenFraction = 0.0f;
    float cameraY = 0.0f;
};

// The HUD as the level sees it: hearts, medal bar, pop-up delay, touch controls.
class LevelOverlay {
public:
    virtual ~LevelOverlay() = default;
    virtual void updateHealthBar(bool animated) = 0;
    virtual void updateMedalBar(bool animated, float delay) = 0;
    virtual float popupDelay() const = 0;
    // The next achievement pop-up slides in without waiting.
    virtual void clearPopupDelay() {}
    virtual ControlState touchControls() const = 0;
    virtual bool touchControlsEnabled() const = 0;
    virtual void setTouchControlsHidden(bool hidden) = 0;
    virtual void showPauseMenu(bool /*paused*/) {}
    virtual bool isPauseMenuVisible() const { return false; }
    virtual void showBanner(const char* /*key*/) {}
    virtual void showAchievementPopup(int /*achievement*/) {}
};

class Level : public gx::GxLayer {
public:
    // `needs` names what the file is checked for before anything is built from it: what the class
    // reads in depth (joints by id, laser lines, hammers, sliders, conveyors) and entries it looks
    // up only later in play. Entries the constructor creates need no mention: see build().
    explicit Level(int levelNumber, const LevelRequirements& needs = {});
    ~Level() override;

    // Makes level `n` with `make`. Creating an entry is what says the class needs it: a file that
    // lacked any entry or body the constructor looked up is refused, naming every one, and the
    // level is made again empty, as for a file refused on load.
    static Level* build(const std::function<Level*(int)>& make, int n);
    // Whether build() refuses a file that lacked what the constructor looked up. A level made
    // from a recipe (a test bench, a fixture) reports missing names and plays on instead.
    virtual bool refusesMissedLookups() const { return true; }

    void update(float dt) override;
    // A level's own rules for the ball (points in level space): where it may not jump, and a
    // jump it has made.
    virtual bool blocksJumpAt(const gx::GxPoint& /*ball*/) const { return false; }
    virtual void ballJumped(const gx::GxPoint& /*ball*/) {}
    void onEnterTransitionDidFinish() override;
    void draw() override;

    // Level file (readers of the base entries).
    void loadLevelFile();
    void createWorld();
    void readFrame();
    void readViewPoints();
    void createCheckPoints();
    // Stands each check-point's pole (and its flag with it) on the ground's top under the place a
    // restart there drops the ball, once every body of the level is built.
    void standCheckPointPoles();
    void createStars();
    void createPrecipices();
    void createNumberedBodies();
    void createJoints();
    void appearFromTeleport();
    // The ball is on its way out of the start teleport: it cannot be steered yet.
    bool isBallAppearing() const { return ballAppearing_; }
    // `lift` raises the strips (points) above the frame's bottom.
    void createCaveStrips(float lift, int strips);
    void createVolume4Decor();
    void createVolume5Decor();
    void createVolume2Decor();
    void createGrassStrip(float from, float to);

    // The entry of that name, or an empty node (reported as missing).
    pugi::xml_node entry(const std::string& name);
    // Existence test: reports nothing.
    bool hasEntry(const std::string& name) const;

    gx::GxSprite* createSprite(const std::string& mapName, const std::string& frameName, bool isPiece);
    rbBody* createBody(const std::string& mapName);
    rbBody* createSpriteWithBody(const std::string& mapName, const std::string& frameName);
    gx::GxSprite* createSpriteNamed(const std::string& mapName);
    rbBody* createSpriteWithBodyNamed(const std::string& mapName);
    void shiftSpriteForWideScreen(gx::GxNode* sprite);
    void shiftBodyForWideScreen(rbBody* body);

    rbBody* findBody(const std::string& name);
    gx::GxObject* objectOfBody(rbBody* body);
    rbJoint* findJoint(int id);
    bool shouldCreateObject(const std::string& mapName);
    bool isBeyondCheckpoint(const std::string& mapName);
    void setGroupIndex(rbBody* body, int group);
    void resetCollisionFilter(rbBody* body);
    void destroyProjectiles();
    rbBody* findStairsAt(const rbVec2& point);
    // Whether a point (metres) lies inside the level's rock: a static shape that collides, the
    // playfield's frame aside.
    bool isInRock(const rbVec2& point) const;
    // The first static, solid surface (not the level's frame) on the way from `from` to `to`, in
    // metres: its y in `y`; false when the way meets none.
    bool firstSurfaceAlong(const rbVec2& from, const rbVec2& to, float* y) const;
    // The last check-point a restart can start this level at: the level file's, a boss hall's
    // fight phases, and one its rules grant beyond the file (level 54's return). Every number
    // from 0 (the start) to it is a place a restart can put the ball.
    int lastCheckPoint() const;

    // Object factories. Objects come from the kind table (object_kinds.h); enemies also count
    // toward maxScore and honour the check-point rule.
    GameObject* makeObject(const std::string& kind, const std::string& name, GameObject* switchObject,
                           float number);
    GameObject* createObject(const std::string& kind, const std::string& name,
                             GameObject* switchObject = nullptr);
    GameObject* createEnemy(const std::string& kind, const std::string& name, int points);
    GameObject* createRollBox(const std::string& name);
    GameObject* createTaranBox(const std::string& name);
    GameObject* createNinjaBox(const std::string& name);
    GameObject* createBombBox(const std::string& name);
    GameObject* createAlienBox(const std::string& name);
    GameObject* createBoomBox(const std::string& name);
    GameObject* createWater(const std::string& name, float flowSpeed);
    GameObject* createBossBox(int number);
    rbBody* createBeam(const std::string& name);
    rbBody* createSteelPlank(const std::string& name);
    GameObject* createKeyDoor(int index);
    GameObject* createStairs(const std::string& name);
    GameObject* createEmitter(const std::string& name);
    GameObject* createButton(const std::string& name);
    GameObject* createPresser(const std::string& name);
    GameObject* createDoor(const std::string& name, GameObject* switchObject);
    GameObject* createConveer(const std::string& name, GameObject* switchObject);
    GameObject* createGraviton(const std::string& name);

    // Frame.
    void stepWorld(float dt);
    void updateCamera(float dt);
    // The design size the level is shown in now: the one it was built for until the window is
    // resized inside it.
    gx::GxSize viewSize() const;
    // Lays the view out for the design size of the moment (after a resize): the camera follows
    // the ball within the level's frame, and beyond it as far as the view reaches to show the
    // whole ball; a boss's hall stays where its class put it.
    virtual void placeView();
    // Lets the view reach past the frame's bottom (top, in a world turned upside down) over every
    // place the ball can rest there: the floor of a pit sunk below the frame, and the places a
    // restart puts it; and above the frame over a backdrop's sky, where a jump may carry it.
    void reachViewOverRestingPlaces();
    // The view's vertical offset moved by as little as shows the whole ball, within the view's
    // reach.
    float offsetHoldingBall(float offsetY) const;
    // For a hall whose class places the view: moves it up or down as far as the whole ball needs.
    void holdBallInView();
    // The view's vertical offset as the level laid it out, before it moved to show the whole
    // ball: a hall's props that are placed by the view stay where they are when it follows.
    virtual float placedViewY() const { return getPositionY(); }
    virtual void shakeScreen(float amplitude);

    // Winning, losing and scoring.
    // The ball has been on screen, shown full size, since this build of the level: a restart may
    // place it where the camera has not yet come, and a win judged by the ball being off screen
    // must wait for it.
    bool ballShown() const { return ballShown_; }
    void winLevel(float delay);
    void loseLevel(float delay);
    void bankCounters();
    void addScore(int points, bool toLevel, float delay);
    void suggestReset(bool show);

    // Animation helpers (they use no state of the level).
    static void addAnimation(const std::string& name, const std::string& prefix, const std::string& frames,
                             bool restoreOriginalFrame, bool repeat);
    static int animationTag(const std::string& name);
    bool playAnimation(gx::GxNode* node, const std::string& name);
    static void stopAnimation(gx::GxNode* node, const std::string& name);
    static bool isAnimationRunning(gx::GxNode* node, const std::string& name);
    static bool hasRunningActions(gx::GxNode* node);
    static void syncNodeWithBody(gx::GxNode* node, rbBody* body);

    // Bodies and their display nodes. The level keeps one reference on every body's node.
    void setBodyNode(rbBody* body, gx::GxNode* node);
    gx::GxNode* makeEmptyNode();
    // A sprite of a cached frame; null (and reported as missing) when the frame is not loaded.
    gx::GxSprite* makeSprite(const std::string& frameName);
    void destroyBody(rbBody* body);
    bool isBodyDead(const rbBody* body) const { return deadBodies_.count(body) != 0; }
    rbBody* playerBody() const;
    gx::GxParticleSystemQuad* makeParticles(const std::string& plist);

    LevelHost& host() const { return *host_; }
    // What this level's volume and the level itself do differently from every level.
    const LevelRules& rules() const { return *rules_; }
    LevelSession& session() const { return host_->session(); }
    LevelRandom& random() const { return host_->random(); }
    void playEffect(const std::string& name);
    // A kept effect (looping or long): its id, 0 when nothing plays; stopSound ignores 0.
    unsigned playSound(const std::string& name, bool loop);
    void stopSound(unsigned id);
    void reportAchievement(int id);
    void healthChanged(bool animated);
    bool inJumpZone(float x) const;
    float designWidth() const { return width_; }
    float designHeight() const { return height_; }
    const MapUnits& units() const { return units_; }
    std::string levelFilePath() const { return filePath_; }
    bool fileLoaded() const { return fileLoaded_; }
    // Why the file was refused ("" when it loaded): one "file: entry: rule" line per problem.
    const std::string& loadProblems() const { return loadProblems_; }
    void setOverlay(LevelOverlay* overlay) { overlay_ = overlay; }
    // What Game sees of this level.
    LevelLink& link() { return *link_; }
    // The ball's health when the level was won.
    float healthAtWin() const { return healthAtWin_; }
    // The carried motion of a ball from the level before (volumes 1 to 3).
    void carryBallMotion(const CarriedBall& ball);
    // Test hook (the level checks' gates): holds the named entry shut for the rest of this build.
    // A body that is only sensed, with no object of its own (a key, the last boss's trigger), is
    // taken out of reach; any other body stays static where it is and its object (a door, button,
    // presser, lift, platform ...) is never updated, so it never opens or switches. False when the
    // level has no body of that name.
    bool holdShut(const std::string& entry);

    int levelNumber() const { return levelNumber_; }
    int volume() const { return volume_; }
    // The level file's root entry.
    pugi::xml_node mapRoot() const { return mapRoot_; }
    rbBody* groundBody() const { return groundBody_; }
    rbBody* frameLeftBody() const { return frameLeftBody_; }
    rbBody* frameRightBody() const { return frameRightBody_; }
    rbBody* winTeleport() const { return winTeleport_; }
    float finishX() const { return finishX_; }
    gx::GxClippingNode* clippingNode() const { return clippingNode_; }
    gx::GxNode* clippingStencil() const { return clippingStencil_; }
    LevelOverlay* overlay() const { return overlay_; }
    // The controls as read this frame, and the scale of the ball's forces.
    bool leftPressed() const { return leftPressed_; }
    bool rightPressed() const { return rightPressed_; }
    bool jumpPressed() const { return jumpPressed_; }
    float playerForceScale() const { return playerForceScale_; }
    float startHealth() const { return startHealth_; }
    bool musicPreloaded() const { return musicPreloaded_; }
    LevelFrameTimes& frameTimes() { return frameTimes_; }

    // Fields.
    LevelState state = kLevelPlaying;
    bool isBossLevel = false;
    rbWorld* world = nullptr;
    gx::GxRect frame;
    std::vector<ViewPoint> viewPoints;
    std::vector<gx::GxPoint> checkPoints;
    float cameraProgress = 0.0f;
    Player* player = nullptr;
    int score = 0;
    int maxScore = 0;
    int starsTaken = 0;
    int kills = 0;
    int jumps = 0;
    float bombDamage = 0.0f;
    gx::GxNode* background = nullptr;
    GameObject* boss = nullptr;
    bool loaded = false;
    std::vector<float> grassBounds;
    float landOffset = 0.0f;
    float smoothedSpeed = 0.0f;
    float gravity = 15.0f;
    GameObject* keyDoor = nullptr;
    std::vector<GameObject*> emitters;
    std::vector<GameObject*> stairs;
    // Level 67 deals which key entry opens key doors 2, 3 and 4 (empty elsewhere).
    std::vector<int> keyOrder;

private:
    // Game sets the carried health and music state through the link.
    friend class LevelLink;

    rbBody* frameLeftBody_ = nullptr;
    rbBody* frameRightBody_ = nullptr;
    int levelNumber_ = 1;
    int volume_ = 1;
    bool musicPreloaded_ = false;
    pugi::xml_document document_;
    pugi::xml_node mapRoot_;
    rbBody* groundBody_ = nullptr;
    float leftLimitX_ = 0.0f;
    // How far the view may go: the frame, widened where the ball can rest beyond it.
    gx::GxRect viewReach_;
    float finishX_ = 0.0f;
    bool leftPressed_ = false;
    bool rightPressed_ = false;
    bool jumpPressed_ = false;
    float playerForceScale_ = 1.0f;
    LevelOverlay* overlay_ = nullptr;
    gx::GxClippingNode* clippingNode_ = nullptr;
    gx::GxNode* clippingStencil_ = nullptr;
    gx::GxSpriteBatchNode* decorBatch_ = nullptr;
    float startHealth_ = 30.0f;
    rbBody* winTeleport_ = nullptr;
    LevelFrameTimes frameTimes_;
    // Not attached to the world: for development only.
    GLESDebugDraw debugDraw_;

    void applyControls();
    // Half the ball's size as drawn (its body's radius where it has no picture), in points.
    float ballHalfSize() const;
    void teleportBall();
    void passCheckPoints();
    // The ball has fallen a screen or more beyond the playfield's edge that gravity pulls it to.
    bool hasLeftPlayfield() const;
    void scanHazards(rbBody* body);
    void flushDeadBodies();
    void runAfter(float delay, void (Level::*step)());
    void finishWin();
    void finishLoss();
    void winAfterTeleport();
    void teleportSound();
    void teleportArrival();
    void addTeleportParticles(gx::GxNode* at, const char* plist);
    // The ball is coming out of the start teleport: its animation must run to the end, where the
    // ball's body starts to move.
    bool ballAppearing_ = false;
    bool ballShown_ = false;
    void drawJointLines();
    const char* internName(const std::string& name);

    LevelHost* host_;
    const LevelRules* rules_ = nullptr;
    MapUnits units_;
    float width_ = 1024.0f;
    float height_ = 768.0f;
    std::string filePath_;
    bool fileLoaded_ = false;
    std::string loadProblems_;
    LevelRequirements needs_;
    // True until build() has checked what the constructor looked up.
    bool building_ = true;
    std::vector<std::string> missedLookups_;
    void noteMissedLookup(const std::string& name);
    std::deque<std::string> names_;
    std::vector<gx::GxNode*> keptNodes_;
    // The check-points' poles by check-point number, as drawn (children of the level).
    std::vector<std::pair<int, gx::GxNode*>> checkPoles_;
    std::unique_ptr<ContactListener> contactListener_;
    int walkDepth_ = 0;
    std::set<const rbBody*> deadBodies_;
    std::set<const rbBody*> heldBodies_;
    std::vector<rbBody*> deadOrder_;
    std::unique_ptr<LevelLink> link_;
    float healthAtWin_ = 0.0f;
    // The joint list is read once: boss 2 reads it itself after making its saws.
    bool jointsRead_ = false;
};
