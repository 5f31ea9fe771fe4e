// The designed levels as the game gets them from the bundle: each level file loads through its
// level class with no problem and nothing missing, in both modes and from every check-point;
// and what is drawn is what collides: ground is painted where
// its bodies are and left clear where they are not. The first screen of each level is written
// as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "engine/base/array.h"
#include "engine/base/files/file_utils.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/director.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_batch_node.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_cache.h"
#include "game/core/game_tables.h"
#include "game/level/level.h"
#include "game/level/level_rules.h"
#include "game/level/level_runner.h"
#include "game/level/level_scene.h"
#include "game/levels/level_classes.h"
#include "game/objects/laser.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/world.h"
#include "tests/game/resources/bundle_frames.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/assets/levels/level_design.h"
#include "tools/image_writer.h"

namespace {

// The level numbers designed in assets/levels.
std::vector<int> designedLevels() {
    std::vector<int> levels;
    for (const auto& file : std::filesystem::directory_iterator(KX_LEVEL_DESIGNS_DIR)) {
        int n = 0;
        if (std::sscanf(file.path().filename().c_str(), "level_%d.lvl", &n) == 1) levels.push_back(n);
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

// Loads the level's sheets from the bundle with the game's texture settings.
class BundleHost : public ReplayHost {
public:
    void loadAtlas(const std::string& name) override {
        const auto& sheets = kxtest::bundleSheets();
        auto it = sheets.find(name);
        ASSERT_NE(it, sheets.end()) << name;
        gx::GxTexture2D::PVRImagesHavePremultipliedAlpha(it->second.premultiplied);
        gx::GxTexture2D::setDefaultAlphaPixelFormat(
            static_cast<gx::GxTexturePixelFormat>(it->second.pixelFormat));
        gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((name + ".plist").c_str());
        gx::GxTexture2D::PVRImagesHavePremultipliedAlpha(true);
        gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA4444);
    }
};

class LevelFilesTest : public kxtest::GlTest, public ::testing::WithParamInterface<int> {
protected:
    int width() const override { return 1024; }
    int height() const override { return 768; }

    void SetUp() override {
        GlTest::SetUp();
        gx::GxDirector* director = gx::GxDirector::sharedDirector();
        director->setWinSizeInPoints(gx::GxSize(1024, 768));
        director->setContentScaleFactor(1);
        const std::string bundle = KX_RESOURCES_DIR;
        gx::GxFileUtils::sharedFileUtils()->setSearchPaths(
            {bundle, bundle + "/GraphicsCommon", bundle + "/GraphicsMedium"});
        registerLevelClasses();
    }

    void TearDown() override {
        LevelHost::setCurrent(nullptr);
        gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
        gx::GxTextureCache::purgeSharedTextureCache();
        gx::GxFileUtils::purgeFileUtils();
        GlTest::TearDown();
    }

    // Builds the level and plays `frames` frames without input.
    RunOutcome play(int level, int mode, int checkPoint, int frames,
                    std::function<void(int, Level&)> afterFrame = nullptr) {
        Replay replay;
        replay.level = level;
        replay.mode = mode;
        replay.checkPoint = checkPoint;
        replay.append(ControlState{}, frames);
        RunOptions options;
        options.extraFrames = 0;
        options.makeLevel = [](int n) {
            Level* made = makeLevelClass(n);
            EXPECT_NE(made, nullptr) << "level " << n << " has no level class";
            return made;
        };
        options.afterFrame = std::move(afterFrame);
        LevelRunner runner(host_, options);
        return runner.run(replay);
    }

    int checkPointCount(int level) const {
        char name[32];
        std::snprintf(name, sizeof name, "/level_%02d.xml", level);
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file((std::string(KX_RESOURCES_DIR) + name).c_str())) << name;
        int n = 0;
        for (pugi::xml_node c : doc.first_child().child("checkPoints").children())
            n += c.type() == pugi::node_element;
        return n;
    }

    BundleHost host_;
};

TEST_P(LevelFilesTest, LoadsWithNothingMissingInBothModesFromEveryCheckPoint) {
    const int level = GetParam();
    const int checkPoints = checkPointCount(level);
    // A boss level has only its start (the boss's states are its check-points) and the boss
    // sets its score.
    const bool bossLevel = isBossLevelNumber(level);
    if (bossLevel) {
        ASSERT_EQ(checkPoints, 1) << "a boss level has its start alone";
    } else {
        ASSERT_GE(checkPoints, 2) << "a start and at least one check-point";
    }
    for (int cp = 0; cp < checkPoints; ++cp) {
        SCOPED_TRACE("normal mode from check-point " + std::to_string(cp));
        const RunOutcome out = play(level, 0, cp, 2);
        EXPECT_EQ(out.refused, "");
        EXPECT_EQ(out.missing, std::vector<std::string>{});
        if (!bossLevel) {
            EXPECT_GT(out.maxScore, 0);
        }
        EXPECT_FALSE(out.lost);
    }
    SCOPED_TRACE("time attack");
    const RunOutcome out = play(level, 1, 0, 2);
    EXPECT_EQ(out.refused, "");
    EXPECT_EQ(out.missing, std::vector<std::string>{});
}

TEST_P(LevelFilesTest, GroundIsDrawnWhereItCollidesAndNowhereElse) {
    const int level = GetParam();
    if (level > 60) GTEST_SKIP() << "a cave level shows its open passage, not its rock (next test)";
    const kxtest::Rgba clear{255, 0, 255, 255};
    int painted = 0, clearChecked = 0;
    std::vector<uint8_t> picture;
    play(level, 1, 0, 1, [&](int frame, Level& lv) {
        if (frame != 0) return;
        gx::GxDirector::sharedDirector()->setGLDefaultValues();
        gl().clear(1, 0, 1, 1);
        lv.getParent()->visit();
        picture = gl().readPixels();
        const gx::GxPoint layer = lv.getPosition();
        // Which bodies are ground, and the boxes of every sprite drawn.
        std::vector<rbBody*> ground;
        for (rbBody* b = lv.world->GetBodyList(); b; b = b->GetNext()) {
            auto* node = static_cast<gx::GxNode*>(b->GetUserData());
            const char* name = node ? static_cast<const char*>(node->getUserData()) : nullptr;
            // Ground: a level's own strips, or a hull piece of the volume's shared sheet.
            const bool piece =
                name && std::string(name).rfind("body_", 0) == 0 && dynamic_cast<gx::GxSprite*>(node);
            if (name && (std::string(name).rfind("land", 0) == 0 || piece)) ground.push_back(b);
        }
        auto inside = [&](rbBody* b, gx::GxPoint p) {
            for (rbFixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (f->TestPoint(rbVec2(p.x / 48, p.y / 48))) return true;
            return false;
        };
        auto anyBodyNear = [&](gx::GxPoint p) {
            for (rbBody* b = lv.world->GetBodyList(); b; b = b->GetNext()) {
                for (float dx : {-10.f, 0.f, 10.f})
                    for (float dy : {-10.f, 0.f, 10.f})
                        if (inside(b, gx::GxPoint(p.x + dx, p.y + dy))) return true;
            }
            return false;
        };
        for (int sy = 8; sy < 768; sy += 24) {
            for (int sx = 8; sx < 1024; sx += 24) {
                const gx::GxPoint p(sx - layer.x, sy - layer.y);
                const uint8_t* px = &picture[(static_cast<size_t>(sy) * 1024 + sx) * 4];
                const kxtest::Rgba colour{px[0], px[1], px[2], px[3]};
                bool deepInGround = false;
                for (rbBody* b : ground) {
                    bool all = true;
                    for (float dx : {-8.f, 0.f, 8.f})
                        for (float dy : {-8.f, 0.f, 8.f})
                            all = all && inside(b, gx::GxPoint(p.x + dx, p.y + dy));
                    deepInGround = deepInGround || all;
                }
                if (deepInGround) {
                    EXPECT_FALSE(kxtest::nearColor(colour, clear, 8))
                        << "ground not drawn at screen " << sx << "," << sy;
                    ++painted;
                    continue;
                }
                // Away from every body and every other picture, a ground picture leaves the sky clear.
                if (anyBodyNear(p)) continue;
                bool covered = false;
                gx::GxArray* children = lv.getChildren();
                for (uint32_t k = 0; children && k < children->count(); ++k) {
                    auto* child = static_cast<gx::GxNode*>(children->objectAtIndex(k));
                    bool isGround = false;
                    for (rbBody* b : ground) isGround = isGround || b->GetUserData() == child;
                    if (isGround || !child->isVisible()) continue;
                    auto covers = [&p](gx::GxRect box, gx::GxPoint offset) {
                        box.origin.x += offset.x - 4;
                        box.origin.y += offset.y - 4;
                        box.size.width += 8;
                        box.size.height += 8;
                        return box.containsPoint(p);
                    };
                    covered = covered || covers(child->boundingBox(), gx::GxPoint(0, 0));
                    // A batch of decor (the volume's grass and bushes) has no size of its own:
                    // its sprites cover what they show.
                    // A laser's beam is light, not a body: it may cross the open sky.
                    if (auto* laser = dynamic_cast<Laser*>(child)) {
                        const gx::GxPoint a = laser->convertToWorldSpace(laser->beamStart);
                        const gx::GxPoint b = laser->convertToWorldSpace(laser->beamEnd);
                        const gx::GxPoint q(sx, sy);
                        const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
                        const float t =
                            len2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len2, 0.f, 1.f) : 0;
                        covered = covered || std::hypot(a.x + t * dx - q.x, a.y + t * dy - q.y) < 12;
                    }
                    gx::GxArray* batch =
                        dynamic_cast<gx::GxSpriteBatchNode*>(child) ? child->getChildren() : nullptr;
                    for (uint32_t m = 0; batch && m < batch->count(); ++m)
                        covered = covered ||
                                  covers(static_cast<gx::GxNode*>(batch->objectAtIndex(m))->boundingBox(),
                                         child->getPosition());
                }
                if (covered) continue;
                EXPECT_TRUE(kxtest::nearColor(colour, clear, 8))
                    << "something drawn at screen " << sx << "," << sy << " where nothing collides";
                ++clearChecked;
            }
        }
    });
    EXPECT_GT(painted, 20);
    EXPECT_GT(clearChecked, 100);

    // Written top row first for a person to look at.
    ASSERT_EQ(picture.size(), 1024u * 768 * 4);
    kxtools::Pixels rows(picture.size());
    const size_t stride = 1024 * 4;
    for (size_t y = 0; y < 768; ++y) std::copy_n(&picture[(767 - y) * stride], stride, &rows[y * stride]);
    std::filesystem::create_directories("artefacts/levels");
    char name[64];
    std::snprintf(name, sizeof name, "artefacts/levels/level_%02d_start.png", level);
    std::ofstream(name, std::ios::binary) << kxtools::pngFile(1024, 768, rows, false);
}

// A cave level (volume 5) draws its open passage (the cave mask over the tiles) over its rock.
// Over the whole level, screen by screen, with the rock's own layer hidden: a point deep in the
// rock is not drawn (the mask does not reach into it), and a point of the mask away from the
// rock is.
TEST_P(LevelFilesTest, CaveIsSeenOpenExactlyWhereItIsFree) {
    const int level = GetParam();
    if (level <= 60) GTEST_SKIP() << "only cave levels have a mask";
    const kxtest::Rgba clear{255, 0, 255, 255};
    int rockChecked = 0, openChecked = 0;
    play(level, 1, 0, 1, [&](int frame, Level& lv) {
        if (frame != 0) return;
        const float H = lv.designHeight();
        std::vector<std::vector<gx::GxPoint>> mask;
        for (pugi::xml_node poly : lv.mapRoot().child("caveMask").children()) {
            mask.emplace_back();
            for (pugi::xml_node p : poly.children())
                mask.back().emplace_back(1.6f * p.attribute("x").as_float(),
                                         H - 1.6f * p.attribute("y").as_float());
        }
        auto inMask = [&](gx::GxPoint q) {
            for (const auto& poly : mask) {
                int sign = 0;
                bool inside = true;
                for (size_t i = 0; i < poly.size() && inside; ++i) {
                    const gx::GxPoint a = poly[i], b = poly[(i + 1) % poly.size()];
                    const float c = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
                    if (c == 0) continue;
                    if (sign && (c > 0) != (sign > 0)) inside = false;
                    sign = c > 0 ? 1 : -1;
                }
                if (inside) return true;
            }
            return false;
        };
        std::vector<rbBody*> rock, others;
        for (rbBody* b = lv.world->GetBodyList(); b; b = b->GetNext()) {
            auto* node = static_cast<gx::GxNode*>(b->GetUserData());
            const char* name = node ? static_cast<const char*>(node->getUserData()) : nullptr;
            // Rock: the numbered bodies shown with no picture of their own.
            const bool plain = name && std::string(name).rfind("body_", 0) == 0 &&
                               lv.mapRoot().child(name).attribute("image").empty();
            (plain ? rock : others).push_back(b);
        }
        auto inside = [](rbBody* b, gx::GxPoint p) {
            for (rbFixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (f->TestPoint(rbVec2(p.x / 48, p.y / 48))) return true;
            return false;
        };
        auto around = [&](const std::vector<rbBody*>& bodies, gx::GxPoint p, bool all) {
            for (rbBody* b : bodies) {
                bool every = true, any = false;
                for (float dx : {-10.f, 0.f, 10.f})
                    for (float dy : {-10.f, 0.f, 10.f}) {
                        const bool in = inside(b, gx::GxPoint(p.x + dx, p.y + dy));
                        every = every && in;
                        any = any || in;
                    }
                if (all ? every : any) return true;
            }
            return false;
        };
        auto underSprite = [&](gx::GxPoint p) {
            gx::GxArray* children = lv.getChildren();
            for (uint32_t k = 0; children && k < children->count(); ++k) {
                auto* child =
                    dynamic_cast<gx::GxSprite*>(static_cast<gx::GxNode*>(children->objectAtIndex(k)));
                if (!child || !child->isVisible()) continue;
                gx::GxRect box = child->boundingBox();
                box.origin.x -= 8;
                box.origin.y -= 8;
                box.size.width += 16;
                box.size.height += 16;
                if (box.containsPoint(p)) return true;
            }
            return false;
        };
        const gx::GxRect f = lv.frame;
        for (float oy = f.origin.y; oy < f.origin.y + f.size.height; oy += 768) {
            for (float ox = f.origin.x; ox < f.origin.x + f.size.width; ox += 1024) {
                lv.setPosition(gx::GxPoint(-ox, -oy));
                // The rock: the level's own sprite batch laid before the cave's clipping node.
                int rockLayers = 0;
                gx::GxArray* layers = lv.getChildren();
                for (uint32_t k = 0; layers && k < layers->count(); ++k) {
                    auto* layer = static_cast<gx::GxNode*>(layers->objectAtIndex(k));
                    if (dynamic_cast<gx::GxClippingNode*>(layer)) break;
                    if (auto* batch = dynamic_cast<gx::GxSpriteBatchNode*>(layer)) {
                        batch->setVisible(false);
                        ++rockLayers;
                    }
                }
                ASSERT_EQ(rockLayers, 1);
                gx::GxDirector::sharedDirector()->setGLDefaultValues();
                gl().clear(1, 0, 1, 1);
                lv.getParent()->visit();
                const std::vector<uint8_t> picture = gl().readPixels();
                for (int sy = 8; sy < 768; sy += 32) {
                    for (int sx = 8; sx < 1024; sx += 32) {
                        const gx::GxPoint p(sx + ox, sy + oy);
                        if (p.x > f.origin.x + f.size.width - 8 || p.y > f.origin.y + f.size.height - 8)
                            continue;
                        if (underSprite(p) || around(others, p, false)) continue;
                        const uint8_t* px = &picture[(static_cast<size_t>(sy) * 1024 + sx) * 4];
                        const bool drawn =
                            !kxtest::nearColor(kxtest::Rgba{px[0], px[1], px[2], px[3]}, clear, 8);
                        const std::string where = "level point " + std::to_string(static_cast<int>(p.x)) +
                                                  "," + std::to_string(static_cast<int>(p.y));
                        if (around(rock, p, true)) {
                            EXPECT_FALSE(drawn) << "rock drawn at " << where;
                            ++rockChecked;
                        } else if (!around(rock, p, false) && inMask(p)) {
                            EXPECT_TRUE(drawn) << "open cave not drawn at " << where;
                            ++openChecked;
                        }
                    }
                }
            }
        }
    });
    EXPECT_GT(rockChecked, 20);
    EXPECT_GT(openChecked, 20);
}

// A rock or thorn strip placed as a numbered body with a picture collides wherever it stands, so
// in a cave level its picture must show in front of the cave wall, not behind it.
TEST_P(LevelFilesTest, CaveBodiesWithAPictureAreDrawnInFrontOfTheCaveWall) {
    const int level = GetParam();
    if (level <= 60) GTEST_SKIP() << "only cave levels have a cave wall";
    play(level, 1, 0, 1, [&](int frame, Level& lv) {
        if (frame != 0) return;
        int wallZ = INT_MIN;
        gx::GxArray* children = lv.getChildren();
        for (uint32_t i = 0; children && i < children->count(); ++i)
            if (auto* wall = dynamic_cast<gx::GxClippingNode*>(children->objectAtIndex(i)))
                wallZ = std::max(wallZ, wall->getZOrder());
        ASSERT_NE(wallZ, INT_MIN) << "no cave wall";
        for (pugi::xml_node e : lv.mapRoot().children()) {
            const std::string name = e.name();
            if (name.rfind("body_", 0) != 0 || !e.attribute("image")) continue;
            rbBody* body = lv.findBody(name);
            ASSERT_NE(body, nullptr) << name;
            auto* node = static_cast<gx::GxNode*>(body->GetUserData());
            ASSERT_NE(node, nullptr) << name;
            EXPECT_GT(node->getZOrder(), wallZ)
                << name << " (" << e.attribute("image").value() << ") is hidden behind the cave wall";
        }
    });
}

// The last boss rolls on an octagon across its hall's floor: both are drawn as they collide. The
// boss's picture is told from the hall behind it by drawing the hall with and without it: every
// point well inside its body changes, and no point well outside it (its bounding square's
// corners among them) does. Between the walls the floor is painted, not left clear.
TEST_F(LevelFilesTest, TheLastBossIsDrawnInItsBodysShapeOnADrawnFloor) {
    const kxtest::Rgba clear{255, 0, 255, 255};
    int bossInside = 0, bossOutside = 0, floorChecked = 0;
    play(75, 1, 0, 1, [&](int frame, Level& lv) {
        if (frame != 0) return;
        rbBody* boss = lv.findBody("bossBox");
        rbBody* floor = lv.findBody("body_0");
        ASSERT_TRUE(boss && floor);
        auto* bossNode = static_cast<gx::GxNode*>(boss->GetUserData());
        ASSERT_NE(bossNode, nullptr);
        auto draw = [&]() {
            gx::GxDirector::sharedDirector()->setGLDefaultValues();
            gl().clear(1, 0, 1, 1);
            lv.getParent()->visit();
            return gl().readPixels();
        };
        const std::vector<uint8_t> with = draw();
        bossNode->setVisible(false);
        const std::vector<uint8_t> without = draw();
        bossNode->setVisible(true);
        // A level point (points) on the screen, or false when it is off the screen.
        auto pixelAt = [&](const std::vector<uint8_t>& picture, gx::GxPoint p, kxtest::Rgba* colour) {
            const gx::GxPoint q = lv.convertToWorldSpace(p);
            const int sx = static_cast<int>(q.x), sy = static_cast<int>(q.y);
            if (sx < 0 || sy < 0 || sx >= 1024 || sy >= 768) return false;
            const uint8_t* px = &picture[(static_cast<size_t>(sy) * 1024 + sx) * 4];
            *colour = kxtest::Rgba{px[0], px[1], px[2], px[3]};
            return true;
        };
        // Whether all, or none, of a point's neighbourhood lies in the body.
        auto within = [](rbBody* b, gx::GxPoint p, bool all) {
            for (float dx : {-6.f, 0.f, 6.f})
                for (float dy : {-6.f, 0.f, 6.f}) {
                    bool in = false;
                    for (rbFixture* f = b->GetFixtureList(); f; f = f->GetNext())
                        in = in || f->TestPoint(rbVec2((p.x + dx) / 48, (p.y + dy) / 48));
                    if (in != all) return false;
                }
            return true;
        };
        const gx::GxPoint centre(boss->GetPosition().x * 48, boss->GetPosition().y * 48);
        for (float dy = -120; dy <= 120; dy += 6) {
            for (float dx = -120; dx <= 120; dx += 6) {
                const gx::GxPoint p(centre.x + dx, centre.y + dy);
                kxtest::Rgba a, b;
                if (!pixelAt(with, p, &a) || !pixelAt(without, p, &b)) continue;
                const bool changed = !kxtest::nearColor(a, b, 6);
                if (within(boss, p, true)) {
                    EXPECT_TRUE(changed) << "the boss is not drawn " << dx << "," << dy << " from its centre";
                    ++bossInside;
                } else if (within(boss, p, false)) {
                    EXPECT_FALSE(changed)
                        << "the boss is drawn " << dx << "," << dy << " from its centre, outside its body";
                    ++bossOutside;
                }
            }
        }
        const float left = 1.6f * 24, right = 1.6f * 616;
        for (float x = left + 8; x < right - 8; x += 24) {
            for (float y = 0; y < lv.designHeight(); y += 12) {
                const gx::GxPoint p(x, y);
                kxtest::Rgba a;
                if (!within(floor, p, true) || !pixelAt(with, p, &a)) continue;
                EXPECT_FALSE(kxtest::nearColor(a, clear, 8)) << "the floor is not drawn at " << x << "," << y;
                ++floorChecked;
            }
        }
    });
    EXPECT_GT(bossInside, 200);
    EXPECT_GT(bossOutside, 200);
    EXPECT_GT(floorChecked, 40);
}

// A level class says what it needs by creating it. A shipped file with two of the entries its
// class creates taken out is refused with both named, and the level is built again empty, never
// played on the placeholder bodies the first build stood in for them.
TEST_F(LevelFilesTest, AFileWithoutEntriesItsClassCreatesIsRefusedNamingEachOne) {
    struct Case {
        int level;
        const char* gone[2];
    };
    const Case cases[] = {
        {7, {"stopper", "rollBox2"}},
        {26, {"ninja1", "water1"}},
        {37, {"bomb2", "ach4"}},
        {52, {"alien2", "winTeleport"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        char name[32];
        std::snprintf(name, sizeof name, "level_%02d.xml", c.level);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((std::string(KX_RESOURCES_DIR) + "/" + name).c_str()));
        for (const char* gone : c.gone) ASSERT_TRUE(doc.first_child().remove_child(gone)) << gone;
        kxtest::TempDir dir;
        std::ostringstream xml;
        doc.save(xml);
        dir.write(name, xml.str());
        host_.levelDirectory = dir.path();

        Replay replay;
        replay.level = c.level;
        replay.append(ControlState{}, 2);
        RunOptions options;
        options.extraFrames = 0;
        options.makeLevel = [](int n) { return makeLevelClass(n); };
        bool builtFromFile = true;
        options.afterBuild = [&](Level& level) { builtFromFile = level.fileLoaded(); };
        LevelRunner runner(host_, options);
        const RunOutcome out = runner.run(replay);
        for (const char* gone : c.gone) {
            EXPECT_NE(out.refused.find(dir.file(name) + ": entry \"" + gone +
                                       "\": entry the level uses is missing"),
                      std::string::npos)
                << out.refused;
        }
        EXPECT_FALSE(builtFromFile);
        host_.levelDirectory.clear();
    }
}

// The level file writer checks each file as the game will, knowing the levels' rules only by
// number: it must ask of each frame and sheet what the game's rules ask.
TEST(LevelFileWriter, AsksOfEveryLevelWhatItsRulesAsk) {
    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelRules& rules = LevelRules::ofLevel(n);
        const LevelFrameRules game = rules.frameRules(isBossLevelNumber(n));
        const LevelFrameRules writer = kxlevels::levelFrameRules(n);
        EXPECT_EQ(writer.scrolls, game.scrolls);
        EXPECT_EQ(writer.leftWallMoves, game.leftWallMoves);
        EXPECT_EQ(writer.finishPastRightEdge, game.finishPastRightEdge);
        EXPECT_EQ(kxlevels::levelHasOwnSheet(n), rules.hasOwnAtlas());
    }
}

INSTANTIATE_TEST_SUITE_P(Designed, LevelFilesTest, ::testing::ValuesIn(designedLevels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "Level%02d", info.param);
                             return std::string(name);
                         });

}  // namespace
