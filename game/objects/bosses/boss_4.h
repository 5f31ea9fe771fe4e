// Boss 4 (level 60) fights with gravity: it charges on floor and ceiling while the room's gravity
// pads turn it over, leaves the room while its two laser lines close in on the ball and open
// again, and ends with a chase in which every landing turns gravity over.
#pragma once

#include "game/objects/bosses/boss_box.h"

class Boss4 : public BossBox {
public:
    explicit Boss4(Level* level) : BossBox(level, 4) {}

protected:
    void buildParts(int checkPoint) override;
    void runStates(float dt) override;

private:
    // State 2: it turns at its right limit only on the floor and at its left limit only on the
    // ceiling; the pads between carry it from one to the other.
    void turnOnFloorOrCeiling();
    // State 4's own rules, every frame before the chase.
    void chaseRules();
    // State 8: leave the room, close the laser lines in on the middle, open them again.
    void runLasers(float dt);
    // One frame of closing in; true, with nothing moved, once laser1 has reached its stop.
    bool closeInLasers(float dt);
    // One frame of opening; true, with nothing moved, once laser1 is beyond the margin.
    bool openLasers();
};
