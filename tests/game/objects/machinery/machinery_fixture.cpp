/*
 * Supports the machinery tests with level-file XML for circle bodies and motor joints, and a
 * switch object whose state a test sets directly. SetUp prepares a particle bundle, the sprite
 * frames the machines load and the TestSwitch object kind. A recipe line "obj TestSwitch name"
 * then builds a switch for a machine to follow. Tests set it with press and check sounds through
 * effectCount and loopPlaying.
 */
#include "tests/game/objects/machinery/machinery_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/base/files/file_utils.h"
#include "game/level/level.h"
#include "game/level/object_kinds.h"
#include "tools/plist_writer.h"

namespace kxtest {

TestSwitch::TestSwitch(Level* level) : GameObject(level) {
    level->addChild(this);  // kept by the level: it has no body and no node of its own
}

void TestSwitch::runLamps(float waitTimer, float* /*blinkTimer*/, float /*dt*/) {
    // Records each wait timer handed to the lamps and leaves the blink timer untouched.
    lampWaits.push_back(waitTimer);
}

void TestSwitch::press(bool down) {
    // changed is set only when the state flips, so pressing an already pressed switch leaves it
    // false. It stays set until a test clears it.
    changed = pressed != down;
    pressed = down;
}

std::string circleEntry(const std::string& name, float x, float y, float diameter, int type,
                        const std::string& more) {
    std::ostringstream o;
    // Density 1, friction 0.6 and geom 0 are fixed. The diameter goes into the radius element as
    // passed.
    o << "<" << name << " x=\"" << x << "\" y=\"" << y << "\" type=\"" << type
      << "\" den=\"1\" frc=\"0.6\" geom=\"0\" " << more << "><radius>" << diameter << "</radius></" << name
      << ">";
    return o.str();
}

std::string prismaticJoint(const std::string& a, const std::string& b, float x, float y, float axisX,
                           float axisY, float speed, float force, const std::string& more) {
    std::ostringstream o;
    // Joint type 2 with the motor always on. `more` adds elements, such as limits, after the
    // force.
    o << "<j type=\"2\" bA=\"" << a << "\" bB=\"" << b << "\"><anchor x=\"" << x << "\" y=\"" << y
      << "\"/><axis x=\"" << axisX << "\" y=\"" << axisY << "\"/><isMotor>1</isMotor><speed>" << speed
      << "</speed><force>" << force << "</force>" << more << "</j>";
    return o.str();
}

std::string revoluteJoint(const std::string& a, const std::string& b, float x, float y,
                          const std::string& more) {
    std::ostringstream o;
    // Joint type 1 with no motor of its own; any motor comes in through `more`.
    o << "<j type=\"1\" bA=\"" << a << "\" bB=\"" << b << "\"><anchor x=\"" << x << "\" y=\"" << y << "\"/>"
      << more << "</j>";
    return o.str();
}

void MachineryTest::SetUp() {
    // The bundle holds the particle effects the machines start (a beam's chips): no particles.
    const std::string bundle = dir_.path() + "/bundle";
    // The plist lands in the test folder's bundle, which is added as a search path below.
    kxtools::writePlist(bundle + "/beam.plist",
                        kxtools::PlistValue::dict({{"maxParticles", kxtools::PlistValue::string("10")},
                                                   {"particleLifespan", kxtools::PlistValue::string("0")}}));
    LevelFixture::SetUp();
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    files->purgeCachedEntries();  // paths found in an earlier test's folder
    files->addSearchPath(bundle);
    std::vector<std::string> frames = {
        "turrel",        "barrel",       "turrelWheel",      "blade",      "press",
        "pressPatch",    "pressRod",     "pressBase",        "steelPlank", "laserOff",
        "laserOffTimer", "laserEmitter", "laserEmitterLeft", "bullet",     "beam",
        "platform1",     "lift1",        "movePlatform1",    "balk110"};
    // %04d pads to four digits, giving laserSplash_0001 to laserSplash_0004 and likewise for the
    // other two prefixes.
    for (int i = 1; i <= 4; ++i) {
        for (const char* prefix : {"laserSplash", "splashRound", "splashEmitter"}) {
            char name[32];
            std::snprintf(name, sizeof name, "%s_%04d", prefix, i);
            frames.push_back(name);
        }
    }
    for (int i = 1; i <= 2; ++i) {
        // Adds emitter_0001, emitter_0002, decor_2_0001 and decor_2_0002.
        frames.push_back("emitter_000" + std::to_string(i));
        frames.push_back("decor_2_000" + std::to_string(i));
    }
    addFrames(frames);
    // Lets a recipe line "obj TestSwitch name" build a switch. The object args are ignored.
    registerObjectKind("TestSwitch",
                       [](Level& level, const ObjectArgs&) -> GameObject* { return new TestSwitch(&level); });
}

int MachineryTest::effectCount(const std::string& name) const {
    // Counts exact name matches, so an effect played twice counts twice.
    return static_cast<int>(std::count(host_.effects.begin(), host_.effects.end(), name));
}

bool MachineryTest::loopPlaying(const std::string& name) const {
    // Compares only each loop entry's second member, its name.
    return std::any_of(host_.loops.begin(), host_.loops.end(),
                       [&](const auto& l) { return l.second == name; });
}

}  // namespace kxtest
