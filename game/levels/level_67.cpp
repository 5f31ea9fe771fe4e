// Level 67: three doors whose keys are dealt anew on every attempt.
#include <utility>

#include "game/level/level_host.h"
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"
#include "game/objects/key_door.h"

namespace {

class Level_67 : public Level {
public:
    explicit Level_67(int n) : Level(n) {
        keyOrder.clear();
        for (const char* name : {"boom1", "boom2", "boom3", "boom4"}) createBoomBox(name);
        createKeyDoor(1);
        keyOrder = dealLevel67Keys(random());
        door2_ = dynamic_cast<KeyDoor*>(createKeyDoor(2));
        door3_ = dynamic_cast<KeyDoor*>(createKeyDoor(3));
        door4_ = dynamic_cast<KeyDoor*>(createKeyDoor(4));
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        // Door 2's key taken before the keys of doors 3 and 4.
        if (!achievementDone_ && door2_ && door3_ && door4_ && door2_->unlocked && !door3_->unlocked &&
            !door4_->unlocked) {
            achievementDone_ = true;
            reportAchievement(76);
        }
    }

private:
    KeyDoor* door2_ = nullptr;
    KeyDoor* door3_ = nullptr;
    KeyDoor* door4_ = nullptr;
    bool achievementDone_ = false;
};

}  // namespace

std::vector<int> dealLevel67Keys(LevelRandom& random) {
    std::vector<int> keys{2, 3, 4};
    // Each position takes a uniform pick of the keys not yet dealt.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const size_t left = keys.size() - i;
        const size_t j = static_cast<size_t>(random.next()) % left;
        if (j != 0) std::swap(keys[i], keys[i + j]);
    }
    return keys;
}

Level* makeLevel67(int n) {
    return new Level_67(n);
}

namespace {

// What level 67 does apart from its volume.
class Level67Rules final : public Volume5ClimbRules {
public:
    // Doors 2, 3 and 4 look alike and open with the keys in the dealt order.
    KeyDoorParts keyDoor(int index, const std::vector<int>& keyOrder) const override {
        KeyDoorParts parts = Volume5ClimbRules::keyDoor(index < 2 ? index : 2, keyOrder);
        if (index >= 2) {
            const size_t at = static_cast<size_t>(index - 2);
            parts.keys = {"key" + std::to_string(at < keyOrder.size() ? keyOrder[at] : index)};
        }
        parts.lockLift = index == 1 || index == 2 ? -12 : 0;
        return parts;
    }
    // Doors 3 and 4 stay shut while the boom box behind the other one is still to be beaten.
    const char* doorHeldBy(int index) const override {
        return index == 4 ? "boom3" : index == 3 ? "boom4" : nullptr;
    }

protected:
    float startSpin() const override { return 5.0f; }
};

}  // namespace

const LevelRules& level67Rules() {
    static const Level67Rules rules;
    return rules;
}
