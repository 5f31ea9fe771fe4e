// Touch positions and their conversion to GL coordinates through the director.
#include "engine/base/input/touch.h"

#include "engine/scene/director.h"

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

GxPoint GxTouch::getLocation() const {
    return GxDirector::sharedDirector()->convertToGL(point);
}

GxPoint GxTouch::getStartLocation() const {
    return GxDirector::sharedDirector()->convertToGL(startPoint);
}

GxPoint GxTouch::getDelta() const {
    GxDirector* director = GxDirector::sharedDirector();
    return director->convertToGL(point) - director->convertToGL(previousPoint);
}

}  // namespace gx
