// Blind inputs that also go left: a player who mashes keys, backs up or waits before setting off.
// Most gates need the ball to roll back left, and dithering left and right for a while operates
// doors, keys and buttons by accident, so a level must hold against these as well as against
// inputs that only go right.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/level/replay.h"

namespace kxtest {

struct NamedInput {
    std::string name;
    Replay replay;
};

// How long such a run may make no headway (neither further right nor higher) before it is given
// up: long enough for a stretch of dithering or a trip back to the left.
constexpr float kDitherStallSeconds = 30.0f;

inline ControlState heldKeys(bool left, bool right, bool jump) {
    ControlState s;
    s.left = left;
    s.right = right;
    s.jump = jump;
    return s;
}

// Right with jump pressed for `press` frames of every `period` (never when period is 0), until
// the replay is `frames` long.
inline void appendRightRhythm(Replay* replay, int press, int period, int frames) {
    for (int f = replay->frameCount(), k = 0; f < frames; ++f, ++k)
        replay->append(heldKeys(false, true, period > 0 && k % period < press));
}

// Every input is `frames` long (three times the level's target time).
inline std::vector<NamedInput> leftGoingBlindInputs(int level, int frames) {
    std::vector<NamedInput> inputs;
    const auto add = [&](std::string name) -> Replay& {
        inputs.push_back({std::move(name), Replay{}});
        inputs.back().replay.level = level;
        return inputs.back().replay;
    };
    // Left (with or without jump) first, then right held or with a jump rhythm.
    struct Opening {
        int seconds;
        bool jump;
        int period;  // of the rhythm after it (0: right held)
    };
    for (const Opening& o :
         {Opening{1, false, 30}, Opening{2, true, 0}, Opening{3, true, 30}, Opening{6, false, 30}}) {
        Replay& r = add(std::string(o.jump ? "left and jump" : "left") + " for " + std::to_string(o.seconds) +
                        " s, then right" + (o.period ? ", jump 8 of every 30 frames" : " held"));
        r.append(heldKeys(true, false, o.jump), o.seconds * 60);
        appendRightRhythm(&r, 8, o.period, frames);
    }
    // A wait first: the level's moving parts go round before the ball sets off.
    for (const Opening& o : {Opening{3, false, 0}, Opening{5, false, 24}}) {
        Replay& r = add("nothing for " + std::to_string(o.seconds) + " s, then right" +
                        (o.period ? ", jump 6 of every 24 frames" : " held"));
        r.append(ControlState{}, o.seconds * 60);
        appendRightRhythm(&r, 6, o.period, frames);
    }
    // Seeded random mashing of right, right and jump, nothing, left and left and jump, each held
    // for a random while; the odd seeds lean right, the even ones dither evenly (those seldom get
    // far, so there are fewer of them).
    const ControlState keys[] = {heldKeys(false, true, false), heldKeys(false, true, true), ControlState{},
                                 heldKeys(true, false, false), heldKeys(true, false, true)};
    const int leanRight[] = {4, 4, 1, 2, 2}, even[] = {2, 2, 1, 2, 2};
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 7u, 9u, 11u, 13u, 15u}) {
        const int* weights = seed % 2 ? leanRight : even;
        Replay& r = add(std::string("random keys, ") + (seed % 2 ? "leaning right" : "dithering") +
                        ", seed " + std::to_string(seed));
        uint32_t state = seed * 2654435761u + 12345u;
        const auto draw = [&state](int n) {
            state = state * 1664525u + 1013904223u;
            return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
        };
        int total = 0;
        for (int k = 0; k < 5; ++k) total += weights[k];
        while (r.frameCount() < frames) {
            int pick = draw(total), k = 0;
            while (pick >= weights[k]) pick -= weights[k++];
            r.append(keys[k], std::min(4 + draw(90), frames - r.frameCount()));
        }
    }
    return inputs;
}

}  // namespace kxtest
