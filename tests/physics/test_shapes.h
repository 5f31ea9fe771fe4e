// Small shape builders shared by the physics tests.
#pragma once

#include "physics/circle_shape.h"
#include "physics/polygon_shape.h"

// The corners are listed counter-clockwise from the lower-left. Set reorders them, so vertex 0
// becomes (center.x + hx, center.y - hy).
inline rbPolygonShape MakeBox(float hx, float hy, rbVec2 center = rbVec2(0, 0)) {
    rbVec2 points[4] = {center + rbVec2(-hx, -hy), center + rbVec2(hx, -hy), center + rbVec2(hx, hy),
                        center + rbVec2(-hx, hy)};
    rbPolygonShape box;
    box.Set(points, 4);
    return box;
}

// Sets the radius and local centre directly, with no validation.
inline rbCircleShape MakeCircle(float radius, rbVec2 center = rbVec2(0, 0)) {
    rbCircleShape circle;
    circle.m_radius = radius;
    circle.m_p = center;
    return circle;
}
