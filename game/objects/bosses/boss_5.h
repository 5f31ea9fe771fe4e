// Boss 5 (level 75): a rolling box the ball cannot hurt by touch. The ball touches a trigger to
// drop a stone on it while it passes the middle; the boss charges rolling, then leaps and fires
// fans of bullets at each landing; after its death the finale frees the princess from her cage
// with three touches of a key while six wall guns fire.
#pragma once

#include "game/objects/bosses/boss5_props.h"
#include "game/objects/bosses/boss_box.h"

class Boss5 : public BossBox {
public:
    explicit Boss5(Level* level);

    // The jumping state (check-point 1): it leaps toward the middle.
    void enterLeaps();
    // The finale (check-point 2): the dead boss becomes a sensor, the stairs leave.
    void enterFinale();
    void setFinale(bool on) { props.setFinale(on); }
    // The ball cannot beat it in a clash.
    bool beatsPlayer(Player& ball) override;
    // At a turn it waits, longer at half health.
    void turnAround() override;

    Boss5Props props;
    // Touches of the key left to open the cage.
    int keyHits = 3;

protected:
    void startAt(int c) override;
    // It shows no mood when its intro is over, and its own update judges its landings.
    void showReady() override {}
    void landedFromJump() override {}
    // Its finale goes on after its death.
    bool actsAfterDeath() const override { return true; }
    void buildParts(int checkPoint) override;
    void runStates(float dt) override;
    // The ball cannot hurt it; a stone can: 200 points and a heart, and at its death it spins.
    void hurtByEnemy() override;
    // Its death starts the finale instead of winning the level.
    void defeated() override { enterFinale(); }

private:
    // The charge: it turns past a patrol limit only while it stands on a face.
    void turnStandingOnAFace();
    // The block run every frame whatever the state.
    void everyFrame(float dt);
    // Degrees the box is off standing on a face.
    int tilt() const;
    void touchKey();
    void showAngry() { showMood("angry"); }
    bool stoneMayHurt() const;
    void hitByStone();
};
