/*
 * Checks the gx GL state cache by logging the GL calls that each wrapper issues. The wrappers
 * forward a call only when the requested state differs from what they last recorded, and
 * gxGLInvalidateStateCache drops the records so the next request reaches GL. The tests cover the
 * blend function with its implied enable, 2D texture bindings per unit, the current program, the
 * bound vertex array object and the enabled attribute arrays. Deleting through the cache must also
 * forget the texture or program, because GL reuses names. The fixture invalidates before and after
 * each test so the records never describe another test's context.
 */
#include "engine/scene/render/gl_state_cache.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include "engine/scene/render/gl_loader.h"
#include "engine/scene/render/gl_matrix.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_context.h"

namespace gx {
namespace {

using kxtest::glCall;
using Log = std::vector<std::string>;

class GLStateCache : public kxtest::GlTest {
protected:
    void SetUp() override {
        kxtest::GlTest::SetUp();
        gxGLInvalidateStateCache();
    }
    void TearDown() override {
        gxGLInvalidateStateCache();
        kxtest::GlTest::TearDown();
    }
};

TEST_F(GLStateCache, BlendFuncSwitchesBlendingAndSkipsRepeats) {
    kxtest::GlCallCounter calls;
    // GL_ONE, GL_ZERO means no blending: the cache only disables GL_BLEND and sends no
    // glBlendFunc.
    gxGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(calls.log(), Log{glCall("glDisable", GL_BLEND)});
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    calls.reset();
    gxGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(calls.total(), 0);

    gxGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Any other pair turns blending on and then sets the function.
    EXPECT_EQ(calls.log(), (Log{glCall("glEnable", GL_BLEND),
                                glCall("glBlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)}));
    calls.reset();
    gxGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(calls.total(), 0);
    // Only the source changes: still a different pair.
    gxGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(calls.count("glBlendFunc"), 1);

    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(GLStateCache, TextureBindsAreCachedPerUnitStartingFromNothing) {
    kxtest::GlCallCounter calls;
    // Unknown is not texture 0: the first bind of 0 must reach GL.
    gxGLBindTexture2D(0);
    EXPECT_EQ(calls.log(),
              (Log{glCall("glActiveTexture", GL_TEXTURE0), glCall("glBindTexture", GL_TEXTURE_2D, 0)}));
    calls.reset();
    // The bind above recorded texture 0 on unit 0, so this is skipped.
    gxGLBindTexture2DN(0, 0);
    EXPECT_EQ(calls.total(), 0);

    GLuint textures[2];
    glGenTextures(2, textures);
    calls.reset();
    gxGLBindTexture2DN(3, textures[0]);
    gxGLBindTexture2DN(3, textures[0]);
    // The same texture on another unit still binds, because records are kept per unit.
    gxGLBindTexture2DN(5, textures[0]);
    gxGLBindTexture2DN(3, textures[1]);
    EXPECT_EQ(
        calls.log(),
        (Log{glCall("glActiveTexture", GL_TEXTURE0 + 3), glCall("glBindTexture", GL_TEXTURE_2D, textures[0]),
             glCall("glActiveTexture", GL_TEXTURE0 + 5), glCall("glBindTexture", GL_TEXTURE_2D, textures[0]),
             glCall("glActiveTexture", GL_TEXTURE0 + 3),
             glCall("glBindTexture", GL_TEXTURE_2D, textures[1])}));
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(active, GL_TEXTURE0 + 3);  // not switched back
    EXPECT_EQ(static_cast<GLuint>(bound), textures[1]);
    glDeleteTextures(2, textures);
}

TEST_F(GLStateCache, DeletedTextureIsForgottenOnEveryUnit) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    gxGLBindTexture2DN(0, texture);
    gxGLBindTexture2DN(2, texture);
    gxGLBindTexture2DN(15, texture);
    // Deleting through the cache clears the texture from all three units' records.
    gxGLDeleteTexture(texture);
    EXPECT_FALSE(glIsTexture(texture));

    // GL hands the name out again; binding the new texture must reach GL on each unit.
    GLuint again = 0;
    glGenTextures(1, &again);
    kxtest::GlCallCounter calls;
    for (GLuint unit : {0u, 2u, 15u}) {
        // Binds the reused name; a stale record would skip these calls.
        gxGLBindTexture2DN(unit, texture);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), texture) << "unit " << unit;
    }
    // One bind per unit: none was skipped.
    EXPECT_EQ(calls.count("glBindTexture"), 3);
    glDeleteTextures(1, &again);
}

TEST_F(GLStateCache, ProgramUseIsCachedAndDeletingTheCurrentOneForgetsIt) {
    GLuint a = glCreateProgram(), b = glCreateProgram();
    kxtest::GlCallCounter calls;
    gxGLUseProgram(a);
    gxGLUseProgram(a);
    gxGLUseProgram(b);
    gxGLUseProgram(b);
    EXPECT_EQ(calls.log(), (Log{glCall("glUseProgram", a), glCall("glUseProgram", b)}));

    calls.reset();
    gxGLDeleteProgram(a);  // not current: b stays cached
    gxGLUseProgram(b);
    EXPECT_EQ(calls.log(), Log{glCall("glDeleteProgram", a)});

    calls.reset();
    gxGLDeleteProgram(b);
    // Deleting the current program cleared the record, so using b reaches GL even though it was
    // current.
    gxGLUseProgram(b);
    EXPECT_EQ(calls.log(), (Log{glCall("glDeleteProgram", b), glCall("glUseProgram", b)}));
    // b is deleted, so the current program is set back to 0.
    gxGLUseProgram(0);
}

TEST_F(GLStateCache, EnablingAttributesUnbindsTheVertexArrayObjectFirst) {
    ASSERT_TRUE(gl::hasVertexArrayObjects());
    GLuint vao = 0;
    gl::GenVertexArraysOES(1, &vao);
    kxtest::GlCallCounter calls;
    gxGLBindVAO(vao);
    // Second bind of the same array is skipped.
    gxGLBindVAO(vao);
    EXPECT_EQ(calls.log(), Log{glCall("glBindVertexArrayOES", vao)});

    calls.reset();
    // The VAO is unbound first, so the enables change the default vertex array rather than vao.
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
    EXPECT_EQ(calls.log(),
              (Log{glCall("glBindVertexArrayOES", 0), glCall("glEnableVertexAttribArray", 0),
                   glCall("glEnableVertexAttribArray", 1), glCall("glEnableVertexAttribArray", 2)}));
    calls.reset();
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
    EXPECT_EQ(calls.total(), 0);

    // Only colour (index 1) drops out, so a single disable is issued.
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_Position | kGxVertexAttribFlag_TexCoords);
    EXPECT_EQ(calls.log(), Log{glCall("glDisableVertexAttribArray", 1)});
    GLint enabled = -1;
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_FALSE);
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);
    gl::DeleteVertexArraysOES(1, &vao);
}

TEST_F(GLStateCache, InvalidationForgetsEverythingAndFreesTheMatrixStacks) {
    GLuint program = glCreateProgram();
    gxGLUseProgram(program);
    gxGLBlendFunc(GL_ONE, GL_ZERO);
    gxGLBindTexture2D(0);
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_Position);
    mxGLTranslatef(5, 0, 0);

    // Invalidation also frees the matrix stacks, dropping the translation.
    gxGLInvalidateStateCache();
    mxMat4 mv;
    mxGLGetMatrix(MX_GL_MODELVIEW, &mv);
    EXPECT_EQ(mv.mat[12], 0.0f);

    kxtest::GlCallCounter calls;
    gxGLUseProgram(program);
    gxGLBlendFunc(GL_ONE, GL_ZERO);
    gxGLBindTexture2D(0);
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_Position);
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_None);
    // Attribute arrays count as disabled after invalidation, so enabling one issues the call.
    EXPECT_EQ(calls.log(),
              (Log{glCall("glUseProgram", program), glCall("glDisable", GL_BLEND),
                   glCall("glActiveTexture", GL_TEXTURE0), glCall("glBindTexture", GL_TEXTURE_2D, 0),
                   glCall("glEnableVertexAttribArray", 0), glCall("glDisableVertexAttribArray", 0)}));
    gxGLUseProgram(0);
    glDeleteProgram(program);
}

TEST_F(GLStateCache, ServerStateAndProjectionHooksIssueNoGlCall) {
    kxtest::GlCallCounter calls;
    // Whatever the mask, gxGLEnable issues no GL call, and neither does marking the projection
    // dirty.
    gxGLEnable(0);
    gxGLEnable(~0u);
    gxSetProjectionMatrixDirty();
    EXPECT_EQ(calls.total(), 0);
}

}  // namespace
}  // namespace gx
