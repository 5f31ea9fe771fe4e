/*
 * Fills the index pattern for quads, points GL's three vertex attributes at interleaved quad
 * vertices, and creates and uploads a quad vertex buffer and index buffer. When the driver offers
 * vertex array objects, the attribute setup is recorded in one.
 */
#include "engine/scene/render/quad_buffers.h"

#include "engine/scene/render/gl_loader.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/types.h"

namespace gx {

// Quad i uses vertices 4i to 4i + 3, so quad 1 gives 4, 5, 6, 7, 6, 5. The indices are 16-bit, so
// only the first 16384 quads get distinct values.
void gxFillQuadIndices(GLushort* indices, uint32_t quads) {
    for (uint32_t i = 0; i < quads; ++i) {
        const auto base = static_cast<GLushort>(i * 4);
        GLushort* idx = indices + i * 6;
        idx[0] = base;
        idx[1] = static_cast<GLushort>(base + 1);
        idx[2] = static_cast<GLushort>(base + 2);
        idx[3] = static_cast<GLushort>(base + 3);
        idx[4] = static_cast<GLushort>(base + 2);
        idx[5] = static_cast<GLushort>(base + 1);
    }
}

void gxPointQuadAttributes(GLint positionSize, const void* vertices) {
    // An offset into the bound buffer, or an address in the client's memory.
    const auto at = [vertices](size_t offset) {
        return vertices ? static_cast<const GLvoid*>(static_cast<const unsigned char*>(vertices) + offset)
                        : reinterpret_cast<const GLvoid*>(offset);
    };
    constexpr GLsizei stride = sizeof(gxV3F_C4B_T2F);
    glVertexAttribPointer(kGxVertexAttrib_Position, positionSize, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(gxV3F_C4B_T2F, vertices)));
    // GL_TRUE normalizes the colour bytes, so 255 reads as 1.0 in the shader.
    glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          at(offsetof(gxV3F_C4B_T2F, colors)));
    glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(gxV3F_C4B_T2F, texCoords)));
}

void gxCreateQuadBuffers(GLuint buffers[2], GLuint* vao, const void* quads, size_t quadBytes,
                         const GLushort* indices, size_t indexBytes, GLint positionSize) {
    // The vertex array object is bound before any buffer, so the element buffer binding and
    // attribute pointers made below are stored in it.
    const bool useVao = gl::hasVertexArrayObjects();
    if (useVao) {
        gl::GenVertexArraysOES(1, vao);
        gxGLBindVAO(*vao);
    }
    glGenBuffers(2, buffers);

    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadBytes), quads, GL_DYNAMIC_DRAW);
    if (useVao) {
        // Recorded in the vertex array object, not in the state cache's view of array 0.
        glEnableVertexAttribArray(kGxVertexAttrib_Position);
        glEnableVertexAttribArray(kGxVertexAttrib_Color);
        glEnableVertexAttribArray(kGxVertexAttrib_TexCoords);
        // No vertices pointer is given, so the offsets are read against the array buffer bound
        // just above.
        gxPointQuadAttributes(positionSize);
    }

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indices, GL_STATIC_DRAW);

    // Unbound before the element buffer, since unbinding that buffer while the object is bound
    // would clear the binding it recorded.
    if (useVao) gxGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace gx
