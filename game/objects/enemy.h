// The box enemies' common ground: patrolling between two x limits read from the level file,
// turning at walls and steep slopes, the clash with the ball (the enemy wins unless the ball
// comes from well above), and the bookkeeping of a death: points, kill counters and
// remembering the enemy so that a retry from a check-point does not build it again. The
// rolling, ramming, ninja, alien, bomb and boom boxes and the bosses build on it.
#pragma once

#include <string>

#include "game/objects/live_object.h"

// The frame lists every box's face shares: the idle look (the eyes go round, the box blinks,
// then glances about) and the angry glare.
extern const char kEnemyLookFrames[];
extern const char kEnemyAngryFrames[];

class Enemy : public LiveObject {
public:
    // Reads the patrol limits, the start direction ("phase") and the achievement ("ach") of
    // the level-file entry `name`; setupBody then builds the body from the same entry.
    Enemy(Level* level, const std::string& name);

    virtual void setupAnimations();
    virtual void setupBody(const std::string& name);
    virtual void turnAround();
    bool beatsPlayer(Player& ball) override;
    bool isEnemy() const override { return true; }
    // Some dynamic body touching this enemy is itself touching the ball: the ball pushes
    // something against it.
    bool isPushedByPlayer();

    void update(float dt) override;
    void markDead() override;
    void die() override;
    void crush() override;
    void drown() override;
    void fallIntoPit() override;
    void bounceOffEnemy() override;

    float patrolMinX = 0.0f;
    float patrolMaxX = 0.0f;
    int direction = 0;
    int scoreValue = 0;
    int achievement = 0;
    float lookTimer = 2.5f;
    std::string name;

protected:
    // The ball when it lives, else null.
    Player* liveBall() const;
    // An idle look is due: no action runs, the look timer is out, and the box stands.
    bool idleLookDue();
    // Plays an idle look animation and restarts the look timer when it started.
    void playIdleLook(const char* animation);
};
