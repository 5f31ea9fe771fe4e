// Boss 2 (level 30): it sends its two saws across the floor at the ball while it rests (the saws
// turn before they reach it), at half health it calls three ninja boxes down onto the ball one
// after the other (one after a restart there), and then it charges in jumps. The saws ride
// carrier bodies "body_6" and "body_8" on the joints the boss reads itself once the saws exist.
#pragma once

#include "game/objects/bosses/boss_box.h"

class Blade;
class NinjaBox;

class Boss2 : public BossBox {
public:
    explicit Boss2(Level* level);

    int checkPointOfState(BossState newState) const override;
    // Rebuilt at a check-point, a bump on its side ends its rest at a turn.
    void hurtByEnemy() override;
    // Rebuilt at a check-point, its rest at a turn of its charge lasts a while of the level's
    // random draw.
    void turnAround() override;

    // The saws "blade1" and "blade2" and their carriers.
    Blade* blade1 = nullptr;
    Blade* blade2 = nullptr;
    rbBody* blade1Carrier = nullptr;
    rbBody* blade2Carrier = nullptr;
    // The ninja box now dropping onto the ball, and how many have come.
    NinjaBox* ninjaBox = nullptr;
    int ninjaCount = 0;

protected:
    void startAt(int c) override;
    // Its intro ends in the saw run (kBossSaws).
    void beginFight() override { setState(kBossSaws); }
    void buildParts(int checkPoint) override;
    void runStates(float dt) override;

private:
    void callNinjas();
    void sendSaws();
    // Sends a saw (with its carrier) in from the right or the left edge toward the boss.
    void launch(Blade* saw, rbBody* carrier, bool fromRight);
    // The saw is off the far edge moving away: it stops there.
    bool hasGone(Blade* saw);
    float sawX(const Blade* saw) const;
    // Runs toward the middle in jumps; true when it is past a patrol limit.
    bool chargeBack();
    // A saw keeps to the half of the room it was sent toward (its near track end follows the boss
    // from that side, and it has gone off the edge of the other): a boss set walking by a clash
    // may cross the middle while a saw is out, and judged by the boss's own half the saw's near
    // track end would jump past its far end (the saw shaking in place for good) and the saw could
    // never count as gone, holding the fight still. Before its first launch a saw goes by the
    // boss's half.
    int& sentToward(const Blade* saw) { return sentToward_[saw == blade2 ? 1 : 0]; }
    // The half a saw keeps to: -1 left, 1 right; before its first launch the boss's own, 0 when
    // the boss stands on the middle line.
    int halfOf(const Blade* saw);

    int sentToward_[2] = {0, 0};  // -1 the left half (sent in from the right), 1 the right, 0 not yet
    float restartWait_ = 0.0f;    // added to the first call for help's wait after a restart there
    // Seconds the ball has stood on the floor without a break, and whether it had stood there
    // kSettledTakeOff seconds before it last left it (boss_2.cpp).
    float ballSettled_ = 0.0f;
    bool settledTakeOff_ = false;
    int ninjaCalls_ = 3;
    // The rests at the turns of its charge, in turn, rebuilt at a check-point (boss_2.cpp).
    static constexpr int kTurnRests = 16;
    float turnRests_[kTurnRests] = {};
    int turns_ = 0;  // ninja boxes it calls before its charge; fewer after a restart there
};
