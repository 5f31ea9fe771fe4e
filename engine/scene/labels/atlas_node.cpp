/*
 * Sets up and draws a node whose content is cells cut from one grid texture. initWithTexture fixes
 * the cell size, builds the texture atlas that holds the quads, picks the blend function from the
 * texture's alpha and loads the position-texture shader with its u_color uniform.
 * calculateMaxItems derives how many whole cells fit across and down, which subclasses such as the
 * label atlas use to map characters to cells. draw binds shader, blend function and colour
 * uniform, then has the atlas draw quadsToDraw quads from index 0. colorUnmodified keeps the
 * colour as the caller set it, so the premultiplied tint can be redone whenever opacity or the
 * mode changes.
 */
#include "engine/scene/labels/atlas_node.h"

#include "engine/scene/director.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/shader_cache.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_atlas.h"

namespace gx {

GxAtlasNode::~GxAtlasNode() {
    if (textureAtlas) textureAtlas->release();
}

bool GxAtlasNode::initWithTexture(GxTexture2D* texture, unsigned tileWidth, unsigned tileHeight,
                                  unsigned itemsToRender) {
    itemWidth = tileWidth;
    itemHeight = tileHeight;
    colorUnmodified = gxColor3B{255, 255, 255};
    opacityModifyRGB = true;
    // Premultiplied-alpha blending is the starting point; updateBlendFunc switches to straight
    // alpha when the texture is not premultiplied.
    blendFunc = gxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    auto* atlas = new GxTextureAtlas();
    // On failure the new atlas is dropped and any atlas the node already held stays in place.
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        atlas->release();
        return false;
    }
    if (textureAtlas) textureAtlas->release();
    textureAtlas = atlas;

    updateBlendFunc();
    // Must follow the atlas swap, because the cell counts come from the new atlas's texture.
    calculateMaxItems();
    quadsToDraw = itemsToRender;

    setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTexture_uColor));
    // -1 marks that there is no program and so no location.
    uniformColor = shaderProgram ? glGetUniformLocation(shaderProgram->getProgram(), "u_color") : -1;
    return true;
}

void GxAtlasNode::calculateMaxItems() {
    GxTexture2D* texture = textureAtlas ? textureAtlas->getTexture() : nullptr;
    if (!texture || itemWidth == 0 || itemHeight == 0) {
        // A zero cell would divide by zero; such a node shows no cells.
        itemsPerRow = itemsPerColumn = 0;
        return;
    }
    // Points unless ignoreContentScaleFactor is set. Example: a 125 x 64 texture with 12 x 32
    // cells gives itemsPerRow 10 and itemsPerColumn 2; the casts drop the partial cell.
    GxSize s = ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    itemsPerRow = static_cast<unsigned>(static_cast<int>(s.width / itemWidth));
    itemsPerColumn = static_cast<unsigned>(static_cast<int>(s.height / itemHeight));
}

void GxAtlasNode::updateBlendFunc() {
    GxTexture2D* texture = textureAtlas ? textureAtlas->getTexture() : nullptr;
    // A null texture counts as not premultiplied, giving straight-alpha blending; when
    // premultiplied, the current blend function is kept as it stands.
    bool premultiplied = texture && texture->hasPremultipliedAlpha();
    if (!premultiplied) blendFunc = gxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    opacityModifyRGB = premultiplied;
}

void GxAtlasNode::setTextureAtlas(GxTextureAtlas* atlas) {
    gxRetainAssign(textureAtlas, atlas);
}

GxTexture2D* GxAtlasNode::getTexture() {
    return textureAtlas ? textureAtlas->getTexture() : nullptr;
}

void GxAtlasNode::setTexture(GxTexture2D* texture) {
    // With no atlas nothing is stored, and updateBlendFunc then sees a null texture and chooses
    // straight alpha.
    if (textureAtlas) textureAtlas->setTexture(texture);
    updateBlendFunc();
}

void GxAtlasNode::draw() {
    if (!shaderProgram || !textureAtlas) return;
    gxGLEnable(static_cast<unsigned int>(glServerState));
    shaderProgram->use();
    shaderProgram->setUniformsForBuiltins();
    gxGLBlendFunc(blendFunc.src, blendFunc.dst);
    // The tint reaches the shader as 0..1 floats: colour 255,128,0 at opacity 51 becomes 1.0,
    // about 0.502, 0.0 and 0.2.
    shaderProgram->setUniformLocationWith4f(uniformColor, displayedColor.r / 255.0f,
                                            displayedColor.g / 255.0f, displayedColor.b / 255.0f,
                                            displayedOpacity / 255.0f);
    textureAtlas->drawNumberOfQuads(quadsToDraw, 0);
}

void GxAtlasNode::setColor(const gxColor3B& color) {
    colorUnmodified = color;
    gxColor3B tmp = color;
    // With premultiplied alpha the colour handed on is pre-scaled by opacity in integer
    // arithmetic: red 200 at opacity 128 becomes 200*128/255 = 100.
    if (opacityModifyRGB) {
        tmp.r = static_cast<GLubyte>(tmp.r * displayedOpacity / 255);
        tmp.g = static_cast<GLubyte>(tmp.g * displayedOpacity / 255);
        tmp.b = static_cast<GLubyte>(tmp.b * displayedOpacity / 255);
    }
    GxNodeRGBA::setColor(tmp);
}

const gxColor3B& GxAtlasNode::getColor() {
    // Returns the colour before opacity scaling, so a caller that reads it and sets it back does
    // not darken it twice.
    if (opacityModifyRGB) return colorUnmodified;
    return GxNodeRGBA::getColor();
}

void GxAtlasNode::setOpacity(GLubyte opacity) {
    GxNodeRGBA::setOpacity(opacity);
    // Reapplies the caller's colour so the premultiplied tint follows the new opacity.
    if (opacityModifyRGB) setColor(colorUnmodified);
}

void GxAtlasNode::setOpacityModifyRGB(bool value) {
    // Read before the flag flips so the unscaled colour is captured, then rewritten under the new
    // mode.
    gxColor3B oldColor = getColor();
    opacityModifyRGB = value;
    setColor(oldColor);
}

}  // namespace gx
