// A sprite batch node draws every sprite beneath it, all sharing its texture, with one GL
// draw call. It keeps the sprites of its subtree in a flat list (the descendants) in drawing
// order, and sprite i of that list owns quad i of the texture atlas.
#pragma once

#include <cstdint>

#include "engine/scene/node.h"
#include "engine/scene/render/texture_protocol.h"

namespace gx {

class GxArray;
class GxSprite;
class GxTexture2D;
class GxTextureAtlas;

constexpr uint32_t kDefaultSpriteBatchCapacity = 29;

class GxSpriteBatchNode : public GxNode, public GxTextureProtocol {
public:
    GxSpriteBatchNode();
    ~GxSpriteBatchNode() override;

    // Autoreleased; null when the atlas cannot be made (or, for a file, the texture loaded).
    static GxSpriteBatchNode* createWithTexture(GxTexture2D* texture,
                                                uint32_t capacity = kDefaultSpriteBatchCapacity);
    static GxSpriteBatchNode* create(const char* file, uint32_t capacity = kDefaultSpriteBatchCapacity);

    // Capacity 0 means the default capacity.
    bool initWithTexture(GxTexture2D* texture, uint32_t capacity);
    bool init() override;

    GxTexture2D* getTexture() override;
    void setTexture(GxTexture2D* texture) override;
    void setBlendFunc(gxBlendFunc blendFunc) override { blendFunc_ = blendFunc; }
    gxBlendFunc getBlendFunc() override { return blendFunc_; }

    GxTextureAtlas* getTextureAtlas() { return textureAtlas_; }
    GxArray* getDescendants() { return descendants_; }

    // Only sprites with the node's texture may be added.
    void addChild(GxNode* child) override;
    void addChild(GxNode* child, int zOrder) override;
    void addChild(GxNode* child, int zOrder, int tag) override;
    void removeChild(GxNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(GxNode* child, int zOrder) override;
    void sortAllChildren() override;
    void draw() override;
    void visit() override;

    // Used by sprites inside the node for their own children too.
    void appendChild(GxSprite* sprite);
    void removeSpriteFromAtlas(GxSprite* sprite);
    void reorderBatch(bool reorder) { reorderChildDirty = reorder; }

private:
    void updateAtlasIndex(GxSprite* sprite, uint32_t* currentIndex);
    void placeSprite(GxSprite* sprite, uint32_t* currentIndex);
    void swap(uint32_t oldIndex, uint32_t newIndex);

    GxTextureAtlas* textureAtlas_ = nullptr;
    gxBlendFunc blendFunc_{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    GxArray* descendants_ = nullptr;
};

}  // namespace gx
