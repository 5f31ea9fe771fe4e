/*
 * Draws the physics world's debug shapes in screen points. Every vertex is multiplied by ratio_,
 * which converts the world's units to points, before being handed to the engine's drawing
 * primitives. Circles are approximated by 16-sided polygons and reuse the polygon methods, and
 * boxes and transforms reuse the polygon and segment methods.
 */
#include "game/level/gles_debug_draw.h"

#include <cmath>
#include <vector>

#include "engine/scene/render/draw_primitives.h"

namespace {

constexpr int kCircleSegments = 16;

// Copies the vertices into engine points, scaled by ratio; the drawing calls take points, not
// physics vectors.
std::vector<gx::GxPoint> points(const rbVec2* vertices, int count, float ratio) {
    std::vector<gx::GxPoint> out;
    for (int i = 0; i < count; ++i) out.emplace_back(vertices[i].x * ratio, vertices[i].y * ratio);
    return out;
}

std::vector<rbVec2> circle(const rbVec2& center, float radius) {
    std::vector<rbVec2> v;
    for (int i = 0; i < kCircleSegments; ++i) {
        // Sixteen steps of this angle add up to one full turn, so the vertices close the circle.
        const float a = static_cast<float>(i) * 0.3926991f;
        // Circle vertices stay in world units; the polygon methods apply the ratio afterwards.
        v.emplace_back(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
    return v;
}

}  // namespace

void GLESDebugDraw::DrawPolygon(const rbVec2* vertices, int count, const rbColor& c) {
    const std::vector<gx::GxPoint> p = points(vertices, count, ratio_);
    gx::gxDrawColor4F(c.r, c.g, c.b, 1);
    gx::gxDrawPoly(p.data(), static_cast<unsigned>(p.size()), true);
}

void GLESDebugDraw::DrawSolidPolygon(const rbVec2* vertices, int count, const rbColor& c) {
    const std::vector<gx::GxPoint> p = points(vertices, count, ratio_);
    // The fill uses half the colour at half opacity, and the outline is then drawn at full colour
    // over it.
    gx::gxDrawSolidPoly(p.data(), static_cast<unsigned>(p.size()),
                        gx::gxColor4F{c.r / 2, c.g / 2, c.b / 2, 0.5f});
    gx::gxDrawColor4F(c.r, c.g, c.b, 1);
    gx::gxDrawPoly(p.data(), static_cast<unsigned>(p.size()), true);
}

void GLESDebugDraw::DrawCircle(const rbVec2& center, float radius, const rbColor& c) {
    const std::vector<rbVec2> v = circle(center, radius);
    DrawPolygon(v.data(), static_cast<int>(v.size()), c);
}

void GLESDebugDraw::DrawSolidCircle(const rbVec2& center, float radius, const rbVec2& axis,
                                    const rbColor& c) {
    const std::vector<rbVec2> v = circle(center, radius);
    DrawSolidPolygon(v.data(), static_cast<int>(v.size()), c);
    // A segment from the centre along `axis`, one radius long, shows the body's rotation.
    DrawSegment(center, center + radius * axis, c);
}

void GLESDebugDraw::DrawSegment(const rbVec2& p1, const rbVec2& p2, const rbColor& c) {
    gx::gxDrawColor4F(c.r, c.g, c.b, 1);
    gx::gxDrawLine(gx::GxPoint(p1.x * ratio_, p1.y * ratio_), gx::GxPoint(p2.x * ratio_, p2.y * ratio_));
}

void GLESDebugDraw::DrawTransform(const rbTransform& xf) {
    // Axes are drawn 0.4 world units long, x in red and y in green, from the transform's origin.
    const float axisScale = 0.4f;
    DrawSegment(xf.p, xf.p + axisScale * xf.q.GetXAxis(), rbColor(1, 0, 0));
    DrawSegment(xf.p, xf.p + axisScale * xf.q.GetYAxis(), rbColor(0, 1, 0));
}

void GLESDebugDraw::DrawPoint(const rbVec2& p, float /*size*/, const rbColor& c) {
    const gx::GxPoint at(p.x * ratio_, p.y * ratio_);
    gx::gxDrawColor4F(c.r, c.g, c.b, 1);
    // A single vertex drawn as an open polygon marks the point; the size argument is not used.
    gx::gxDrawPoly(&at, 1, false);
}

void GLESDebugDraw::DrawString(int, int, const char*) {}

void GLESDebugDraw::DrawAABB(const rbVec2& lower, const rbVec2& upper, const rbColor& c) {
    // Corners go counter-clockwise from the lower-left, so the outline closes around the box.
    const rbVec2 corners[4] = {lower, rbVec2(upper.x, lower.y), upper, rbVec2(lower.x, upper.y)};
    DrawPolygon(corners, 4, c);
}
