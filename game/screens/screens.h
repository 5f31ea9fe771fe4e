// The menu screens and alert dialogs as the game core reaches them: one call installs the
// scene builder of every menu screen and the builder of the alert dialogs into Game.
#pragma once

class Game;

void installScreens(Game& game);
