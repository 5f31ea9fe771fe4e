// The GL side of drawing a run of textured quads from one vertex buffer and one index buffer,
// shared by the texture atlas and the particle quads: two triangles a quad, interleaved
// position, colour and texture-coordinate vertices.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>

namespace gx {

// Indices of `quads` quads: corners (0, 1, 2) and (3, 2, 1) of each.
void gxFillQuadIndices(GLushort* indices, uint32_t quads);

// Points the position, colour and texture-coordinate attributes at gxV3F_C4B_T2F vertices: those
// of the bound array buffer, or with no buffer bound those at `vertices`. The position reads
// `positionSize` (2 or 3) of its components.
void gxPointQuadAttributes(GLint positionSize, const void* vertices = nullptr);

// Makes the vertex array object (when the driver has them), both buffers, and uploads the
// quads and indices; a vertex array object records the enabled, pointed attributes. Nothing is
// left bound.
void gxCreateQuadBuffers(GLuint buffers[2], GLuint* vao, const void* quads, size_t quadBytes,
                         const GLushort* indices, size_t indexBytes, GLint positionSize);

}  // namespace gx
