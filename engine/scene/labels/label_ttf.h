// A sprite whose texture is its text, rendered with the system's fonts (or a TrueType file
// shipped with the game) whenever the text or a layout setting changes.
#pragma once

#include <string>

#include "engine/scene/labels/label_protocol.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/texture2d.h"

namespace gx {

class GxLabelTTF : public GxSprite, public GxLabelProtocol {
public:
    GxLabelTTF();
    ~GxLabelTTF() override;

    // Autoreleased; null when initialisation fails.
    static GxLabelTTF* create();
    static GxLabelTTF* create(const char* text, const char* fontName, float fontSize);
    static GxLabelTTF* create(const char* text, const char* fontName, float fontSize,
                              const GxSize& dimensions, GxTextAlignment hAlignment,
                              GxVerticalTextAlignment vAlignment);

    bool init() override;
    bool initWithString(const char* text, const char* fontName, float fontSize, const GxSize& dimensions,
                        GxTextAlignment hAlignment);
    bool initWithString(const char* text, const char* fontName, float fontSize, const GxSize& dimensions,
                        GxTextAlignment hAlignment, GxVerticalTextAlignment vAlignment);

    void setString(const char* text) override;
    const char* getString() override { return string.c_str(); }

    const GxSize& getDimensions() const { return dimensions; }
    void setDimensions(const GxSize& dim);
    const gxColor3B& getFontFillColor() const { return textFillColor; }
    void setFontFillColor(const gxColor3B& color, bool mustUpdateTexture = true);
    const char* getFontName() const { return fontName ? fontName->c_str() : ""; }
    float getFontSize() const { return fontSize; }
    // An outline of the colour around the glyphs, `size` points wide across each edge (half
    // of it over the glyph); the text renders again.
    void enableStroke(const gxColor3B& color, float size);
    bool isStrokeEnabled() const { return strokeEnabled; }
    const gxColor3B& getStrokeColor() const { return strokeColor; }
    float getStrokeSize() const { return strokeSize; }

    // What the renderer is given; in pixels when adjustForResolution.
    gxFontDefinition prepareTextDefinition(bool adjustForResolution);

protected:
    bool updateTexture();

    GxSize dimensions;
    GxTextAlignment hAlignment = kGxTextAlignmentCenter;
    GxVerticalTextAlignment vAlignment = kGxVerticalTextAlignmentTop;
    std::string* fontName = nullptr;
    float fontSize = 0.0f;
    std::string string;
    bool shadowEnabled = false;
    GxSize shadowOffset;
    float shadowOpacity = 0.0f;
    float shadowBlur = 0.0f;
    bool strokeEnabled = false;
    gxColor3B strokeColor{0, 0, 0};
    float strokeSize = 0.0f;
    gxColor3B textFillColor{255, 255, 255};
};

}  // namespace gx
