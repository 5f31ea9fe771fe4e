// The ram box: a rolling box with a helmet that watches the ball along a ray, gets angry and
// charges when it sees the ball ahead and close, and loses the helmet on its first defeat. The
// alien, bomb and boom boxes reuse its sight and its helmet.
#pragma once

#include "game/objects/roll_box.h"
#include "physics/math.h"
#include "physics/world_callbacks.h"

// The sight ray: ends at the first thing that blocks it. The ball and the sensors of displayed
// bodies let the sight through; a body without a display node always blocks.
class RayCastAnyCallback : public rbRayCastCallback {
public:
    float ReportFixture(rbFixture* fixture, const rbVec2& point, const rbVec2& normal,
                        float fraction) override;

    bool hit = false;
    rbVec2 point{0.0f, 0.0f};
    rbVec2 normal{0.0f, 0.0f};
};

class TaranBox : public RollBox {
public:
    TaranBox(Level* level, const std::string& name);

    void setupAnimations() override;
    void setupBody(const std::string& name) override;
    void update(float dt) override;
    void turnAround() override;
    void hurtByEnemy() override;
    void bounceOffEnemy() override;
    void die() override;
    void drown() override;
    int lowHealthClashAchievement() const override;

    virtual void onHelmetLost();
    virtual void becomeAngry();
    virtual void calmDown();

    float homeMinX = 0.0f;
    float homeMaxX = 0.0f;
    bool angry = false;
    rbVec2 sightStart{0.0f, 0.0f};
    rbVec2 sightEnd{0.0f, 0.0f};
    bool seesPlayer = false;
    float sightDistance = 0.0f;
    bool helmet = true;

protected:
    // Boom boxes move by their own rules; the others charge by mood.
    virtual bool chargesWhenAngry() const { return true; }
    // Plays an animation when some sheet registered it; boxes that share the ram box's
    // operations do not all have its animations.
    void playIfRegistered(const char* animation);

private:
    void lookForBall();
};
