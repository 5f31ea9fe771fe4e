// A push button on a prismatic joint that the ball presses with its weight. A hold button springs
// back and shows three lamps that its first follower (a door or a platform) drives; any other
// button latches for good once pressed. Followers read `pressed` and `changed` every update.
#pragma once

#include <string>

#include "game/objects/game_object.h"
#include "game/objects/machine_switch.h"

namespace gx {
class GxSprite;
}
class rbPrismaticJoint;

class Button : public GameObject, public MachineSwitch {
public:
    Button(Level* level, const std::string& name);

    void update(float dt) override;
    void takeJoint(rbJoint* joint, rbJoint* previousEntryJoint) override;

    // Shows lamp n (1 to 3) of a hold button; other buttons have no lamps.
    void setLight(int n);
    bool switchPressed() const override { return pressed; }
    bool switchChanged() const override { return changed; }
    bool isHoldButton() const override { return hold; }
    // A follower registers itself: true for the first, which then drives the lamps.
    bool addFollower() override;
    // The lamp rule, run each update by the primary follower with its wait time left and its own
    // blink timer: lamp 1 released, lamp 2 pressed, and while the wait runs the lamp blinks
    // between 3 and 2, faster as the wait runs out.
    void runLamps(float waitLeft, float* blinkTimer, float dt) override;

    bool hold = false;
    bool pressed = false;
    bool changed = false;
    int orient = 0;
    int light = 1;
    gx::GxSprite* lights[3] = {nullptr, nullptr, nullptr};
    rbPrismaticJoint* joint = nullptr;
    bool hasFollower = false;
};
