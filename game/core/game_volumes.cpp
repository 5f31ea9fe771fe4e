// Which volume a level belongs to: in a file of its own, so that the level-file tool (which links
// the level validator and no game) has it too.
#include "game/core/game.h"

int Game::volumeOfLevel(int n) {
    if (n >= 76) return 5;
    if (n < 1) return 1;
    return (n - 1) / 15 + 1;
}
