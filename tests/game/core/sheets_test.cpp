/*
 * Tests how the game loads and unloads sprite sheets and builds menu controls from them, on a real
 * GL context. writeSheet places a plist and a tiny texture under bundle/ before loadAtlas reads
 * them into the engine's frame and texture caches. The tests then probe those caches. TearDown
 * purges both caches so no texture or frame carries into the next test. After every load,
 * including the load of a missing sheet, the default alpha pixel format is expected back at
 * RGBA4444.
 */
#include <gtest/gtest.h>

#include "engine/scene/labels/label_ttf.h"
#include "engine/scene/menu_item_label.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/menu_item_toggle.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_cache.h"
#include "tests/game/core/game_fixture.h"
#include "tests/support/gl_context.h"
#include "tools/compression.h"
#include "tools/image_writer.h"
#include "tools/pvr_writer.h"
#include "tools/sprite_sheet_writer.h"

namespace kxtest {
namespace {

class SheetsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Texture loading needs the GL context, so without one the test stops here and reports the
        // context's error.
        ASSERT_TRUE(gl.ok()) << gl.error();
    }
    void TearDown() override {
        // The caches are shared, so they are purged after each test before the base fixture tears
        // down.
        gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
        gx::GxTextureCache::purgeSharedTextureCache();
        GameTest::TearDown();
    }

    // A sheet with one 2 x 2 frame per name, its texture a PVR file in GXZ form, as the bundle
    // has them, or a PNG image.
    void writeSheet(const std::string& name, std::vector<std::string> frames = {}, bool png = false) {
        // When no names are given, the sheet gets one frame named after it, for example
        // Back_01_frame.
        if (frames.empty()) frames.push_back(name + "_frame");
        kxtools::SpriteSheet sheet;
        sheet.textureFileName = name + (png ? ".png" : ".pvr.gxz");
        for (const std::string& frame : frames) {
            kxtools::SheetFrame f;
            f.name = frame;
            // Every frame is 2 x 2 with no trimming, so its source size equals its size.
            f.width = f.height = f.sourceWidth = f.sourceHeight = 2;
            sheet.frames.push_back(f);
        }
        kxtools::writeSpriteSheet(temp.file("bundle/" + name + ".plist"), sheet);
        if (png) {
            temp.write("bundle/" + sheet.textureFileName, kxtools::pngFile(2, 2, kxtools::Pixels(16, 200)));
        } else {
            // The RGBA8888 header calls for 2 x 2 x 4 = 16 bytes of pixel data. The PVR file is
            // then wrapped in GXZ form, matching the .pvr.gxz name.
            const std::string pvr = kxtools::pvrV2File(kxtools::pvrV2Header(2, 2, kxtools::kPvrV2RGBA8888),
                                                       std::string(16, '\x40'));
            temp.write("bundle/" + sheet.textureFileName, kxtools::gxzFile(pvr));
        }
    }
    // This is keyed by the .pvr.gxz name, so it finds only PVR sheets; PNG sheets are looked up
    // under their .png key instead.
    static gx::GxTexture2D* texture(const std::string& sheet) {
        return gx::GxTextureCache::sharedTextureCache()->textureForKey((sheet + ".pvr.gxz").c_str());
    }
    static gx::GxSpriteFrame* frame(const std::string& name) {
        return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
    }
    static void expectDefaultsRestored() {
        // RGBA4444 is the default that loadAtlas must leave behind, whatever format a sheet set
        // while it loaded.
        EXPECT_EQ(gx::GxTexture2D::defaultAlphaPixelFormat(), gx::kGxTexturePixelFormat_RGBA4444);
    }

    GlContext gl{16, 16};
};

TEST_F(SheetsTest, EachSheetIsMadeWithItsOwnSettingsAndTheDefaultsComeBack) {
    writeSheet("Back_01");   // PVRTC4 group, straight alpha
    writeSheet("Level_31");  // RGB5A1 group, premultiplied
    game()->loadAtlas("Back_01");
    game()->loadAtlas("Level_31");
    ASSERT_NE(texture("Back_01"), nullptr);
    ASSERT_NE(texture("Level_31"), nullptr);
    // Alpha handling is chosen per sheet: Back_01 keeps straight alpha while Level_31 is
    // premultiplied.
    EXPECT_FALSE(texture("Back_01")->hasPremultipliedAlpha());
    EXPECT_TRUE(texture("Level_31")->hasPremultipliedAlpha());
    EXPECT_NE(frame("Back_01_frame"), nullptr);
    expectDefaultsRestored();

    // Images with alpha take the sheet's pixel format while it loads, RGBA4444 afterwards.
    const struct {
        const char* sheet;
        gx::GxTexturePixelFormat format;
    } pngSheets[] = {{"Level_33", gx::kGxTexturePixelFormat_RGB5A1},
                     {"Level_16", gx::kGxTexturePixelFormat_RGBA8888},
                     {"BombBox", gx::kGxTexturePixelFormat_RGBA4444}};
    for (const auto& c : pngSheets) {
        writeSheet(c.sheet, {}, true);
        game()->loadAtlas(c.sheet);
        gx::GxTexture2D* t =
            gx::GxTextureCache::sharedTextureCache()->textureForKey((std::string(c.sheet) + ".png").c_str());
        ASSERT_NE(t, nullptr) << c.sheet;
        // Each PNG texture carries the format of the sheet it was loaded for, for example RGB5A1
        // for Level_33.
        EXPECT_EQ(t->getPixelFormat(), c.format) << c.sheet;
        expectDefaultsRestored();
    }
    temp.write("bundle/after.png", kxtools::pngFile(2, 2, kxtools::Pixels(16, 100)));
    // after.png is loaded with addImage outside any loadAtlas, so its format shows the default
    // left after the last sheet, which must be RGBA4444 again.
    gx::GxTexture2D* after = gx::GxTextureCache::sharedTextureCache()->addImage("after.png");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getPixelFormat(), gx::kGxTexturePixelFormat_RGBA4444);
}

TEST_F(SheetsTest, UnloadingASheetThatIsNotLoadedDoesNothing) {
    writeSheet("Level");
    // Unloading a sheet that was never loaded, or one with no file at all, must have no effect on
    // the load that follows.
    game()->unloadAtlas("Level");
    game()->unloadAtlas("NoSuchSheet");
    game()->loadAtlas("Level");
    game()->unloadAtlas("Level");
    EXPECT_EQ(texture("Level"), nullptr);
    // Unloading removes the sheet's frames from the frame cache as well as its texture.
    EXPECT_EQ(frame("Level_frame"), nullptr);
}

// levelSheets belong to level 30 alone and volumeSheets are shared within its volume. kept holds
// the sheets of another level, another player number and the menu, which must survive both steps.
TEST_F(SheetsTest, LeavingALevelUnloadsItsOwnSheetsAndLeavingTheVolumeTheSharedOnes) {
    const std::vector<std::string> levelSheets = {"Level_30"};
    const std::vector<std::string> volumeSheets = {"Level",     "LevelGrad", "Player_02", "Achievements",
                                                   "RollBox",   "NinjaBox",  "Boss_2",    "Back_02",
                                                   "Volume_02", "Volume_02a"};
    const std::vector<std::string> kept = {"TaranBox", "Player_01", "Level_29", "Menu"};
    for (const auto* list : {&levelSheets, &volumeSheets, &kept})
        for (const std::string& sheet : *list) {
            writeSheet(sheet);
            game()->loadAtlas(sheet.c_str());
            ASSERT_NE(texture(sheet), nullptr) << sheet;
        }
    // The game is set as if playing level 30 with chrtNum 2. The sheets expected to go carry 30 or
    // the 02 and 2 numbers, while Player_01 and Level_29 stay.
    FakeLevel* level = FakeLevel::create(30);
    game()->level = level;
    game()->playingLevel = 30;
    game()->chrtNum = 2;

    // removeLevel drops only the level's own sheet; the volume's sheets stay loaded until
    // unloadGameResources.
    game()->removeLevel();
    EXPECT_EQ(texture("Level_30"), nullptr);
    for (const std::string& sheet : volumeSheets) EXPECT_NE(texture(sheet), nullptr) << sheet;
    game()->unloadGameResources();
    for (const std::string& sheet : volumeSheets) EXPECT_EQ(texture(sheet), nullptr) << sheet;
    for (const std::string& sheet : kept) EXPECT_NE(texture(sheet), nullptr) << sheet;
}

// The two buttons differ only in play_0004, so that frame is what gives play a disabled image,
// while back gets none.
TEST_F(SheetsTest, MenuButtonsTakeADisabledImageOnlyWhenTheSheetHasOne) {
    writeSheet("MenuButtons", {"play_0001", "play_0003", "play_0004", "back_0001", "back_0003"});
    game()->loadAtlas("MenuButtons");
    gx::GxMenuItemSprite* play = game()->createMenuButton("play");
    gx::GxMenuItemSprite* back = game()->createMenuButton("back");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(play->getNormalImage(), nullptr);
    EXPECT_NE(play->getSelectedImage(), nullptr);
    EXPECT_NE(play->getDisabledImage(), nullptr);
    EXPECT_EQ(back->getDisabledImage(), nullptr);
}

TEST_F(SheetsTest, LabelTogglesInTheSystemFontForScriptsTheBitmapFontsLack) {
    // Language 9 needs the system font, so the toggle's labels are GxLabelTTF rather than bitmap
    // labels, as the dynamic_cast checks.
    game()->currentLanguage = 9;  // Japanese
    gx::GxMenuItemToggle* toggle = game()->createLabelToggle({"ON", "OFF"});
    ASSERT_NE(toggle, nullptr);
    ASSERT_EQ(toggle->getSubItems()->count(), 2u);
    // The toggle starts on its first entry and is anchored at its left edge, centred vertically.
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_FLOAT_EQ(toggle->getAnchorPoint().x, 0.0f);
    EXPECT_FLOAT_EQ(toggle->getAnchorPoint().y, 0.5f);
    // Index 1 holds the second text given, OFF.
    auto* item = static_cast<gx::GxMenuItemLabel*>(toggle->getSubItems()->objectAtIndex(1));
    auto* label = dynamic_cast<gx::GxLabelTTF*>(item->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "OFF");
    // Lettered like the bitmap font of entries: white over a navy edge.
    EXPECT_EQ(label->getFontFillColor(), (gx::gxColor3B{255, 255, 255}));
    EXPECT_TRUE(label->isStrokeEnabled());
    EXPECT_EQ(label->getStrokeColor(), (gx::gxColor3B{40, 40, 70}));
}

TEST_F(SheetsTest, AMissingSheetLoadsNothingAndLeavesTheDefaults) {
    // Level_40 was never written, so loadAtlas finds no file, yet the default format is still
    // restored and nothing is cached.
    game()->loadAtlas("Level_40");
    expectDefaultsRestored();
    EXPECT_EQ(texture("Level_40"), nullptr);
}

}  // namespace
}  // namespace kxtest
