// The game put together: what the krullex4 executable and the soak player both run.
#pragma once

#include <functional>
#include <string>

namespace gx {
class EAGLView;
}

// Plugs the Linux services, the level runtime and the screens into the game on `surface`, loads
// the progress and shows the first screen; then `play` drives the frames. Afterwards the game
// quits the way closing the window does (through the background, so progress is saved), the
// engine is torn down and the sound device closed. The caller keeps the surface.
void runGame(gx::EAGLView& surface, const std::function<void()>& play);

// Empty when the resource folder holds the game's resources; otherwise what is wrong with it, a
// sentence naming the folder and, when the folder came from it, KRULLEX4_RESOURCES (an empty
// value counts as unset).
std::string resourceFolderProblem();
