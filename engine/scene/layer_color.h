// A layer that fills its content size with one colour and opacity: the alert layer and the
// fade transition use it.
#pragma once

#include "engine/scene/layer_rgba.h"
#include "engine/scene/types.h"

namespace gx {

class GxLayerColor : public GxLayerRGBA {
public:
    GxLayerColor();
    ~GxLayerColor() override;

    // Window-sized; null when initialisation fails.
    static GxLayerColor* create(const gxColor4B& color);

    // Transparent black, window-sized.
    bool init() override;
    virtual bool initWithColor(const gxColor4B& color, GLfloat width, GLfloat height);
    virtual bool initWithColor(const gxColor4B& color);
    virtual gxBlendFunc getBlendFunc();
    virtual void setBlendFunc(gxBlendFunc blendFunc);
    // Refreshes the corner colours from the displayed colour and opacity.
    virtual void updateColor();

    void setContentSize(const GxSize& size) override;
    void draw() override;
    void setColor(const gxColor3B& color) override;
    void setOpacity(GLubyte opacity) override;

    const gxVertex2F* getSquareVertices() const { return squareVertices; }
    const gxColor4F* getSquareColors() const { return squareColors; }

protected:
    // Corners (0, 0), (w, 0), (0, h), (w, h): a triangle strip.
    gxVertex2F squareVertices[4];
    gxColor4F squareColors[4];
    gxBlendFunc blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
};

}  // namespace gx
