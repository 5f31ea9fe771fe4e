// Scene: a window-sized root placed by its lower-left corner.
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include "engine/scene/director.h"

namespace gx {
namespace {

// Sets the director's window size before create(), because the test expects the new scene's
// content size to equal that window size.
TEST(SceneTest, FillsTheWindowAndIgnoresItsCentredAnchor) {
    GxDirector::sharedDirector()->setWinSizeInPoints(GxSize(1024, 768));
    GxScene* scene = GxScene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(scene->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(scene->getAnchorPoint().y, 0.5f);
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_FLOAT_EQ(scene->getContentSize().width, 1024.0f);
    EXPECT_FLOAT_EQ(scene->getContentSize().height, 768.0f);
    // The anchor is centred but ignored for position, so the box starts at the origin and not at
    // minus half the size (-512, -384).
    const GxRect box = scene->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 0.0f);
    EXPECT_FLOAT_EQ(box.origin.y, 0.0f);
    EXPECT_FLOAT_EQ(box.size.width, 1024.0f);
}

}  // namespace
}  // namespace gx
