/*
 * Implements the sprite: a node that draws one rectangle of a texture as a four-corner quad,
 * either by itself or through a sprite batch node's atlas. Every factory and initialiser ends in
 * the three-argument initWithTexture, which resets the state and then sets the shader, texture,
 * texture rect and batch node in that order. setTextureRect derives the content size, texture
 * coordinates and trimmed offset. In own mode it writes the corners in local space at once. In
 * batch mode it only marks the sprite dirty, and updateTransform later writes the corners in batch
 * space into the atlas slot at atlasIndex_. Transform setters mark batched sprites dirty, and
 * colour setters rebuild the quad's corner colours through updateColor.
 */
#include "engine/scene/render/sprite.h"

#include <cstddef>
#include <cstring>

#include "engine/base/log.h"
#include "engine/scene/actions/animation.h"
#include "engine/scene/actions/animation_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/image.h"
#include "engine/scene/render/quad_buffers.h"
#include "engine/scene/render/shader_cache.h"
#include "engine/scene/render/sprite_batch_node.h"
#include "engine/scene/render/sprite_frame.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_atlas.h"
#include "engine/scene/render/texture_cache.h"

namespace gx {

namespace {

// Cache key of the white placeholder texture that setTexture uses for a null texture; it is built
// only when the cache lacks it.
constexpr const char* kWhiteTextureKey = "gx_2x2_white_image";

// Takes ownership of a freshly allocated sprite. On success it hands the sprite to the autorelease
// pool; on failure it deletes it, so the factories never return or leak a half-initialised sprite.
template <typename T>
T* finish(T* sprite, bool ok) {
    if (ok) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// Points-to-pixels factor. Point rects are multiplied by it before they meet texture pixel sizes;
// with a scale of 2, a rect 10 points wide covers 20 texels.
float contentScale() {
    return GxDirector::sharedDirector()->getContentScaleFactor();
}

}  // namespace

GxSprite::GxSprite() = default;

// Balances the retain taken by gxRetainAssign in setTexture.
GxSprite::~GxSprite() {
    if (texture_ != nullptr) texture_->release();
}

GxSprite* GxSprite::create() {
    auto* sprite = new GxSprite();
    return finish(sprite, sprite->init());
}

GxSprite* GxSprite::create(const char* file) {
    auto* sprite = new GxSprite();
    return finish(sprite, sprite->initWithFile(file));
}

GxSprite* GxSprite::create(const char* file, const GxRect& rect) {
    auto* sprite = new GxSprite();
    return finish(sprite, sprite->initWithFile(file, rect));
}

GxSprite* GxSprite::createWithTexture(GxTexture2D* texture) {
    auto* sprite = new GxSprite();
    return finish(sprite, sprite->initWithTexture(texture));
}

GxSprite* GxSprite::createWithTexture(GxTexture2D* texture, const GxRect& rect) {
    auto* sprite = new GxSprite();
    return finish(sprite, sprite->initWithTexture(texture, rect));
}

GxSprite* GxSprite::createWithSpriteFrame(GxSpriteFrame* frame) {
    // A null frame is rejected before allocation, so there is nothing to delete.
    if (frame == nullptr) return nullptr;
    auto* sprite = new GxSprite();
    return finish(sprite, sprite->initWithSpriteFrame(frame));
}

GxSprite* GxSprite::createWithSpriteFrameName(const char* name) {
    // An unknown name gives a null frame, so this returns null.
    return createWithSpriteFrame(GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name));
}

bool GxSprite::init() {
    // setTexture turns the null texture into the white placeholder, which gives a sprite of zero
    // size.
    return initWithTexture(nullptr, GxRect());
}

bool GxSprite::initWithTexture(GxTexture2D* texture) {
    GxRect rect;
    // The rect covers the whole texture from origin 0,0. A null texture keeps the rect empty.
    if (texture != nullptr) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect, false);
}

bool GxSprite::initWithTexture(GxTexture2D* texture, const GxRect& rect) {
    return initWithTexture(texture, rect, false);
}

// The order matters. batchNode_ is cleared first because setTexture does nothing while it is set.
// The quad is zeroed and whitened before setTextureRect fills its coordinates.
// setBatchNode(nullptr) comes last because it writes the own-mode corners from rect_ and
// offsetPosition_.
bool GxSprite::initWithTexture(GxTexture2D* texture, const GxRect& rect, bool rotated) {
    if (!GxNodeRGBA::init()) return false;
    batchNode_ = nullptr;
    recursiveDirty_ = false;
    setDirty(false);
    opacityModifyRGB_ = true;
    blendFunc_ = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    setAnchorPoint(GxPoint(0.5f, 0.5f));
    offsetPosition_ = GxPoint();
    hasChildren_ = false;

    quad_ = gxV3F_C4B_T2F_Quad{};
    const gxColor4B white{255, 255, 255, 255};
    quad_.bl.colors = white;
    quad_.br.colors = white;
    quad_.tl.colors = white;
    quad_.tr.colors = white;

    // Every sprite starts with this program. draw's early skip compares against the same program.
    setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));

    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    setBatchNode(nullptr);
    return true;
}

bool GxSprite::initWithSpriteFrame(GxSpriteFrame* frame) {
    if (frame == nullptr) return false;
    // The frame rect stands in for the untrimmed size at first. setDisplayFrame then applies the
    // frame's offset, rotation and original size.
    const bool ok = initWithTexture(frame->getTexture(), frame->getRect());
    setDisplayFrame(frame);
    return ok;
}

bool GxSprite::initWithSpriteFrameName(const char* name) {
    GxSpriteFrame* frame = GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    // Short-circuits, so an unknown name returns false without touching the sprite.
    return frame != nullptr && initWithSpriteFrame(frame);
}

bool GxSprite::initWithFile(const char* file) {
    GxTexture2D* texture = file != nullptr ? GxTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    // A null file, or a null texture from the cache, fails before any sprite state changes.
    if (texture == nullptr) return false;
    GxRect rect;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool GxSprite::initWithFile(const char* file, const GxRect& rect) {
    GxTexture2D* texture = file != nullptr ? GxTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (texture == nullptr) return false;
    return initWithTexture(texture, rect);
}

void GxSprite::setTexture(GxTexture2D* texture) {
    // In batch mode the texture belongs to the batch node, so the call is ignored entirely.
    if (batchNode_ != nullptr) return;
    if (texture == nullptr) {
        GxTextureCache* cache = GxTextureCache::sharedTextureCache();
        texture = cache->textureForKey(kWhiteTextureKey);
        if (texture == nullptr) {
            unsigned char pixels[16];
            std::memset(pixels, 255, sizeof pixels);
            auto* image = new GxImage();
            // 16 bytes of 255 in a 2 x 2 image at 8 bits per component make four bytes per pixel,
            // all opaque white.
            image->initWithImageData(pixels, sizeof pixels, GxImage::kFmtRawData, 2, 2, 8);
            texture = cache->addUIImage(image, kWhiteTextureKey);
            // Drops the reference that new gave this function once the texture has been made from
            // the image.
            image->release();
        }
    }
    // Passing the current texture again changes nothing, so a blend function set through
    // setBlendFunc survives.
    if (texture != texture_) {
        gxRetainAssign(texture_, texture);
        updateBlendFunc();
    }
}

// Premultiplied texels already carry colour scaled by alpha, so the source factor is ONE and
// opacity must scale the vertex RGB too. Straight-alpha texels use SRC_ALPHA and keep RGB
// unscaled. setOpacityModifyRGB refreshes the quad colours when the flag changes.
void GxSprite::updateBlendFunc() {
    if (texture_ == nullptr || !texture_->hasPremultipliedAlpha()) {
        blendFunc_ = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(false);
    } else {
        blendFunc_ = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(true);
    }
}

void GxSprite::setTextureRect(const GxRect& rect) {
    setTextureRect(rect, false, rect.size);
}

// Own-mode corners are the untransformed local rectangle shifted by offsetPosition_, at z 0. For
// example, an offset of (3,4) and a rect of 10 x 20 give corners (3,4), (13,4), (3,24) and
// (13,24).
void GxSprite::setOwnModeCorners() {
    const float x1 = offsetPosition_.x;
    const float y1 = offsetPosition_.y;
    const float x2 = x1 + rect_.size.width;
    const float y2 = y1 + rect_.size.height;
    quad_.bl.vertices = {x1, y1, 0.0f};
    quad_.br.vertices = {x2, y1, 0.0f};
    quad_.tl.vertices = {x1, y2, 0.0f};
    quad_.tr.vertices = {x2, y2, 0.0f};
}

void GxSprite::setTextureRect(const GxRect& rect, bool rotated, const GxSize& untrimmedSize) {
    // This is set first because setTextureCoords reads it.
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // Centres the trimmed rect inside the untrimmed content and adds the frame's offset. For
    // example, content 100 x 80, rect 60 x 40 and offset (5,-2) give (20+5, 20-2) = (25,18).
    offsetPosition_.x = unflippedOffsetPositionFromCenter_.x + (contentSize.width - rect_.size.width) / 2;
    offsetPosition_.y = unflippedOffsetPositionFromCenter_.y + (contentSize.height - rect_.size.height) / 2;

    // Batch-mode corners need the batch transform, so they wait for updateTransform.
    if (batchNode_ != nullptr) {
        setDirty(true);
    } else {
        setOwnModeCorners();
    }
}

// Scales the point rect to pixels and divides by the texture's pixel size to get 0–1 coordinates.
// For example, scale 2, origin (10,0) and size 32 x 16 on a 128 x 64 texture give the pixel rect
// (20,0,64,32), so u runs from 0.15625 to 0.65625 and v from 0 to 0.5. With no texture or a zero
// size, the old coordinates stay.
void GxSprite::setTextureCoords(const GxRect& pointRect) {
    const float scale = contentScale();
    const GxRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                      pointRect.size.height * scale);
    GxTexture2D* texture =
        batchNode_ != nullptr && textureAtlas_ != nullptr ? textureAtlas_->getTexture() : texture_;
    if (texture == nullptr) return;
    const auto wide = static_cast<float>(texture->getPixelsWide());
    const auto high = static_cast<float>(texture->getPixelsHigh());
    if (wide <= 0.0f || high <= 0.0f) return;

    // A rotated frame lies turned in the texture, so its width spans v and its height spans u. The
    // size components are swapped and the corners are assigned around the turn.
    if (rectRotated_) {
        const float left = rect.origin.x / wide;
        const float right = (rect.origin.x + rect.size.height) / wide;
        const float top = rect.origin.y / high;
        const float bottom = (rect.origin.y + rect.size.width) / high;
        quad_.bl.texCoords = {left, top};
        quad_.br.texCoords = {left, bottom};
        quad_.tl.texCoords = {right, top};
        quad_.tr.texCoords = {right, bottom};
    } else {
        const float left = rect.origin.x / wide;
        const float right = (rect.origin.x + rect.size.width) / wide;
        const float top = rect.origin.y / high;
        const float bottom = (rect.origin.y + rect.size.height) / high;
        quad_.bl.texCoords = {left, bottom};
        quad_.br.texCoords = {right, bottom};
        quad_.tl.texCoords = {left, top};
        quad_.tr.texCoords = {right, top};
    }
}

// Clearing the batch node returns the sprite to own mode. The index and atlas are dropped, the
// dirty flags are cleared, and the corners are rewritten in local space in place of batch space.
// Joining a batch node takes its atlas and resets the transform. The index is left for
// setAtlasIndex.
void GxSprite::setBatchNode(GxSpriteBatchNode* batchNode) {
    batchNode_ = batchNode;
    if (batchNode == nullptr) {
        atlasIndex_ = GxSpriteIndexNotInitialized;
        textureAtlas_ = nullptr;
        recursiveDirty_ = false;
        setDirty(false);
        setOwnModeCorners();
    } else {
        transformToBatch_ = GxAffineTransformIdentity;
        textureAtlas_ = batchNode->getTextureAtlas();
    }
}

void GxSprite::setDisplayFrame(GxSpriteFrame* frame) {
    if (frame == nullptr) return;
    // The offset is stored before setTextureRect, which reads it to place the trimmed rect.
    unflippedOffsetPositionFromCenter_ = frame->getOffset();
    GxTexture2D* texture = frame->getTexture();
    if (texture != texture_) setTexture(texture);
    rectRotated_ = frame->isRotated();
    setTextureRect(frame->getRect(), rectRotated_, frame->getOriginalSize());
}

bool GxSprite::isFrameDisplayed(GxSpriteFrame* frame) {
    if (frame == nullptr) return false;
    GxTexture2D* other = frame->getTexture();
    // A null texture counts as name 0. Rotation and original size are not compared.
    const GLuint ownName = texture_ != nullptr ? texture_->getName() : 0;
    const GLuint otherName = other != nullptr ? other->getName() : 0;
    return rect_.equals(frame->getRect()) && ownName == otherName &&
           unflippedOffsetPositionFromCenter_.equals(frame->getOffset());
}

void GxSprite::setDisplayFrameWithAnimationName(const char* animationName, uint32_t frameIndex) {
    GxAnimation* animation = GxAnimationCache::sharedAnimationCache()->animationByName(animationName);
    GxArray* frames = animation ? animation->getFrames() : nullptr;
    // The index is checked against the count before objectAtIndex, so an index past the end falls
    // through to the log.
    auto* frame = frames && frameIndex < frames->count()
                      ? static_cast<GxAnimationFrame*>(frames->objectAtIndex(frameIndex))
                      : nullptr;
    if (!frame) {
        GxLog("GxSprite: animation \"%s\" has no frame %u", animationName ? animationName : "(null)",
              frameIndex);
        return;
    }
    setDisplayFrame(frame->getSpriteFrame());
}

GxSpriteFrame* GxSprite::displayFrame() {
    // Builds a new frame in pixels from the current state. With scale 2, a 10 x 10 rect at (4,6)
    // becomes 20 x 20 at (8,12), and the offset and content size are doubled the same way.
    const float scale = contentScale();
    return GxSpriteFrame::createWithTexture(texture_,
                                            GxRect(rect_.origin.x * scale, rect_.origin.y * scale,
                                                   rect_.size.width * scale, rect_.size.height * scale),
                                            rectRotated_, unflippedOffsetPositionFromCenter_ * scale,
                                            GxSize(contentSize.width * scale, contentSize.height * scale));
}

// Sets this sprite's flags and walks only its sprite children; non-sprite children are skipped.
// hasChildren_ guards the walk.
void GxSprite::setDirtyRecursively(bool value) {
    recursiveDirty_ = value;
    setDirty(value);
    if (hasChildren_ && children != nullptr) {
        gxArray* data = children->data;
        for (uint32_t i = 0; i < data->num; ++i) {
            if (auto* sprite = dynamic_cast<GxSprite*>(data->arr[i])) sprite->setDirtyRecursively(true);
        }
    }
}

void GxSprite::setReorderChildDirtyRecursively() {
    // An already flagged sprite returns at once. This stops repeated climbs, because each
    // ancestor's call climbs from that ancestor in turn.
    if (reorderChildDirty) return;
    reorderChildDirty = true;
    GxNode* node = parent;
    // The climb stops at the batch node or at the root.
    while (node != nullptr && node != static_cast<GxNode*>(batchNode_)) {
        if (auto* sprite = dynamic_cast<GxSprite*>(node)) sprite->setReorderChildDirtyRecursively();
        node = node->getParent();
    }
}

void GxSprite::markBatchDirty() {
    // Own mode needs no marking. recursiveDirty_ means this subtree is already marked.
    if (batchNode_ == nullptr || recursiveDirty_) return;
    setDirtyRecursively(true);
}

void GxSprite::setVertexZ(float z) {
    GxNodeRGBA::setVertexZ(z);
    markBatchDirty();
}
void GxSprite::setScaleX(float scale) {
    GxNodeRGBA::setScaleX(scale);
    markBatchDirty();
}
void GxSprite::setScaleY(float scale) {
    GxNodeRGBA::setScaleY(scale);
    markBatchDirty();
}
void GxSprite::setScale(float scale) {
    GxNodeRGBA::setScale(scale);
    markBatchDirty();
}
void GxSprite::setScale(float sx, float sy) {
    GxNodeRGBA::setScale(sx, sy);
    markBatchDirty();
}
void GxSprite::setPosition(const GxPoint& point) {
    GxNodeRGBA::setPosition(point);
    markBatchDirty();
}
void GxSprite::setSkewX(float degrees) {
    GxNodeRGBA::setSkewX(degrees);
    markBatchDirty();
}
void GxSprite::setSkewY(float degrees) {
    GxNodeRGBA::setSkewY(degrees);
    markBatchDirty();
}
void GxSprite::setAnchorPoint(const GxPoint& point) {
    GxNodeRGBA::setAnchorPoint(point);
    markBatchDirty();
}
void GxSprite::setVisible(bool value) {
    GxNodeRGBA::setVisible(value);
    markBatchDirty();
}
void GxSprite::setRotation(float degrees) {
    GxNodeRGBA::setRotation(degrees);
    markBatchDirty();
}
void GxSprite::setRotationX(float degrees) {
    GxNodeRGBA::setRotationX(degrees);
    markBatchDirty();
}
void GxSprite::setRotationY(float degrees) {
    GxNodeRGBA::setRotationY(degrees);
    markBatchDirty();
}
void GxSprite::setIgnoreAnchorPointForPosition(bool ignore) {
    GxNodeRGBA::setIgnoreAnchorPointForPosition(ignore);
}

void GxSprite::addChild(GxNode* child) {
    addChild(child, child != nullptr ? child->getZOrder() : 0);
}

void GxSprite::addChild(GxNode* child, int zOrder) {
    addChild(child, zOrder, child != nullptr ? child->getTag() : -1);
}

// In batch mode only parentless sprites are accepted. Each one goes into the batch node before
// joining the node tree. hasChildren_ enables the recursive dirty walk.
void GxSprite::addChild(GxNode* child, int zOrder, int tag) {
    if (child == nullptr) return;
    if (batchNode_ != nullptr) {
        auto* sprite = dynamic_cast<GxSprite*>(child);
        if (sprite == nullptr || child->getParent() != nullptr) {
            // Only sprites can live beneath a batch node; the node's own refusal logs the rest.
            if (sprite == nullptr) GxLog("only sprites can be children of a batched sprite");
            return;
        }
        batchNode_->appendChild(sprite);
        if (!reorderChildDirty) setReorderChildDirtyRecursively();
    }
    GxNodeRGBA::addChild(child, zOrder, tag);
    hasChildren_ = true;
}

void GxSprite::reorderChild(GxNode* child, int zOrder) {
    // An unchanged z order costs nothing. In batch mode a change also asks the batch node to
    // reorder.
    if (child == nullptr || zOrder == child->getZOrder()) return;
    if (batchNode_ != nullptr && !reorderChildDirty) {
        setReorderChildDirtyRecursively();
        batchNode_->reorderBatch(true);
    }
    GxNodeRGBA::reorderChild(child, zOrder);
}

void GxSprite::removeChild(GxNode* child, bool cleanup) {
    // containsObject ensures only this sprite's own child leaves the atlas.
    if (batchNode_ != nullptr && child != nullptr && children != nullptr && children->containsObject(child)) {
        if (auto* sprite = dynamic_cast<GxSprite*>(child)) batchNode_->removeSpriteFromAtlas(sprite);
    }
    GxNodeRGBA::removeChild(child, cleanup);
}

void GxSprite::removeAllChildrenWithCleanup(bool cleanup) {
    // Atlas entries are removed while the children are still listed, before the base class empties
    // the list.
    if (batchNode_ != nullptr && children != nullptr) {
        gxArray* data = children->data;
        for (uint32_t i = 0; i < data->num; ++i) {
            if (auto* sprite = dynamic_cast<GxSprite*>(data->arr[i]))
                batchNode_->removeSpriteFromAtlas(sprite);
        }
    }
    GxNodeRGBA::removeAllChildrenWithCleanup(cleanup);
    hasChildren_ = false;
}

void GxSprite::sortAllChildren() {
    // Runs only after a reorder was flagged. In batch mode it recurses so that nested sprites are
    // sorted too, then clears the flag.
    if (!reorderChildDirty) return;
    GxNodeRGBA::sortAllChildren();
    if (batchNode_ != nullptr && children != nullptr) {
        gxArray* data = children->data;
        for (uint32_t i = 0; i < data->num; ++i) static_cast<GxNode*>(data->arr[i])->sortAllChildren();
    }
    reorderChildDirty = false;
}

void GxSprite::updateTransform() {
    // Only dirty sprites are recomputed.
    if (isDirty()) {
        // Only a parent between the sprite and its batch node needs the type check; the common
        // direct child of the batch node skips it.
        const bool parentIsBatch = parent == nullptr || parent == static_cast<GxNode*>(batchNode_);
        GxSprite* parentSprite = parentIsBatch ? nullptr : dynamic_cast<GxSprite*>(parent);
        // A hidden sprite, or one under a hidden sprite parent, collapses to a zero-area quad. Its
        // own shouldBeHidden_ then hides its sprite children in turn.
        if (!visible || (parentSprite != nullptr && parentSprite->shouldBeHidden_)) {
            quad_.bl.vertices = quad_.br.vertices = quad_.tl.vertices =
                quad_.tr.vertices = {0.0f, 0.0f, 0.0f};
            shouldBeHidden_ = true;
        } else {
            shouldBeHidden_ = false;
            if (parentSprite == nullptr) {
                transformToBatch_ = nodeToParentTransform();
            } else {
                // A nested sprite relies on its parent's transformToBatch_ already being current.
                transformToBatch_ =
                    GxAffineTransformConcat(nodeToParentTransform(), parentSprite->transformToBatch_);
            }
            const float x1 = offsetPosition_.x;
            const float y1 = offsetPosition_.y;
            const float x2 = x1 + rect_.size.width;
            const float y2 = y1 + rect_.size.height;
            const GxAffineTransform& t = transformToBatch_;
            const float z = vertexZ;
            // Applies the affine map x' = a·x + c·y + tx, y' = b·x + d·y + ty. For example, a pure
            // translation by (50,30) with a zero offset and a 10 x 20 rect puts bl at (50,30) and
            // tr at (60,50).
            quad_.bl.vertices = {t.a * x1 + t.c * y1 + t.tx, t.b * x1 + t.d * y1 + t.ty, z};
            quad_.br.vertices = {t.a * x2 + t.c * y1 + t.tx, t.b * x2 + t.d * y1 + t.ty, z};
            quad_.tl.vertices = {t.a * x1 + t.c * y2 + t.tx, t.b * x1 + t.d * y2 + t.ty, z};
            quad_.tr.vertices = {t.a * x2 + t.c * y2 + t.tx, t.b * x2 + t.d * y2 + t.ty, z};
        }
        // The quad is written only once the sprite holds an atlas slot.
        if (textureAtlas_ != nullptr && atlasIndex_ != GxSpriteIndexNotInitialized) {
            textureAtlas_->updateQuad(&quad_, atlasIndex_);
        }
        recursiveDirty_ = false;
        setDirty(false);
    }
    GxNodeRGBA::updateTransform();
}

void GxSprite::draw() {
    if (texture_ == nullptr) return;
    // Texels times a transparent black colour are nothing, and a blend that keeps the
    // destination under a transparent source leaves the screen as it was: a quad faded out
    // (a menu keeps its other pages' layers at opacity 0) costs no fill.
    const gxColor4B& c = quad_.bl.colors;
    // The skip needs four conditions. All corners must share one colour with alpha 0. The
    // destination factor must keep the destination (ONE, or ONE_MINUS_SRC_ALPHA at alpha 0). The
    // source must add nothing: either black RGB, or a SRC_ALPHA or ZERO source factor. The program
    // must be the default one, since another program may not use the vertex colour.
    const bool sameCorners = std::memcmp(&c, &quad_.br.colors, sizeof c) == 0 &&
                             std::memcmp(&c, &quad_.tl.colors, sizeof c) == 0 &&
                             std::memcmp(&c, &quad_.tr.colors, sizeof c) == 0;
    if (sameCorners && c.a == 0 && (blendFunc_.dst == GL_ONE || blendFunc_.dst == GL_ONE_MINUS_SRC_ALPHA) &&
        ((c.r == 0 && c.g == 0 && c.b == 0) || blendFunc_.src == GL_SRC_ALPHA || blendFunc_.src == GL_ZERO) &&
        shaderProgram == GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor))
        return;
    gxGLEnable(static_cast<unsigned int>(glServerState));
    shaderProgram->use();
    shaderProgram->setUniformsForBuiltins();

    gxGLBlendFunc(blendFunc_.src, blendFunc_.dst);
    gxGLBindTexture2D(texture_->getName());
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);

    gxPointQuadAttributes(3, &quad_);
    // Two indexed triangles rather than a strip: the software rasteriser takes an
    // axis-aligned pair given this way as one rectangle, and fills rectangles on a much
    // quicker path. The triangles are the strip's.
    static const GLubyte kQuadIndices[6] = {0, 1, 2, 3, 2, 1};
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kQuadIndices);
    ++gxDrawCallCount;
}

// With opacityModifyRGB_ on, RGB is scaled by opacity and truncated. For example, colour
// (200,100,50) at opacity 128 becomes (100,50,25).
void GxSprite::updateColor() {
    gxColor4B color{displayedColor.r, displayedColor.g, displayedColor.b, displayedOpacity};
    if (opacityModifyRGB_) {
        const float factor = displayedOpacity / 255.0f;
        color.r = static_cast<GLubyte>(color.r * factor);
        color.g = static_cast<GLubyte>(color.g * factor);
        color.b = static_cast<GLubyte>(color.b * factor);
    }
    quad_.bl.colors = quad_.br.colors = quad_.tl.colors = quad_.tr.colors = color;
    // A batched sprite with a slot writes its colours straight into the atlas. Without a slot it
    // is marked dirty so updateTransform writes them later.
    if (batchNode_ != nullptr) {
        if (atlasIndex_ == GxSpriteIndexNotInitialized || textureAtlas_ == nullptr) {
            setDirty(true);
        } else {
            textureAtlas_->updateQuad(&quad_, atlasIndex_);
        }
    }
}

void GxSprite::setOpacity(GLubyte opacity) {
    GxNodeRGBA::setOpacity(opacity);
    updateColor();
}

void GxSprite::updateDisplayedOpacity(GLubyte parentOpacity) {
    GxNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void GxSprite::setColor(const gxColor3B& color) {
    GxNodeRGBA::setColor(color);
    updateColor();
}

void GxSprite::updateDisplayedColor(const gxColor3B& parentColor) {
    GxNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void GxSprite::setOpacityModifyRGB(bool value) {
    // An unchanged flag skips recomputing the colours.
    if (opacityModifyRGB_ == value) return;
    opacityModifyRGB_ = value;
    updateColor();
}

}  // namespace gx
