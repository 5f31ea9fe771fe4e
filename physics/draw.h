// Debug-drawing interface for the world's user. The world itself never draws.
#pragma once

#include <cstdint>

#include "physics/math.h"

// Components default to 0, which gives black. No range is enforced on them.
struct rbColor {
    rbColor() = default;
    rbColor(float rIn, float gIn, float bIn) : r(rIn), g(gIn), b(bIn) {}
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

class rbDraw {
public:
    // Each flag is a distinct bit, so any mix of them can be ORed into the one uint32_t that
    // SetFlags stores.
    enum {
        e_shapeBit = 0x0001,
        e_jointBit = 0x0002,
        e_aabbBit = 0x0004,
        e_pairBit = 0x0008,
        e_centerOfMassBit = 0x0010,
    };

    virtual ~rbDraw() {}

    void SetFlags(uint32_t flags) { m_drawFlags = flags; }
    uint32_t GetFlags() const { return m_drawFlags; }

    virtual void DrawPolygon(const rbVec2* vertices, int vertexCount, const rbColor& color) = 0;
    virtual void DrawSolidPolygon(const rbVec2* vertices, int vertexCount, const rbColor& color) = 0;
    virtual void DrawCircle(const rbVec2& center, float radius, const rbColor& color) = 0;
    virtual void DrawSolidCircle(const rbVec2& center, float radius, const rbVec2& axis,
                                 const rbColor& color) = 0;
    virtual void DrawSegment(const rbVec2& p1, const rbVec2& p2, const rbColor& color) = 0;
    virtual void DrawTransform(const rbTransform& xf) = 0;

    // Starts at 0, so no flag is set until SetFlags is called.
    uint32_t m_drawFlags = 0;
};
