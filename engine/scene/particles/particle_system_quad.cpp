/*
 * Turns each live particle into a textured, coloured square made of two triangles and draws them
 * all with one indexed call. initWithTotalParticles allocates the CPU-side quads_ and indices_
 * arrays, fills the indices once and builds the GL buffers from them. updateQuadWithParticle
 * writes one particle into quads_ at particleIdx_, postStep copies the whole quads_ array into the
 * vertex buffer, and draw issues six indices for each of the first particleIdx_ quads. The texture
 * must be set after allocation, because its coordinates are stored in every quad slot.
 */
#include "engine/scene/particles/particle_system_quad.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/render/gl_loader.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/quad_buffers.h"
#include "engine/scene/render/shader_cache.h"
#include "engine/scene/render/texture2d.h"

namespace gx {

namespace {

// Bytes for one particle's four vertices; every buffer size below is this times totalParticles_.
constexpr size_t kQuadBytes = sizeof(gxV3F_C4B_T2F_Quad);
// Six indices per quad, three for each of its two triangles.
constexpr size_t kIndexBytes = 6 * sizeof(GLushort);

// A colour component 0..1 as a byte, truncated. Kept in range so that rounding just past 1
// does not wrap to black.
GLubyte colorByte(float v) {
    // Clamped before the cast, so 1.002 becomes 255 instead of wrapping and -0.1 becomes 0; 0.5
    // gives 127.5, which truncates to 127.
    return static_cast<GLubyte>(std::min(255.0f, std::max(0.0f, v * 255.0f)));
}

}  // namespace

GxParticleSystemQuad::GxParticleSystemQuad() = default;

GxParticleSystemQuad::~GxParticleSystemQuad() {
    std::free(quads_);
    std::free(indices_);
    deleteGLObjects();
}

GxParticleSystemQuad* GxParticleSystemQuad::create(const char* plistFile) {
    auto* system = new GxParticleSystemQuad();
    if (system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    // A failed load may have scheduled the update already, and the scheduler holds a
    // reference then: give both up instead of deleting under the scheduler.
    system->unscheduleUpdate();
    system->release();
    return nullptr;
}

bool GxParticleSystemQuad::initWithTotalParticles(uint32_t numberOfParticles) {
    if (numberOfParticles > kGxParticleMaxCount) {
        GxLog("particle system: %u particles, at most %u can be drawn", numberOfParticles,
              kGxParticleMaxCount);
        return false;
    }
    if (!GxParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    if (!allocMemory()) return false;
    // Indices depend only on the particle count, so they are filled here and only rebuilt when the
    // system grows.
    gxFillQuadIndices(indices_, totalParticles_);
    // Must follow allocMemory and the index fill, because the buffers are created from the
    // contents of quads_ and indices_.
    setupVBOandVAO();
    setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
    return true;
}

bool GxParticleSystemQuad::allocMemory() {
    std::free(quads_);
    std::free(indices_);
    // At least one slot, so calloc never gets a zero count, for which it may return null and look
    // like a failure.
    const size_t slots = std::max<uint32_t>(totalParticles_, 1);
    quads_ = static_cast<gxV3F_C4B_T2F_Quad*>(std::calloc(slots, kQuadBytes));
    indices_ = static_cast<GLushort*>(std::calloc(slots, kIndexBytes));
    // Both pointers are freed and nulled together, so the destructor's free calls stay harmless.
    if (quads_ == nullptr || indices_ == nullptr) {
        GxLog("particle system: cannot allocate quads for %u particles", totalParticles_);
        std::free(quads_);
        std::free(indices_);
        quads_ = nullptr;
        indices_ = nullptr;
        return false;
    }
    return true;
}

void GxParticleSystemQuad::deleteGLObjects() {
    // Zeroing the names afterwards makes repeated calls harmless; postStep treats a zero vertex
    // buffer as "nothing to upload".
    if (buffers_[0] != 0 || buffers_[1] != 0) glDeleteBuffers(2, buffers_);
    buffers_[0] = buffers_[1] = 0;
    if (vao_ != 0) {
        gl::DeleteVertexArraysOES(1, &vao_);
        vao_ = 0;
        // Unbinds after deleting, so no deleted vertex array stays bound.
        gxGLBindVAO(0);
    }
}

void GxParticleSystemQuad::setupVBOandVAO() {
    // Rebuilds from scratch at the current totalParticles_; called from init and whenever the
    // system grows.
    deleteGLObjects();
    gxGLBindVAO(0);
    // The corners lie in the node's plane: x and y are all the position attribute reads.
    gxCreateQuadBuffers(buffers_, &vao_, quads_, totalParticles_ * kQuadBytes, indices_,
                        totalParticles_ * kIndexBytes, 2);
}

void GxParticleSystemQuad::setTexture(GxTexture2D* texture) {
    if (texture == nullptr) {
        GxParticleSystem::setTexture(nullptr);
        return;
    }
    const GxSize size = texture->getContentSize();
    setTextureWithRect(texture, GxRect(0, 0, size.width, size.height));
}

void GxParticleSystemQuad::setTextureWithRect(GxTexture2D* texture, const GxRect& rect) {
    // Rebinds only when the GL texture name changes; setting the same texture again just
    // recomputes the coordinates.
    if (texture_ == nullptr || texture == nullptr || texture->getName() != texture_->getName()) {
        GxParticleSystem::setTexture(texture);
    }
    initTexCoordsWithRect(rect);
}

void GxParticleSystemQuad::initTexCoordsWithRect(const GxRect& pointRect) {
    // The rect arrives in points but is divided by the texture's pixel size, so it is scaled
    // first. With scale 2, a 32-point-wide rect on a 64-pixel texture gives right = 64/64 = 1.
    const float scale = GxDirector::sharedDirector()->getContentScaleFactor();
    const GxRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                      pointRect.size.height * scale);

    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (texture_ != nullptr) {
        wide = static_cast<float>(texture_->getPixelsWide());
        high = static_cast<float>(texture_->getPixelsHigh());
    }
    // An empty texture or rectangle has no coordinates to give.
    if (wide <= 0.0f || high <= 0.0f) return;

    const float left = rect.origin.x / wide;
    float bottom = rect.origin.y / high;
    const float right = left + rect.size.width / wide;
    float top = bottom + rect.size.height / high;
    // Texture rows run downward.
    std::swap(top, bottom);

    // Writes every slot, live or not, so newly emitted particles already carry the coordinates.
    for (uint32_t i = 0; i < totalParticles_; ++i) {
        gxV3F_C4B_T2F_Quad& q = quads_[i];
        q.bl.texCoords = {left, bottom};
        q.br.texCoords = {right, bottom};
        q.tl.texCoords = {left, top};
        q.tr.texCoords = {right, top};
    }
}

void GxParticleSystemQuad::updateQuadWithParticle(tGxParticle* p, const GxPoint& newPosition) {
    // The quad is chosen by particleIdx_, not by the particle, and draw shows only quads below
    // that index.
    gxV3F_C4B_T2F_Quad& quad = quads_[particleIdx_];

    const gxColor4F& c = p->color;
    // With opacityModifyRGB_, colour is premultiplied by alpha: (1, 0.5, 0, 0.5) becomes bytes
    // (127, 63, 0, 127).
    const gxColor4B color =
        opacityModifyRGB_
            ? gxColor4B{colorByte(c.r * c.a), colorByte(c.g * c.a), colorByte(c.b * c.a), colorByte(c.a)}
            : gxColor4B{colorByte(c.r), colorByte(c.g), colorByte(c.b), colorByte(c.a)};
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;

    // Half the particle's size, the distance from its centre to each side.
    const float s = p->size / 2.0f;
    const float x = newPosition.x;
    const float y = newPosition.y;
    if (p->rotation != 0.0f) {
        // Clockwise on screen for a positive rotation.
        const float r = -p->rotation * 0.017453292f;
        const float cr = std::cos(r);
        const float sr = std::sin(r);
        // The corner offsets from the centre are rotated first and then moved to newPosition.
        const float x1 = -s, y1 = -s, x2 = s, y2 = s;
        quad.bl.vertices.x = x1 * cr - y1 * sr + x;
        quad.bl.vertices.y = x1 * sr + y1 * cr + y;
        quad.br.vertices.x = x2 * cr - y1 * sr + x;
        quad.br.vertices.y = x2 * sr + y1 * cr + y;
        quad.tr.vertices.x = x2 * cr - y2 * sr + x;
        quad.tr.vertices.y = x2 * sr + y2 * cr + y;
        quad.tl.vertices.x = x1 * cr - y2 * sr + x;
        quad.tl.vertices.y = x1 * sr + y2 * cr + y;
    } else {
        quad.bl.vertices.x = x - s;
        quad.bl.vertices.y = y - s;
        quad.br.vertices.x = x + s;
        quad.br.vertices.y = y - s;
        quad.tl.vertices.x = x - s;
        quad.tl.vertices.y = y + s;
        quad.tr.vertices.x = x + s;
        quad.tr.vertices.y = y + s;
    }
}

void GxParticleSystemQuad::postStep() {
    // No vertex buffer means there is nothing to upload into.
    if (buffers_[0] == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    // Uploads every slot up to totalParticles_, not only the live ones.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(totalParticles_ * kQuadBytes), quads_);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GxParticleSystemQuad::draw() {
    // Without a texture or a shader, nothing is drawn at all.
    if (texture_ == nullptr || shaderProgram == nullptr) return;
    gxGLEnable(static_cast<unsigned int>(glServerState));
    shaderProgram->use();
    shaderProgram->setUniformsForBuiltins();

    gxGLBindTexture2D(texture_->getName());
    gxGLBlendFunc(blendFunc_.src, blendFunc_.dst);

    if (vao_ != 0) {
        // The vertex array already records the attribute pointers and the index buffer.
        gxGLBindVAO(vao_);
    } else {
        // No vertex array objects on this driver: point the attributes at the buffers each time.
        gxGLEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        gxPointQuadAttributes(2);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    }
    // Only live quads are drawn: six indices for each of the first particleIdx_ slots.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(particleIdx_ * 6), GL_UNSIGNED_SHORT, nullptr);
    if (vao_ == 0) {
        // Unbinds so the manually bound buffers do not leak into later client-array draws.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ++gxDrawCallCount;
}

void GxParticleSystemQuad::setTotalParticles(uint32_t n) {
    // Unlike initWithTotalParticles, an oversized count here is clamped rather than rejected.
    if (n > kGxParticleMaxCount) {
        GxLog("particle system: %u particles, at most %u can be drawn", n, kGxParticleMaxCount);
        n = kGxParticleMaxCount;
    }
    // Memory only grows when the count exceeds what is already allocated; shrinking keeps the
    // larger blocks.
    if (n > allocatedParticles_) {
        // Each block that grew replaces the old one even when another fails, so nothing
        // points at freed memory.
        auto* particles = static_cast<tGxParticle*>(std::realloc(particles_, n * sizeof(tGxParticle)));
        if (particles != nullptr) particles_ = particles;
        auto* quads = static_cast<gxV3F_C4B_T2F_Quad*>(std::realloc(quads_, n * kQuadBytes));
        if (quads != nullptr) quads_ = quads;
        auto* indices = static_cast<GLushort*>(std::realloc(indices_, n * kIndexBytes));
        if (indices != nullptr) indices_ = indices;
        if (particles == nullptr || quads == nullptr || indices == nullptr) {
            GxLog("particle system: cannot grow to %u particles", n);
            // On failure, totalParticles_ and allocatedParticles_ keep their old values and no
            // restart happens.
            return;
        }
        std::memset(static_cast<void*>(particles_), 0, n * sizeof(tGxParticle));
        std::memset(static_cast<void*>(quads_), 0, n * kQuadBytes);
        std::memset(indices_, 0, n * kIndexBytes);
        allocatedParticles_ = n;
        totalParticles_ = n;
        // GL buffers have a fixed size, so the indices are regenerated and the buffers rebuilt for
        // the new count.
        gxFillQuadIndices(indices_, totalParticles_);
        setupVBOandVAO();
    } else {
        // A smaller count needs no new buffers; postStep and initTexCoordsWithRect simply touch
        // fewer slots.
        totalParticles_ = n;
    }
    resetSystem();
}

}  // namespace gx
