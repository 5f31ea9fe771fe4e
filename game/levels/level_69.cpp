// Level 69: a cart with a wooden front pushed over a deadly pit; boom boxes that wait unseen.
#include <string>

#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_69 : public Level {
public:
    explicit Level_69(int n) : Level(n) {
        for (const char* name : {"boom2", "boom4", "boom5"}) {
            GameObject* box = createBoomBox(name);
            // A restart at the last check-point finds the trench's box at the trench's far end: a
            // ball that comes back still rolling right and drops in has a second before it.
            if (box && box->body && std::string(name) == "boom5" && session().mode == kModeNormal &&
                session().checkPoint == 5) {
                box->body->SetTransform(rbVec2(MapUnits{}.xMetres(4000), box->body->GetPosition().y),
                                        box->body->GetAngle());
            }
        }
        createKeyDoor(1);
        createCart(*this, "frontCargo")->m_angularDamping = 4.0f;
        createJoints();
        // Looking "body_90" up is what makes a file without it refused; the empty level built
        // for a refused file has nothing to mark.
        if (rbBody* deadly = findBody("body_90")) deadly->m_deadly = true;
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel69(int n) {
    return new Level_69(n);
}

namespace {

// What level 69 does apart from its volume.
class Level69Rules final : public Volume5CentredRules {
public:
    KeyDoorParts keyDoor(int index, const std::vector<int>& keyOrder) const override {
        KeyDoorParts parts = Volume5CentredRules::keyDoor(index, keyOrder);
        if (index == 1) parts.lockLift = -10;
        return parts;
    }
    bool boomBoxSeesBallAt(float x) const override { return x >= 1944; }

protected:
    float startSpin() const override { return 5.0f; }
};

}  // namespace

const LevelRules& level69Rules() {
    static const Level69Rules rules;
    return rules;
}
