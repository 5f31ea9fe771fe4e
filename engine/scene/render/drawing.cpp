/*
 * Holds the process-wide drawing switch, which starts on until gxSetDrawingEnabled changes it.
 */
#include "engine/scene/render/drawing.h"

namespace gx {

namespace {
bool gDrawing = true;
}  // namespace

void gxSetDrawingEnabled(bool enabled) {
    gDrawing = enabled;
}

bool gxDrawingEnabled() {
    return gDrawing;
}

}  // namespace gx
