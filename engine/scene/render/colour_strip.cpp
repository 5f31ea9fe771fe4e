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
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(vertices_.size()));
    ++gxDrawCallCount;
}

}  // namespace gx
