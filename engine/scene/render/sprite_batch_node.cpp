/*
 * Batches sprites that share one texture into a single atlas draw. Adding a sprite, through
 * addChild or through appendChild for sprites nested under one, gives it this node as its batch
 * node. It also appends its quad, and those of its sprite children, to the end of both the
 * descendants list and the atlas. Removing drops them and shifts later indexes down. Before
 * drawing, visit calls sortAllChildren, which, when reorderChildDirty is set, walks the tree depth
 * first and swaps entries so descendants and atlas quads follow drawing order; draw then lets the
 * children update and draws every quad in one call.
 */
#include "engine/scene/render/sprite_batch_node.h"

#include "engine/base/array.h"
#include "engine/base/log.h"
#include "engine/scene/grid_base.h"
#include "engine/scene/render/gl_matrix.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/shader_cache.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_atlas.h"
#include "engine/scene/render/texture_cache.h"

namespace gx {

GxSpriteBatchNode::GxSpriteBatchNode() = default;

// Releases the atlas and descendants list made in initWithTexture; either may still be null when
// that init never ran or failed before making it.
GxSpriteBatchNode::~GxSpriteBatchNode() {
    if (textureAtlas_ != nullptr) textureAtlas_->release();
    if (descendants_ != nullptr) descendants_->release();
}

// Hands back an autoreleased node only after initWithTexture succeeds; on failure the node is
// deleted outright, as it was never autoreleased.
GxSpriteBatchNode* GxSpriteBatchNode::createWithTexture(GxTexture2D* texture, uint32_t capacity) {
    auto* node = new GxSpriteBatchNode();
    if (node->initWithTexture(texture, capacity)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

GxSpriteBatchNode* GxSpriteBatchNode::create(const char* file, uint32_t capacity) {
    // A null file name skips the texture cache and ends in the log line below, printed as
    // "(null)".
    GxTexture2D* texture = file != nullptr ? GxTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (texture == nullptr) {
        GxLog("sprite batch node: no texture from %s", file != nullptr ? file : "(null)");
        return nullptr;
    }
    return createWithTexture(texture, capacity);
}

bool GxSpriteBatchNode::initWithTexture(GxTexture2D* texture, uint32_t capacity) {
    // Starts with blending for premultiplied alpha, switched to straight alpha further down when
    // the texture is null or lacks premultiplied alpha.
    blendFunc_ = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    if (capacity == 0) capacity = kDefaultSpriteBatchCapacity;
    auto* atlas = new GxTextureAtlas();
    // If the atlas fails, the node keeps any atlas it already had and its lists stay as they were.
    if (!atlas->initWithTexture(texture, capacity)) {
        atlas->release();
        return false;
    }
    if (textureAtlas_ != nullptr) textureAtlas_->release();
    textureAtlas_ = atlas;
    if (texture == nullptr || !texture->hasPremultipliedAlpha())
        blendFunc_ = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

    // Both lists are made only on the first init and start with room for the atlas capacity.
    if (children == nullptr) {
        children = new GxArray();
        children->initWithCapacity(capacity);
    }
    if (descendants_ == nullptr) {
        descendants_ = new GxArray();
        descendants_->initWithCapacity(capacity);
    }
    // Every batch node draws its quads with the position-texture-colour program from the shader
    // cache.
    setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor));
    return true;
}

bool GxSpriteBatchNode::init() {
    // An empty texture object lets a bare node start with an atlas of the default capacity, since
    // capacity 0 is replaced by it.
    auto* texture = new GxTexture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

GxTexture2D* GxSpriteBatchNode::getTexture() {
    return textureAtlas_ != nullptr ? textureAtlas_->getTexture() : nullptr;
}

void GxSpriteBatchNode::setTexture(GxTexture2D* texture) {
    // Without an atlas there is nothing to hold the texture, so the call does nothing.
    if (textureAtlas_ == nullptr) return;
    textureAtlas_->setTexture(texture);
    // Only ever moves to straight-alpha blending; a premultiplied texture leaves the current blend
    // function as it is, including one set through setBlendFunc.
    if (texture == nullptr || !texture->hasPremultipliedAlpha())
        blendFunc_ = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void GxSpriteBatchNode::addChild(GxNode* child) {
    // Both shorter overloads take the missing z order and tag from the child and end in the
    // three-argument form.
    addChild(child, child != nullptr ? child->getZOrder() : 0);
}

void GxSpriteBatchNode::addChild(GxNode* child, int zOrder) {
    addChild(child, zOrder, child != nullptr ? child->getTag() : -1);
}

void GxSpriteBatchNode::addChild(GxNode* child, int zOrder, int tag) {
    // Anything that is not a sprite is logged and refused, which is why later code can cast every
    // child and descendant to a sprite.
    auto* sprite = dynamic_cast<GxSprite*>(child);
    if (sprite == nullptr) {
        GxLog("sprite batch node: only sprites can be added");
        return;
    }
    // A child that has a parent is refused and logged by the node; it joins no atlas.
    const bool hadParent = child->getParent() != nullptr;
    GxNode::addChild(child, zOrder, tag);
    if (!hadParent) appendChild(sprite);
}

// Appends the sprite, then each of its sprite children recursively, to the end of descendants and
// of the atlas, so here a parent always comes before its subtree; the true drawing order is
// restored by the next sortAllChildren, which this marks as due.
void GxSpriteBatchNode::appendChild(GxSprite* sprite) {
    reorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);

    // Grows a full atlas by about a third: with the default 29 quads, (29 + 1) * 4 / 3 gives 40.
    if (textureAtlas_->getTotalQuads() == textureAtlas_->getCapacity()) {
        textureAtlas_->resizeCapacity((textureAtlas_->getCapacity() + 1) * 4 / 3);
    }
    if (textureAtlas_->getTotalQuads() >= textureAtlas_->getCapacity()) {
        // The atlas could not grow: the sprite stays in the tree but is not batched.
        GxLog("sprite batch node: atlas full at %u quads", textureAtlas_->getCapacity());
        return;
    }
    descendants_->addObject(sprite);
    // The new last position serves as both the sprite's atlas index and its quad slot, keeping
    // descendants entry i and quad i the same sprite.
    const uint32_t index = descendants_->count() - 1;
    sprite->setAtlasIndex(index);
    textureAtlas_->insertQuad(&sprite->getQuad(), index);

    // Children of the sprite that are not sprites are passed over and get no quad.
    if (GxArray* kids = sprite->getChildren()) {
        gxArray* data = kids->data;
        for (uint32_t i = 0; i < data->num; ++i) {
            if (auto* child = dynamic_cast<GxSprite*>(data->arr[i])) appendChild(child);
        }
    }
}

// Takes the sprite and its sprite descendants out of both the atlas and the descendants list; the
// children stay attached to the sprite.
void GxSpriteBatchNode::removeSpriteFromAtlas(GxSprite* sprite) {
    const uint32_t index = sprite->getAtlasIndex();
    // Only a sprite whose atlas index was set has a quad to drop.
    if (index != GxSpriteIndexNotInitialized) textureAtlas_->removeQuadAtIndex(index);
    sprite->setBatchNode(nullptr);

    // The list position is looked up rather than taken from the atlas index, and a sprite missing
    // from the list leaves the list untouched.
    const uint32_t position = gxArrayGetIndexOfObject(descendants_->data, sprite);
    if (position != kGxInvalidIndex) {
        descendants_->removeObjectAtIndex(position);
        gxArray* data = descendants_->data;
        // Every sprite after the gap moved one place down in the list, so its atlas index is
        // lowered by one to match; removing position 2 of 5 turns indexes 3 and 4 into 2 and 3.
        for (uint32_t i = position; i < data->num; ++i) {
            auto* later = static_cast<GxSprite*>(data->arr[i]);
            later->setAtlasIndex(later->getAtlasIndex() - 1);
        }
    }

    if (GxArray* kids = sprite->getChildren()) {
        gxArray* data = kids->data;
        for (uint32_t i = 0; i < data->num; ++i) {
            if (auto* child = dynamic_cast<GxSprite*>(data->arr[i])) removeSpriteFromAtlas(child);
        }
    }
}

void GxSpriteBatchNode::removeChild(GxNode* child, bool cleanup) {
    auto* sprite = dynamic_cast<GxSprite*>(child);
    // Only direct children of this node are handled; anything else returns without a log.
    if (sprite == nullptr || children == nullptr || !children->containsObject(child)) return;
    removeSpriteFromAtlas(sprite);
    GxNode::removeChild(child, cleanup);
}

void GxSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    gxArray* data = descendants_->data;
    // Clears the batch node of every descendant first, nested ones included, then empties the list
    // and the atlas in one step each instead of quad by quad.
    for (uint32_t i = 0; i < data->num; ++i) static_cast<GxSprite*>(data->arr[i])->setBatchNode(nullptr);
    GxNode::removeAllChildrenWithCleanup(cleanup);
    descendants_->removeAllObjects();
    textureAtlas_->removeAllQuads();
}

void GxSpriteBatchNode::reorderChild(GxNode* child, int zOrder) {
    // A null child or an unchanged z order is a no-op.
    if (child == nullptr || zOrder == child->getZOrder()) return;
    GxNode::reorderChild(child, zOrder);
}

void GxSpriteBatchNode::sortAllChildren() {
    // Nothing is resorted until something sets reorderChildDirty, such as appendChild or
    // reorderBatch.
    if (!reorderChildDirty) return;
    GxNode::sortAllChildren();
    if (children != nullptr && children->count() > 0) {
        gxArray* data = children->data;
        // Each child's sortAllChildren runs before any atlas index is assigned, so the walk below
        // reads the children lists after that sort.
        for (uint32_t i = 0; i < data->num; ++i) static_cast<GxSprite*>(data->arr[i])->sortAllChildren();
        // index counts drawing positions from 0 across the whole tree; each placed sprite takes
        // the next one.
        uint32_t index = 0;
        for (uint32_t i = 0; i < data->num; ++i)
            updateAtlasIndex(static_cast<GxSprite*>(data->arr[i]), &index);
    }
    reorderChildDirty = false;
}

// Gives the sprite the next drawing position and, when it sat elsewhere, swaps it there with
// whichever sprite holds that slot; orderOfArrival is reset to 0 once sorted.
void GxSpriteBatchNode::placeSprite(GxSprite* sprite, uint32_t* currentIndex) {
    const uint32_t oldIndex = sprite->getAtlasIndex();
    sprite->setAtlasIndex(*currentIndex);
    sprite->setOrderOfArrival(0);
    // The sprite's index already names the new slot, and swap hands the old slot to the displaced
    // sprite.
    if (oldIndex != *currentIndex) swap(oldIndex, *currentIndex);
    ++*currentIndex;
}

void GxSpriteBatchNode::updateAtlasIndex(GxSprite* sprite, uint32_t* currentIndex) {
    // The sprite takes its place among its children: after those below zero.
    bool placed = false;
    if (GxArray* kids = sprite->getChildren()) {
        gxArray* data = kids->data;
        for (uint32_t i = 0; i < data->num; ++i) {
            auto* child = static_cast<GxSprite*>(data->arr[i]);
            // Example: for sprite S with children A at z -1 and B at z 0, the walk places A, then
            // S at the first child with z 0 or more, then B; this needs the children list already
            // in z order.
            if (!placed && child->getZOrder() >= 0) {
                placeSprite(sprite, currentIndex);
                placed = true;
            }
            updateAtlasIndex(child, currentIndex);
        }
    }
    // No children, or only children below zero, put the sprite after its whole subtree.
    if (!placed) placeSprite(sprite, currentIndex);
}

// Exchanges two slots in both descendants and the atlas quads, so list entry i and quad i keep
// naming the same sprite; an out-of-range index makes it do nothing.
void GxSpriteBatchNode::swap(uint32_t oldIndex, uint32_t newIndex) {
    gxArray* data = descendants_->data;
    if (oldIndex >= data->num || newIndex >= data->num) return;
    GxObject** slots = data->arr;
    gxV3F_C4B_T2F_Quad* quads = textureAtlas_->getQuads();

    // Only the displaced sprite's index is written here; placeSprite has already given the moving
    // sprite its new one.
    static_cast<GxSprite*>(slots[newIndex])->setAtlasIndex(oldIndex);
    GxObject* held = slots[oldIndex];
    slots[oldIndex] = slots[newIndex];
    slots[newIndex] = held;

    // Quads are exchanged by value through a local copy.
    const gxV3F_C4B_T2F_Quad quad = quads[oldIndex];
    quads[oldIndex] = quads[newIndex];
    quads[newIndex] = quad;
}

void GxSpriteBatchNode::visit() {
    if (!visible) return;
    mxGLPushMatrix();
    GxGridBase* activeGrid = beginGrid();
    if (activeGrid) transformAncestors();
    // Sorting comes before draw so the quads are in order when the atlas draws them in one call.
    sortAllChildren();
    transform();
    draw();
    endGrid(activeGrid);
    mxGLPopMatrix();
    orderOfArrival = 0;
}

void GxSpriteBatchNode::draw() {
    // An empty atlas skips every GL state change.
    if (textureAtlas_->getTotalQuads() == 0) return;
    gxGLEnable(static_cast<unsigned int>(glServerState));
    shaderProgram->use();
    shaderProgram->setUniformsForBuiltins();

    // Each direct child updates its transform before the single atlas draw; nested sprites are not
    // visited by this loop.
    if (children != nullptr) {
        gxArray* data = children->data;
        for (uint32_t i = 0; i < data->num; ++i) static_cast<GxNode*>(data->arr[i])->updateTransform();
    }
    gxGLBlendFunc(blendFunc_.src, blendFunc_.dst);
    textureAtlas_->drawQuads();
}

}  // namespace gx
