/*
 * Builds the level tests' fixture: XML for a flat playfield and box bodies, a sprite-frame cache
 * filled from one 16 x 16 texture, level files in the fixture's temporary folder, and replays
 * played through LevelRunner on the fixture's ReplayHost. SetUp must run before play or playClass,
 * because it points the host at the folder and adds the frames the levels show.
 */
#include "tests/game/level/level_fixture.h"

#include <cstdio>
#include <sstream>

#include "engine/scene/actions/animation_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/render/sprite_frame.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "game/level/frame_list.h"

namespace kxtest {

// The polygon's four points are relative to the entry's (x, y), running (0,0), (w,0), (w,h),
// (0,h); `more` lands as extra attributes in the opening tag, e.g. boxEntry("crate", 300, 380, 40,
// 40, 2) gives a dynamic 40 x 40 box.
std::string boxEntry(const std::string& name, float x, float y, float w, float h, int type,
                     const std::string& more) {
    std::ostringstream o;
    o << "<" << name << " x=\"" << x << "\" y=\"" << y << "\" type=\"" << type
      << "\" den=\"1\" frc=\"0.6\" geom=\"2\" " << more << "><p><t x=\"0\" y=\"0\"/><t x=\"" << w
      << "\" y=\"0\"/><t x=\"" << w << "\" y=\"" << h << "\"/><t x=\"0\" y=\"" << h << "\"/></p></" << name
      << ">";
    return o.str();
}

std::string flatLevelXml(const std::string& extra, bool withCheckPoint) {
    std::ostringstream o;
    o << "<level>";
    o << "<frame x=\"0\" y=\"0\" w=\"1000\" h=\"480\"/>";
    o << "<frameLeft x=\"0\" y=\"0\" geom=\"1\" frc=\"0\"><a x=\"0\" y=\"0\"/><a x=\"0\" "
         "y=\"480\"/></frameLeft>";
    o << "<frameRight x=\"1100\" y=\"0\" geom=\"1\" frc=\"0\"><a x=\"0\" y=\"0\"/><a x=\"0\" "
         "y=\"480\"/></frameRight>";
    o << "<playerBall x=\"50\" y=\"440\" type=\"2\" den=\"1\" frc=\"0.6\" "
         "geom=\"0\"><radius>30</radius></playerBall>";
    // The first check-point is the start point; the second one is only written when
    // `withCheckPoint` is set.
    o << "<checkPoints><c x=\"18.75\" y=\"443.125\"/>";
    if (withCheckPoint) o << "<c x=\"500\" y=\"440\"/>";
    o << "</checkPoints>";
    o << "<viewPoints><v x=\"0\" f=\"0.3\" h=\"240\"/><v x=\"1000\" f=\"0.3\" h=\"240\"/></viewPoints>";
    // The ground's top at map y 460 lies 20 units above the 480-high frame's bottom, about 32
    // points at 1598 points per 1000 units.
    o << boxEntry("ground1", -10, 460, 1200, 20);
    o << extra;
    o << "</level>";
    return o.str();
}

void LevelFixture::SetUp() {
    GlTest::SetUp();
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    director->setWinSizeInPoints(gx::GxSize(1024, 768));
    host_.levelDirectory = dir_.path();
    gx::GxTexture2D* texture = new gx::GxTexture2D();
    // Every byte is 200, so each frame is an opaque grey square rather than an empty one.
    const std::vector<uint8_t> pixels(16 * 16 * 4, 200);
    texture->initWithData(pixels.data(), gx::kGxTexturePixelFormat_RGBA8888, 16, 16, gx::GxSize(16, 16));
    texture->autorelease();
    std::vector<std::string> names = {"checkStick"};
    // The ball's frames come in two name forms, and every index from 1 to 230 is covered in both.
    for (int i = 1; i <= 230; ++i) {
        names.push_back(frameNameOf("player_01", i));
        names.push_back(frameNameOf("player", i));
    }
    for (int i = 1; i <= 32; ++i) names.push_back(frameNameOf("checkFlag", i));
    gx::GxSpriteFrameCache* cache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
    for (const std::string& n : names) {
        cache->addSpriteFrame(gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(0, 0, 16, 16), false,
                                                                   gx::GxPoint(), gx::GxSize(16, 16)),
                              n.c_str());
    }
}

void LevelFixture::TearDown() {
    // The current level host is cleared before the GL teardown, so no test leaves it installed
    // behind it.
    LevelHost::setCurrent(nullptr);
    GlTest::TearDown();
}

void LevelFixture::addFrames(const std::vector<std::string>& names) {
    gx::GxSpriteFrameCache* cache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
    // Every added name reuses the "checkStick" frame, which exists only after SetUp has run.
    gx::GxSpriteFrame* any = cache->spriteFrameByName("checkStick");
    for (const std::string& n : names) cache->addSpriteFrame(any, n.c_str());
}

void LevelFixture::writeLevel(int number, const std::string& xml) {
    char name[32];
    // "%02d" pads small numbers, e.g. 1 gives "level_01.xml" and 46 gives "level_46.xml".
    std::snprintf(name, sizeof name, "level_%02d.xml", number);
    dir_.write(name, xml);
}

Replay LevelFixture::replay(int level, const std::string& input, int mode, int checkPoint) const {
    // Any mode other than kModeTimeAttack is written as "normal"; seed and skin are fixed. If
    // parsing fails the test fails, but the default Replay is still returned.
    std::string text = "krullex4-replay 1\nlevel " + std::to_string(level) + "\nmode " +
                       (mode == kModeTimeAttack ? "time" : "normal") + "\ncheckpoint " +
                       std::to_string(checkPoint) + "\nseed 7\nskin 1\ninput\n" + input;
    Replay r;
    std::string error;
    EXPECT_TRUE(Replay::parse(text, &r, &error)) << error;
    return r;
}

RunOutcome LevelFixture::play(const Replay& r, const std::string& recipeText, int maxRetries,
                              std::function<void(Level&)> setUp, std::function<void(int, Level&)> afterFrame,
                              std::function<void(Level&)> afterBuild) {
    LevelRecipe recipe;
    std::string error;
    // "b ground1" is prepended so the fixture's ground is built before the caller's recipe lines.
    EXPECT_TRUE(LevelRecipe::parse("b ground1\n" + recipeText, &recipe, &error)) << error;
    RunOptions options;
    options.maxRetries = maxRetries;
    // Recipe and setUp are captured by value, so each level the runner makes, a retry's included,
    // is a new GenericLevel with setUp applied.
    options.makeLevel = [recipe, setUp](int n) -> Level* {
        auto* level = new GenericLevel(n, recipe);
        if (setUp) setUp(*level);
        return level;
    };
    options.afterFrame = afterFrame;
    options.afterBuild = afterBuild;
    LevelRunner runner(host_, options);
    return runner.run(r);
}

RunOutcome LevelFixture::playClass(std::function<Level*(int)> make, const Replay& r,
                                   std::function<void(Level&)> afterBuild,
                                   std::function<void(int, Level&)> afterFrame) {
    RunOptions options;
    // Zero extra frames stops the run when the replay's input ends.
    options.extraFrames = 0;
    options.makeLevel = std::move(make);
    options.afterBuild = std::move(afterBuild);
    options.afterFrame = std::move(afterFrame);
    LevelRunner runner(host_, options);
    return runner.run(r);
}

}  // namespace kxtest
