// A nine-slice sprite: an image cut into a 3 x 3 grid by its cap insets (the centre piece),
// drawn at any size with the corners kept as they are, the top and bottom edges stretched
// across, the left and right edges stretched up, and the centre both ways. The nine pieces
// are sprites of one batch node, so the whole image is one draw call. Dialog backgrounds and
// buttons are made this way from sprite-sheet frames.
#pragma once

#include "engine/base/geometry.h"
#include "engine/scene/node_rgba.h"

namespace gx {

class GxSprite;
class GxSpriteBatchNode;
class GxSpriteFrame;

class GxScale9Sprite : public GxNodeRGBA {
public:
    GxScale9Sprite();
    ~GxScale9Sprite() override;

    // From a sprite-frame name of the shared cache; autoreleased, or null (logged) when the
    // cache holds no such frame.
    static GxScale9Sprite* create(const char* spriteFrameName);

    // Builds nothing: no image until one of the other initialisers or setSpriteFrame.
    bool init() override;
    void setContentSize(const GxSize& size) override;
    void visit() override;

    GLubyte getOpacity() override;
    void setOpacity(GLubyte opacity) override;
    const gxColor3B& getColor() override;
    void setColor(const gxColor3B& color) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override;

    virtual GxSize getSourceSize() { return sourceSize; }
    virtual GxSize getPreferredSize() { return preferredSize; }
    virtual void setPreferredSize(const GxSize& size);
    virtual GxRect getCapInsets() { return capInsets; }
    // Rebuilds the pieces with the new centre rectangle (the zero rectangle means thirds),
    // keeping the content size.
    virtual void setCapInsets(const GxRect& insets);
    virtual float getInsetLeft() { return insetLeft; }
    virtual void setInsetLeft(float inset);
    virtual float getInsetTop() { return insetTop; }
    virtual void setInsetTop(float inset);
    virtual float getInsetRight() { return insetRight; }
    virtual void setInsetRight(float inset);
    virtual float getInsetBottom() { return insetBottom; }
    virtual void setInsetBottom(float inset);

    // rect: the source rectangle in the batch node's texture, in points; the zero rectangle
    // means the whole texture. capInsets: the centre piece within the source rectangle, in
    // the image's own orientation even when the source is stored rotated.
    virtual bool initWithBatchNode(GxSpriteBatchNode* batchNode, const GxRect& rect, bool rotated,
                                   const GxRect& capInsets);
    virtual bool initWithBatchNode(GxSpriteBatchNode* batchNode, const GxRect& rect, const GxRect& capInsets);
    virtual bool initWithFile(const char* file, const GxRect& rect, const GxRect& capInsets);
    virtual bool initWithFile(const char* file, const GxRect& rect);
    virtual bool initWithFile(const GxRect& capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrame(GxSpriteFrame* spriteFrame, const GxRect& capInsets);
    virtual bool initWithSpriteFrame(GxSpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName, const GxRect& capInsets);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);
    virtual bool updateWithBatchNode(GxSpriteBatchNode* batchNode, const GxRect& rect, bool rotated,
                                     const GxRect& capInsets);
    virtual void setSpriteFrame(GxSpriteFrame* spriteFrame);

    // The pieces, for inspection; null before the first build.
    GxSpriteBatchNode* getBatchNode() const { return scale9Image; }
    GxSprite* getTopLeft() const { return topLeft; }
    GxSprite* getTop() const { return top; }
    GxSprite* getTopRight() const { return topRight; }
    GxSprite* getLeft() const { return left; }
    GxSprite* getCentre() const { return centre; }
    GxSprite* getRight() const { return right; }
    GxSprite* getBottomLeft() const { return bottomLeft; }
    GxSprite* getBottom() const { return bottom; }
    GxSprite* getBottomRight() const { return bottomRight; }
    const GxRect& getCapInsetsInternal() const { return capInsetsInternal; }
    bool isSpriteFrameRotated() const { return spriteFrameRotated; }

protected:
    // Places and scales the pieces for the current content size.
    void updatePositions();
    // After an inset setter: the centre rectangle those insets leave.
    void updateCapInset();

private:
    void releasePieces();

    GxSize sourceSize;
    GxSize preferredSize;
    GxRect capInsets;
    float insetLeft = 0.0f;
    float insetTop = 0.0f;
    float insetRight = 0.0f;
    float insetBottom = 0.0f;
    bool spritesGenerated = false;
    GxRect spriteRect;
    bool spriteFrameRotated = false;
    GxRect capInsetsInternal;
    bool positionsAreDirty = false;
    GxSpriteBatchNode* scale9Image = nullptr;
    GxSprite* topLeft = nullptr;
    GxSprite* top = nullptr;
    GxSprite* topRight = nullptr;
    GxSprite* left = nullptr;
    GxSprite* centre = nullptr;
    GxSprite* right = nullptr;
    GxSprite* bottomLeft = nullptr;
    GxSprite* bottom = nullptr;
    GxSprite* bottomRight = nullptr;
    bool opacityModifyRGB = false;
    GLubyte opacity = 255;
    gxColor3B color{255, 255, 255};
};

}  // namespace gx
