// Fixture levels for the machinery: the playfield of the level tests (1000 x 480 map units,
// 30 map units to the metre, ground top 32 points above the bottom), the machinery's sprite
// frames, joint entries, and a switch whose state a test sets through the machines' switch
// interface (kind "TestSwitch", no body).
#pragma once

#include <string>
#include <vector>

#include "game/level/generic_level.h"
#include "game/objects/game_object.h"
#include "game/objects/machine_switch.h"
#include "tests/game/level/level_fixture.h"

namespace kxtest {

class TestSwitch : public GameObject, public MachineSwitch {
public:
    explicit TestSwitch(Level* level);

    bool switchPressed() const override { return pressed; }
    bool switchChanged() const override { return changed; }
    bool isHoldButton() const override { return hold; }
    bool addFollower() override { return followers++ == 0; }
    void runLamps(float waitTimer, float* blinkTimer, float dt) override;

    // Pressed from now on; `changed` holds for the next frame only (clear it after one frame).
    void press(bool down);

    bool pressed = false;
    bool changed = false;
    bool hold = true;
    int followers = 0;
    std::vector<float> lampWaits;  // the wait timer handed to every lamp run
};

// A circle body entry (diameter `diameter` map units) centred at (x, y) map units.
std::string circleEntry(const std::string& name, float x, float y, float diameter, int type,
                        const std::string& more = "");
// A prismatic joint entry: body A, body B, anchor (map units), axis, motor speed and force.
std::string prismaticJoint(const std::string& a, const std::string& b, float x, float y, float axisX,
                           float axisY, float speed, float force, const std::string& more = "");
std::string revoluteJoint(const std::string& a, const std::string& b, float x, float y,
                          const std::string& more = "");

class MachineryTest : public LevelFixture {
protected:
    void SetUp() override;

    // The level object of that name made by the recipe.
    template <class T>
    static T* object(Level& level, const std::string& name) {
        auto& objects = static_cast<GenericLevel&>(level).objects;
        auto it = objects.find(name);
        return it == objects.end() ? nullptr : dynamic_cast<T*>(it->second);
    }
    int effectCount(const std::string& name) const;
    bool loopPlaying(const std::string& name) const;
};

}  // namespace kxtest
