// Boss 3 (level 45): it jumps and six hammers fall in a sweep across the room while it runs out
// of one side of the screen and in at the other, resting at the edges where the ball can reach
// it; at half health it stays away while five waves of hammers fall, then it comes back and
// lets bomb boxes walk into it. Its hammers are "hammer0" to "hammer5" (held at the top until it
// drops them) and it keeps the body "limitBody" on its own position.
#pragma once

#include "game/objects/bosses/boss_box.h"

class Boss3 : public BossBox {
public:
    explicit Boss3(Level* level) : BossBox(level, 3) {}

    // Off one side, in at the other; stops once it has come into the near half.
    void wrapAround();

protected:
    void buildParts(int checkPoint) override;
    void runStates(float dt) override;

private:
    void sendBombs();
    void runUnderHammers();
    void dropWaves();
    // Drops the hammers in this order, 0.3 s apart.
    void sweep(const int (&order)[5]);
};
