// Clipping with the stencil buffer. Each nesting level owns one bit: the stencil node's
// pixels set that bit (or clear it, inverted) without touching the colour buffer, then the
// content is drawn where this bit and every lower level's bit are set.
#include "engine/scene/clipping_node.h"

#include <GLES2/gl2.h>

#include "engine/scene/render/gl_matrix.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/shader_cache.h"

namespace gx {

namespace {

// The stencil bits of the framebuffer, read by the outermost clipping node of each visit.
GLint s_stencilBits = 0;
// The level of the clipping node being drawn; -1 outside any.
GLint s_layer = -1;

void setProgramRecursively(GxNode* node, GxGLProgram* program) {
    node->setShaderProgram(program);
    GxArray* children = node->getChildren();
    if (!children) return;
    const uint32_t count = children->count();
    for (uint32_t i = 0; i < count; ++i) {
        auto* child = static_cast<GxNode*>(children->objectAtIndex(i));
        if (!child) break;
        setProgramRecursively(child, program);
    }
}

}  // namespace

GxClippingNode::GxClippingNode() = default;

GxClippingNode::~GxClippingNode() {
    if (stencil) stencil->release();
}

GxClippingNode* GxClippingNode::create(GxNode* stencil) {
    GxClippingNode* node = new GxClippingNode();
    if (node->init(stencil)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool GxClippingNode::init() {
    return init(nullptr);
}

bool GxClippingNode::init(GxNode* newStencil) {
    gxRetainAssign(stencil, newStencil);
    alphaThreshold = 1.0f;
    inverted = false;
    return true;
}

// The stencil is not a child, so it is told about the lifecycle here; that is what keeps
// its own timers and actions running. A missing stencil is skipped rather than dereferenced.
void GxClippingNode::onEnter() {
    GxNode::onEnter();
    if (stencil) stencil->onEnter();
}

void GxClippingNode::onEnterTransitionDidFinish() {
    GxNode::onEnterTransitionDidFinish();
    if (stencil) stencil->onEnterTransitionDidFinish();
}

void GxClippingNode::onExitTransitionDidStart() {
    if (stencil) stencil->onExitTransitionDidStart();
    GxNode::onExitTransitionDidStart();
}

void GxClippingNode::onExit() {
    if (stencil) stencil->onExit();
    GxNode::onExit();
}

void GxClippingNode::visit() {
    // The outermost clipping node asks for the stencil buffer and gives it back after its
    // children: the framebuffer may have stencil storage only while something clips.
    const bool outermost = s_layer < 0;
    if (outermost) {
        s_stencilBits = 0;
        if (gxGLAttachStencil(true)) glGetIntegerv(GL_STENCIL_BITS, &s_stencilBits);
    }
    visitWithStencil();
    if (outermost) gxGLAttachStencil(false);
}

void GxClippingNode::visitWithStencil() {
    if (s_stencilBits < 1) {
        // No stencil buffer to clip with.
        GxNode::visit();
        return;
    }
    if (!stencil || !stencil->isVisible()) {
        // An empty stencil covers nothing: everything is outside it.
        if (inverted) GxNode::visit();
        return;
    }
    if (s_layer + 1 == s_stencilBits) {
        // Every bit is taken: the enclosing levels still clip.
        GxNode::visit();
        return;
    }

    ++s_layer;
    const GLint mask = 1 << s_layer;
    const GLint maskLessEqual = mask | (mask - 1);

    const GLboolean stencilTestWasEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint savedWriteMask = 0;
    GLint savedFunc = 0;
    GLint savedRef = 0;
    GLint savedValueMask = 0;
    GLint savedFail = 0;
    GLint savedDepthFail = 0;
    GLint savedDepthPass = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &savedWriteMask);
    glGetIntegerv(GL_STENCIL_FUNC, &savedFunc);
    glGetIntegerv(GL_STENCIL_REF, &savedRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &savedValueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &savedFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &savedDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &savedDepthPass);

    glEnable(GL_STENCIL_TEST);
    glStencilMask(static_cast<GLuint>(mask));
    GLboolean savedDepthWriteMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &savedDepthWriteMask);
    glDepthMask(GL_FALSE);

    // The write mask limits the clear to this level's bit.
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    glClearStencil(inverted ? ~0 : 0);
    glClear(GL_STENCIL_BUFFER_BIT);

    // Every stencil pixel fails the test, so it writes this level's bit and no colour.
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    glStencilOp(inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);

    if (alphaThreshold < 1.0f) {
        GxGLProgram* program =
            GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColorAlphaTest);
        if (program) {
            const GLint location = glGetUniformLocation(program->getProgram(), kGxUniformAlphaTestValue);
            program->use();
            program->setUniformLocationWith1f(location, alphaThreshold);
            setProgramRecursively(stencil, program);
        }
    }

    mxGLPushMatrix();
    transform();
    stencil->visit();
    mxGLPopMatrix();

    glDepthMask(savedDepthWriteMask);
    glStencilFunc(GL_EQUAL, maskLessEqual, static_cast<GLuint>(maskLessEqual));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

    GxNode::visit();

    glStencilFunc(static_cast<GLenum>(savedFunc), savedRef, static_cast<GLuint>(savedValueMask));
    glStencilOp(static_cast<GLenum>(savedFail), static_cast<GLenum>(savedDepthFail),
                static_cast<GLenum>(savedDepthPass));
    glStencilMask(static_cast<GLuint>(savedWriteMask));
    if (!stencilTestWasEnabled) glDisable(GL_STENCIL_TEST);
    --s_layer;
}

}  // namespace gx
