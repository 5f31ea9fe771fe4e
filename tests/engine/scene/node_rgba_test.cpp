// Colour and opacity cascade: real against displayed values, and how far a change travels.
#include "engine/scene/node_rgba.h"

#include <gtest/gtest.h>

namespace gx {
namespace {

gxColor3B rgb(GLubyte r, GLubyte g, GLubyte b) {
    return gxColor3B{r, g, b};
}

TEST(NodeRGBATest, StartsOpaqueWhiteWithoutCascading) {
    GxNodeRGBA* node = GxNodeRGBA::create();
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getDisplayedOpacity(), 255);
    EXPECT_EQ(node->getColor(), rgb(255, 255, 255));
    EXPECT_EQ(node->getDisplayedColor(), rgb(255, 255, 255));
    EXPECT_FALSE(node->isCascadeOpacityEnabled());
    EXPECT_FALSE(node->isCascadeColorEnabled());
    node->setOpacityModifyRGB(true);
    EXPECT_FALSE(node->isOpacityModifyRGB());
}

TEST(NodeRGBATest, OpacityCascadesAsDeepAsTheFlagsAllow) {
    GxNodeRGBA* root = GxNodeRGBA::create();
    GxNodeRGBA* child = GxNodeRGBA::create();
    GxNode* plain = GxNode::create();
    GxNodeRGBA* underPlain = GxNodeRGBA::create();
    GxNodeRGBA* grandchild = GxNodeRGBA::create();
    root->addChild(child);
    root->addChild(plain);
    plain->addChild(underPlain);
    child->addChild(grandchild);

    // Without cascading only the node itself changes.
    root->setOpacity(128);
    EXPECT_EQ(root->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    root->setCascadeOpacityEnabled(true);
    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);  // starts from its cascading parent's 128
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);  // 128 x 128 / 255 = 64.25, truncated

    grandchild->setOpacity(200);
    root->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 50);  // 200 x 64 / 255 = 50.2
    // The cascade does not pass through a node without colour.
    EXPECT_EQ(underPlain->getDisplayedOpacity(), 255);

    // A child that does not cascade itself still receives, but stops the walk.
    child->setCascadeOpacityEnabled(false);
    root->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 50);
}

TEST(NodeRGBATest, ANodeUnderANonCascadingParentStartsFromOpaque) {
    GxNodeRGBA* parent = GxNodeRGBA::create();
    GxNodeRGBA* node = GxNodeRGBA::create();
    parent->addChild(node);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(50);
    EXPECT_EQ(node->getDisplayedOpacity(), 50);  // node receives, though it does not cascade
    parent->setCascadeOpacityEnabled(false);
    node->setCascadeOpacityEnabled(true);
    node->setOpacity(100);
    EXPECT_EQ(node->getDisplayedOpacity(), 100);
}

TEST(NodeRGBATest, SwitchingCascadeOnRecomputesNothing) {
    GxNodeRGBA* parent = GxNodeRGBA::create();
    GxNodeRGBA* child = GxNodeRGBA::create();
    parent->addChild(child);
    parent->setOpacity(10);
    parent->setColor(rgb(1, 2, 3));
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), rgb(255, 255, 255));
    parent->updateDisplayedOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 10);
}

TEST(NodeRGBATest, ColourCascadesChannelByChannel) {
    GxNodeRGBA* parent = GxNodeRGBA::create();
    GxNodeRGBA* white = GxNodeRGBA::create();
    GxNodeRGBA* grey = GxNodeRGBA::create();
    parent->addChild(white);
    parent->addChild(grey);
    grey->setColor(rgb(128, 128, 128));
    parent->setCascadeColorEnabled(true);
    parent->setColor(rgb(255, 128, 0));
    EXPECT_EQ(parent->getDisplayedColor(), rgb(255, 128, 0));
    EXPECT_EQ(white->getDisplayedColor(), rgb(255, 128, 0));
    EXPECT_EQ(grey->getDisplayedColor(), rgb(128, 64, 0));
    EXPECT_EQ(grey->getColor(), rgb(128, 128, 128));

    // A cascading child takes its cascading parent's displayed colour as its start.
    grey->setCascadeColorEnabled(true);
    grey->setColor(rgb(255, 255, 255));
    EXPECT_EQ(grey->getDisplayedColor(), rgb(255, 128, 0));
}

}  // namespace
}  // namespace gx
