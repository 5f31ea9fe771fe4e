// Boss 4 (level 60) fights with gravity: it charges on floor and ceiling while the room's gravity
// pads turn it over, leaves the room while its two laser lines close in on the ball and open
// again, and ends with a chase in which every landing turns gravity over.
#pragma once

#include "game/objects/bosses/boss_box.h"

class Graviton;
class LaserLine;

class Boss4 : public BossBox {
public:
    explicit Boss4(Level* level);

    // Its chase sets check-point 2.
    int checkPointOfState(BossState newState) const override;
    // In the chase every landing turns the room's gravity over.
    void landingBoom(float amplitude) override;
    // Its charge takes only half its health: a blow at half health there hurts it no more.
    void hurtByEnemy() override;

    // The laser lines "laser_1" and "laser_2": their gap at the closest, how far off screen they
    // open, and their speed (points per frame).
    LaserLine* laser1 = nullptr;
    LaserLine* laser2 = nullptr;
    float laserGap = 208.0f;
    float laserMargin = 80.0f;
    float laserSpeed = 2.0f;
    // The side walls hold it again once the chase has brought it back into the room.
    bool wallsRestored = false;
    // The gravity pads "grav_1" and "grav_2".
    Graviton* graviton1 = nullptr;
    Graviton* graviton2 = nullptr;
    // How long the boss holds back after a restart at a check-point (seconds); at the chase, where
    // it comes straight for the ball, this much longer, so an idle ball outlives its first ten
    // seconds there with room to spare.
    static constexpr float kRestartPause = 3.0f;
    static constexpr float kChaseRestartExtraPause = 2.0f;
    // How long each chase lasts after a restart at a check-point (seconds).
    static constexpr float kRestartChase = 3.5f;

protected:
    void startAt(int c) override;
    void buildParts(int checkPoint) override;
    void runStates(float dt) override;
    // It may tire anywhere in the chase.
    bool atTiringPoint() const override { return true; }

private:
    // The charge: it turns at its right limit only on the floor and at its left limit only on the
    // ceiling; the pads between carry it from one to the other.
    void turnOnFloorOrCeiling();
    // It leaves for its lasers only once the right pad has turned gravity down: blows taken on the
    // ceiling alone, with that pad never reached, do not end the charge.
    bool chargeEarned() const;
    // A restart at a check-point puts the ball against the ceiling in the middle of the room, where
    // the laser lines leave it room when they meet.
    void placeBallOnCeiling();
    // The chase's own rules, every frame before the chase.
    void chaseRules();
    // The lasers: leave the room, close the laser lines in on the middle, open them again.
    void runLasers(float dt);
    // One frame of closing in; true, with nothing moved, once laser1 has reached its stop.
    bool closeInLasers(float dt);
    // One frame of opening; true, with nothing moved, once laser1 is beyond the margin.
    bool openLasers();
};
