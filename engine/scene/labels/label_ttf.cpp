/*
 * Renders a whole string into one texture and shows it as this sprite's image. Each create
 * function builds and initialises a label, autoreleasing it on success and releasing it on
 * failure; initWithString stores the layout settings and ends with setString, which calls
 * updateTexture. updateTexture turns the settings into a font definition through
 * prepareTextDefinition, scaled by the director's content scale factor, and replaces the sprite's
 * texture and rect with the result. setString, setDimensions and setFontFillColor skip rendering
 * when the value is unchanged, while enableStroke always renders again.
 */
#include "engine/scene/labels/label_ttf.h"

#include "engine/scene/director.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/shader_cache.h"

namespace gx {

GxLabelTTF::GxLabelTTF() = default;

// The font name is a heap string this class allocates itself, so it is freed here and replaced in
// initWithString.
GxLabelTTF::~GxLabelTTF() {
    delete fontName;
}

GxLabelTTF* GxLabelTTF::create() {
    auto* label = new GxLabelTTF();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    // Releases rather than deletes on failure, dropping the only reference.
    label->release();
    return nullptr;
}

GxLabelTTF* GxLabelTTF::create(const char* text, const char* fontName, float fontSize) {
    return create(text, fontName, fontSize, GxSize(0, 0), kGxTextAlignmentCenter,
                  kGxVerticalTextAlignmentTop);
}

GxLabelTTF* GxLabelTTF::create(const char* text, const char* fontName, float fontSize,
                               const GxSize& dimensions, GxTextAlignment hAlignment,
                               GxVerticalTextAlignment vAlignment) {
    auto* label = new GxLabelTTF();
    if (label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

// Defaults differ from create: left alignment here, centred in the short create overload.
bool GxLabelTTF::init() {
    return initWithString("", "Helvetica", 12, GxSize(0, 0), kGxTextAlignmentLeft,
                          kGxVerticalTextAlignmentTop);
}

bool GxLabelTTF::initWithString(const char* text, const char* name, float size, const GxSize& dim,
                                GxTextAlignment hAlign) {
    return initWithString(text, name, size, dim, hAlign, kGxVerticalTextAlignmentTop);
}

bool GxLabelTTF::initWithString(const char* text, const char* name, float size, const GxSize& dim,
                                GxTextAlignment hAlign, GxVerticalTextAlignment vAlign) {
    if (!GxSprite::init()) return false;
    setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
    dimensions = dim;
    hAlignment = hAlign;
    vAlignment = vAlign;
    // Frees any earlier name so a repeated init does not leak it; a null name becomes an empty
    // string.
    delete fontName;
    fontName = new std::string(name ? name : "");
    fontSize = size;
    // Comes last because rendering uses every setting stored above.
    setString(text);
    return true;
}

void GxLabelTTF::setString(const char* text) {
    if (!text) text = "";
    // Equal text skips rendering; since null was turned into empty, setString(nullptr) on an empty
    // label does nothing.
    if (string == text) return;
    string = text;
    updateTexture();
}

void GxLabelTTF::setDimensions(const GxSize& dim) {
    if (dim.width == dimensions.width && dim.height == dimensions.height) return;
    dimensions = dim;
    // Empty text is not rendered again; the new size applies on the next render.
    if (!string.empty()) updateTexture();
}

void GxLabelTTF::setFontFillColor(const gxColor3B& color, bool mustUpdateTexture) {
    if (color.r == textFillColor.r && color.g == textFillColor.g && color.b == textFillColor.b) return;
    textFillColor = color;
    // Passing false lets a caller change several settings and render once; the stored colour is
    // used by the next updateTexture.
    if (mustUpdateTexture) updateTexture();
}

void GxLabelTTF::enableStroke(const gxColor3B& color, float size) {
    // A size of zero or less turns the stroke off, yet colour and size are still stored and the
    // text renders again.
    strokeEnabled = size > 0.0f;
    strokeColor = color;
    strokeSize = size;
    updateTexture();
}

gxFontDefinition GxLabelTTF::prepareTextDefinition(bool adjustForResolution) {
    // Example: fontSize 12.5 at scale factor 2 gives 25, and at 1.5 gives 18.75, truncated to 18;
    // dimensions and stroke size scale by the same factor.
    const float csf = adjustForResolution ? GxDirector::sharedDirector()->getContentScaleFactor() : 1.0f;
    gxFontDefinition def;
    def.fontSize = static_cast<int32_t>(fontSize * csf);
    def.fontName = fontName ? *fontName : std::string();
    def.alignment = hAlignment;
    def.vertAlignment = vAlignment;
    def.dimensions = GxSize(dimensions.width * csf, dimensions.height * csf);
    def.stroke.strokeEnabled = strokeEnabled;
    def.stroke.strokeColor = strokeColor;
    def.stroke.strokeSize = strokeSize * csf;
    def.shadow.shadowEnabled = false;
    def.fontFillColor = textFillColor;
    return def;
}

bool GxLabelTTF::updateTexture() {
    auto* tex = new GxTexture2D();
    // The texture's content size becomes the sprite's rect, so the sprite always matches the
    // rendered text's size.
    tex->initWithString(string.c_str(), prepareTextDefinition(true));
    const GxSize size = tex->getContentSize();
    setTexture(tex);
    // Drops the reference taken by new once setTexture has been given the texture.
    tex->release();
    setTextureRect(GxRect(0, 0, size.width, size.height));
    return true;
}

}  // namespace gx
