// Selection, activation and the focus ring shared by every kind of menu item.
#include "engine/scene/menu_item.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/base/array.h"
#include "engine/scene/director.h"
#include "engine/scene/render/draw_primitives.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/quad_buffers.h"
#include "engine/scene/render/shader_cache.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/texture2d.h"

namespace gx {

GxMenuItem::GxMenuItem() = default;

GxMenuItem::~GxMenuItem() {
    unregisterScriptTapHandler();
}

void GxMenuItem::initMenuItem(GxObject* newTarget, SEL_MenuHandler newSelector) {
    setAnchorPoint(GxPoint(0.5f, 0.5f));
    target = newTarget;
    selector = newSelector;
    enabledFlag = true;
    selectedFlag = false;
}

void GxMenuItem::activate() {
    // The callback often tears the screen down; the item must outlive its own call.
    retain();
    // No script engine is ever installed, so there is no script tap event to send.
    if (enabledFlag && target && selector) (target->*selector)(this);
    release();
}

void GxMenuItem::selected() {
    selectedFlag = true;
}

void GxMenuItem::unselected() {
    selectedFlag = false;
}

void GxMenuItem::registerScriptTapHandler(int handler) {
    unregisterScriptTapHandler();
    scriptTapHandler = handler;
}

void GxMenuItem::unregisterScriptTapHandler() {
    // With no script engine there is nothing to ask to forget the handler.
    scriptTapHandler = 0;
}

bool GxMenuItem::isEnabled() {
    return enabledFlag;
}

void GxMenuItem::setEnabled(bool enabled) {
    enabledFlag = enabled;
}

bool GxMenuItem::isSelected() {
    return selectedFlag;
}

void GxMenuItem::setTarget(GxObject* newTarget, SEL_MenuHandler newSelector) {
    target = newTarget;
    selector = newSelector;
}

GxRect GxMenuItem::rect() {
    return GxRect(position.x - contentSize.width * anchorPoint.x,
                  position.y - contentSize.height * anchorPoint.y, contentSize.width, contentSize.height);
}

namespace {

// Stencil bits of the focus ring, above the low bits that clipping nodes take one per level.
constexpr GLuint kOuterDark = 0x80, kOuterLight = 0x40, kInnerLight = 0x20, kInnerDark = 0x10;
constexpr GLuint kRingBits = kOuterDark | kOuterLight | kInnerLight | kInnerDark;

// The item's textured pieces (its image, its label's glyphs, a nine-slice back) with the
// transform from the space of each piece's quad to the item's space.
void collectPieces(GxNode* node, const GxAffineTransform& toItem,
                   std::vector<std::pair<GxSprite*, GxAffineTransform>>& pieces) {
    GxArray* children = node->getChildren();
    if (!children) return;
    for (unsigned i = 0; i < children->count(); ++i) {
        auto* child = static_cast<GxNode*>(children->objectAtIndex(i));
        if (!child->isVisible()) continue;
        const GxAffineTransform childToItem = GxAffineTransformConcat(child->nodeToParentTransform(), toItem);
        if (auto* sprite = dynamic_cast<GxSprite*>(child)) {
            // A batched sprite's quad lies in its batch node's space, which is its parent's.
            if (sprite->getTexture() && sprite->getQuad().tl.colors.a > 0)
                pieces.emplace_back(sprite, sprite->getBatchNode() ? toItem : childToItem);
        }
        collectPieces(child, childToItem, pieces);
    }
}

// Marks `bit` in the stencil wherever the pieces, grown by `radius` points in every direction,
// are opaque: the pieces drawn at offsets on rings up to the radius.
void markGrown(const std::vector<std::pair<GxSprite*, GxAffineTransform>>& pieces, float radius, GLuint bit,
               GxGLProgram* program, GLint alphaLocation) {
    glStencilMask(bit);
    glStencilFunc(GL_ALWAYS, static_cast<GLint>(bit), bit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    program->use();
    program->setUniformsForBuiltins();
    program->setUniformLocationWith1f(alphaLocation, 0.1f);
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
    std::vector<GxPoint> offsets{GxPoint(0, 0)};
    constexpr int kDirections = 16;
    for (float r = radius; r > 0.0f; r -= 2.5f)
        for (int k = 0; k < kDirections; ++k) {
            const float angle = 2.0f * static_cast<float>(M_PI) * k / kDirections;
            offsets.emplace_back(r * std::cos(angle), r * std::sin(angle));
        }
    static const GLubyte kQuadIndices[6] = {0, 1, 2, 3, 2, 1};
    for (const auto& [sprite, toItem] : pieces) {
        gxGLBindTexture2D(sprite->getTexture()->getName());
        gxV3F_C4B_T2F_Quad quad = sprite->getQuad();
        gxV3F_C4B_T2F* corners[4] = {&quad.tl, &quad.bl, &quad.tr, &quad.br};
        GxPoint placed[4];
        for (int c = 0; c < 4; ++c) {
            placed[c] =
                GxPointApplyAffineTransform(GxPoint(corners[c]->vertices.x, corners[c]->vertices.y), toItem);
            corners[c]->colors = gxColor4B{255, 255, 255, 255};
        }
        for (const GxPoint& offset : offsets) {
            for (int c = 0; c < 4; ++c) {
                corners[c]->vertices.x = placed[c].x + offset.x;
                corners[c]->vertices.y = placed[c].y + offset.y;
                corners[c]->vertices.z = 0;
            }
            gxPointQuadAttributes(3, &quad);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kQuadIndices);
            ++gxDrawCallCount;
        }
    }
}

// Fills the box with a colour where the stencil holds `ref` under `mask`.
void fillWhere(const GxPoint& lower, const GxPoint& upper, GLuint ref, GLuint mask, const gxColor4F& colour) {
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(ref), mask);
    gxDrawSolidRect(lower, upper, colour);
}

}  // namespace

void GxMenuItem::draw() {
    if (!focusShown) return;
    // The ring fades with the menu, which carries the opacity the game animates.
    float k = 1.0f;
    if (GxRGBAProtocol* rgbaParent = dynamic_cast<GxRGBAProtocol*>(parent)) {
        k = rgbaParent->getOpacity() / 255.0f;
    }
    std::vector<std::pair<GxSprite*, GxAffineTransform>> pieces;
    collectPieces(this, GxAffineTransformMakeIdentity(), pieces);
    GxGLProgram* program =
        GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColorAlphaTest);
    if (pieces.empty() || !program || k <= 0.0f) return;

    // The ring keeps its width on screen whatever the item's scale.
    const GxAffineTransform toWorld = nodeToWorldTransform();
    const float worldScale = std::sqrt(std::fabs(toWorld.a * toWorld.d - toWorld.b * toWorld.c));
    const float unit = worldScale > 0.0f ? 1.0f / worldScale : 1.0f;
    const float gap = 6.0f * unit, edge = 2.0f * unit, band = 5.0f * unit;

    // Everything marked lies within the pieces' box grown by the widest ring.
    GxPoint lower(1e9f, 1e9f), upper(-1e9f, -1e9f);
    for (const auto& [sprite, toItem] : pieces) {
        const gxV3F_C4B_T2F_Quad& q = sprite->getQuad();
        for (const gxV3F_C4B_T2F* c : {&q.tl, &q.bl, &q.tr, &q.br}) {
            const GxPoint p = GxPointApplyAffineTransform(GxPoint(c->vertices.x, c->vertices.y), toItem);
            lower = GxPoint(std::min(lower.x, p.x), std::min(lower.y, p.y));
            upper = GxPoint(std::max(upper.x, p.x), std::max(upper.y, p.y));
        }
    }
    const float reach = gap + 2 * edge + band + 1.0f;
    lower = GxPoint(lower.x - reach, lower.y - reach);
    upper = GxPoint(upper.x + reach, upper.y + reach);

    // The window's drawing framebuffer has stencil storage only while something asks for it;
    // without stencil bits the bands would fill the whole box, so nothing is drawn instead.
    if (!gxGLAttachStencil(true)) {
        gxGLAttachStencil(false);
        return;
    }
    const GxStencilState saved = GxStencilState::current();
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Storage attached on demand holds whatever was last drawn into it: the ring's bits start
    // cleared in its box.
    glStencilMask(kRingBits);
    glStencilFunc(GL_ALWAYS, 0, kRingBits);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    gxDrawSolidRect(lower, upper, gxColor4F{0, 0, 0, 0});
    const GLint alphaLocation = glGetUniformLocation(program->getProgram(), kGxUniformAlphaTestValue);
    markGrown(pieces, gap, kInnerDark, program, alphaLocation);
    markGrown(pieces, gap + edge, kInnerLight, program, alphaLocation);
    markGrown(pieces, gap + edge + band, kOuterLight, program, alphaLocation);
    markGrown(pieces, gap + 2 * edge + band, kOuterDark, program, alphaLocation);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // The game's title lettering: a warm yellow band between dark brown edges, each band filled
    // once so that a faded ring does not darken where they would overlap.
    gxGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const gxColor4F dark{60 / 255.0f * k, 30 / 255.0f * k, 20 / 255.0f * k, k};
    fillWhere(lower, upper, kOuterDark, kOuterDark | kOuterLight, dark);
    fillWhere(lower, upper, kInnerLight, kInnerLight | kInnerDark, dark);
    fillWhere(lower, upper, kOuterLight, kOuterLight | kInnerLight,
              gxColor4F{1.0f * k, 220 / 255.0f * k, 60 / 255.0f * k, k});

    saved.restore();
    gxGLAttachStencil(false);
}

}  // namespace gx
