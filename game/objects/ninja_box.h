// The ninja box: a rolling box that jumps whenever its cool-down allows, glowers while it
// patrols, and takes two hits. Beating it twice without jumping in between earns an
// achievement.
#pragma once

#include "game/objects/roll_box.h"

class NinjaBox : public RollBox {
public:
    NinjaBox(Level* level, const std::string& name);

    void setupAnimations() override;
    void setupBody(const std::string& name) override;
    void update(float dt) override;
    void hurtByEnemy() override;
    void die() override;
    void drown() override;
    int lowHealthClashAchievement() const override { return 25; }

    int firstHitJumps = 0;

private:
    int ballJumps() const;
};
