// Float value records for positions, extents and rectangles in points, and the few vector
// helpers the engine and the game use on them. Plain values: no identity, no ownership.
#pragma once

namespace gx {

// Angle conversions in single precision, as the transform and particle formulas expect.
inline constexpr float kDegreesToRadians = 0.017453292f;
inline constexpr float kRadiansToDegrees = 57.29578f;

struct GxSize;

struct GxPoint {
    float x;
    float y;

    constexpr GxPoint() : x(0.0f), y(0.0f) {}
    constexpr GxPoint(float xx, float yy) : x(xx), y(yy) {}
    explicit constexpr GxPoint(const GxSize& size);

    GxPoint operator+(const GxPoint& right) const { return GxPoint(x + right.x, y + right.y); }
    GxPoint operator-(const GxPoint& right) const { return GxPoint(x - right.x, y - right.y); }
    GxPoint operator-() const { return GxPoint(-x, -y); }
    GxPoint operator*(float factor) const { return GxPoint(x * factor, y * factor); }
    GxPoint operator/(float divisor) const { return GxPoint(x / divisor, y / divisor); }

    // Every field within FLT_EPSILON of the other's.
    bool equals(const GxPoint& target) const;
    // Counter-clockwise about the pivot, angle in radians.
    GxPoint rotateByAngle(const GxPoint& pivot, float angle) const;
};

struct GxSize {
    float width;
    float height;

    constexpr GxSize() : width(0.0f), height(0.0f) {}
    constexpr GxSize(float w, float h) : width(w), height(h) {}

    void setSize(float w, float h) {
        width = w;
        height = h;
    }
    bool equals(const GxSize& target) const;
};

constexpr GxPoint::GxPoint(const GxSize& size) : x(size.width), y(size.height) {}

struct GxRect {
    GxPoint origin;  // the minimum corner
    GxSize size;

    constexpr GxRect() = default;
    constexpr GxRect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}

    void setRect(float x, float y, float width, float height) {
        origin = GxPoint(x, y);
        size = GxSize(width, height);
    }

    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }

    bool equals(const GxRect& rect) const;
    // Edges count as inside.
    bool containsPoint(const GxPoint& point) const;
    // Rectangles that only touch intersect.
    bool intersectsRect(const GxRect& rect) const;
};

constexpr GxPoint GxPointZero{};
constexpr GxSize GxSizeZero{};
constexpr GxRect GxRectZero{};

float gxpDistance(const GxPoint& a, const GxPoint& b);
// (1, 0) for the zero vector.
GxPoint gxpNormalize(const GxPoint& v);
float gxpToAngle(const GxPoint& v);
GxPoint gxpLerp(const GxPoint& a, const GxPoint& b, float alpha);
// Swapped bounds are put in order first.
float clampf(float value, float minInclusive, float maxInclusive);
GxPoint gxpClamp(const GxPoint& p, const GxPoint& minInclusive, const GxPoint& maxInclusive);
GxPoint gxpRotateByAngle(const GxPoint& v, const GxPoint& pivot, float angle);
// Where line AB meets line CD, as parameters along each: A + s(B - A) = C + t(D - C).
// False for a degenerate line or for parallel lines that do not coincide.
bool gxpLineIntersect(const GxPoint& A, const GxPoint& B, const GxPoint& C, const GxPoint& D, float* s,
                      float* t);

}  // namespace gx
