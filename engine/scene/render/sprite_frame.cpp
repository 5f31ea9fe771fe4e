/*
 * Holds one sprite-sheet frame's rectangle, rotation, offset and untrimmed size, each stored once
 * in pixels as given and once divided by the director's content scale factor. A frame gets its
 * texture either directly, retained through setTexture, or by file name, in which case getTexture
 * asks the texture cache on every call.
 */
#include "engine/scene/render/sprite_frame.h"

#include "engine/scene/director.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_cache.h"

namespace gx {

GxSpriteFrame::GxSpriteFrame() = default;

// Releases the texture retained by setTexture.
GxSpriteFrame::~GxSpriteFrame() {
    if (texture_ != nullptr) texture_->release();
}

// initWithTexture always succeeds, so neither create function returns null.
GxSpriteFrame* GxSpriteFrame::createWithTexture(GxTexture2D* texture, const GxRect& rect, bool rotated,
                                                const GxPoint& offset, const GxSize& originalSize) {
    auto* frame = new GxSpriteFrame();
    frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

GxSpriteFrame* GxSpriteFrame::createWithTextureFilename(const char* filename, const GxRect& rect,
                                                        bool rotated, const GxPoint& offset,
                                                        const GxSize& originalSize) {
    auto* frame = new GxSpriteFrame();
    frame->initWithTextureFilename(filename, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

void GxSpriteFrame::setValues(const GxRect& rect, bool rotated, const GxPoint& offset,
                              const GxSize& originalSize) {
    // Example: at a content scale factor of 2, a pixel rect of (10, 20, 64, 32) becomes (5, 10,
    // 32, 16) in points; the factor is read now, so later changes to it do not reach this frame.
    const float scale = GxDirector::sharedDirector()->getContentScaleFactor();
    rectInPixels_ = rect;
    rect_ = GxRect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale,
                   rect.size.height / scale);
    offsetInPixels_ = offset;
    offset_ = GxPoint(offset.x / scale, offset.y / scale);
    originalSizeInPixels_ = originalSize;
    originalSize_ = GxSize(originalSize.width / scale, originalSize.height / scale);
    rotated_ = rotated;
}

bool GxSpriteFrame::initWithTexture(GxTexture2D* texture, const GxRect& rect, bool rotated,
                                    const GxPoint& offset, const GxSize& originalSize) {
    setTexture(texture);
    setValues(rect, rotated, offset, originalSize);
    return true;
}

bool GxSpriteFrame::initWithTextureFilename(const char* filename, const GxRect& rect, bool rotated,
                                            const GxPoint& offset, const GxSize& originalSize) {
    // Drops any texture held before, so getTexture falls back to the file name.
    setTexture(nullptr);
    // A null name is stored as empty, which leaves getTexture with nothing to load.
    textureFilename_ = filename != nullptr ? filename : "";
    setValues(rect, rotated, offset, originalSize);
    return true;
}

GxTexture2D* GxSpriteFrame::getTexture() {
    if (texture_ != nullptr) return texture_;
    if (!textureFilename_.empty())
        return GxTextureCache::sharedTextureCache()->addImage(textureFilename_.c_str());
    return nullptr;
}

void GxSpriteFrame::setTexture(GxTexture2D* texture) {
    if (texture == texture_) return;
    gxRetainAssign(texture_, texture);
}

GxObject* GxSpriteFrame::copyWithZone(GxZone* /*zone*/) {
    // The copy is rebuilt from the pixel values, so its point values use the scale factor in force
    // now; it holds the same texture pointer and is not autoreleased.
    auto* copy = new GxSpriteFrame();
    copy->initWithTextureFilename(textureFilename_.c_str(), rectInPixels_, rotated_, offsetInPixels_,
                                  originalSizeInPixels_);
    copy->setTexture(texture_);
    return copy;
}

}  // namespace gx
