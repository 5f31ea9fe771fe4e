// Boss 2 (level 30): it sends its two saws across the floor at the ball while it rests (the saws
// turn before they reach it), at half health it calls three ninja boxes down onto the ball one
// after the other, and then it charges in jumps. The saws ride carrier bodies "body_6" and
// "body_8" on the joints the boss reads itself once the saws exist.
#pragma once

#include "game/objects/bosses/boss_box.h"

class Boss2 : public BossBox {
public:
    explicit Boss2(Level* level) : BossBox(level, 2) {}

protected:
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
};
