// Cached GL state; every function does integer comparisons only and never allocates.
#include "engine/scene/render/gl_state_cache.h"

#include "engine/scene/render/gl_loader.h"
#include "engine/scene/render/gl_matrix.h"

namespace gx {

namespace {

// Sentinels for unknown state: after start or invalidation, the first real value differs from them
// and reaches GL; even program 0 is sent.
constexpr GLuint kNone = static_cast<GLuint>(-1);
constexpr GLenum kNoFactor = static_cast<GLenum>(-1);

struct StateCache {
    GLuint currentProgram = kNone;
    GLuint boundTextures[kGxMaxActiveTexture];
    GLenum blendingSource = kNoFactor;
    GLenum blendingDest = kNoFactor;
    // One entry per kGxVertexAttrib index, all off as in GL's default.
    bool attribEnabled[kGxVertexAttrib_MAX] = {false, false, false};
    // 0 matches GL's default binding, so an early gxGLBindVAO(0) skips the call.
    GLuint vao = 0;

    StateCache() {
        for (GLuint& texture : boundTextures) texture = kNone;
    }
};

StateCache state;
GxStencilSwitch stencilSwitch = nullptr;
// Outstanding attach requests; registering a new switch resets it to 0.
int stencilRequests = 0;

bool boundStencilBits() {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits > 0;
}

}  // namespace

void gxGLSetStencilSwitch(GxStencilSwitch attachStencil) {
    stencilSwitch = attachStencil;
    stencilRequests = 0;
}

bool gxGLAttachStencil(bool attach) {
    if (!stencilSwitch) return boundStencilBits();
    // attach, attach, detach, detach: the first switches on (count 0 to 1), the second only reads
    // the bits (1 to 2), the third drops to 1 and reads the bits, the fourth drops to 0 and
    // switches off.
    if (attach) return stencilRequests++ == 0 ? stencilSwitch(true) : boundStencilBits();
    // A detach with no outstanding request still calls the switch with false.
    if (stencilRequests > 0 && --stencilRequests > 0) return boundStencilBits();
    return stencilSwitch(false);
}

void gxGLInvalidateStateCache() {
    mxGLFreeAll();
    // A fresh StateCache restores every sentinel, so each function's next call reaches GL.
    state = StateCache();
}

void gxGLUseProgram(GLuint program) {
    if (program == state.currentProgram) return;
    state.currentProgram = program;
    glUseProgram(program);
}

void gxGLDeleteProgram(GLuint program) {
    // Forgetting the deleted program keeps a later program given the same name from being skipped
    // as already in use.
    if (program == state.currentProgram) state.currentProgram = kNone;
    glDeleteProgram(program);
}

void gxGLBlendFunc(GLenum sfactor, GLenum dfactor) {
    if (sfactor == state.blendingSource && dfactor == state.blendingDest) return;
    state.blendingSource = sfactor;
    state.blendingDest = dfactor;
    // (GL_ONE, GL_ZERO) writes the source unchanged, the same as no blending, so blending is
    // switched off instead.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

void gxGLBindTexture2D(GLuint texture) {
    gxGLBindTexture2DN(0, texture);
}

void gxGLBindTexture2DN(GLuint textureUnit, GLuint texture) {
    // Units from 16 up are not tracked: they always issue both GL calls and leave the cache alone.
    if (textureUnit < static_cast<GLuint>(kGxMaxActiveTexture)) {
        if (state.boundTextures[textureUnit] == texture) return;
        state.boundTextures[textureUnit] = texture;
    }
    // Runs on every uncached bind, which is why the given unit stays active.
    glActiveTexture(GL_TEXTURE0 + textureUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void gxGLDeleteTexture(GLuint texture) {
    // GL unbinds a deleted texture from every unit and may hand its name out again, so no
    // unit may keep claiming it.
    for (GLuint& bound : state.boundTextures) {
        if (bound == texture) bound = kNone;
    }
    glDeleteTextures(1, &texture);
}

void gxGLBindVAO(GLuint vaoId) {
    if (state.vao == vaoId) return;
    state.vao = vaoId;
    gl::BindVertexArrayOES(vaoId);
}

void gxGLEnableVertexAttribs(unsigned int flags) {
    // Array enables belong to the bound vertex array object, so the default one is bound first and
    // the cached flags describe it.
    gxGLBindVAO(0);
    const unsigned int attribFlags[kGxVertexAttrib_MAX] = {
        kGxVertexAttribFlag_Position, kGxVertexAttribFlag_Color, kGxVertexAttribFlag_TexCoords};
    for (GLuint index = 0; index < static_cast<GLuint>(kGxVertexAttrib_MAX); ++index) {
        // Flags 0b101 turn position and texture coordinates on and color off.
        const bool enabled = (flags & attribFlags[index]) != 0;
        if (enabled == state.attribEnabled[index]) continue;
        if (enabled)
            glEnableVertexAttribArray(index);
        else
            glDisableVertexAttribArray(index);
        state.attribEnabled[index] = enabled;
    }
}

void gxGLEnable(unsigned int flags) {
    (void)flags;
}

void gxSetProjectionMatrixDirty() {}

GxStencilState GxStencilState::current() {
    GxStencilState state;
    // Read back from GL, since the cache keeps no stencil state.
    state.enabled = glIsEnabled(GL_STENCIL_TEST);
    glGetIntegerv(GL_STENCIL_FUNC, &state.func);
    glGetIntegerv(GL_STENCIL_REF, &state.ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &state.valueMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &state.writeMask);
    glGetIntegerv(GL_STENCIL_FAIL, &state.fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &state.depthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &state.depthPass);
    return state;
}

void GxStencilState::restore() const {
    glStencilFunc(static_cast<GLenum>(func), ref, static_cast<GLuint>(valueMask));
    glStencilOp(static_cast<GLenum>(fail), static_cast<GLenum>(depthFail), static_cast<GLenum>(depthPass));
    glStencilMask(static_cast<GLuint>(writeMask));
    // The test is only switched off here; when it was on, restore leaves it as the caller set it.
    if (!enabled) glDisable(GL_STENCIL_TEST);
}

}  // namespace gx
