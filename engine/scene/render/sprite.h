// A sprite shows a rectangle of a texture as one quad of four coloured, textured corners. On
// its own it draws itself (own mode); beneath a sprite batch node it writes its quad into the
// batch node's atlas and the batch node draws every sprite in one call (batch mode). Frames
// of sprite sheets may be stored turned by 90 degrees and trimmed of transparent borders.
#pragma once

#include <cstdint>

#include "engine/scene/node_rgba.h"
#include "engine/scene/render/texture_protocol.h"
#include "engine/scene/types.h"

namespace gx {

class GxSpriteBatchNode;
class GxSpriteFrame;
class GxTexture2D;
class GxTextureAtlas;

constexpr uint32_t GxSpriteIndexNotInitialized = 0xFFFFFFFFu;

class GxSprite : public GxNodeRGBA, public GxTextureProtocol {
public:
    GxSprite();
    ~GxSprite() override;

    // Each is autoreleased, or null when its initialiser fails.
    static GxSprite* create();
    static GxSprite* create(const char* file);
    static GxSprite* create(const char* file, const GxRect& rect);
    static GxSprite* createWithTexture(GxTexture2D* texture);
    static GxSprite* createWithTexture(GxTexture2D* texture, const GxRect& rect);
    static GxSprite* createWithSpriteFrame(GxSpriteFrame* frame);
    static GxSprite* createWithSpriteFrameName(const char* name);

    bool init() override;
    virtual bool initWithTexture(GxTexture2D* texture);
    virtual bool initWithTexture(GxTexture2D* texture, const GxRect& rect);
    // The designated initialiser; rect in points.
    virtual bool initWithTexture(GxTexture2D* texture, const GxRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(GxSpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const char* name);
    virtual bool initWithFile(const char* file);
    virtual bool initWithFile(const char* file, const GxRect& rect);

    // In batch mode the texture stays the batch node's; a null texture means the white 2 x 2
    // placeholder.
    void setTexture(GxTexture2D* texture) override;
    GxTexture2D* getTexture() override { return texture_; }
    void setBlendFunc(gxBlendFunc blendFunc) override { blendFunc_ = blendFunc; }
    gxBlendFunc getBlendFunc() override { return blendFunc_; }

    virtual GxSpriteBatchNode* getBatchNode() { return batchNode_; }
    virtual void setBatchNode(GxSpriteBatchNode* batchNode);
    virtual void setTextureRect(const GxRect& rect);
    virtual void setTextureRect(const GxRect& rect, bool rotated, const GxSize& untrimmedSize);
    virtual void setVertexRect(const GxRect& rect) { rect_ = rect; }
    virtual void setDisplayFrame(GxSpriteFrame* frame);
    virtual bool isFrameDisplayed(GxSpriteFrame* frame);
    virtual GxSpriteFrame* displayFrame();
    // Shows frame number index of the cached animation of that name; an unknown name or an
    // index past the animation's frames leaves the sprite as it is.
    virtual void setDisplayFrameWithAnimationName(const char* animationName, uint32_t frameIndex);
    virtual bool isDirty() { return dirty_; }
    virtual void setDirty(bool dirty) { dirty_ = dirty; }
    virtual void setTextureCoords(const GxRect& rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool value);

    void setVertexZ(float z) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setPosition(const GxPoint& point) override;
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    void setAnchorPoint(const GxPoint& point) override;
    void setVisible(bool visible) override;
    void setRotation(float degrees) override;
    void setRotationX(float degrees) override;
    void setRotationY(float degrees) override;
    void setIgnoreAnchorPointForPosition(bool ignore) override;

    void addChild(GxNode* child) override;
    void addChild(GxNode* child, int zOrder) override;
    void addChild(GxNode* child, int zOrder, int tag) override;
    void removeChild(GxNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(GxNode* child, int zOrder) override;
    void sortAllChildren() override;
    void draw() override;
    void updateTransform() override;

    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void setColor(const gxColor3B& color) override;
    void updateDisplayedColor(const gxColor3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return opacityModifyRGB_; }

    GxTextureAtlas* getTextureAtlas() { return textureAtlas_; }
    void setTextureAtlas(GxTextureAtlas* atlas) { textureAtlas_ = atlas; }
    uint32_t getAtlasIndex() const { return atlasIndex_; }
    void setAtlasIndex(uint32_t index) { atlasIndex_ = index; }
    const GxRect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    const GxPoint& getOffsetPosition() const { return offsetPosition_; }
    const gxV3F_C4B_T2F_Quad& getQuad() const { return quad_; }
    const GxAffineTransform& getTransformToBatch() const { return transformToBatch_; }
    bool isShouldBeHidden() const { return shouldBeHidden_; }

protected:
    void updateColor();
    // After a transform setter: in batch mode the quad must be recomputed at the next pass.
    void markBatchDirty();
    void setOwnModeCorners();

    GxTextureAtlas* textureAtlas_ = nullptr;
    uint32_t atlasIndex_ = GxSpriteIndexNotInitialized;
    GxSpriteBatchNode* batchNode_ = nullptr;
    bool dirty_ = false;
    bool recursiveDirty_ = false;
    bool hasChildren_ = false;
    bool shouldBeHidden_ = false;
    GxAffineTransform transformToBatch_{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    gxBlendFunc blendFunc_{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    GxTexture2D* texture_ = nullptr;
    GxRect rect_;
    bool rectRotated_ = false;
    GxPoint offsetPosition_;
    GxPoint unflippedOffsetPositionFromCenter_;
    gxV3F_C4B_T2F_Quad quad_{};
    bool opacityModifyRGB_ = false;
};

}  // namespace gx
