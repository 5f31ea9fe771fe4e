// The boss of the last level of each volume: an enemy on the level entry "bossBox" with 60 health
// (six hearts on the HUD), a mood (calm after a hit, tired when the ball can hurt it, angry when
// it wins clashes) and a fight run as numbered states. Entering certain states sets the level's
// check-point, and a level rebuilt after the ball's death builds the boss directly in the state
// of the reached check-point with half its health.
//
// This base holds what every boss shares: its construction per boss number and check-point, its
// animations and moods, the shared steps of its update (stand-still timer, landing shake, damping)
// and the combat rules. Each boss is a subclass that builds its own machinery (buildParts) and
// runs its own state blocks (runStates); bosses 4 and 5 replace further virtual operations and
// keep the props of boss 5's finale (key, stones, cage, princess, stairs decor) themselves.
//
// Built in two steps: the constructor sets the fields, then build() (called by the kind table
// once the object has its final type) makes the body, applies the check-point and the parts.
#pragma once

#include <string>

#include "game/objects/enemy.h"

class RollBox;
class TaranBox;
class NinjaBox;
class BombBox;
class Blade;
class Hammer;
class LaserLine;
class Graviton;

class BossBox : public Enemy {
public:
    BossBox(Level* level, int bossNumber);

    // The second construction step: body and sprite, the start state for the level's
    // check-point, then the boss's own parts.
    void build();

    void update(float dt) override;
    void jump() override;
    void die() override;
    void bounceOffEnemy() override;
    void hurtByEnemy() override;
    void takeDamage(float amount) override;
    void cutByBlade() override;
    void applyImpulse(float x, float y) override;
    void applyForce(float x, float y) override;
    void applyTorque(float t) override;
    void setupAnimations() override;
    void setupBody(const std::string& name) override;
    void turnAround() override;
    bool beatsPlayer(Player& ball) override;

    // Shared operations of the fight.
    // False when the state is already current; else resets the step, banks the level's
    // counters and (in normal mode) sets the check-point the state stands for.
    bool setState(int newState);
    // Plays the mood's sound and animation; does not change `mood`.
    void showMood(const std::string& moodName);
    // Moves the body to screen x (points) on the boss's floor height, at this angle (radians).
    void placeAt(float x, float angle);
    // With false the boss passes through the level's side walls.
    void setWallCollision(bool on);
    void landingBoom(float amplitude);
    bool isBeyondPatrol() const;
    // Rests t seconds: tired (the ball can hurt it) and standing still.
    void rest(float seconds);
    // Enemy::direction toward the middle of the screen.
    void faceCentre();
    void enterState2();
    void enterState3();
    void enterState4();
    void enterState8();

    // The boss node's x (points), 0 without a node.
    float x() const;
    float screenWidth() const;
    float screenHeight() const;

    int bossNumber = 1;
    int state = 1;
    int mood = 1;
    float timer = 2.0f;
    int step = 0;
    float chaseTime = 0.0f;
    bool jumped = false;
    int keyHits = 3;
    RollBox* rollBox1 = nullptr;
    RollBox* rollBox2 = nullptr;
    TaranBox* taranBox1 = nullptr;
    TaranBox* taranBox2 = nullptr;
    NinjaBox* ninjaBox = nullptr;
    int ninjaCount = 0;
    Blade* blade1 = nullptr;
    Blade* blade2 = nullptr;
    rbBody* blade1Carrier = nullptr;
    rbBody* blade2Carrier = nullptr;
    Hammer* hammers[6] = {};
    BombBox* bombBox = nullptr;
    rbBody* limitBody = nullptr;
    int hammerWave = 1;
    int hammerRows[5][4] = {{2, 3, 0, 0}, {1, 4, 0, 0}, {0, 2, 4, 0}, {1, 3, 5, 0}, {0, 1, 4, 5}};
    LaserLine* laser1 = nullptr;
    LaserLine* laser2 = nullptr;
    float laserGap = 208.0f;
    float laserMargin = 80.0f;
    float laserSpeed = 2.0f;
    bool wallsRestored = false;
    Graviton* graviton1 = nullptr;
    Graviton* graviton2 = nullptr;
    float maxChaseTime = 5.0f;
    float landCooldown = 3.0f;

protected:
    // Construction steps of the boss's own machinery (saws, hammers, lasers, key and stairs),
    // after the body and the check-point's start state; c is the reached check-point.
    virtual void buildParts(int /*checkPoint*/) {}
    // The state blocks of the update (after the shared steps), in the boss's order.
    virtual void runStates(float /*dt*/) {}
    // A living boss has just been defeated (its body stays in the world): bosses 1 to 4 win the
    // level 2 s later; boss 5 starts its finale.
    virtual void defeated();

    // The charge of state 2 (bosses 1 and 2): boss 2 charges in jumps; past a patrol limit the
    // boss turns and rests.
    void chargeTurning();
    // The chase of state 4: the boss jumps after the ball and tires after maxChaseTime seconds
    // at its tiring point.
    void chase(float dt);
    // Where the boss may tire in the chase: just before it lands (volumes 1 to 3), anywhere in
    // volume 4.
    virtual bool atTiringPoint() const;
    // The ball when it is alive, else null.
    Player* ball() const;
    // A box the boss released has gone: never made, or dead.
    static bool gone(const Enemy* box);
};
