// Colour layer: four corners of one colour drawn as a triangle strip with the position and
// colour shader.
#include "engine/scene/layer_color.h"

#include "engine/scene/director.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/shader_cache.h"

namespace gx {

GxLayerColor::GxLayerColor() = default;

GxLayerColor::~GxLayerColor() = default;

GxLayerColor* GxLayerColor::create(const gxColor4B& color) {
    GxLayerColor* layer = new GxLayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GxLayerColor::init() {
    const GxSize size = GxDirector::sharedDirector()->getWinSize();
    return initWithColor(gxColor4B{0, 0, 0, 0}, size.width, size.height);
}

bool GxLayerColor::initWithColor(const gxColor4B& color, GLfloat width, GLfloat height) {
    // A layer whose own initialisation failed is not usable: report it so the factories
    // return null instead of a half-built layer.
    if (!GxLayer::init()) return false;
    blendFunc = gxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    displayedColor.r = realColor.r = color.r;
    displayedColor.g = realColor.g = color.g;
    displayedColor.b = realColor.b = color.b;
    displayedOpacity = realOpacity = color.a;
    for (gxVertex2F& vertex : squareVertices) vertex = gxVertex2F{0.0f, 0.0f};
    updateColor();
    setContentSize(GxSize(width, height));
    setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionColor));
    return true;
}

bool GxLayerColor::initWithColor(const gxColor4B& color) {
    const GxSize size = GxDirector::sharedDirector()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

gxBlendFunc GxLayerColor::getBlendFunc() {
    return blendFunc;
}

void GxLayerColor::setBlendFunc(gxBlendFunc value) {
    blendFunc = value;
}

void GxLayerColor::updateColor() {
    const gxColor4F corner{displayedColor.r / 255.0f, displayedColor.g / 255.0f, displayedColor.b / 255.0f,
                           displayedOpacity / 255.0f};
    for (gxColor4F& color : squareColors) color = corner;
}

void GxLayerColor::setContentSize(const GxSize& size) {
    squareVertices[0] = gxVertex2F{0.0f, 0.0f};
    squareVertices[1] = gxVertex2F{size.width, 0.0f};
    squareVertices[2] = gxVertex2F{0.0f, size.height};
    squareVertices[3] = gxVertex2F{size.width, size.height};
    GxLayerRGBA::setContentSize(size);
}

void GxLayerColor::setColor(const gxColor3B& color) {
    GxLayerRGBA::setColor(color);
    updateColor();
}

void GxLayerColor::setOpacity(GLubyte opacity) {
    GxLayerRGBA::setOpacity(opacity);
    updateColor();
}

void GxLayerColor::draw() {
    if (!shaderProgram) return;
    gxGLEnable(static_cast<unsigned int>(glServerState));
    shaderProgram->use();
    shaderProgram->setUniformsForBuiltins();
    // The corners come from client memory: no vertex array object or buffer may be bound.
    gxGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_Position | kGxVertexAttribFlag_Color);
    glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, squareVertices);
    glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, squareColors);
    gxGLBlendFunc(blendFunc.src, blendFunc.dst);
    // The strip's two triangles, indexed: the software rasteriser fills them as one rectangle.
    static const GLubyte kQuadIndices[6] = {0, 1, 2, 3, 2, 1};
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kQuadIndices);
    ++gxDrawCallCount;
}

}  // namespace gx
