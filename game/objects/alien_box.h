// The alien box: a ram box with a ray gun instead of a charge. After watching the ball for
// 0.75 s it stands, charges for 1.5 s and fires two horizontal rays, left and right, for 0.2 s;
// a ray that reaches the ball kills it as a laser does. Touching it electrocutes the ball. After
// its second volley it dies by itself.
#pragma once

#include "engine/base/geometry.h"
#include "game/objects/taran_box.h"

namespace gx {
class GxSprite;
}

// The closest fixture along a ray; the sensors of displayed bodies do not stop it.
class RayCastClosestCallback : public rbRayCastCallback {
public:
    float ReportFixture(rbFixture* fixture, const rbVec2& point, const rbVec2& normal,
                        float fraction) override;

    bool hit = false;
    rbVec2 point{0.0f, 0.0f};
    rbVec2 normal{0.0f, 0.0f};
    rbBody* body = nullptr;
};

class AlienBox : public TaranBox {
public:
    AlienBox(Level* level, const std::string& name);

    void setupAnimations() override;
    void setupBody(const std::string& name) override;
    void update(float dt) override;
    void hurtByEnemy() override;
    void bounceOffEnemy() override;
    void die() override;
    bool clashMovesPlayer() const override { return false; }

    void fireRays(float dt);
    void stopRaySound();

    unsigned raySoundId = 0;
    bool firing = false;
    float chargeTimer = 0.0f;
    float sightTime = 0.0f;
    float rayTime = 0.0f;
    int savedDirection = 0;
    int shots = 0;
    gx::GxPoint rayStart[2];
    gx::GxPoint rayEnd[2];
    gx::GxSprite* electric = nullptr;
    gx::GxSprite* splash[2] = {nullptr, nullptr};

private:
    void endVolley();
    void electrocuteBall();
    void hideSplashes();
};
