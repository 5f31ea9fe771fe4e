// The GL state cache: remembers the program in use, the 2D texture bound to each texture
// unit, the blend factors, the enabled vertex attribute arrays and the bound vertex array
// object, and skips GL calls that would change nothing. Every drawing node goes through
// these functions instead of the raw GL calls. Process-wide, main thread only. Code that
// changes the same GL state behind the cache's back must call gxGLInvalidateStateCache.
#pragma once

#include <GLES2/gl2.h>

namespace gx {

// Attribute indices shared by every built-in program and every vertex layout.
enum {
    kGxVertexAttrib_Position = 0,
    kGxVertexAttrib_Color = 1,
    kGxVertexAttrib_TexCoords = 2,
    kGxVertexAttrib_MAX = 3,
};

// Flags for gxGLEnableVertexAttribs.
enum {
    kGxVertexAttribFlag_None = 0,
    kGxVertexAttribFlag_Position = 1 << 0,
    kGxVertexAttribFlag_Color = 1 << 1,
    kGxVertexAttribFlag_TexCoords = 1 << 2,
    kGxVertexAttribFlag_PosColorTex =
        kGxVertexAttribFlag_Position | kGxVertexAttribFlag_Color | kGxVertexAttribFlag_TexCoords,
};

// Texture units the cache tracks.
constexpr int kGxMaxActiveTexture = 16;

// Forgets everything (the next call of each function issues its GL call) and frees the
// GL matrix stacks.
void gxGLInvalidateStateCache();
void gxGLUseProgram(GLuint program);
void gxGLDeleteProgram(GLuint program);
// (GL_ONE, GL_ZERO) switches blending off; any other pair switches it on.
void gxGLBlendFunc(GLenum sfactor, GLenum dfactor);
void gxGLBindTexture2D(GLuint texture);
// Leaves the given unit active.
void gxGLBindTexture2DN(GLuint textureUnit, GLuint texture);
// Deletes the texture and forgets it on every unit it was bound to.
void gxGLDeleteTexture(GLuint texture);
void gxGLBindVAO(GLuint vaoId);
// Unbinds any vertex array object first, then enables exactly the flagged arrays.
void gxGLEnableVertexAttribs(unsigned int flags);
// Takes a node's GL server-state flags; ES 2.0 has nothing to switch for them.
void gxGLEnable(unsigned int flags);
// A stencil buffer on demand. The window's surface may be drawn through a framebuffer that
// has no stencil storage attached (the software rasteriser fills a framebuffer without depth
// or stencil on a much quicker path), with storage ready to attach: the platform registers
// the function that attaches (true) or detaches (false) it and says whether the framebuffer
// then has stencil bits. Without a registered function nothing changes and the answer is
// whether the bound framebuffer has stencil bits. Requests nest: every drawing that stencils
// (clipping, the focus ring) asks with true and gives back with false, and the storage goes
// only when the outermost one gives it back.
using GxStencilSwitch = bool (*)(bool attach);
void gxGLSetStencilSwitch(GxStencilSwitch attachStencil);
bool gxGLAttachStencil(bool attach);
// The stencil test's switch, function, operations and write mask as GL holds them (the cache
// does not track them): a drawing that switches the stencil test on reads them first and puts
// them back after, the test switched off again if it was off.
struct GxStencilState {
    GLboolean enabled = GL_FALSE;
    GLint func = 0, ref = 0, valueMask = 0, writeMask = 0, fail = 0, depthFail = 0, depthPass = 0;

    static GxStencilState current();
    void restore() const;
};

// Programs read the projection from the matrix stack at every draw, so nothing is kept dirty.
void gxSetProjectionMatrixDirty();

}  // namespace gx
