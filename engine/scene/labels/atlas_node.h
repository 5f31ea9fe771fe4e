// A row of equal cells cut from one grid texture, drawn in one call through a texture atlas
// and tinted by a colour uniform. Label atlases (the statistics labels among them) build on it.
#pragma once

#include "engine/scene/node_rgba.h"
#include "engine/scene/render/texture_protocol.h"

namespace gx {

class GxTexture2D;
class GxTextureAtlas;

class GxAtlasNode : public GxNodeRGBA, public GxTextureProtocol {
public:
    GxAtlasNode() = default;
    ~GxAtlasNode() override;

    // Cell size is in the texture's points, or pixels when ignoreContentScaleFactor is set;
    // itemsToRender becomes both the atlas size and quadsToDraw. False when the atlas cannot be
    // built.
    bool initWithTexture(GxTexture2D* texture, unsigned tileWidth, unsigned tileHeight,
                         unsigned itemsToRender);

    virtual GxTextureAtlas* getTextureAtlas() { return textureAtlas; }
    virtual void setTextureAtlas(GxTextureAtlas* atlas);
    gxBlendFunc getBlendFunc() override { return blendFunc; }
    void setBlendFunc(gxBlendFunc func) override { blendFunc = func; }
    virtual unsigned getQuadsToDraw() { return quadsToDraw; }
    virtual void setQuadsToDraw(unsigned quads) { quadsToDraw = quads; }
    // Subclasses rewrite the quads from their content here; empty in this class.
    virtual void updateAtlasValues() {}
    GxTexture2D* getTexture() override;
    void setTexture(GxTexture2D* texture) override;

    void draw() override;
    void setOpacity(GLubyte opacity) override;
    const gxColor3B& getColor() override;
    void setColor(const gxColor3B& color) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return opacityModifyRGB; }

    // Read by calculateMaxItems and by the label atlas's quad mapping; for the cell counts to use
    // pixel sizes it must be set before initWithTexture.
    void setIgnoreContentScaleFactor(bool ignore) { ignoreContentScaleFactor = ignore; }
    GLint getUniformColor() const { return uniformColor; }

protected:
    void calculateMaxItems();
    void updateBlendFunc();

    // Whole cells across and down the texture; 0 when there is no texture or a cell size is 0.
    unsigned itemsPerRow = 0;
    unsigned itemsPerColumn = 0;
    unsigned itemWidth = 0;
    unsigned itemHeight = 0;
    // The colour as last set, before any scaling by opacity.
    gxColor3B colorUnmodified{255, 255, 255};
    GxTextureAtlas* textureAtlas = nullptr;
    bool opacityModifyRGB = false;
    gxBlendFunc blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    // How many quads draw asks the atlas for.
    unsigned quadsToDraw = 0;
    // Location of u_color in the shader; -1 when there was no program.
    GLint uniformColor = 0;
    bool ignoreContentScaleFactor = false;
};

}  // namespace gx
