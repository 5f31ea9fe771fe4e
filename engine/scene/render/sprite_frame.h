// A sprite frame names one image inside a sprite sheet: a rectangle of a texture, possibly
// stored turned by 90 degrees and trimmed of transparent borders, with the offset and the
// untrimmed size that place it as if it were whole. Values are kept in pixels as the sheet
// gives them and in points (pixels over the content scale factor at initialisation).
#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "engine/base/object.h"

namespace gx {

class GxTexture2D;

class GxSpriteFrame : public GxObject {
public:
    GxSpriteFrame();
    ~GxSpriteFrame() override;

    // All values in pixels; autoreleased.
    static GxSpriteFrame* createWithTexture(GxTexture2D* texture, const GxRect& rect, bool rotated,
                                            const GxPoint& offset, const GxSize& originalSize);
    static GxSpriteFrame* createWithTextureFilename(const char* filename, const GxRect& rect, bool rotated,
                                                    const GxPoint& offset, const GxSize& originalSize);

    bool initWithTexture(GxTexture2D* texture, const GxRect& rect, bool rotated, const GxPoint& offset,
                         const GxSize& originalSize);
    bool initWithTextureFilename(const char* filename, const GxRect& rect, bool rotated,
                                 const GxPoint& offset, const GxSize& originalSize);

    const GxPoint& getOffset() const { return offset_; }
    const GxSize& getOriginalSize() const { return originalSize_; }
    const GxRect& getRectInPixels() const { return rectInPixels_; }
    bool isRotated() const { return rotated_; }
    const GxRect& getRect() const { return rect_; }
    const GxPoint& getOffsetInPixels() const { return offsetInPixels_; }
    const GxSize& getOriginalSizeInPixels() const { return originalSizeInPixels_; }
    const std::string& getTextureFilename() const { return textureFilename_; }

    // The texture; without one but with a file name, the texture cache's texture of that file
    // (not stored in the frame).
    GxTexture2D* getTexture();
    void setTexture(GxTexture2D* texture);

    // Owned by the caller.
    GxObject* copyWithZone(GxZone* zone) override;

private:
    void setValues(const GxRect& rect, bool rotated, const GxPoint& offset, const GxSize& originalSize);

    GxPoint offset_;
    GxSize originalSize_;
    GxRect rectInPixels_;
    bool rotated_ = false;
    GxRect rect_;
    GxPoint offsetInPixels_;
    GxSize originalSizeInPixels_;
    GxTexture2D* texture_ = nullptr;
    std::string textureFilename_;
};

}  // namespace gx
