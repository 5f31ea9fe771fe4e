// The particle system that draws: every live particle becomes one textured, coloured, turned
// square (two triangles) in a vertex buffer that is refilled after each update and drawn with
// one indexed draw call. Games create it from a particle property list.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/base/geometry.h"
#include "engine/scene/particles/particle_system.h"
#include "engine/scene/types.h"

namespace gx {

class GxParticleSystemQuad : public GxParticleSystem {
public:
    GxParticleSystemQuad();
    ~GxParticleSystemQuad() override;

    // Autoreleased; null when the property list cannot be read or describes no valid system.
    static GxParticleSystemQuad* create(const char* plistFile);

    // At most kGxParticleMaxCount particles: their quads are addressed with 16-bit indices.
    bool initWithTotalParticles(uint32_t numberOfParticles) override;

    // The whole texture.
    void setTexture(GxTexture2D* texture) override;
    // A part of the texture, in points, shown on every particle.
    void setTextureWithRect(GxTexture2D* texture, const GxRect& rect);

    void updateQuadWithParticle(tGxParticle* particle, const GxPoint& newPosition) override;
    void postStep() override;
    void draw() override;
    // Growing reallocates (and clears the texture coordinates until the texture is set again);
    // shrinking only lowers the limit. Either way the system restarts.
    void setTotalParticles(uint32_t n) override;

    // One quad per particle slot, in the order drawn.
    const gxV3F_C4B_T2F_Quad* getQuads() const { return quads_; }
    const GLushort* getIndices() const { return indices_; }

private:
    bool allocMemory();
    void initTexCoordsWithRect(const GxRect& pointRect);
    void setupVBOandVAO();
    void deleteGLObjects();

    gxV3F_C4B_T2F_Quad* quads_ = nullptr;
    GLushort* indices_ = nullptr;
    GLuint vao_ = 0;
    GLuint buffers_[2] = {0, 0};  // vertices, indices
};

}  // namespace gx
