// Level 68: four key doors; a long door hides the first key's twin.
#include <string>

#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_68 : public Level {
public:
    explicit Level_68(int n) : Level(n) {
        for (const char* name : {"boom1", "boom2", "boom3", "boom4"}) {
            GameObject* box = createBoomBox(name);
            // A restart at the check-point past the second door finds the box beyond it at the far
            // end of its beat: a ball that comes back still rolling right has a second before it.
            if (box && box->body && std::string(name) == "boom3" && session().mode == kModeNormal &&
                session().checkPoint == 5) {
                box->body->SetTransform(rbVec2(MapUnits{}.xMetres(4300), box->body->GetPosition().y),
                                        box->body->GetAngle());
            }
        }
        for (int door = 1; door <= 4; ++door) createKeyDoor(door);
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel68(int n) {
    return new Level_68(n);
}

namespace {

// What level 68 does apart from its volume.
class Level68Rules final : public Volume5CentredRules {
public:
    // Door 1 is long and opens with key1b; door 3 looks like door 1 and opens with key3.
    KeyDoorParts keyDoor(int index, const std::vector<int>& keyOrder) const override {
        KeyDoorParts parts = Volume5CentredRules::keyDoor(index, keyOrder);
        if (index == 1) parts = {{"key1b"}, "door1Long", "lock1", "key1", 0.0f};
        if (index >= 3) parts = {{"key3"}, "door1", "lock1", "key1", 0.0f};
        if (index == 2) parts.lockLift = -12;
        return parts;
    }
    bool crushes(bool /*ball*/) const override { return false; }
    std::optional<bool> beyondCheckPoint(const Level& level, const std::string& /*entry*/, double x,
                                         double y) const override {
        if (level.session().checkPoint < 2) return std::nullopt;
        return x > 6208 || y > level.designHeight() + 2064;
    }

protected:
    float startSpin() const override { return 5.0f; }
};

}  // namespace

const LevelRules& level68Rules() {
    static const Level68Rules rules;
    return rules;
}
