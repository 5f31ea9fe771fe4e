// Blind inputs that rock the ball: a player who, without looking, holds right for n frames, then
// left for n frames, again and again, with or without jump held, after a short wait. In a boss
// hall, where the way is back and forth across one screen, this is the blind player's way to
// fight: a fight it wins is one the player has not learned.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/levels/blind_inputs.h"

namespace kxtest {

// The lengths of a half swing, in frames.
inline std::vector<int> rockingHalfSwings() {
    std::vector<int> lengths;
    for (int n = 20; n <= 200; n += 10) lengths.push_back(n);
    return lengths;
}

// The waits before the first swing, in frames, at every restart place.
inline std::vector<int> rockingWaits() {
    return {0, 45, 120};
}

// Right n frames, left n frames, repeated until `frames`, after `wait` frames of nothing.
inline Replay rockingReplay(int level, int n, bool jump, int wait, int frames) {
    Replay replay;
    replay.level = level;
    replay.append(ControlState{}, wait);
    for (bool right = true; replay.frameCount() < frames; right = !right)
        replay.append(heldKeys(!right, right, jump), std::min(n, frames - replay.frameCount()));
    return replay;
}

// Every rhythm for each of `waits`, each `frames` long.
inline std::vector<NamedInput> rockingInputs(int level, int frames, const std::vector<int>& waits) {
    std::vector<NamedInput> inputs;
    for (const int wait : waits) {
        for (const bool jump : {false, true}) {
            for (const int n : rockingHalfSwings()) {
                inputs.push_back({std::to_string(n) + (jump ? " RJ / " : " R / ") + std::to_string(n) +
                                      (jump ? " LJ" : " L") + " repeated after " + std::to_string(wait) +
                                      " frames of nothing",
                                  rockingReplay(level, n, jump, wait, frames)});
            }
        }
    }
    return inputs;
}

}  // namespace kxtest
