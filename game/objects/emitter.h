// A wall gun of the cave levels: it fires a bullet after each of up to three delays in turn,
// the first after its start delay. A bullet is a small dynamic circle held on its line of flight
// by a prismatic joint to the ground; the level's world step carries it against gravity, hurts
// what it touches and retires it at its first contact. Fire sounds are shared by all emitters of
// a level through one timer so a volley does not stack them.
#pragma once

#include <cstdint>
#include <vector>

#include "game/objects/game_object.h"

class Emitter : public GameObject {
public:
    Emitter(Level* level, const std::string& mapName);

    void update(float dt) override;
    void fire();

    float fireTimer = 0.0f;
    int delayIndex = 0;
    std::vector<float> delays;
    int soundVariant = 1;
    // An emitter without delays fires once, after its start delay.
    bool spent = false;
};

// A bullet's body under its node: a small dynamic circle that hurts what it touches, fired at
// `speed` along (s, c) and spinning with its direction; null when the world refuses it.
rbBody* createBulletBody(Level& level, gx::GxNode* bullet, float angle, float s, float c, float speed,
                         uint16_t maskBits);
