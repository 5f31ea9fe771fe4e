// Clipping with the stencil buffer. Each nesting level owns one bit: the stencil node's
// pixels set that bit (or clear it, inverted) without touching the colour buffer, then the
// content is drawn where this bit and every lower level's bit are set.
#include "engine/scene/clipping_node.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/scene/render/draw_node.h"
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

// A draw node's one polygon when it is an axis-aligned rectangle: its fill (the first two
// triangles) has two distinct x and two distinct y values. What the stencil then covers is the
// rectangle its softened edge band reaches, the box of all its vertices.
bool rectangleOf(const GxDrawNode* node, GxRect* box) {
    // Three vertices a triangle, two fill triangles and four band quads of two each.
    constexpr uint32_t kRectangleVertices = 3 * (3 * 4 - 2);
    if (node->getBufferCount() != kRectangleVertices) return false;
    const gxV2F_C4B_T2F* v = node->getBuffer();
    float xs[2] = {v[0].vertices.x, v[0].vertices.x}, ys[2] = {v[0].vertices.y, v[0].vertices.y};
    for (int i = 1; i < 6; ++i) {
        const float x = v[i].vertices.x, y = v[i].vertices.y;
        if (x != xs[0] && x != xs[1]) {
            if (xs[0] != xs[1]) return false;
            xs[1] = x;
        }
        if (y != ys[0] && y != ys[1]) {
            if (ys[0] != ys[1]) return false;
            ys[1] = y;
        }
    }
    if (xs[0] == xs[1] || ys[0] == ys[1]) return false;
    float x0 = v[0].vertices.x, x1 = x0, y0 = v[0].vertices.y, y1 = y0;
    for (uint32_t i = 1; i < kRectangleVertices; ++i) {
        x0 = std::min(x0, v[i].vertices.x), x1 = std::max(x1, v[i].vertices.x);
        y0 = std::min(y0, v[i].vertices.y), y1 = std::max(y1, v[i].vertices.y);
    }
    *box = GxRect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

void multiply(mxMat4* m, GxNode* node) {
    mxMat4 local;
    const GxAffineTransform t = node->nodeToParentTransform();
    CGAffineToGL(&t, local.mat);
    local.mat[14] = node->getVertexZ();
    mxMat4 product;
    mxMat4Multiply(&product, m, &local);
    *m = product;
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

bool GxClippingNode::scissorBox(int box[4]) {
    // A plain node holding one draw node, or the draw node itself, and nothing else.
    if (!stencil || !stencil->isVisible() || stencil->getGrid()) return false;
    GxNode* shape = stencil;
    mxMat4 toWindow;
    mxGLGetMatrix(MX_GL_MODELVIEW, &toWindow);
    multiply(&toWindow, this);
    if (typeid(*stencil) == typeid(GxNode)) {
        if (stencil->getChildrenCount() != 1) return false;
        shape = static_cast<GxNode*>(stencil->getChildren()->objectAtIndex(0));
        if (!shape || !shape->isVisible() || shape->getGrid()) return false;
        multiply(&toWindow, stencil);
    }
    if (typeid(*shape) != typeid(GxDrawNode) || shape->getChildrenCount() != 0) return false;
    GxRect rect;
    if (!rectangleOf(static_cast<GxDrawNode*>(shape), &rect)) return false;
    multiply(&toWindow, shape);
    mxMat4 projection, all;
    mxGLGetMatrix(MX_GL_PROJECTION, &projection);
    mxMat4Multiply(&all, &projection, &toWindow);

    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GxPoint corners[4];
    const GxPoint local[4] = {rect.origin, GxPoint(rect.getMaxX(), rect.getMinY()),
                              GxPoint(rect.getMinX(), rect.getMaxY()),
                              GxPoint(rect.getMaxX(), rect.getMaxY())};
    for (int i = 0; i < 4; ++i) {
        mxVec4 in, out;
        mxVec4Fill(&in, local[i].x, local[i].y, 0, 1);
        mxVec4Transform(&out, &in, &all);
        if (!(out.w > 0)) return false;
        corners[i] = GxPoint(
            static_cast<float>(viewport[0]) + (out.x / out.w + 1) * 0.5f * static_cast<float>(viewport[2]),
            static_cast<float>(viewport[1]) + (out.y / out.w + 1) * 0.5f * static_cast<float>(viewport[3]));
    }
    // Turned, skewed or tilted, the rectangle is no scissor box.
    constexpr float kAligned = 1e-3f;
    if (std::fabs(corners[1].y - corners[0].y) > kAligned ||
        std::fabs(corners[3].y - corners[2].y) > kAligned ||
        std::fabs(corners[2].x - corners[0].x) > kAligned ||
        std::fabs(corners[3].x - corners[1].x) > kAligned)
        return false;
    // The pixels whose centres the rectangle covers, as the rasteriser fills it.
    const float x0 = std::min(corners[0].x, corners[1].x), x1 = std::max(corners[0].x, corners[1].x);
    const float y0 = std::min(corners[0].y, corners[2].y), y1 = std::max(corners[0].y, corners[2].y);
    const int left = static_cast<int>(std::ceil(x0 - 0.5f)), right = static_cast<int>(std::ceil(x1 - 0.5f));
    const int bottom = static_cast<int>(std::ceil(y0 - 0.5f)), top = static_cast<int>(std::ceil(y1 - 0.5f));
    box[0] = left;
    box[1] = bottom;
    box[2] = std::max(0, right - left);
    box[3] = std::max(0, top - bottom);
    return true;
}

void GxClippingNode::visit() {
    // One axis-aligned rectangle clips by the scissor instead: the framebuffer keeps no
    // stencil storage, and the software rasteriser fills rectangles quickly only without it.
    int box[4];
    if (s_layer < 0 && !inverted && alphaThreshold >= 1.0f && isVisible() && scissorBox(box)) {
        const GLboolean scissoring = glIsEnabled(GL_SCISSOR_TEST);
        GLint saved[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, saved);
        if (scissoring) {
            const int right = std::min(box[0] + box[2], saved[0] + saved[2]);
            const int top = std::min(box[1] + box[3], saved[1] + saved[3]);
            box[0] = std::max(box[0], saved[0]);
            box[1] = std::max(box[1], saved[1]);
            box[2] = std::max(0, right - box[0]);
            box[3] = std::max(0, top - box[1]);
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(box[0], box[1], box[2], box[3]);
        GxNode::visit();
        glScissor(saved[0], saved[1], saved[2], saved[3]);
        if (!scissoring) glDisable(GL_SCISSOR_TEST);
        return;
    }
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

    const GxStencilState saved = GxStencilState::current();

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

    saved.restore();
    --s_layer;
}

}  // namespace gx
