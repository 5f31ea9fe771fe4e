/*
 * Exercises GxSpriteBatchNode against a live GL context: how its texture atlas grows, which quad
 * each descendant sprite gets under z-order and nesting, how removing and hiding sprites change
 * the quads, and whether one batched draw matches drawing the sprites one by one. Every test
 * shares the 16 x 16 quadrant texture made in SetUp and builds sprites through sprite().
 * atlasOrder() reads the atlas back as a list of tags, and while doing so checks that descendant i
 * owns quad i and that the atlas holds one quad per descendant. Tags are the only way the tests
 * tell sprites apart, so each expected vector is a list of tags.
 */
#include "engine/scene/render/sprite_batch_node.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/array.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame.h"
#include "engine/scene/render/texture_atlas.h"
#include "tests/engine/scene/render/sprite_gl_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;

class SpriteBatchNodeTest : public kxtest::SpriteGlTest {
protected:
    void SetUp() override {
        SpriteGlTest::SetUp();
        // Red, green, blue and white quadrants let a single pixel read tell which quarter of a
        // sprite landed there.
        tex_ = texture(16, 16, quadrants(16, 16));
    }

    // Tag -1 marks sprites whose identity no check looks at; the tag is what atlasOrder() reports.
    GxSprite* sprite(int tag = -1) {
        GxSprite* s = GxSprite::createWithTexture(tex_);
        s->setTag(tag);
        return s;
    }

    // Tags of the descendants in atlas order, checking that descendant i owns quad i.
    static std::vector<int> atlasOrder(GxSpriteBatchNode* batch) {
        std::vector<int> tags;
        GxArray* d = batch->getDescendants();
        for (uint32_t i = 0; i < d->count(); ++i) {
            auto* s = static_cast<GxSprite*>(d->objectAtIndex(i));
            // Indices must run 0, 1, 2 and so on in descendant order, so a gap or swap left by a
            // reorder or removal fails here.
            EXPECT_EQ(s->getAtlasIndex(), i);
            tags.push_back(s->getTag());
        }
        // A leftover quad breaks the one-quad-per-descendant rule even when every index looks
        // right.
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), d->count());
        return tags;
    }

    GxTexture2D* tex_ = nullptr;
};

// Asking for capacity 0 gives an atlas of 29, which grows only when a quad is added beyond it. The
// expected sizes match (capacity + 1) * 4 / 3 in integer arithmetic: the 30th sprite gives 30 * 4
// / 3 = 40, and later 41 * 4 / 3 = 54, rounded down from 54.67.
TEST_F(SpriteBatchNodeTest, DefaultCapacityGrowsByAThird) {
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(tex_, 0);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    for (int i = 0; i < 29; ++i) batch->addChild(sprite());
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    batch->addChild(sprite());
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30u);
    // Eleven more make 41 sprites, one past 40, so the atlas grows a second time.
    for (int i = 0; i < 11; ++i) batch->addChild(sprite());
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 54u);
}

// Siblings sort by z, and equal z keeps the order of adding: tags 0 and 10 both have z 0, so 0,
// added first, comes before 10.
TEST_F(SpriteBatchNodeTest, AtlasFollowsZOrderThenArrival) {
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(tex_, 0);
    batch->addChild(sprite(0), 0);
    batch->addChild(sprite(-1), -1);
    batch->addChild(sprite(1), 1);
    batch->addChild(sprite(10), 0);
    batch->visit();
    EXPECT_EQ(atlasOrder(batch), (std::vector<int>{-1, 0, 10, 1}));

    // Moving tag 1 from z 1 to z -5 puts it first while the others keep their relative order.
    batch->reorderChild(batch->getChildByTag(1), -5);
    batch->visit();
    EXPECT_EQ(atlasOrder(batch), (std::vector<int>{1, -1, 0, 10}));
}

// A sprite's own quad comes after its children with negative z and before its children with
// positive z. With child z values -2 and -1 the tags are -2 * 10 + 0 = -20 and -1 * 10 + 1 = -9,
// and both come before the parent's 100.
TEST_F(SpriteBatchNodeTest, ParentSpriteSitsBetweenItsNegativeAndPositiveChildren) {
    struct Case {
        std::vector<int> childZ;
        std::vector<int> expected;  // tags: parent 100, children their z * 10 + index
    };
    const Case cases[] = {
        {{-1, 1}, {-10, 100, 11}},
        {{-2, -1}, {-20, -9, 100}},
        {{1, 2}, {100, 10, 21}},
    };
    for (const Case& c : cases) {
        // A fresh batch for each case keeps quads from one case out of the next.
        GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(tex_, 0);
        GxSprite* parent = sprite(100);
        batch->addChild(parent);
        for (size_t i = 0; i < c.childZ.size(); ++i) {
            parent->addChild(sprite(c.childZ[i] * 10 + static_cast<int>(i)), c.childZ[i]);
        }
        batch->visit();
        EXPECT_EQ(atlasOrder(batch), c.expected);
    }
}

// The removed sprite takes its child, tag 21, with it, and tag 3 moves down from index 3 to index
// 1.
TEST_F(SpriteBatchNodeTest, RemovingRenumbersLaterDescendants) {
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(tex_, 0);
    GxSprite* middle = sprite(2);
    batch->addChild(sprite(1));
    batch->addChild(middle);
    middle->addChild(sprite(21));
    batch->addChild(sprite(3));
    batch->visit();
    EXPECT_EQ(atlasOrder(batch), (std::vector<int>{1, 2, 21, 3}));

    // The extra retain keeps middle alive through removeChild with cleanup, so its batch node and
    // atlas index can still be read; release balances it.
    middle->retain();
    batch->removeChild(middle, true);
    EXPECT_EQ(atlasOrder(batch), (std::vector<int>{1, 3}));
    EXPECT_EQ(middle->getBatchNode(), nullptr);
    EXPECT_EQ(middle->getAtlasIndex(), GxSpriteIndexNotInitialized);
    middle->release();

    // Once everything is removed, the atlas and the descendant list are empty, and visiting the
    // empty batch issues no draw call.
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(batch->getDescendants()->count(), 0u);
    const unsigned long before = gxDrawCallCount;
    batch->visit();
    EXPECT_EQ(gxDrawCallCount, before);
}

// Hiding a parent writes quads with every corner at (0, 0) for it and for its child, so nothing
// shows, and the child is flagged as hidden through its parent.
TEST_F(SpriteBatchNodeTest, InvisibleSpriteHidesItsSubtreeWithDegenerateQuads) {
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(tex_, 0);
    GxSprite* parent = sprite(1);
    GxSprite* child = sprite(2);
    parent->setPosition(GxPoint(20, 20));
    batch->addChild(parent);
    parent->addChild(child);
    parent->setVisible(false);
    batch->visit();
    // The parent's quad is at index 0 and the child's, at z 0, at index 1; both are checked corner
    // by corner.
    for (uint32_t i = 0; i < 2; ++i) {
        const gxV3F_C4B_T2F_Quad& q = batch->getTextureAtlas()->getQuads()[i];
        for (const gxV3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
            EXPECT_EQ(v->vertices.x, 0.0f);
            EXPECT_EQ(v->vertices.y, 0.0f);
        }
    }
    EXPECT_TRUE(child->isShouldBeHidden());

    // The 16 x 16 parent centred at (20, 20) spans 12 to 28 on both axes, so pixel (20, 19) is
    // right of its centre and just below it.
    parent->setVisible(true);
    batch->visit();
    EXPECT_FALSE(child->isShouldBeHidden());
    EXPECT_EQ(gl().pixel(20, 19), (Rgba{255, 255, 255, 255}));  // bottom-right quadrant of the parent
}

// Builds the same scene of plain, rotated, scaled, tinted, faded, nested and framed sprites
// under `holder`, then draws it.
class SceneBuilder {
public:
    // Holds only the texture, so build() can run once for each holder and creates a fresh set of
    // sprites every time.
    explicit SceneBuilder(GxTexture2D* tex) : tex_(tex) {}

    // The z values 0, 2, 1, 1 differ from the order of adding, so the holder has to sort them. The
    // child of c uses z -1 to sit under its parent, and d combines a rotated, trimmed frame with
    // scaleX -1.
    void build(GxNode* holder) {
        GxSprite* a = GxSprite::createWithTexture(tex_);
        a->setPosition(GxPoint(12, 12));
        holder->addChild(a, 0);

        GxSprite* b = GxSprite::createWithTexture(tex_, GxRect(0, 0, 8, 16));
        b->setPosition(GxPoint(40, 12));
        b->setRotation(90);
        b->setColor({255, 128, 0});
        holder->addChild(b, 2);

        GxSprite* c = GxSprite::createWithTexture(tex_);
        c->setPosition(GxPoint(20, 44));
        c->setScale(2);
        c->setOpacity(128);
        holder->addChild(c, 1);

        GxSprite* child = GxSprite::createWithTexture(tex_, GxRect(8, 8, 8, 8));
        child->setPosition(GxPoint(0, 0));
        child->setRotation(180);
        c->addChild(child, -1);

        GxSpriteFrame* frame =
            GxSpriteFrame::createWithTexture(tex_, GxRect(0, 8, 8, 8), true, GxPoint(1, 2), GxSize(12, 12));
        GxSprite* d = GxSprite::createWithSpriteFrame(frame);
        d->setPosition(GxPoint(52, 50));
        d->setScaleX(-1);
        holder->addChild(d, 1);
    }

private:
    GxTexture2D* tex_;
};

// The scene is drawn once under a plain GxNode and once under a batch node on the same texture,
// each over the same clear colour, and the two framebuffers must match byte for byte.
TEST_F(SpriteBatchNodeTest, BatchDrawsTheSameFramebufferAsSpritesOnTheirOwn) {
    SceneBuilder scene(tex_);
    gl().clear(0.1f, 0.2f, 0.3f, 1);
    GxNode* plain = GxNode::create();
    scene.build(plain);
    plain->visit();
    const std::vector<uint8_t> own = gl().readPixels();

    gl().clear(0.1f, 0.2f, 0.3f, 1);
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(tex_, 0);
    scene.build(batch);
    const unsigned long before = gxDrawCallCount;
    batch->visit();
    // All five sprites, the nested child included, go out in one draw call.
    EXPECT_EQ(gxDrawCallCount, before + 1);
    const std::vector<uint8_t> batched = gl().readPixels();

    ASSERT_EQ(own.size(), batched.size());
    int differing = 0;
    for (size_t i = 0; i < own.size(); ++i) differing += own[i] != batched[i];
    EXPECT_EQ(differing, 0);
    // Clear colour (0.1, 0.2, 0.3) corresponds to (26, 51, 77); sprite a, centred at (12, 12),
    // must cover it, so an empty picture cannot pass the comparison.
    EXPECT_NE(gl().pixel(12, 12), (Rgba{26, 51, 77, 255}));  // something was drawn

    // A change after the first draw reaches the atlas: moved sprites draw at their new place.
    static_cast<GxSprite*>(batch->getChildren()->objectAtIndex(0))->setPosition(GxPoint(60, 4));
    // Child 0 is sprite a whether children are listed by arrival or by z, since it came first with
    // the lowest z. At (60, 4) it spans 52 to 68 and -4 to 12, so pixel (60, 3) is in its
    // bottom-right quadrant. Clearing first means only the new draw is read.
    gl().clear(0, 0, 0, 0);
    batch->visit();
    EXPECT_EQ(gl().pixel(60, 3), (Rgba{255, 255, 255, 255}));  // bottom-right quadrant
}

}  // namespace
}  // namespace gx
