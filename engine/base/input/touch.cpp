// Touch positions and their conversion to GL coordinates through the director.
#include "engine/base/input/touch.h"

namespace gx {

void GxTouch::setTouchInfo(int touchId, float x, float y) {
    id = touchId;
    previousPoint = point;
    point = GxPoint(x, y);
    if (!startPointCaptured) {
        startPoint = point;
        startPointCaptured = true;
    }
}

}  // namespace gx
