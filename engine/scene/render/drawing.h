// Whether this process draws with GL at all (it does unless told otherwise). A program that
// only runs the game's logic, such as the level runner playing a replay for its result, turns
// drawing off before it makes its first node and needs no GL context: textures then keep their
// pixel format, size and content size but hold no texels and no GL storage (a compressed PVR
// sheet is inflated only as far as its header), and shader programs are not compiled. The GL
// calls nodes still make go to the GL library's no-op dispatch, since no context is current.
// Nothing of a node's state depends on it, so the game plays the same either way.
#pragma once

namespace gx {

void gxSetDrawingEnabled(bool enabled);
bool gxDrawingEnabled();

}  // namespace gx
