/*
 * Accumulates polygons as plain triangles in a heap array grown with realloc, and mirrors it in
 * one GL buffer that render refills only after a change. init must run first: it allocates the
 * first 512 vertices, creates the buffer and, where vertex array objects exist, records the
 * attribute layout in one. Each drawPolygon appends fill triangles, then a band of two triangles
 * per edge, and marks the buffer dirty; every draw repeats all of them in one glDrawArrays.
 */
#include "engine/scene/render/draw_node.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/render/gl_loader.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/shader_cache.h"

namespace gx {

namespace {

// Rotates a quarter turn counter-clockwise; applied to an edge direction it gives that edge's
// left-hand normal.
GxPoint perp(const GxPoint& v) {
    return GxPoint(-v.y, v.x);
}
float dot(const GxPoint& a, const GxPoint& b) {
    return a.x * b.x + a.y * b.y;
}

// Zero for a zero vector, where a direction does not exist.
GxPoint unit(const GxPoint& v) {
    const float length = std::sqrt(dot(v, v));
    return length > 0.0f ? v / length : GxPoint();
}

// Truncates, so 0.5 becomes 127.
gxColor4B toBytes(const gxColor4F& c) {
    return {static_cast<GLubyte>(c.r * 255), static_cast<GLubyte>(c.g * 255), static_cast<GLubyte>(c.b * 255),
            static_cast<GLubyte>(c.a * 255)};
}

gxV2F_C4B_T2F vertex(const GxPoint& p, const gxColor4B& color, const GxPoint& tex) {
    return {{p.x, p.y}, color, {tex.x, tex.y}};
}

// Points the three attributes at the bound buffer; enabling them is the caller's: recorded
// once in a vertex array object, or through the state cache without one.
void bindAttributes() {
    constexpr GLsizei stride = sizeof(gxV2F_C4B_T2F);
    glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(gxV2F_C4B_T2F, vertices)));
    glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(gxV2F_C4B_T2F, colors)));
    glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(gxV2F_C4B_T2F, texCoords)));
}

}  // namespace

GxDrawNode::GxDrawNode() = default;

GxDrawNode::~GxDrawNode() {
    std::free(buffer_);
    if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
    if (vao_ != 0) {
        gx::gl::DeleteVertexArraysOES(1, &vao_);
        gxGLBindVAO(0);
    }
}

GxDrawNode* GxDrawNode::create() {
    auto* node = new GxDrawNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool GxDrawNode::init() {
    blendFunc_ = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionLengthTextureColor));
    // From a zero capacity ensureCapacity grows by max(0, 512); a failed allocation makes init
    // fail before any GL object exists.
    ensureCapacity(512);
    if (buffer_ == nullptr) return false;

    // The array is bound before the buffer, so the pointers set by bindAttributes are recorded in
    // it together with the buffer they read.
    if (gx::gl::hasVertexArrayObjects()) {
        gx::gl::GenVertexArraysOES(1, &vao_);
        gxGLBindVAO(vao_);
    }
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(gxV2F_C4B_T2F) * bufferCapacity_), buffer_,
                 GL_STREAM_DRAW);
    if (vao_ != 0) {
        glEnableVertexAttribArray(kGxVertexAttrib_Position);
        glEnableVertexAttribArray(kGxVertexAttrib_Color);
        glEnableVertexAttribArray(kGxVertexAttrib_TexCoords);
        bindAttributes();
        gxGLBindVAO(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    dirty_ = true;
    return true;
}

void GxDrawNode::ensureCapacity(uint32_t count) {
    if (bufferCount_ + count <= bufferCapacity_) return;
    // Doubles the capacity unless one request is larger: 500 used of 512 plus 30 more gives 1024.
    // The result always holds bufferCount_ + count, since bufferCount_ never exceeds
    // bufferCapacity_.
    const uint32_t capacity = bufferCapacity_ + std::max(bufferCapacity_, count);
    auto* grown = static_cast<gxV2F_C4B_T2F*>(std::realloc(buffer_, capacity * sizeof(gxV2F_C4B_T2F)));
    if (grown == nullptr) return;  // the caller sees the capacity unchanged
    buffer_ = grown;
    bufferCapacity_ = capacity;
}

void GxDrawNode::drawPolygon(const GxPoint* points, unsigned int count, const gxColor4F& fillColor,
                             float borderWidth, const gxColor4F& borderColor) {
    // Two points make a degenerate shape whose two edges face each other: there is no inside
    // to fill and the corner offsets would divide by zero.
    if (points == nullptr || count < 3) return;

    std::vector<GxPoint> offsets(count);
    std::vector<GxPoint> normals(count);
    for (unsigned int i = 0; i < count; ++i) {
        const GxPoint p = points[(i + count - 1) % count];
        const GxPoint q = points[(i + 1) % count];
        // na and nb are the unit left normals of the incoming and outgoing edges; a repeated point
        // gives a zero normal.
        const GxPoint na = unit(perp(points[i] - p));
        const GxPoint nb = unit(perp(q - points[i]));
        const float denominator = dot(na, nb) + 1.0f;
        GxPoint offset;
        if (denominator > 1e-6f) {
            // The miter vector: its dot product with na and with nb is 1, so moving the point by
            // offset times w moves both adjacent edges by w. A straight run gives na; a right
            // angle gives na + nb, of length 1.414; corners sharper than 60 degrees exceed length
            // 2 and are cut back to it.
            offset = (na + nb) * static_cast<float>(1.0 / denominator);
            if (dot(offset, offset) > 4.0f) offset = unit(offset) * 2.0f;
        } else {
            // The edges fold back on themselves (a 180-degree spike): the miter would be
            // infinitely long, so the point is pushed out by the miter limit along the
            // incoming edge, past the tip.
            GxPoint along = unit(points[i] - p);
            // A zero-length incoming edge has no direction, so the reversed outgoing edge is used;
            // if both are zero the point gets no offset.
            if (dot(along, along) == 0.0f) along = unit(q - points[i]) * -1.0f;
            offset = along * 2.0f;
        }
        offsets[i] = offset;
        // The normal of the edge from point i to point i + 1, used for that edge's band.
        normals[i] = nb;
    }

    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // count - 2 fill triangles plus two band triangles per edge: 3(count - 2) + 6count vertices,
    // 30 for a quad.
    const uint32_t vertexCount = 3 * (3 * count - 2);
    ensureCapacity(vertexCount);
    // Checked again because a failed realloc leaves the capacity as it was.
    if (bufferCount_ + vertexCount > bufferCapacity_) {
        GxLog("draw node: no memory for %u more vertices", vertexCount);
        return;
    }

    gxV2F_C4B_T2F* out = buffer_ + bufferCount_;
    const gxColor4B fill = toBytes(fillColor);
    const gxColor4B border = toBytes(borderColor);
    // Without an outline the fill is pulled in by half a unit and the fill-coloured band reaches
    // half a unit either side of each edge; with one, the fill reaches the points and the band is
    // borderWidth either side.
    const float inset = outline ? 0.0f : 0.5f;
    const GxPoint zero;
    // A fan from points[0], which covers the shape exactly only for convex point lists.
    for (unsigned int i = 0; i + 2 < count; ++i) {
        *out++ = vertex(points[0] - offsets[0] * inset, fill, zero);
        *out++ = vertex(points[i + 1] - offsets[i + 1] * inset, fill, zero);
        *out++ = vertex(points[i + 2] - offsets[i + 2] * inset, fill, zero);
    }

    const float w = outline ? borderWidth : 0.5f;
    const gxColor4B bandColor = outline ? border : fill;
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int j = (i + 1) % count;
        const GxPoint ne = normals[i];
        const GxPoint inner0 = points[i] - offsets[i] * w;
        const GxPoint inner1 = points[j] - offsets[j] * w;
        const GxPoint outer0 = points[i] + offsets[i] * w;
        const GxPoint outer1 = points[j] + offsets[j] * w;
        // Texture coordinates run from -ne on the inner side to ne on the outer, or from zero
        // without an outline; outer lies left of each edge.
        const GxPoint innerTex = outline ? -ne : zero;
        *out++ = vertex(inner0, bandColor, innerTex);
        *out++ = vertex(inner1, bandColor, innerTex);
        *out++ = vertex(outer1, bandColor, ne);
        *out++ = vertex(inner0, bandColor, innerTex);
        *out++ = vertex(outer0, bandColor, ne);
        *out++ = vertex(outer1, bandColor, ne);
    }

    bufferCount_ += vertexCount;
    dirty_ = true;
}

void GxDrawNode::draw() {
    gxGLEnable(static_cast<unsigned int>(glServerState));
    shaderProgram->use();
    shaderProgram->setUniformsForBuiltins();
    gxGLBlendFunc(blendFunc_.src, blendFunc_.dst);
    render();
}

void GxDrawNode::render() {
    if (dirty_) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(gxV2F_C4B_T2F) * bufferCapacity_),
                     buffer_, GL_STREAM_DRAW);
        dirty_ = false;
    }
    // The array object already holds the enabled attributes and their pointers into vbo_; without
    // one both are set again on every draw.
    if (vao_ != 0) {
        gxGLBindVAO(vao_);
    } else {
        gxGLEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        bindAttributes();
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(bufferCount_));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ++gxDrawCallCount;
}

}  // namespace gx
