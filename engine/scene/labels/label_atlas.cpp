/*
 * Turns a byte string into atlas quads, one cell-sized quad per character laid left to right along
 * x. setString grows the atlas capacity to the text length, stores the text, rewrites the quads
 * through updateAtlasValues, then sets content size and quadsToDraw from the length. Each
 * character's code minus mapStartChar picks a cell, counted along a row of the texture before
 * moving down.
 */
#include "engine/scene/labels/label_atlas.h"

#include <algorithm>
#include <cstring>

#include "engine/scene/director.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_atlas.h"

namespace gx {

GxLabelAtlas* GxLabelAtlas::create(const char* text, GxTexture2D* texture, unsigned itemWidth,
                                   unsigned itemHeight, unsigned startCharMap) {
    auto* label = new GxLabelAtlas();
    if (label->initWithString(text, texture, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

bool GxLabelAtlas::initWithString(const char* text, GxTexture2D* texture, unsigned itemWidth,
                                  unsigned itemHeight, unsigned startCharMap) {
    // A null text is read as empty, so the atlas is built for zero quads.
    if (!text) text = "";
    if (!GxAtlasNode::initWithTexture(texture, itemWidth, itemHeight,
                                      static_cast<unsigned>(std::strlen(text))))
        return false;
    mapStartChar = startCharMap;
    setString(text);
    return true;
}

void GxLabelAtlas::updateAtlasValues() {
    GxTexture2D* texture = textureAtlas ? textureAtlas->getTexture() : nullptr;
    if (!texture) return;
    // A text longer than the atlas could grow to is cut at its capacity rather than written
    // past the end of the quad array.
    const size_t n = std::min<size_t>(string.size(), textureAtlas->getCapacity());
    // A grid without a whole cell per row maps nothing: the quads keep what they held.
    if (itemsPerRow == 0) return;

    // Texture coordinates divide by the full texture size in pixels, so the cell size is turned
    // into pixels as well whenever the content scale factor applies.
    const float W = static_cast<float>(texture->getPixelsWide());
    const float H = static_cast<float>(texture->getPixelsHigh());
    float w = static_cast<float>(itemWidth);
    float h = static_cast<float>(itemHeight);
    if (!ignoreContentScaleFactor) {
        float csf = GxDirector::sharedDirector()->getContentScaleFactor();
        w *= csf;
        h *= csf;
    }

    gxV3F_C4B_T2F_Quad* quads = textureAtlas->getQuads();
    const gxColor4B c{displayedColor.r, displayedColor.g, displayedColor.b, displayedOpacity};
    for (size_t i = 0; i < n; ++i) {
        // Example: with mapStartChar '.' (46) and 10 cells per row, '7' (55) gives cell 9, so row
        // 9 and col 0. The subtraction is taken modulo 256, so a character below the map start
        // lands on a high cell index.
        auto a = static_cast<unsigned char>(static_cast<unsigned char>(string[i]) - mapStartChar);
        float row = static_cast<float>(a % itemsPerRow);
        float col = static_cast<float>(a / itemsPerRow);
        // With 12-pixel cells on a 120-pixel texture, row 9 spans u from 0.9 to 1.0.
        float left = row * w / W;
        float right = left + w / W;
        float top = col * h / H;
        float bottom = top + h / H;

        gxV3F_C4B_T2F_Quad& q = quads[i];
        q.tl.texCoords = {left, top};
        q.tr.texCoords = {right, top};
        q.bl.texCoords = {left, bottom};
        q.br.texCoords = {right, bottom};
        // Vertex positions stay in unscaled cell units: character i covers x from i*itemWidth to
        // (i+1)*itemWidth, with its bottom edge at 0.
        const float x0 = static_cast<float>(i * itemWidth);
        const float x1 = static_cast<float>((i + 1) * itemWidth);
        const float y1 = static_cast<float>(itemHeight);
        q.bl.vertices = {x0, 0.0f, 0.0f};
        q.br.vertices = {x1, 0.0f, 0.0f};
        q.tl.vertices = {x0, y1, 0.0f};
        q.tr.vertices = {x1, y1, 0.0f};
        q.tl.colors = q.tr.colors = q.bl.colors = q.br.colors = c;
    }
    // Only when quads were written: the atlas is marked for re-upload and its total grown to cover
    // them. The total is never shrunk here, so quads past n keep their old data and lie outside
    // quadsToDraw.
    if (n > 0) {
        textureAtlas->setDirty(true);
        uint32_t total = textureAtlas->getTotalQuads();
        if (n > total) textureAtlas->increaseTotalQuadsWith(static_cast<uint32_t>(n - total));
    }
}

void GxLabelAtlas::setString(const char* text) {
    if (!text) text = "";
    const size_t n = std::strlen(text);
    // Capacity only grows; a shorter text keeps the larger quad array.
    if (textureAtlas && n > textureAtlas->getCapacity())
        textureAtlas->resizeCapacity(static_cast<uint32_t>(n));
    string = text;
    updateAtlasValues();
    // Content size counts every byte, including any the atlas could not hold.
    setContentSize(GxSize(static_cast<float>(n * itemWidth), static_cast<float>(itemHeight)));
    // Bounded by the capacity so draw asks for no more quads than the atlas holds; 0 without an
    // atlas.
    quadsToDraw = static_cast<unsigned>(textureAtlas ? std::min<size_t>(n, textureAtlas->getCapacity()) : 0);
}

}  // namespace gx
