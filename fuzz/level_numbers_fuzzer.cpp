// The numbers of a level file, past the parser: a small level that always parses (a ball, a box,
// a wheel, a plank on the ground, joined by a hinge with a motor, a slider with a motor, a
// distance joint, a rope, a pulley and a gear) whose numbers the input chooses. The validator
// judges them; what it accepts is built into the world and played for half a second, and must
// neither leave a body whose state is not finite nor stall the physics (30 frames over 10 s).
//
// Input: records of two bytes, a slot and a kind, each setting one number of the level (later
// records win). Kinds 0-8 are the values that break things (NaN, infinities, 1e30, 3e38, 0,
// -0, 1e-30); kind 9 takes the next four bytes as a float; any other kind scales the slot's
// usual value by (kind - 128) / 32.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "engine/scene/director.h"
#include "fuzz/fuzz_support.h"
#include "game/level/generic_level.h"
#include "game/level/level_runner.h"
#include "physics/body.h"
#include "physics/world.h"

namespace {

struct Slot {
    const char* name;
    double usual;
};

// Every slot appears once in the template below as {index}.
constexpr Slot kSlots[] = {
    {"ball diameter", 30},
    {"ball density", 1},
    {"ball friction", 0.6},
    {"ball restitution", 0},
    {"box x", 300},
    {"box y", 400},
    {"box rot", 10},
    {"box density", 1},
    {"box friction", 0.5},
    {"box restitution", 0.1},
    {"box lDamp", 0.1},
    {"box aDamp", 0.2},
    {"box half width", 20},
    {"box half height", 15},
    {"wheel diameter", 40},
    {"wheel density", 2},
    {"plank x", 600},
    {"plank rot", 0},
    {"hinge limitA", 0.5},
    {"hinge limitB", -0.5},
    {"hinge speed", 2},
    {"hinge torque", 500},
    {"slider axis x", 1},
    {"slider axis y", 0},
    {"slider speed", 1},
    {"slider force", 300},
    {"slider limitA", -2},
    {"slider limitB", 2},
    {"distance anchor x", 600},
    {"distance anchor y", 380},
    {"rope length", 120},
    {"pulley lengthA", 50},
    {"pulley lengthB", 60},
    {"pulley ratio", 1},
    {"gear ratio", 1.5},
    {"ball x", 50},
};
constexpr int kSlotCount = sizeof kSlots / sizeof kSlots[0];

const char* const kTemplate = R"(<level>
  <frame x="0" y="0" w="1000" h="480"/>
  <frameLeft x="0" y="0" geom="1" frc="0"><a x="0" y="0"/><a x="0" y="480"/></frameLeft>
  <frameRight x="1100" y="0" geom="1" frc="0"><a x="0" y="0"/><a x="0" y="480"/></frameRight>
  <playerBall x="{35}" y="440" type="2" den="{1}" frc="{2}" rst="{3}" geom="0"><radius>{0}</radius></playerBall>
  <checkPoints><c x="18.75" y="443.125"/></checkPoints>
  <viewPoints><v x="0" f="0.3" h="240"/><v x="1000" f="0.3" h="240"/></viewPoints>
  <ground1 x="-10" y="460" type="0" frc="0.6" geom="2">
    <p><t x="0" y="0"/><t x="1200" y="0"/><t x="1200" y="20"/><t x="0" y="20"/></p>
  </ground1>
  <box1 x="{4}" y="{5}" rot="{6}" type="2" den="{7}" frc="{8}" rst="{9}" lDamp="{10}" aDamp="{11}" geom="2">
    <p><t x="-{12}" y="-{13}"/><t x="{12}" y="-{13}"/><t x="{12}" y="{13}"/><t x="-{12}" y="{13}"/></p>
  </box1>
  <wheel1 x="360" y="400" type="2" den="{15}" frc="0.8" geom="0"><radius>{14}</radius></wheel1>
  <plank1 x="{16}" y="420" rot="{17}" type="2" den="1" frc="0.5" geom="2">
    <p><t x="-60" y="-5"/><t x="60" y="-5"/><t x="60" y="5"/><t x="-60" y="5"/></p>
  </plank1>
  <joints>
    <j type="1" bA="box1" bB="wheel1"><anchor x="360" y="400"/><isLimit>1</isLimit><limitA>{18}</limitA><limitB>{19}</limitB><isMotor>1</isMotor><speed>{20}</speed><torque>{21}</torque></j>
    <j type="2" bA="plank1" bB="ground"><anchor x="600" y="420"/><axis x="{22}" y="{23}"/><isMotor>1</isMotor><speed>{24}</speed><force>{25}</force><isLimit>1</isLimit><limitA>{26}</limitA><limitB>{27}</limitB></j>
    <j type="3" bA="box1" bB="plank1"><anchorA x="300" y="400"/><anchorB x="{28}" y="{29}"/></j>
    <j type="10" bA="wheel1" bB="plank1"><anchorA x="360" y="400"/><anchorB x="600" y="420"/><maxL>{30}</maxL></j>
    <j type="4" bA="box1" bB="wheel1"><maxLengthA>{31}</maxLengthA><maxLengthB>{32}</maxLengthB><ratio>{33}</ratio></j>
    <j type="6" bA="box1" bB="plank1"><j1>1</j1><j2>2</j2><ratio>{34}</ratio></j>
  </joints>
</level>
)";

const char* const kRecipe = "b ground1\nb box1\nb wheel1\nb plank1\njoints\n";

double decode(const uint8_t* data, size_t size, size_t* at, double usual) {
    const uint8_t kind = data[(*at)++];
    switch (kind) {
        case 0:
            return std::numeric_limits<double>::quiet_NaN();
        case 1:
            return std::numeric_limits<double>::infinity();
        case 2:
            return -std::numeric_limits<double>::infinity();
        case 3:
            return 1e30;
        case 4:
            return -1e30;
        case 5:
            return 3e38;
        case 6:
            return 0.0;
        case 7:
            return -0.0;
        case 8:
            return 1e-30;
        case 9: {
            float f = 0.0f;
            if (*at + 4 <= size) {
                std::memcpy(&f, data + *at, 4);
                *at += 4;
            }
            return f;
        }
        default:
            return usual * (kind - 128) / 32.0;
    }
}

std::string levelText(const double* values) {
    std::string text;
    for (const char* p = kTemplate; *p;) {
        if (*p != '{') {
            text += *p++;
            continue;
        }
        const int slot = std::atoi(p + 1);
        char number[40];
        std::snprintf(number, sizeof number, "%.9g", values[slot]);
        text += number;
        p = std::strchr(p, '}') + 1;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kxfuzz::requireGl();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double values[kSlotCount];
    for (int i = 0; i < kSlotCount; ++i) values[i] = kSlots[i].usual;
    for (size_t at = 0; at + 2 <= size;) {
        const int slot = data[at++] % kSlotCount;
        values[slot] = decode(data, size, &at, kSlots[slot].usual);
    }
    kxfuzz::requireGl();
    kxfuzz::writeInput("level_01.xml", levelText(values));

    LevelRecipe recipe;
    std::string error;
    if (!LevelRecipe::parse(kRecipe, &recipe, &error)) std::abort();
    gx::GxDirector::sharedDirector()->setWinSizeInPoints(gx::GxSize(1024, 768));
    ReplayHost host;
    host.levelDirectory = kxfuzz::bundleDir();
    Replay replay;
    replay.level = 1;
    replay.mode = 0;
    replay.append(ControlState{false, true, false}, 15);
    replay.append(ControlState{false, true, true}, 15);
    RunOptions options;
    options.extraFrames = 0;
    options.makeLevel = [&recipe](int n) -> Level* { return new GenericLevel(n, recipe); };
    // The frames alone are timed: the first input's loading of the engine is not the physics.
    std::chrono::steady_clock::time_point firstFrame;
    options.afterFrame = [&firstFrame](int frame, Level& level) {
        if (frame == 0) firstFrame = std::chrono::steady_clock::now();
        if (!level.world) return;
        for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) {
            if (!b->GetPosition().IsValid() || !rbIsValid(b->GetAngle()) ||
                !b->GetLinearVelocity().IsValid() || !rbIsValid(b->GetAngularVelocity())) {
                std::fprintf(stderr, "frame %d: a body's state is not finite\n", frame);
                std::abort();
            }
        }
    };
    LevelRunner runner(host, options);
    const RunOutcome outcome = runner.run(replay);
    // Half a second of this level takes milliseconds (tens under the sanitizers); a number that
    // makes the physics crawl shows as a stall long before libFuzzer's own time-out.
    const double seconds =
        outcome.frames > 1
            ? std::chrono::duration<double>(std::chrono::steady_clock::now() - firstFrame).count()
            : 0;
    if (seconds > 10.0) {
        std::fprintf(stderr, "%d frames took %.1f s: the level's numbers stall the physics\n", outcome.frames,
                     seconds);
        std::abort();
    }
    kxfuzz::releaseEngineState();
    return 0;
}
