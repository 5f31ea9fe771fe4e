// Boss 1 (level 15): it charges between its patrol limits and rests at each turn; at half health
// it releases one rolling box, then two, then two ram boxes; then it chases the ball in jumps
// and tires after five seconds of chasing.
#pragma once

#include "game/objects/bosses/boss_box.h"

class RollBox;
class TaranBox;

class Boss1 : public BossBox {
public:
    explicit Boss1(Level* level);

    int checkPointOfState(BossState newState) const override;
    // Rebuilt at a check-point, it stands calm longer after a blow in its chase.
    void hurtByEnemy() override;

    // The boxes it releases at half health ("rollBox1", "rollBox2", "taranBox1", "taranBox2").
    RollBox* rollBox1 = nullptr;
    RollBox* rollBox2 = nullptr;
    TaranBox* taranBox1 = nullptr;
    TaranBox* taranBox2 = nullptr;

protected:
    void startAt(int c) override;
    void runStates(float dt) override;
    void showReady() override;

private:
    void releaseBoxes();
    // Runs toward the middle once its boxes are gone; true when it is past a patrol limit.
    bool runBack();
    // Stops and gathers itself for the next jump.
    void standStill();
    // In a fight rebuilt at a check-point: moves a box it just released to the side of the
    // screen away from it (mirroring its patrol), then `inward` points toward the middle.
    void sendAway(Enemy* box, float inward);
    bool boxesOut() const;

    // Added to the wait before its first box after a restart there.
    float restartWait_ = 0.0f;
};
