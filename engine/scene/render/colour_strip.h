// A node that draws one triangle strip of vertex-coloured points, in its own coordinates: a
// gradient or a band of flat colour that needs no texture. On a software rasteriser filling
// colour costs a fraction of sampling a texture over the same pixels.
#pragma once

#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/render/gl_loader.h"
#include "engine/scene/types.h"

namespace gx {

class GxColourStrip : public GxNode {
public:
    // Autoreleased; `colours` holds one colour per vertex. Fewer than three vertices draw nothing.
    static GxColourStrip* create(std::vector<gxVertex2F> vertices, std::vector<gxColor4B> colours,
                                 const gxBlendFunc& blend);
    void draw() override;

    const std::vector<gxVertex2F>& vertices() const { return vertices_; }
    const std::vector<gxColor4B>& colours() const { return colours_; }

private:
    std::vector<gxVertex2F> vertices_;
    std::vector<gxColor4B> colours_;
    std::vector<GLushort> indices_;
    gxBlendFunc blend_{};
};

}  // namespace gx
