#include "engine/scene/render/colour_strip.h"

#include "engine/scene/director.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/shader_cache.h"

namespace gx {

GxColourStrip* GxColourStrip::create(std::vector<gxVertex2F> vertices, std::vector<gxColor4B> colours,
                                     const gxBlendFunc& blend) {
    auto* strip = new GxColourStrip();
    if (!strip->init()) {
        delete strip;
        return nullptr;
    }
    colours.resize(vertices.size());
    strip->vertices_ = std::move(vertices);
    strip->colours_ = std::move(colours);
    strip->blend_ = blend;
    // The strip's triangles as indexed pairs, one pair per quad of consecutive vertex pairs:
    // the software rasteriser fills an axis-aligned pair given this way as one rectangle, and
    // a tile of rectangles only on its quick path. The last triangle of an odd count goes alone.
    const size_t n = strip->vertices_.size();
    for (size_t i = 0; i + 3 < n; i += 2) {
        const auto v = static_cast<GLushort>(i);
        strip->indices_.insert(
            strip->indices_.end(),
            {v, static_cast<GLushort>(v + 1), static_cast<GLushort>(v + 2), static_cast<GLushort>(v + 3),
             static_cast<GLushort>(v + 2), static_cast<GLushort>(v + 1)});
    }
    if (n >= 3 && n % 2 == 1) {
        const auto v = static_cast<GLushort>(n - 3);
        strip->indices_.insert(strip->indices_.end(),
                               {v, static_cast<GLushort>(v + 1), static_cast<GLushort>(v + 2)});
    }
    strip->setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionColor));
    strip->autorelease();
    return strip;
}

void GxColourStrip::draw() {
    if (!shaderProgram || vertices_.size() < 3) return;
    gxGLEnable(static_cast<unsigned int>(glServerState));
    shaderProgram->use();
    shaderProgram->setUniformsForBuiltins();
    // The points come from client memory: no vertex array object or buffer may be bound.
    gxGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_Position | kGxVertexAttribFlag_Color);
    glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices_.data());
    glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours_.data());
    gxGLBlendFunc(blend_.src, blend_.dst);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, indices_.data());
    ++gxDrawCallCount;
}

}  // namespace gx
