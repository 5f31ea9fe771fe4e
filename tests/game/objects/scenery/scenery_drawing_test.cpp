// The scenery drawn for real on the offscreen context: the cave stencil with a pool cut out of
// it, a belt clipped to its visible stretch, a cave level's mask with its key door. Each picture
// is written as an artefact for a person to look at.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/scene/director.h"
#include "game/level/generic_level.h"
#include "game/level/level_runner.h"
#include "tests/game/objects/scenery/scenery_fixture.h"
#include "tests/game/services/artefact.h"

namespace {

class SceneryDrawingTest : public kxtest::SceneryFixture {
protected:
    // The design screen, pixel for pixel.
    int width() const override { return 1024; }
    int height() const override { return 768; }

    // Plays the replay drawing every frame; true when GL reported no error.
    bool playDrawn(const Replay& r, const std::string& recipeText) {
        LevelRecipe recipe;
        std::string error;
        EXPECT_TRUE(LevelRecipe::parse("b ground1\n" + recipeText, &recipe, &error)) << error;
        gx::GxDirector::sharedDirector()->setGLDefaultValues();
        RunOptions options;
        options.draw = true;
        options.extraFrames = 0;
        options.makeLevel = [recipe](int n) -> Level* { return new GenericLevel(n, recipe); };
        LevelRunner runner(host_, options);
        const RunOutcome out = runner.run(r);
        EXPECT_TRUE(out.refused.empty()) << out.refused;
        EXPECT_TRUE(out.missing.empty()) << out.summary();
        return glGetError() == GL_NO_ERROR;
    }

    size_t distinctColours() {
        const std::vector<uint8_t> pixels = gl().readPixels();
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            colours.insert(static_cast<uint32_t>(pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16));
        }
        return colours.size();
    }
};

TEST_F(SceneryDrawingTest, CaveWaterBeltAndKeyDoorDraw) {
    struct Case {
        int level;
        std::string entries;
        std::string recipe;
        const char* picture;
    };
    const std::string belt =
        "<belt1 x=\"500\" y=\"455\" speed=\"2\" land=\"land\"><rolls><r x=\"220\" y=\"455\"/><r x=\"780\" "
        "y=\"455\"/></rolls><wheels><w x=\"210\" y=\"470\"/></wheels><visArea x1=\"300\" "
        "x2=\"700\"/></belt1>" +
        kxtest::boxEntry("land_belt1", 200, 450, 600, 10, 0, "z=\"3\"");
    const std::string cave =
        "<caveMask><p><a x=\"0\" y=\"100\"/><a x=\"600\" y=\"100\"/><a x=\"600\" y=\"480\"/><a x=\"0\" "
        "y=\"480\"/></p></caveMask>" +
        kxtest::sensorBox("key0", 250, 400, 30, 40) +
        kxtest::boxEntry("door0", 400, 0, 20, 460, 0, "check=\"1\"");
    const Case cases[] = {
        {16, "<land1 x=\"0\" y=\"0\" z=\"1\"/>" + kxtest::sensorBox("water1", 200, 300, 800, 160),
         "obj Water water1", "scenery_cave_water"},
        {31, belt, "obj Conveer belt1", "scenery_belt"},
        {61, cave, "", "scenery_key_door"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        writeLevel(c.level, kxtest::flatLevelXml(c.entries));
        EXPECT_TRUE(playDrawn(replay(c.level, "30 R\n"), c.recipe));
        EXPECT_GT(distinctColours(), 1u);
        kxtest::writeFramebufferPng(gl(), c.picture);
    }
    // The last picture is the cave: its tiles inside the mask (map x 0-600, y 100-480, that is
    // points 0-960 across and up to 608), and the rock round it, so nothing is left black. (Where
    // the mask ends is checked on every cave level's file with the rock hidden.)
    const std::vector<uint8_t> pixels = gl().readPixels();
    auto lit = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * 1024 + x) * 4] > 40; };
    EXPECT_TRUE(lit(500, 300));
    EXPECT_TRUE(lit(1000, 300));
    EXPECT_TRUE(lit(500, 700));
}

}  // namespace
