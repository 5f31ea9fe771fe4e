// Boss 3 (level 45): it jumps and six hammers fall in a sweep across the room while it runs out
// of one side of the screen and in at the other, resting at the edges where the ball can reach
// it; at half health it stays away while five waves of hammers fall, then it comes back and
// lets bomb boxes walk into it. Its hammers are "hammer0" to "hammer5" (held at the top until it
// drops them) and it keeps the body "limitBody" on its own position.
#pragma once

#include "game/objects/bosses/boss_box.h"

class BombBox;
class Hammer;

class Boss3 : public BossBox {
public:
    explicit Boss3(Level* level);

    // Off one side, in at the other; stops once it has come into the near half, inset points in
    // from the edge.
    void wrapAround(float inset = 0.0f);
    // Its bomb run sets check-point 2.
    int checkPointOfState(BossState newState) const override;

    Hammer* hammers[6] = {};
    // Follows the boss.
    rbBody* limitBody = nullptr;
    // The bomb box now walking in.
    BombBox* bombBox = nullptr;
    // The wave of hammers now falling (1 to 5), and the hammers of each wave.
    int hammerWave = 1;
    int hammerRows[5][4] = {{2, 3, 0, 0}, {1, 4, 0, 0}, {0, 2, 4, 0}, {1, 3, 5, 0}, {0, 1, 4, 5}};

protected:
    void startAt(int c) override;
    // Its intro ends in the hammer run (kBossHammerRun).
    void beginFight() override { state = kBossHammerRun; }
    void buildParts(int checkPoint) override;
    void runStates(float dt) override;
    // Its blows are the bombs', which come at its own pace.
    bool recoversBetweenBlows() const override { return false; }

private:
    void sendBombs();
    void runUnderHammers();
    void dropWaves();
    // Drops the hammers in this order, 0.3 s apart.
    void sweep(const int (&order)[5]);

    // Seconds the ball has stood on the floor without a break (a bomb hurts a boss rebuilt at a
    // check-point only once the ball has settled).
    float ballSettled_ = 0.0f;
};
