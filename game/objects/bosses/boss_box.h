// The boss of the last level of each volume: an enemy on the level entry "bossBox" with 60 health
// (six hearts on the HUD), a mood (calm after a hit, tired when the ball can hurt it, angry when
// it wins clashes) and a fight run as numbered states. Entering certain states sets the level's
// check-point, and a level rebuilt after the ball's death builds the boss directly in the state
// of the reached check-point with half its health.
//
// This base holds what every boss shares: its construction from the boss's profile (numbers and
// mood frames), its animations and moods, the shared steps of its update (stand-still timer,
// landing shake) and the combat rules. Each boss is a subclass (boss_1.h to boss_5.h) that holds
// its own parts and phases: where each check-point starts it (startAt), which of its states set
// a check-point (checkPointOfState), its machinery (buildParts: saws, hammers, lasers, key and
// stairs) and its state blocks (runStates); a boss replaces the shared rules it fights by
// otherwise.
//
// Built in two steps: the constructor sets the fields, then build() (called by the kind table
// once the object has its final type) makes the body, applies the check-point and the parts.
#pragma once

#include <string>

#include "game/objects/enemy.h"

// What sets one boss apart in the shared code: its numbers and its looks.
struct BossProfile {
    // Its sprite sheet is "Boss_N" and its frames "bossN_...".
    int number;
    int scoreValue;
    // The level's score for all three stars.
    int maxScore;
    float pushZeroSpeed, pushFullSpeed, pushForce, airMaxSpeed, airForce, maxSpin, spinTorque, jumpSpeed;
    // Frames of its moods base, static, angry, tired and pine (five; null: it has no such mood).
    const char* const* moodFrames;
    // placeAt stands it this many points (times 1.6) below the top of the screen.
    float standHeight;
    const char* pineSound;
};

// The numbered states of the fights; a boss goes through only its own.
enum BossState : int {
    kBossIntro = 1,        // every boss, until its intro timer runs out
    kBossCharge = 2,       // bosses 1, 2, 4 and 5 run between their patrol limits
    kBossCallHelp = 3,     // boss 1 releases boxes, boss 2 calls ninja boxes, boss 3 lets bombs in
    kBossChase = 4,        // bosses 1 and 4 jump after the ball
    kBossSaws = 5,         // boss 2 sends its saws
    kBossHammerRun = 6,    // boss 3 runs under its falling hammers
    kBossHammerWaves = 7,  // boss 3 stays away while waves of hammers fall
    kBossLasers = 8,       // boss 4 closes its laser lines in
    kBossLeaps = 9,        // boss 5 leaps and fires
    kBossFinale = 10,      // boss 5 lies dead while the ball frees the princess
};

enum BossMood : int {
    kMoodCalm = 1,   // just hit
    kMoodTired = 2,  // the ball can hurt it
    kMoodAngry = 3,  // it wins clashes
};

// The mood frames of bosses 1, 2 and 4.
extern const char* const kChargingBossMoods[5];

class BossBox : public Enemy {
public:
    BossBox(Level* level, const BossProfile& profile);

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
    bool setState(BossState newState);
    // The check-point entering the state sets in normal mode; -1 for none. Every boss: calling
    // help, hammer waves, lasers and leaps set 1, the finale sets 2.
    virtual int checkPointOfState(BossState newState) const;
    // Plays the mood's sound and animation; does not change `mood`.
    void showMood(const std::string& moodName);
    // Moves the body to screen x (points) on the boss's floor height, at this angle (radians).
    void placeAt(float x, float angle);
    // With false the boss passes through the level's side walls.
    void setWallCollision(bool on);
    virtual void landingBoom(float amplitude);
    bool isBeyondPatrol() const;
    // Rests t seconds: tired (the ball can hurt it) and standing still.
    void rest(float seconds);
    // Enemy::direction toward the middle of the screen.
    void faceCentre();
    void enterCharge();
    void enterCallHelp();
    void enterChase();
    void enterLasers();

    // A box the boss released has gone: never made, or dead.
    static bool gone(const Enemy* box);
    // The boss node's x (points), 0 without a node.
    float x() const;
    float screenWidth() const;
    float screenHeight() const;

    const int bossNumber;
    BossState state = kBossIntro;
    BossMood mood = kMoodCalm;
    float timer = 2.0f;
    int step = 0;
    float chaseTime = 0.0f;
    bool jumped = false;
    float maxChaseTime = 5.0f;
    float landCooldown = 3.0f;
    // The check-point the fight was rebuilt at after a lost ball (0: played from the start).
    int rebuiltAt = 0;
    // How far (metres) the ball's centre must be above the boss's, against gravity, for its touch
    // to be a blow in a fight rebuilt at a check-point.
    static constexpr float kBlowHeight = 2.0f / 3.0f;

protected:
    // Where the reached check-point c starts the fight (state, step, place), after the shared
    // start: the ball held at 0, half health after.
    virtual void startAt(int /*c*/) {}
    // The intro is over.
    virtual void beginFight() { enterCharge(); }
    // When the intro is over and the boss not angry yet: it turns angry, or static outside a
    // charge.
    virtual void showReady();
    // A jump the boss landed from shakes the room while it is angry.
    virtual void landedFromJump();
    // A defeated boss stops acting, unless its fight goes on after its death.
    virtual bool actsAfterDeath() const { return false; }
    // Whether, in a fight rebuilt at a check-point, the boss gets back the health it was rebuilt
    // with once kRecoverSeconds pass without a blow (bosses the ball strikes itself).
    virtual bool recoversBetweenBlows() const { return true; }
    // The spin damping of a boss that has stopped walking (none while it walks).
    void dampSpinWhenStanding(float damping);
    // Construction steps of the boss's own machinery (saws, hammers, lasers, key and stairs),
    // after the body and the check-point's start state; c is the reached check-point.
    virtual void buildParts(int /*checkPoint*/) {}
    // The state blocks of the update (after the shared steps), in the boss's order.
    virtual void runStates(float /*dt*/) {}
    // A living boss has just been defeated (its body stays in the world): bosses 1 to 4 win the
    // level 2 s later; boss 5 starts its finale.
    virtual void defeated();

    // The charge (bosses 1 and 2): past a patrol limit the boss turns and rests.
    void chargeTurning();
    // The chase: the boss jumps after the ball and tires after maxChaseTime seconds
    // at its tiring point.
    void chase(float dt);
    // Where the boss may tire in the chase: just before it lands.
    virtual bool atTiringPoint() const;
    // A fight rebuilt at a check-point: the boss is whole again after kRecoverSeconds without a blow.
    void recoverBetweenBlows(float dt);
    // The ball when it is alive, else null.
    Player* ball() const;
    // The ball's last touch of a boss that was not angry came from the side in a fight rebuilt at
    // a check-point: the ball bounces off, and the boss takes no blow and keeps its mood.
    bool glancing_ = false;
    // Seconds since the last blow, in a fight rebuilt at a check-point.
    float sinceBlow_ = 0.0f;

private:
    const BossProfile& profile_;
};
