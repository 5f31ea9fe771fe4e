// Nine-slice sprite: cutting the source into pieces, and placing and stretching them.
#include "engine/extensions/scale9_sprite.h"

#include "engine/base/affine_transform.h"
#include "engine/base/array.h"
#include "engine/base/log.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_batch_node.h"
#include "engine/scene/render/sprite_frame.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_atlas.h"

namespace gx {

namespace {

// Also the capacity asked for every batch node created here: one slot per piece.
constexpr uint32_t kPieceCount = 9;

// Pieces with their z-order and tag in the batch node: edges above the centre, corners on top.
enum PieceTag {
    kTagCentre = 0,
    kTagTop = 1,
    kTagLeft = 2,
    kTagRight = 3,
    kTagBottom = 4,
    kTagTopRight = 5,
    kTagTopLeft = 6,
    kTagBottomRight = 7,
    kTagBottomLeft = 8,
};

}  // namespace

GxScale9Sprite::GxScale9Sprite() = default;

// Gives up the nine piece references and the reference to the batch node taken in
// updateWithBatchNode.
GxScale9Sprite::~GxScale9Sprite() {
    releasePieces();
    if (scale9Image) scale9Image->release();
}

// On failure the sprite is deleted directly, since it was never autoreleased. Init fails for a
// null or unknown frame name, or when the frame's texture gives no batch node.
GxScale9Sprite* GxScale9Sprite::create(const char* spriteFrameName) {
    auto* sprite = new GxScale9Sprite();
    if (sprite->initWithSpriteFrameName(spriteFrameName)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    GxLog("Could not allocate GxScale9Sprite()");
    return nullptr;
}

// With no batch node nothing is cut, so the pieces stay null and updatePositions returns early
// until an image is set.
bool GxScale9Sprite::init() {
    return initWithBatchNode(nullptr, GxRectZero, GxRectZero);
}

// Each pointer is nulled after release, so a second call releases nothing twice and
// updatePositions sees the pieces as absent. The list follows the row-major order in which
// updateWithBatchNode cuts the pieces.
void GxScale9Sprite::releasePieces() {
    GxSprite** pieces[kPieceCount] = {&topLeft, &top,        &topRight, &left,       &centre,
                                      &right,   &bottomLeft, &bottom,   &bottomRight};
    for (GxSprite** piece : pieces) {
        if (*piece) (*piece)->release();
        *piece = nullptr;
    }
}

// Returns true whenever it is reached, with or without a batch node and whatever
// updateWithBatchNode reported. The anchor is centred only when an image was given.
bool GxScale9Sprite::initWithBatchNode(GxSpriteBatchNode* batchNode, const GxRect& rect, bool rotated,
                                       const GxRect& insets) {
    if (batchNode) {
        updateWithBatchNode(batchNode, rect, rotated, insets);
        setAnchorPoint(GxPoint(0.5f, 0.5f));
    }
    positionsAreDirty = true;
    return true;
}

bool GxScale9Sprite::initWithBatchNode(GxSpriteBatchNode* batchNode, const GxRect& rect,
                                       const GxRect& insets) {
    return initWithBatchNode(batchNode, rect, false, insets);
}

bool GxScale9Sprite::initWithFile(const char* file, const GxRect& rect, const GxRect& insets) {
    GxSpriteBatchNode* batchNode = GxSpriteBatchNode::create(file, kPieceCount);
    // An image that cannot be loaded leaves nothing to draw: that is a failure, not a success.
    if (!batchNode) return false;
    return initWithBatchNode(batchNode, rect, insets);
}

bool GxScale9Sprite::initWithFile(const char* file, const GxRect& rect) {
    return initWithFile(file, rect, GxRectZero);
}

// Takes the insets first and uses the whole texture as the source rectangle.
bool GxScale9Sprite::initWithFile(const GxRect& insets, const char* file) {
    return initWithFile(file, GxRectZero, insets);
}

bool GxScale9Sprite::initWithFile(const char* file) {
    return initWithFile(file, GxRectZero);
}

// The frame supplies the texture, its rectangle and whether it is stored rotated, and the pieces
// are cut from that rectangle only.
bool GxScale9Sprite::initWithSpriteFrame(GxSpriteFrame* spriteFrame, const GxRect& insets) {
    if (!spriteFrame) return false;
    GxSpriteBatchNode* batchNode =
        GxSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), kPieceCount);
    if (!batchNode) return false;
    return initWithBatchNode(batchNode, spriteFrame->getRect(), spriteFrame->isRotated(), insets);
}

bool GxScale9Sprite::initWithSpriteFrame(GxSpriteFrame* spriteFrame) {
    return initWithSpriteFrame(spriteFrame, GxRectZero);
}

// Looks the frame up in the shared sprite frame cache. A null name or an unknown frame fails
// without touching this sprite.
bool GxScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName, const GxRect& insets) {
    if (!spriteFrameName) return false;
    GxSpriteFrame* frame = GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    if (!frame) return false;
    return initWithSpriteFrame(frame, insets);
}

bool GxScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName) {
    return initWithSpriteFrameName(spriteFrameName, GxRectZero);
}

// Rebuilds all nine pieces in order. It saves colour and opacity, drops the old pieces, adopts the
// batch node and cuts the source rectangle by the cap insets. It then creates one sprite per
// piece, adds them to the batch node by z-order and resets the content size to the source size.
bool GxScale9Sprite::updateWithBatchNode(GxSpriteBatchNode* batchNode, const GxRect& sourceRect, bool rotated,
                                         const GxRect& insets) {
    // Without a batch node there is no texture to cut (setCapInsets before any image).
    if (!batchNode || !batchNode->getTextureAtlas() || !batchNode->getTextureAtlas()->getTexture())
        return false;

    // Read before the children are removed. They are written back to the new pieces only after the
    // first build, so a fresh sprite keeps the pieces' own defaults.
    const GLubyte previousOpacity = getOpacity();
    const gxColor3B previousColor = getColor();

    // This also removes the batch node from this node; it is added back at the end.
    removeAllChildrenWithCleanup(true);
    releasePieces();

    // The test matters when the new node is the current one: without it, that node would be
    // retained and released in one step instead of being left as it is.
    if (batchNode != scale9Image) {
        batchNode->retain();
        if (scale9Image) scale9Image->release();
        scale9Image = batchNode;
    }
    // Clears the previous pieces out of the batch node, which still holds them when the same node
    // is reused.
    scale9Image->removeAllChildrenWithCleanup(true);

    GxTexture2D* texture = scale9Image->getTextureAtlas()->getTexture();
    capInsets = insets;
    GxRect rect = sourceRect;
    // A zero source rectangle stands for the whole texture.
    if (rect.equals(GxRectZero)) {
        const GxSize textureSize = texture->getContentSize();
        rect = GxRect(0, 0, textureSize.width, textureSize.height);
    }

    spriteRect = rect;
    sourceSize = rect.size;
    preferredSize = sourceSize;
    spriteFrameRotated = rotated;
    capInsetsInternal = insets;
    // Zero insets mean thirds. A 90 by 60 source gets insets (30, 20, 30, 20), so every piece is
    // 30 by 20.
    if (insets.equals(GxRectZero)) {
        const float w = rect.size.width, h = rect.size.height;
        capInsetsInternal = GxRect(w / 3, h / 3, w / 3, h / 3);
    }

    const float l = capInsetsInternal.origin.x;
    const float t = capInsetsInternal.origin.y;
    const float w = capInsetsInternal.size.width;
    const float h = capInsetsInternal.size.height;
    // r and b are the width of the right column and the height of the bottom row. Insets (10, 8,
    // 70, 44) on a 90 by 60 source give l = 10, r = 90 - 80 = 10, t = 8 and b = 60 - 52 = 8.
    const float r = rect.size.width - (l + w);
    const float b = rect.size.height - (t + h);

    // In the image's own orientation, y growing downward.
    const GxRect pieceRects[kPieceCount] = {
        GxRect(0, 0, l, t),     GxRect(l, 0, w, t),     GxRect(l + w, 0, r, t),
        GxRect(0, t, l, h),     GxRect(l, t, w, h),     GxRect(l + w, t, r, h),
        GxRect(0, t + h, l, b), GxRect(l, t + h, w, b), GxRect(l + w, t + h, r, b),
    };
    // A rotated source runs the image's x axis down the texture and its y axis leftward from
    // the source's right edge. A quarter turn is written out, so the rectangles stay exact.
    const GxAffineTransform toTexture =
        rotated ? GxAffineTransformMake(0, 1, -1, 0, rect.size.height + rect.origin.x, rect.origin.y)
                : GxAffineTransformMake(1, 0, 0, 1, rect.origin.x, rect.origin.y);

    GxSprite** pieces[kPieceCount] = {&topLeft, &top,        &topRight, &left,       &centre,
                                      &right,   &bottomLeft, &bottom,   &bottomRight};
    // pieceRects and pieces share one row-major order, so piece i is cut from rectangle i.
    // Unrotated, the top piece (l, 0, w, t) lands at (origin.x + l, origin.y) in the texture. The
    // reference from new is the one releasePieces gives up.
    for (uint32_t i = 0; i < kPieceCount; ++i) {
        GxRect inTexture = GxRectApplyAffineTransform(pieceRects[i], toTexture);
        auto* piece = new GxSprite();
        if (rotated) {
            // The piece keeps its own size; only the origin comes from the turned rectangle.
            inTexture.size = pieceRects[i].size;
            piece->initWithTexture(texture, inTexture, true);
        } else {
            piece->initWithTexture(texture, inTexture);
        }
        *pieces[i] = piece;
    }

    // Tags follow the enum. The z-orders put the edges over the centre and the corners over the
    // edges, so the corners stay visible where stretched pieces overlap.
    scale9Image->addChild(centre, 0, kTagCentre);
    scale9Image->addChild(top, 1, kTagTop);
    scale9Image->addChild(bottom, 1, kTagBottom);
    scale9Image->addChild(left, 1, kTagLeft);
    scale9Image->addChild(right, 1, kTagRight);
    scale9Image->addChild(topLeft, 2, kTagTopLeft);
    scale9Image->addChild(topRight, 2, kTagTopRight);
    scale9Image->addChild(bottomLeft, 2, kTagBottomLeft);
    scale9Image->addChild(bottomRight, 2, kTagBottomRight);

    // Resets the displayed size to the source size and marks positions dirty. setCapInsets puts
    // the earlier size back afterwards.
    setContentSize(rect.size);
    addChild(scale9Image);

    if (spritesGenerated) {
        setOpacity(previousOpacity);
        setColor(previousColor);
    }
    spritesGenerated = true;
    return true;
}

// Uses zero insets, that is thirds. It also clears the four single-inset fields, so a later
// setInsetLeft and the like starts from zero instead of the previous frame's insets.
void GxScale9Sprite::setSpriteFrame(GxSpriteFrame* spriteFrame) {
    if (!spriteFrame) return;
    GxSpriteBatchNode* batchNode =
        GxSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), kPieceCount);
    if (!batchNode) return;
    updateWithBatchNode(batchNode, spriteFrame->getRect(), spriteFrame->isRotated(), GxRectZero);
    insetLeft = insetTop = insetRight = insetBottom = 0;
}

void GxScale9Sprite::setContentSize(const GxSize& size) {
    GxNode::setContentSize(size);
    positionsAreDirty = true;
}

// Unlike setContentSize, this also records the size as preferredSize, which updateWithBatchNode
// resets to the source size.
void GxScale9Sprite::setPreferredSize(const GxSize& size) {
    setContentSize(size);
    preferredSize = size;
}

// The rebuild resets the content size to the source rectangle, so the size shown before is saved
// and put back. Without an image, updateWithBatchNode returns false and only that size is set
// again.
void GxScale9Sprite::setCapInsets(const GxRect& insets) {
    const GxSize size = contentSize;
    updateWithBatchNode(scale9Image, spriteRect, spriteFrameRotated, insets);
    setContentSize(size);
}

void GxScale9Sprite::setInsetLeft(float inset) {
    insetLeft = inset;
    updateCapInset();
}

void GxScale9Sprite::setInsetTop(float inset) {
    insetTop = inset;
    updateCapInset();
}

void GxScale9Sprite::setInsetRight(float inset) {
    insetRight = inset;
    updateCapInset();
}

void GxScale9Sprite::setInsetBottom(float inset) {
    insetBottom = inset;
    updateCapInset();
}

// Builds the cap rectangle from the four margins. On a 90 by 60 source, insetLeft 10 with the
// others 0 gives (10, 0, 80, 60). All four at zero select thirds.
void GxScale9Sprite::updateCapInset() {
    if (insetLeft == 0 && insetTop == 0 && insetRight == 0 && insetBottom == 0) {
        setCapInsets(GxRectZero);
        return;
    }
    // The insets are measured on the image as shown, whether or not its source is stored
    // rotated: the pieces are cut in that orientation and only then turned into the texture.
    setCapInsets(GxRect(insetLeft, insetTop, spriteRect.size.width - insetLeft - insetRight,
                        spriteRect.size.height - insetTop - insetBottom));
}

// Lays out the pieces in node space with y up. Corners keep scale 1, the centre stretches over
// what the corners leave, the top and bottom edges stretch horizontally and the left and right
// edges stretch vertically. With 30 by 20 pieces and a 150 by 100 content size, sizableWidth is 90
// and sizableHeight is 60, both scales are 3, and the top-right corner sits at (120, 80).
void GxScale9Sprite::updatePositions() {
    if (!topLeft || !topRight || !bottomRight || !bottomLeft || !centre) return;

    const GxSize size = contentSize;
    const GxSize centreSize = centre->getContentSize();
    const float sizableWidth =
        size.width - topLeft->getContentSize().width - topRight->getContentSize().width;
    const float sizableHeight =
        size.height - topLeft->getContentSize().height - bottomRight->getContentSize().height;

    // A centre without width or height has nothing to stretch: it keeps scale 1 instead of an
    // infinite one, and the corners still go to the edges of the content size.
    const float horizontalScale = centreSize.width != 0 ? sizableWidth / centreSize.width : 1.0f;
    const float verticalScale = centreSize.height != 0 ? sizableHeight / centreSize.height : 1.0f;
    centre->setScaleX(horizontalScale);
    centre->setScaleY(verticalScale);

    const float rescaledWidth = centreSize.width != 0 ? centreSize.width * horizontalScale : sizableWidth;
    const float rescaledHeight = centreSize.height != 0 ? centreSize.height * verticalScale : sizableHeight;
    const float leftWidth = bottomLeft->getContentSize().width;
    const float bottomHeight = bottomLeft->getContentSize().height;

    GxSprite* all[kPieceCount] = {topLeft, top,        topRight, left,       centre,
                                  right,   bottomLeft, bottom,   bottomRight};
    // Anchor (0, 0) makes each position the piece's lower-left corner, so the image's bottom row,
    // cut last, is placed at y 0.
    for (GxSprite* piece : all) piece->setAnchorPoint(GxPoint(0, 0));

    bottomLeft->setPosition(GxPoint(0, 0));
    bottomRight->setPosition(GxPoint(leftWidth + rescaledWidth, 0));
    topLeft->setPosition(GxPoint(0, bottomHeight + rescaledHeight));
    topRight->setPosition(GxPoint(leftWidth + rescaledWidth, bottomHeight + rescaledHeight));
    left->setPosition(GxPoint(0, bottomHeight));
    left->setScaleY(verticalScale);
    right->setPosition(GxPoint(leftWidth + rescaledWidth, bottomHeight));
    right->setScaleY(verticalScale);
    bottom->setPosition(GxPoint(leftWidth, 0));
    bottom->setScaleX(horizontalScale);
    top->setPosition(GxPoint(leftWidth, bottomHeight + rescaledHeight));
    top->setScaleX(horizontalScale);
    centre->setPosition(GxPoint(leftWidth, bottomHeight));
}

// Layout waits until drawing, so several size or inset changes in one frame cost a single
// updatePositions.
void GxScale9Sprite::visit() {
    if (positionsAreDirty) {
        updatePositions();
        positionsAreDirty = false;
    }
    GxNode::visit();
}

GLubyte GxScale9Sprite::getOpacity() {
    return opacity;
}

// The value is also kept here so updateWithBatchNode can hand it to rebuilt pieces, and each RGBA
// child of the batch node receives it now.
void GxScale9Sprite::setOpacity(GLubyte value) {
    opacity = value;
    gxForEachRGBAChild(scale9Image, [value](GxRGBAProtocol* piece) { piece->setOpacity(value); });
}

const gxColor3B& GxScale9Sprite::getColor() {
    return color;
}

void GxScale9Sprite::setColor(const gxColor3B& value) {
    color = value;
    gxForEachRGBAChild(scale9Image, [&value](GxRGBAProtocol* piece) { piece->setColor(value); });
}

void GxScale9Sprite::setOpacityModifyRGB(bool value) {
    opacityModifyRGB = value;
    gxForEachRGBAChild(scale9Image, [value](GxRGBAProtocol* piece) { piece->setOpacityModifyRGB(value); });
}

bool GxScale9Sprite::isOpacityModifyRGB() {
    return opacityModifyRGB;
}

}  // namespace gx
