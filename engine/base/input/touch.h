// One finger on the screen. The GL view creates and updates touches in design points with
// the view's orientation (origin top left, y downward); the game reads them in GL
// coordinates (origin bottom left) through getLocation, getStartLocation and getDelta.
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/object.h"

namespace gx {

class GxTouch : public GxObject {
public:
    GxTouch() = default;

    // The view's update: the old point becomes the previous one; the first point set is kept
    // as the start point.
    void setTouchInfo(int id, float x, float y);

    int getId() const { return id; }
    GxPoint getViewPoint() const { return point; }
    GxPoint getPreviousViewPoint() const { return previousPoint; }
    GxPoint getStartViewPoint() const { return startPoint; }

    // The conversion from view to GL coordinates, installed by the director when it starts;
    // until then (and with null) points are returned unchanged, as a director without a view
    // would.
    using ConvertToGL = GxPoint (*)(const GxPoint& viewPoint);
    static void setConvertToGL(ConvertToGL convert);
    static ConvertToGL getConvertToGL();

    GxPoint getLocation() const;
    GxPoint getStartLocation() const;
    // Converted point minus converted previous point.
    GxPoint getDelta() const;

private:
    int id = 0;
    bool startPointCaptured = false;
    GxPoint startPoint{0.0f, 0.0f};
    GxPoint point{0.0f, 0.0f};
    GxPoint previousPoint{0.0f, 0.0f};
};

}  // namespace gx
