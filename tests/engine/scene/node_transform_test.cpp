// Node transforms: the node-to-parent formula against hand-computed matrices, its caching,
// world conversions, and what visiting loads into the model-view matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/input/touch.h"
#include "engine/scene/camera.h"
#include "engine/scene/grid_base.h"
#include "engine/scene/node.h"
#include "engine/scene/render/gl_matrix.h"

namespace gx {
namespace {

// Exposes the cache flags.
class FlagNode : public GxNode {
public:
    // Allocates with new and autoreleases at once, so no test here ever releases a FlagNode
    // itself.
    static FlagNode* make() {
        auto* node = new FlagNode();
        node->autorelease();
        return node;
    }
    bool isTransformDirty() const { return transformDirty; }
    bool isInverseDirty() const { return inverseDirty; }
    // Asking for each cache clears its own dirty flag, so computing both leaves a node with both
    // flags clean before a change is applied.
    void clearFlags() {
        nodeToParentTransform();
        parentToNodeTransform();
    }
    // Moves the node behind the setters' back, to show which value the cache returns.
    void overwritePosition(const GxPoint& p) { position = p; }
};

// The defaults give no rotation, unit scale and no skew, so a case lists only its leading fields,
// given in the order the fields are declared here.
struct Placement {
    GxPoint position;
    GxPoint anchor;
    GxSize size;
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float skewX = 0.0f;
    float skewY = 0.0f;
    bool ignoreAnchor = false;
};

// Every field is applied, defaults included, so each case fully fixes the transform and none
// depends on what a new node starts with.
void place(GxNode* node, const Placement& p) {
    node->setContentSize(p.size);
    node->setAnchorPoint(p.anchor);
    node->setPosition(p.position);
    node->setRotationX(p.rotationX);
    node->setRotationY(p.rotationY);
    node->setScale(p.scaleX, p.scaleY);
    node->setSkewX(p.skewX);
    node->setSkewY(p.skewY);
    node->setIgnoreAnchorPointForPosition(p.ignoreAnchor);
}

// The matrix terms a to d are held to the given tolerance, while tx and ty get 100 times it (1e-3
// by default).
void expectTransform(const GxAffineTransform& t, const GxAffineTransform& want, float tolerance = 1e-5f) {
    EXPECT_NEAR(t.a, want.a, tolerance);
    EXPECT_NEAR(t.b, want.b, tolerance);
    EXPECT_NEAR(t.c, want.c, tolerance);
    EXPECT_NEAR(t.d, want.d, tolerance);
    EXPECT_NEAR(t.tx, want.tx, tolerance * 100);
    EXPECT_NEAR(t.ty, want.ty, tolerance * 100);
}

// Each case gives the expected (a, b, c, d, tx, ty) and bounding box (x, y, width, height). For
// example, "centred anchor" puts the anchor at (20, 10) points, so tx = 100 - 20 = 80 and ty = 50
// - 10 = 40.
TEST(NodeTransformTest, MatchesHandComputedMatrices) {
    struct Case {
        const char* name;
        Placement placement;
        GxAffineTransform expected;
        GxRect box;
    };
    // Used by "rotationX alone", where a 30 degree rotationX gives c = sin 30 = 0.5 and d = cos 30
    // while a and b stay 1 and 0.
    const float cos30 = std::cos(30.0f * 3.14159265f / 180.0f);
    const Case cases[] = {
        {"centred anchor", {{100, 50}, {0.5f, 0.5f}, {40, 20}}, {1, 0, 0, 1, 80, 40}, {80, 40, 40, 20}},
        {"centred anchor ignored for position",
         {{100, 50}, {0.5f, 0.5f}, {40, 20}, 0, 0, 1, 1, 0, 0, true},
         {1, 0, 0, 1, 100, 50},
         {100, 50, 40, 20}},
        // A clockwise quarter turn: local (1, 0) lands on (0, -1).
        {"rotation 90 about the origin",
         {{0, 0}, {0, 0}, {10, 20}, 90, 90},
         {0, -1, 1, 0, 0, 0},
         {0, -10, 20, 10}},
        // Shift by -(5, 10), turn (x, y) -> (y, -x), move to (100, 100): (y + 90, 105 - x).
        {"rotation 90 about a centred anchor",
         {{100, 100}, {0.5f, 0.5f}, {10, 20}, 90, 90},
         {0, -1, 1, 0, 90, 105},
         {90, 95, 20, 10}},
        // rotationX turns only the y axis.
        {"rotationX alone", {{0, 0}, {0, 0}, {0, 0}, 30, 0}, {1, 0, 0.5f, cos30, 0, 0}, {0, 0, 0, 0}},
        {"skewX 45", {{0, 0}, {0, 0}, {10, 10}, 0, 0, 1, 1, 45, 0}, {1, 0, 1, 1, 0, 0}, {0, 0, 20, 10}},
        {"scale 2 about a centred anchor",
         {{0, 0}, {0.5f, 0.5f}, {10, 10}, 0, 0, 2, 2},
         {2, 0, 0, 2, -10, -10},
         {-10, -10, 20, 20}},
        // Shift by -(5, 5), skew (x + y, y), scale 2, move to (3, 4): (2x + 2y - 17, 2y - 6).
        {"skew, scale and anchor together",
         {{3, 4}, {0.5f, 0.5f}, {10, 10}, 0, 0, 2, 2, 45, 0},
         {2, 0, 2, 2, -17, -6},
         {-17, -6, 40, 20}},
        // Scale (2, 3) then a clockwise quarter turn: (x, y) -> (3y, -2x), moved to (7, 8).
        {"scale and rotation", {{7, 8}, {0, 0}, {1, 1}, 90, 90, 2, 3}, {0, -2, 3, 0, 7, 8}, {7, 6, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GxNode* node = GxNode::create();
        place(node, c.placement);
        expectTransform(node->nodeToParentTransform(), c.expected);
        // The box is the axis-aligned rectangle that holds the transformed content. For "rotation
        // 90 about the origin", (x, y) -> (y, -x) maps 10 by 20 to x in [0, 20] and y in [-10, 0],
        // which gives {0, -10, 20, 10}.
        const GxRect box = node->boundingBox();
        EXPECT_NEAR(box.origin.x, c.box.origin.x, 1e-3f);
        EXPECT_NEAR(box.origin.y, c.box.origin.y, 1e-3f);
        EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3f);
        EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3f);
    }
}

// The anchor in points is the anchor fraction times the content size. It is 0 while the size is
// zero and follows later size changes: 0.25 x 40 = 10 and 0.5 x 20 = 10.
TEST(NodeTransformTest, AnchorInPointsFollowsAnchorAndSize) {
    GxNode* node = GxNode::create();
    node->setAnchorPoint(GxPoint(0.25f, 0.5f));
    EXPECT_FLOAT_EQ(node->getAnchorPointInPoints().x, 0.0f);
    node->setContentSize(GxSize(40, 20));
    EXPECT_FLOAT_EQ(node->getAnchorPointInPoints().x, 10.0f);
    EXPECT_FLOAT_EQ(node->getAnchorPointInPoints().y, 10.0f);
}

TEST(NodeTransformTest, CachesAreRecomputedOnlyAfterAChange) {
    // A new node starts with both caches dirty.
    FlagNode* node = FlagNode::make();
    EXPECT_TRUE(node->isTransformDirty());
    EXPECT_TRUE(node->isInverseDirty());
    node->setPosition(GxPoint(10, 0));
    node->nodeToParentTransform();
    EXPECT_FALSE(node->isTransformDirty());
    EXPECT_TRUE(node->isInverseDirty());  // each flag is cleared by its own cache only

    // Without a setter the cached value comes back, even if the field moved underneath.
    node->overwritePosition(GxPoint(99, 99));
    // The position field now holds 99, but no setter ran, so the cached translation of 10 is
    // returned.
    EXPECT_FLOAT_EQ(node->nodeToParentTransform().tx, 10.0f);
    // The inverse is computed here for the first time, and it also reflects 10, not the
    // overwritten 99.
    EXPECT_FLOAT_EQ(node->parentToNodeTransform().tx, -10.0f);
    EXPECT_FALSE(node->isInverseDirty());

    // The setter dirties both caches. Asking only for the inverse still leaves the forward cache
    // clean, as the next checks show.
    node->setPosition(GxPoint(20, 0));
    EXPECT_FLOAT_EQ(node->parentToNodeTransform().tx, -20.0f);
    EXPECT_FALSE(node->isTransformDirty());

    // marksDirty is the state both flags should be in after the change. Setting the current
    // position still dirties them. Setting the anchor, size or ignore flag a new node already has
    // does not. Vertex z, visibility and z-order never do.
    struct Change {
        const char* name;
        void (*apply)(GxNode*);
        bool marksDirty;
    };
    const Change changes[] = {
        {"same position", [](GxNode* n) { n->setPosition(n->getPosition()); }, true},
        {"position x", [](GxNode* n) { n->setPositionX(3); }, true},
        {"position y", [](GxNode* n) { n->setPositionY(3); }, true},
        {"scale", [](GxNode* n) { n->setScale(2); }, true},
        {"scale x", [](GxNode* n) { n->setScaleX(2); }, true},
        {"scale y", [](GxNode* n) { n->setScaleY(2); }, true},
        {"rotation", [](GxNode* n) { n->setRotation(1); }, true},
        {"rotation x", [](GxNode* n) { n->setRotationX(1); }, true},
        {"rotation y", [](GxNode* n) { n->setRotationY(1); }, true},
        {"skew x", [](GxNode* n) { n->setSkewX(1); }, true},
        {"skew y", [](GxNode* n) { n->setSkewY(1); }, true},
        {"new anchor", [](GxNode* n) { n->setAnchorPoint(GxPoint(0.5f, 0.5f)); }, true},
        {"same anchor", [](GxNode* n) { n->setAnchorPoint(GxPoint(0, 0)); }, false},
        {"new size", [](GxNode* n) { n->setContentSize(GxSize(4, 4)); }, true},
        {"same size", [](GxNode* n) { n->setContentSize(GxSize(0, 0)); }, false},
        {"ignore anchor", [](GxNode* n) { n->setIgnoreAnchorPointForPosition(true); }, true},
        {"ignore anchor unchanged", [](GxNode* n) { n->setIgnoreAnchorPointForPosition(false); }, false},
        {"vertex z", [](GxNode* n) { n->setVertexZ(5); }, false},
        {"visibility", [](GxNode* n) { n->setVisible(false); }, false},
        {"z-order", [](GxNode* n) { n->setZOrder(3); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Each change gets its own fresh node with clean flags, so an earlier change cannot leave
        // a flag set.
        FlagNode* fresh = FlagNode::make();
        fresh->clearFlags();
        change.apply(fresh);
        // Both flags are expected to move together for every change.
        EXPECT_EQ(fresh->isTransformDirty(), change.marksDirty);
        EXPECT_EQ(fresh->isInverseDirty(), change.marksDirty);
    }
}

TEST(NodeTransformTest, WorldConversionsWalkEveryAncestor) {
    // The root has the identity transform, so the child's world transform is just child then
    // parent.
    GxNode* root = GxNode::create();  // a scene-like root at the origin
    GxNode* parent = GxNode::create();
    GxNode* child = GxNode::create();
    root->addChild(parent);
    parent->addChild(child);
    place(parent, {{10, 20}, {0.5f, 0.5f}, {30, 30}, 30, 30, 2, 1.5f});
    place(child, {{5, 5}, {0.5f, 0.5f}, {4, 4}, 0, 0, 1, 1, 10, -5});

    const GxAffineTransform product =
        GxAffineTransformConcat(child->nodeToParentTransform(), parent->nodeToParentTransform());
    expectTransform(child->nodeToWorldTransform(), product);

    // A world round trip must return each point within 1e-3, including points outside the child's
    // 4 by 4 content.
    for (const GxPoint& p : {GxPoint(0, 0), GxPoint(3, -7), GxPoint(123.5f, 40)}) {
        const GxPoint world = child->convertToWorldSpace(p);
        const GxPoint back = child->convertToNodeSpace(world);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    // The child's anchor sits at its position in the parent's space.
    const GxPoint anchorInParent =
        GxPointApplyAffineTransform(child->getAnchorPointInPoints(), child->nodeToParentTransform());
    EXPECT_NEAR(anchorInParent.x, 5.0f, 1e-4f);
    EXPECT_NEAR(anchorInParent.y, 5.0f, 1e-4f);

    // The touch is made with new and released at the end. Converting it must agree exactly with
    // converting its location by hand.
    GxTouch* touch = new GxTouch();
    touch->setTouchInfo(1, 40, 60);
    const GxPoint viaTouch = child->convertTouchToNodeSpace(touch);
    const GxPoint viaPoint = child->convertToNodeSpace(touch->getLocation());
    EXPECT_FLOAT_EQ(viaTouch.x, viaPoint.x);
    EXPECT_FLOAT_EQ(viaTouch.y, viaPoint.y);
    touch->release();
}

// A zero scale makes the matrix singular. Only non-finite results are required, not any particular
// value.
TEST(NodeTransformTest, ZeroScaleHasNoFiniteInverse) {
    GxNode* node = GxNode::create();
    node->setScale(0);
    const GxAffineTransform inverse = node->worldToNodeTransform();
    EXPECT_FALSE(std::isfinite(inverse.a));
    const GxPoint p = node->convertToNodeSpace(GxPoint(1, 1));
    EXPECT_FALSE(std::isfinite(p.x) && std::isfinite(p.y));
}

// Records the model-view matrix its draw sees.
class MatrixProbe : public GxNode {
public:
    // Autoreleased at once, like FlagNode::make.
    static MatrixProbe* make() {
        auto* node = new MatrixProbe();
        node->autorelease();
        return node;
    }
    // Records the model-view at draw time, after visiting has applied every transform down to this
    // node.
    void draw() override { mxGLGetMatrix(MX_GL_MODELVIEW, &seen); }
    mxMat4 seen;
};

// Starting from identity makes the recorded matrix exactly the parent's transform times the
// child's.
TEST(NodeTransformTest, VisitLoadsTheNodeTransformAndVertexZIntoTheModelView) {
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLLoadIdentity();
    GxNode* parent = GxNode::create();
    MatrixProbe* child = MatrixProbe::make();
    parent->addChild(child);
    parent->setPosition(GxPoint(100, 50));
    child->setPosition(GxPoint(10, 20));
    child->setRotation(90);
    child->setVertexZ(-3);

    parent->visit();
    const float* m = child->seen.mat;
    // The columns are a, b then c, d of the child's quarter turn. The translation is 100 + 10 =
    // 110 and 50 + 20 = 70, and m[14] carries the vertex z of -3.
    EXPECT_NEAR(m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[1], -1.0f, 1e-6f);
    EXPECT_NEAR(m[4], 1.0f, 1e-6f);
    EXPECT_NEAR(m[5], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m[12], 110.0f);
    EXPECT_FLOAT_EQ(m[13], 70.0f);
    EXPECT_FLOAT_EQ(m[14], -3.0f);

    // Visiting pushes and pops: the matrix outside is untouched.
    mxMat4 after;
    mxGLGetMatrix(MX_GL_MODELVIEW, &after);
    EXPECT_FLOAT_EQ(after.mat[12], 0.0f);
    EXPECT_FLOAT_EQ(after.mat[0], 1.0f);

    // transformAncestors applies the same chain for nodes that draw out of band.
    mxGLPushMatrix();
    child->transformAncestors();
    child->transform();
    mxGLGetMatrix(MX_GL_MODELVIEW, &after);
    mxGLPopMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(after.mat[i], m[i], 1e-5f) << i;
}

// A moved camera turns the node about its anchor: node matrix x T(anchor) x look-at x
// T(-anchor). An active grid applies the camera itself, after drawing, so visiting skips it.
TEST(NodeTransformTest, CameraIsAppliedAboutTheAnchorUnlessAGridIsActive) {
    struct Case {
        const char* name;
        GxPoint anchor;
        bool activeGrid;
    };
    const Case cases[] = {
        {"anchor at the origin", {0, 0}, false},
        {"centred anchor", {0.5f, 0.5f}, false},
        {"active grid", {0.5f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The matrix is reset for every case, so an earlier case cannot leak into the next.
        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadIdentity();
        MatrixProbe* node = MatrixProbe::make();
        node->setContentSize(GxSize(20, 10));
        node->setAnchorPoint(c.anchor);
        node->setPosition(GxPoint(30, 40));
        // Moving the eye makes the look-at matrix differ from identity. The expected matrix uses
        // centre (0, 0, 0) and up (0, 1, 0).
        node->getCamera()->setEyeXYZ(3, 4, 50);
        GxGridBase* grid = new GxGridBase();
        grid->setActive(c.activeGrid);
        node->setGrid(grid);
        grid->release();

        node->visit();

        mxMat4 expected;
        // The expected matrix multiplies, in order, the node matrix, T(anchor), the look-at and
        // T(-anchor). With the anchor at the origin both translations are identity. With the
        // anchor centred on 20 by 10 content, they shift by (10, 5).
        const GxAffineTransform local = node->nodeToParentTransform();
        CGAffineToGL(&local, expected.mat);
        if (!c.activeGrid) {
            const GxPoint a = node->getAnchorPointInPoints();
            mxVec3 eye{3, 4, 50}, center{0, 0, 0}, up{0, 1, 0};
            mxMat4 step;
            mxMat4Multiply(&expected, &expected, mxMat4Translation(&step, a.x, a.y, 0));
            mxMat4Multiply(&expected, &expected, mxMat4LookAt(&step, &eye, &center, &up));
            mxMat4Multiply(&expected, &expected, mxMat4Translation(&step, -a.x, -a.y, 0));
        }
        // With an active grid, the expected matrix is the node matrix alone.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(node->seen.mat[i], expected.mat[i], 1e-4f) << i;
    }
}

}  // namespace
}  // namespace gx
