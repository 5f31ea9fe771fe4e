// Progress timer: the radial fan and the bar strip built from the sprite's quad.
#include "engine/scene/progress_timer.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/shader_cache.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/texture2d.h"

namespace gx {

namespace {

// The corners of the unit square clockwise from the top-right, two bits each: x is the
// higher bit of a pair, y the lower one.
constexpr unsigned kBoundaryCorners = 0x4B;
constexpr float kTwoPi = 6.2831855f;

}  // namespace

GxProgressTimer::GxProgressTimer() = default;

GxProgressTimer::~GxProgressTimer() {
    if (sprite) sprite->release();
}

GxProgressTimer* GxProgressTimer::create(GxSprite* sprite) {
    auto* timer = new GxProgressTimer();
    timer->initWithSprite(sprite);
    timer->autorelease();
    return timer;
}

bool GxProgressTimer::initWithSprite(GxSprite* value) {
    setPercentage(0.0f);
    freeVertexData();
    GxNode::setAnchorPoint(GxPoint(0.5f, 0.5f));
    type = kTypeRadial;
    reverseDirection = false;
    setMidpoint(GxPoint(0.5f, 0.5f));
    setBarChangeRate(GxPoint(1.0f, 1.0f));
    setSprite(value);
    setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
    return true;
}

void GxProgressTimer::setSprite(GxSprite* value) {
    if (value == sprite) return;
    if (!value) GxLog("GxProgressTimer: no sprite, nothing will be drawn");
    gxRetainAssign(sprite, value);
    setContentSize(sprite ? sprite->getContentSize() : GxSizeZero);
    freeVertexData();
}

void GxProgressTimer::setPercentage(float value) {
    if (percentage == value) return;
    // NaN would otherwise pass the clamp and poison every vertex.
    percentage = std::isnan(value) ? 0.0f : clampf(value, 0.0f, 100.0f);
    updateProgress();
}

void GxProgressTimer::setType(int value) {
    if (value == type) return;
    freeVertexData();
    type = value;
}

const gxColor3B& GxProgressTimer::getColor() {
    return sprite ? sprite->getColor() : GxNodeRGBA::getColor();
}

GLubyte GxProgressTimer::getOpacity() {
    return sprite ? sprite->getOpacity() : GxNodeRGBA::getOpacity();
}

void GxProgressTimer::setColor(const gxColor3B& color) {
    if (!sprite) {
        GxNodeRGBA::setColor(color);
        return;
    }
    sprite->setColor(color);
    updateColor();
}

void GxProgressTimer::setOpacity(GLubyte opacity) {
    if (!sprite) {
        GxNodeRGBA::setOpacity(opacity);
        return;
    }
    sprite->setOpacity(opacity);
    updateColor();
}

void GxProgressTimer::setMidpoint(const GxPoint& point) {
    midpoint = gxpClamp(point, GxPointZero, GxPoint(1.0f, 1.0f));
}

GxPoint GxProgressTimer::boundaryTexCoord(int index) {
    if (index < 0 || index > 3) return GxPointZero;
    const unsigned bits = kBoundaryCorners >> (2 * index);
    return GxPoint(static_cast<float>((bits >> 1) & 1u), static_cast<float>(bits & 1u));
}

GxPoint GxProgressTimer::textureCoordFromAlphaPoint(GxPoint alpha) const {
    if (!sprite) return GxPointZero;
    const gxV3F_C4B_T2F_Quad& quad = sprite->getQuad();
    const GxPoint min(quad.bl.texCoords.u, quad.bl.texCoords.v);
    const GxPoint max(quad.tr.texCoords.u, quad.tr.texCoords.v);
    // A rotated frame lies on its side in the texture.
    if (sprite->isTextureRectRotated()) std::swap(alpha.x, alpha.y);
    return GxPoint(min.x * (1.0f - alpha.x) + max.x * alpha.x, min.y * (1.0f - alpha.y) + max.y * alpha.y);
}

GxPoint GxProgressTimer::vertexFromAlphaPoint(const GxPoint& alpha) const {
    if (!sprite) return GxPointZero;
    const gxV3F_C4B_T2F_Quad& quad = sprite->getQuad();
    const GxPoint min(quad.bl.vertices.x, quad.bl.vertices.y);
    const GxPoint max(quad.tr.vertices.x, quad.tr.vertices.y);
    return GxPoint(min.x * (1.0f - alpha.x) + max.x * alpha.x, min.y * (1.0f - alpha.y) + max.y * alpha.y);
}

void GxProgressTimer::setVertex(int index, const GxPoint& alpha) {
    gxV2F_C4B_T2F& vertex = vertexData[static_cast<size_t>(index)];
    const GxPoint tex = textureCoordFromAlphaPoint(alpha);
    const GxPoint pos = vertexFromAlphaPoint(alpha);
    vertex.texCoords = {tex.x, tex.y};
    vertex.vertices = {pos.x, pos.y};
}

void GxProgressTimer::updateProgress() {
    switch (type) {
        case kTypeRadial:
            updateRadial();
            break;
        case kTypeBar:
            updateBar();
            break;
        default:
            break;
    }
}

void GxProgressTimer::updateColor() {
    if (!sprite || vertexData.empty()) return;
    const gxColor4B color = sprite->getQuad().tl.colors;
    for (gxV2F_C4B_T2F& vertex : vertexData) vertex.colors = color;
}

void GxProgressTimer::updateRadial() {
    if (!sprite) return;
    const float alpha = percentage / 100.0f;
    const float angle = kTwoPi * (1.0f - alpha);
    const GxPoint topMid(midpoint.x, 1.0f);
    // A counter-clockwise turn by the rest of the circle is a clockwise one by alpha.
    const GxPoint percentagePt = gxpRotateByAngle(topMid, midpoint, angle);

    int index = 0;
    GxPoint hit = topMid;
    if (alpha == 1.0f) {
        index = 4;
    } else if (alpha != 0.0f) {
        // Where the ray from the pivot leaves the square. The top edge is split at topMid:
        // edge 0 is its right half, edge 4 its left half.
        float minT = FLT_MAX;
        for (int i = 0; i <= 4; ++i) {
            GxPoint edgeA = boundaryTexCoord(i % 4);
            GxPoint edgeB = boundaryTexCoord((i + 3) % 4);
            if (i == 0) edgeB = gxpLerp(edgeA, edgeB, 1.0f - midpoint.x);
            if (i == 4) edgeA = gxpLerp(edgeA, edgeB, 1.0f - midpoint.x);
            float s = 0.0f;
            float t = 0.0f;
            if (!gxpLineIntersect(edgeA, edgeB, midpoint, percentagePt, &s, &t)) continue;
            if ((i == 0 || i == 4) && !(s >= 0.0f && s <= 1.0f)) continue;
            if (t >= 0.0f && t < minT) {
                minT = t;
                index = i;
            }
        }
        // A pivot on the top edge has no direction to sweep in; the fan then stays empty.
        hit = minT == FLT_MAX ? midpoint : midpoint + (percentagePt - midpoint) * minT;
    }

    // Every vertex is refilled, not only the last: the pivot may have moved since the fan
    // was built, and a stale pivot with a fresh hit point draws a wrong pie.
    const size_t count = static_cast<size_t>(index) + 3;
    if (vertexData.size() != count) vertexData.assign(count, gxV2F_C4B_T2F{});
    updateColor();
    setVertex(0, midpoint);
    setVertex(1, topMid);
    for (int i = 0; i < index; ++i) setVertex(i + 2, boundaryTexCoord(i));
    setVertex(index + 2, hit);
}

void GxProgressTimer::updateBar() {
    if (!sprite) return;
    const float alpha = percentage / 100.0f;
    const GxPoint offset = GxPoint((1.0f - barChangeRate.x) + alpha * barChangeRate.x,
                                   (1.0f - barChangeRate.y) + alpha * barChangeRate.y) *
                           0.5f;
    GxPoint min = midpoint - offset;
    GxPoint max = midpoint + offset;
    // A bar anchored at an edge grows away from it.
    if (min.x < 0.0f) {
        max.x += -min.x;
        min.x = 0.0f;
    }
    if (max.x > 1.0f) {
        min.x -= max.x - 1.0f;
        max.x = 1.0f;
    }
    if (min.y < 0.0f) {
        max.y += -min.y;
        min.y = 0.0f;
    }
    if (max.y > 1.0f) {
        min.y -= max.y - 1.0f;
        max.y = 1.0f;
    }

    if (vertexData.size() != 4) vertexData.assign(4, gxV2F_C4B_T2F{});
    // A triangle strip: top-left, bottom-left, top-right, bottom-right.
    setVertex(0, GxPoint(min.x, max.y));
    setVertex(1, GxPoint(min.x, min.y));
    setVertex(2, GxPoint(max.x, max.y));
    setVertex(3, GxPoint(max.x, min.y));
    updateColor();
}

void GxProgressTimer::draw() {
    if (vertexData.empty() || !sprite || !shaderProgram) return;
    GLenum mode = 0;
    if (type == kTypeRadial) {
        mode = GL_TRIANGLE_FAN;
    } else if (type == kTypeBar) {
        mode = GL_TRIANGLE_STRIP;
    } else {
        return;
    }
    GxTexture2D* texture = sprite->getTexture();

    gxGLEnable(static_cast<unsigned int>(glServerState));
    shaderProgram->use();
    shaderProgram->setUniformsForBuiltins();
    const gxBlendFunc blend = sprite->getBlendFunc();
    gxGLBlendFunc(blend.src, blend.dst);
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
    gxGLBindTexture2D(texture ? texture->getName() : 0);

    const auto base = reinterpret_cast<const unsigned char*>(vertexData.data());
    constexpr GLsizei stride = sizeof(gxV2F_C4B_T2F);
    glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(gxV2F_C4B_T2F, vertices));
    glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(gxV2F_C4B_T2F, texCoords));
    glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(gxV2F_C4B_T2F, colors));
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertexData.size()));
    ++gxDrawCallCount;
}

}  // namespace gx
