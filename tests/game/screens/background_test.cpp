// The level backdrop: which pictures a volume has, where they hang, and how far they pan.
#include "game/screens/background.h"

#include <gtest/gtest.h>

#include "engine/scene/render/sprite.h"
#include "game/level/generic_level.h"
#include "tests/game/level/level_fixture.h"

namespace {

class BackgroundTest : public kxtest::LevelFixture {
protected:
    Level* build(int number) {
        std::string xml = kxtest::flatLevelXml(kxtest::boxEntry("winTeleport", 900, 380, 30, 60));
        writeLevel(number, xml);
        LevelHost::setCurrent(&host_);
        LevelRecipe recipe;
        LevelRecipe::parse("b ground1", &recipe, nullptr);
        auto* level = new GenericLevel(number, recipe);
        level->retain();
        levels_.push_back(level);
        return level;
    }
    void TearDown() override {
        for (Level* l : levels_) l->release();
        LevelFixture::TearDown();
    }
    std::vector<Level*> levels_;
};

TEST_F(BackgroundTest, PicturesHangAndPanByTheCameraProgress) {
    addFrames({"back1", "back2"});
    Level* level = build(1);
    auto* back = new Background(level);
    EXPECT_EQ(level->background, back);
    ASSERT_NE(back->back1, nullptr);
    ASSERT_NE(back->back2, nullptr);
    EXPECT_FLOAT_EQ(back->back1->getScale(), 1.1577f);
    EXPECT_FLOAT_EQ(back->back1->getPosition().y, 768);
    EXPECT_FLOAT_EQ(back->back2->getPosition().y, 0);
    level->cameraProgress = 0.5f;
    back->update(1.0f / 60);
    const float w1 = back->back1->boundingBox().size.width;
    const float w2 = back->back2->boundingBox().size.width;
    EXPECT_FLOAT_EQ(back->back1->getPosition().x, -0.5f * (w1 - 1024));
    EXPECT_FLOAT_EQ(back->back2->getPosition().x, -0.5f * (w2 - 1024));
}

TEST_F(BackgroundTest, Volume4HasOnlyTheRearPictureCentredAndLevel50StaysPut) {
    addFrames({"back1", "back2"});
    Level* level46 = build(46);
    auto* back = new Background(level46);
    EXPECT_EQ(back->back2, nullptr);
    EXPECT_FLOAT_EQ(back->back1->getAnchorPoint().y, 0.5f);
    EXPECT_FLOAT_EQ(back->back1->getPosition().y, 768 / 2.0f);

    Level* level50 = build(50);
    auto* still = new Background(level50);
    EXPECT_FLOAT_EQ(still->back1->getPosition().x, 1024 / 2.0f);
    EXPECT_FLOAT_EQ(still->back1->getAnchorPoint().x, 0.5f);
}

}  // namespace
