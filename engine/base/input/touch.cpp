// Touch positions and their conversion to GL coordinates through the installed conversion.
#include "engine/base/input/touch.h"

namespace gx {

namespace {

// One conversion is shared by every touch, so installing or clearing it changes what all touches
// report at once.
GxTouch::ConvertToGL s_convertToGL = nullptr;

GxPoint toGL(const GxPoint& point) {
    return s_convertToGL ? s_convertToGL(point) : point;
}

}  // namespace

void GxTouch::setConvertToGL(ConvertToGL convert) {
    s_convertToGL = convert;
}

GxTouch::ConvertToGL GxTouch::getConvertToGL() {
    return s_convertToGL;
}

void GxTouch::setTouchInfo(int touchId, float x, float y) {
    id = touchId;
    // On the first update the previous point becomes the default origin, so the first delta is
    // measured from (0, 0).
    previousPoint = point;
    point = GxPoint(x, y);
    if (!startPointCaptured) {
        startPoint = point;
        startPointCaptured = true;
    }
}

GxPoint GxTouch::getLocation() const {
    return toGL(point);
}

GxPoint GxTouch::getStartLocation() const {
    return toGL(startPoint);
}

// Both ends are converted before subtracting, so with the header's top-left to bottom-left flip, a
// finger moving down gives a negative y delta.
GxPoint GxTouch::getDelta() const {
    return toGL(point) - toGL(previousPoint);
}

}  // namespace gx
