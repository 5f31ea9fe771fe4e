// The two ways to play: the normal game (check-points, stars, medals) and time attack (a run
// against the clock for a time medal). Kept as an int in sessions, replays and the save.
#pragma once

enum GameMode : int {
    kModeNormal = 0,
    kModeTimeAttack = 1,
};
