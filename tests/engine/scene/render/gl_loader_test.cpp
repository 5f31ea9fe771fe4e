/*
 * Checks the OES extension entry points in the gl namespace against a real context. A vertex array
 * object must keep its attribute-enable state apart from the default vertex array, and bytes
 * written through a mapped buffer must reach a draw. Each test first asserts that the extension is
 * present, and each ends by checking that no GL error is pending.
 */
#include "engine/scene/render/gl_loader.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/shader_cache.h"
#include "tests/support/gl_context.h"

namespace gx {
namespace {

class GLLoader : public kxtest::GlTest {};

TEST_F(GLLoader, VertexArrayObjectsKeepTheirAttributeSetup) {
    ASSERT_TRUE(gl::hasVertexArrayObjects());
    GLuint vao = 0;
    gl::GenVertexArraysOES(1, &vao);
    ASSERT_NE(vao, 0u);
    gl::BindVertexArrayOES(vao);
    // Attribute 2 is enabled only while the new array is bound; the default array must still show
    // it disabled.
    glEnableVertexAttribArray(2);
    gl::BindVertexArrayOES(0);

    GLint enabled = -1;
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_FALSE) << "the default vertex array is separate";
    gl::BindVertexArrayOES(vao);
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);
    gl::BindVertexArrayOES(0);
    gl::DeleteVertexArraysOES(1, &vao);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLLoader, MappedBufferWritesReachTheBuffer) {
    ASSERT_TRUE(gl::hasMapBuffer());
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Eight bytes hold exactly one vertex of two floats.
    glBufferData(GL_ARRAY_BUFFER, 8, nullptr, GL_DYNAMIC_DRAW);
    void* mapped = gl::MapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    ASSERT_NE(mapped, nullptr);
    const GLfloat point[2] = {0.5f, 0.5f};  // clip space: the centre of the upper-right quarter
    std::memcpy(mapped, point, sizeof point);
    // GL_TRUE means the mapped contents were kept.
    EXPECT_EQ(gl::UnmapBufferOES(GL_ARRAY_BUFFER), GL_TRUE);

    // The buffer can only be read by drawing from it.
    GxGLProgram* program = GxShaderCache::sharedShaderCache()->programForKey(kGxShader_Position_uColor);
    ASSERT_NE(program, nullptr);
    gl().clear(0, 0, 0, 0);
    program->use();
    program->setUniformsForBuiltins();  // identity matrices
    program->setUniformLocationWith4f(glGetUniformLocation(program->getProgram(), "u_color"), 1, 1, 1, 1);
    // A 3-pixel point keeps the sampled pixel inside it despite rounding.
    program->setUniformLocationWith1f(glGetUniformLocation(program->getProgram(), "u_pointSize"), 3);
    glEnableVertexAttribArray(kGxVertexAttrib_Position);
    // With a buffer bound, the null pointer means offset 0 into that buffer.
    glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_POINTS, 0, 1);
    // In the 64-pixel framebuffer, clip 0.5 maps to (0.5 + 1) / 2 * 64 = 48; the centre at 32 must
    // stay clear.
    EXPECT_EQ(gl().pixel(48, 48), (kxtest::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(gl().pixel(32, 32), (kxtest::Rgba{0, 0, 0, 0}));

    glDisableVertexAttribArray(kGxVertexAttrib_Position);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    // The shared program and the state cache both remember this draw; clearing them keeps later
    // tests from inheriting it.
    GxShaderCache::purgeSharedShaderCache();
    gxGLInvalidateStateCache();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace gx
