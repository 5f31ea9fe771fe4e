// Level 64: two key doors and a steel cart to ride over a thorn bed.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_64 : public Level {
public:
    explicit Level_64(int n) : Level(n) {
        createBoomBox("boom1");
        GameObject* keyBox = createBoomBox("boom2");
        // A restart at the last check-point finds the key's box at the far end of its beat: a ball
        // that comes back still rolling right has a second before it.
        if (keyBox && keyBox->body && session().mode == kModeNormal && session().checkPoint == 4) {
            keyBox->body->SetTransform(rbVec2(MapUnits{}.xMetres(4150), keyBox->body->GetPosition().y),
                                       keyBox->body->GetAngle());
        }
        createKeyDoor(1);
        createKeyDoor(2);
        createCart(*this, "steelCargo");
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel64(int n) {
    return new Level_64(n);
}

namespace {

// What level 64 does apart from its volume.
class Level64Rules final : public Volume5Rules {
public:
    KeyDoorParts keyDoor(int index, const std::vector<int>& keyOrder) const override {
        KeyDoorParts parts = Volume5Rules::keyDoor(index, keyOrder);
        if (index == 1) parts.lockLift = -12;
        return parts;
    }
    std::optional<bool> beyondCheckPoint(const Level& level, const std::string& /*entry*/, double /*x*/,
                                         double y) const override {
        const double H = level.designHeight();
        return y < H + 992;
    }
    void aimCamera(Level& level, CameraAim& aim) const override {
        Volume5Rules::aimCamera(level, aim);
        centreOnBall(aim);
        keepBallBelowTop(aim);
    }

protected:
    float startSpin() const override { return 5.0f; }
};

}  // namespace

const LevelRules& level64Rules() {
    static const Level64Rules rules;
    return rules;
}
