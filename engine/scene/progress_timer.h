// A progress indicator cut out of a sprite: either a pie that sweeps clockwise from twelve
// o'clock about a pivot (radial) or a rectangle that grows from a midpoint (bar). The timer
// never draws the sprite itself; it builds a few vertices from the sprite's quad and draws
// them with the sprite's texture, colour and blend function.
#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/node_rgba.h"
#include "engine/scene/types.h"

namespace gx {

class GxSprite;

class GxProgressTimer : public GxNodeRGBA {
public:
    enum Type { kTypeRadial = 0, kTypeBar = 1 };

    GxProgressTimer();
    ~GxProgressTimer() override;

    // Autoreleased. A null sprite gives a timer that draws nothing until it gets one.
    static GxProgressTimer* create(GxSprite* sprite);
    bool initWithSprite(GxSprite* sprite);

    GxSprite* getSprite() const { return sprite; }
    void setSprite(GxSprite* value);
    float getPercentage() const { return percentage; }
    // Clamped to 0..100; setting the current value again does nothing.
    void setPercentage(float value);
    int getType() const { return type; }
    // The vertices are rebuilt at the next change of the percentage.
    void setType(int value);

    // Without a sprite the timer keeps its colour and opacity itself.
    const gxColor3B& getColor() override;
    GLubyte getOpacity() override;
    void setColor(const gxColor3B& color) override;
    void setOpacity(GLubyte opacity) override;

    // Both points are in the sprite's unit square and apply from the next percentage change.
    virtual GxPoint getMidpoint() const { return midpoint; }
    // Clamped per coordinate to 0..1.
    virtual void setMidpoint(const GxPoint& point);
    virtual GxPoint getBarChangeRate() const { return barChangeRate; }
    virtual void setBarChangeRate(const GxPoint& rate) { barChangeRate = rate; }

    void draw() override;

    int getVertexDataCount() const { return static_cast<int>(vertexData.size()); }
    const gxV2F_C4B_T2F* getVertexData() const { return vertexData.empty() ? nullptr : vertexData.data(); }

    // Corners of the unit square clockwise from the top-right one, (0, 0) past the fourth.
    static GxPoint boundaryTexCoord(int index);
    // A point of the sprite's unit square in texture coordinates and in the timer's space.
    GxPoint textureCoordFromAlphaPoint(GxPoint alpha) const;
    GxPoint vertexFromAlphaPoint(const GxPoint& alpha) const;

protected:
    void updateProgress();
    void updateRadial();
    void updateBar();
    void updateColor();
    void freeVertexData() { std::vector<gxV2F_C4B_T2F>().swap(vertexData); }
    void setVertex(int index, const GxPoint& alpha);

    int type = kTypeRadial;
    float percentage = 0.0f;
    GxSprite* sprite = nullptr;
    std::vector<gxV2F_C4B_T2F> vertexData;
    GxPoint midpoint;
    GxPoint barChangeRate;
    // Always false: nothing in the engine turns the sweep or the bar around.
    bool reverseDirection = false;
};

}  // namespace gx
