// The physics world's debug renderer: shapes, joints and boxes as flat-coloured lines and
// fills through the engine's drawing primitives. Every level embeds one; nothing attaches it to
// the world in play, so it is there for development only.
#pragma once

#include "physics/draw.h"

class GLESDebugDraw : public rbDraw {
public:
    GLESDebugDraw() = default;
    explicit GLESDebugDraw(float ratio) : ratio_(ratio) {}

    void DrawPolygon(const rbVec2* vertices, int vertexCount, const rbColor& color) override;
    void DrawSolidPolygon(const rbVec2* vertices, int vertexCount, const rbColor& color) override;
    void DrawCircle(const rbVec2& center, float radius, const rbColor& color) override;
    void DrawSolidCircle(const rbVec2& center, float radius, const rbVec2& axis,
                         const rbColor& color) override;
    void DrawSegment(const rbVec2& p1, const rbVec2& p2, const rbColor& color) override;
    void DrawTransform(const rbTransform& xf) override;
    void DrawPoint(const rbVec2& p, float size, const rbColor& color);
    void DrawString(int x, int y, const char* text);
    void DrawAABB(const rbVec2& lower, const rbVec2& upper, const rbColor& color);

private:
    float ratio_ = 1.0f;
};
