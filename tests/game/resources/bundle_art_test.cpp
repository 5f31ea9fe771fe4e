// The generated bundle as the game reads it: every sheet of both graphics sets through the
// engine's frame cache with the game's texture settings, every frame the game asks for, no
// frame name in two sheets that are loaded together, the frames shown at the content scale
// the same size in both sets, the particle files, the fonts, and a contact sheet of the shared
// sheets drawn offscreen (written as a PNG for a person to look at).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/scene/director.h"
#include "engine/base/files/file_utils.h"
#include "engine/scene/labels/bm_font_configuration.h"
#include "engine/scene/labels/label_bm_font.h"
#include "engine/scene/particles/particle_system_quad.h"
#include "engine/scene/render/image.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/text_coverage.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_cache.h"
#include "tests/engine/scene/render/sprite_gl_fixture.h"
#include "tests/game/resources/bundle_frames.h"
#include "tools/image_writer.h"

namespace gx {
namespace {

using kxtest::bundleSheets;

class BundleArtTest : public kxtest::SpriteGlTest {
protected:
    int width() const override { return 1024; }
    int height() const override { return 768; }

    void SetUp() override {
        ::setenv("KRULLEX4_RESOURCES", KX_RESOURCES_DIR, 1);
        SpriteGlTest::SetUp();
    }
    void TearDown() override {
        GxTexture2D::PVRImagesHavePremultipliedAlpha(true);
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormat_RGBA8888);
        SpriteGlTest::TearDown();
    }

    // The graphics set of one content scale, as the application installs it.
    void useScale(int scale) {
        GxFileUtils::sharedFileUtils()->setSearchPaths(
            {"GraphicsCommon", scale == 1 ? "GraphicsMedium" : "GraphicsLarge", scale == 1 ? "FontsMedium" : "FontsLarge"});
        GxDirector::sharedDirector()->setContentScaleFactor(static_cast<float>(scale));
    }

    // Loads a sheet the way the game does: its table settings, then back to the defaults.
    GxTexture2D* load(const std::string& sheet) {
        const kxtest::SheetSettings& s = bundleSheets().at(sheet);
        GxTexture2D::PVRImagesHavePremultipliedAlpha(s.premultiplied);
        GxTexture2D::setDefaultAlphaPixelFormat(static_cast<GxTexturePixelFormat>(s.pixelFormat));
        GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((sheet + ".plist").c_str());
        GxTexture2D::PVRImagesHavePremultipliedAlpha(true);
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormat_RGBA4444);
        return GxTextureCache::sharedTextureCache()->textureForKey((sheet + ".pvr.gxz").c_str());
    }

    void unload(const std::string& sheet) {
        GxSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile((sheet + ".plist").c_str());
        GxTextureCache::sharedTextureCache()->removeTextureForKey((sheet + ".pvr.gxz").c_str());
    }

    // Frame names of one sheet, read from its property list.
    static std::vector<std::string> frameNames(const std::string& plistPath) {
        std::ifstream in(plistPath);
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> names;
        size_t frames = xml.find("<key>frames</key>");
        size_t end = xml.find("<key>metadata</key>");
        // Frame names are the keys one level inside "frames": each is followed by its <dict>.
        for (size_t at = xml.find("<key>", frames + 1); at != std::string::npos && at < end; at = xml.find("<key>", at + 1)) {
            size_t close = xml.find("</key>", at);
            size_t next = xml.find_first_not_of(" \t\r\n", close + 6);
            if (xml.compare(next, 6, "<dict>") == 0) names.push_back(xml.substr(at + 5, close - at - 5));
        }
        return names;
    }

    static std::string setDir(int scale) {
        return std::string(KX_RESOURCES_DIR) + (scale == 1 ? "/GraphicsMedium/" : "/GraphicsLarge/");
    }
};

TEST_F(BundleArtTest, EverySheetLoadsWithEveryFrameTheGameAsksFor) {
    for (int scale : {1, 2}) {
        useScale(scale);
        for (const auto& [sheet, settings] : bundleSheets()) {
            SCOPED_TRACE(sheet + " at scale " + std::to_string(scale));
            GxTexture2D* texture = load(sheet);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(static_cast<int>(texture->getPixelFormat()), settings.pixelFormat);
            EXPECT_EQ(texture->hasPremultipliedAlpha(), settings.premultiplied);
            auto wanted = kxtest::requiredFrames().find(sheet);
            if (wanted != kxtest::requiredFrames().end()) {
                for (const std::string& frame : wanted->second) {
                    GxSpriteFrame* f = GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str());
                    ASSERT_NE(f, nullptr) << frame;
                    EXPECT_EQ(f->getTexture(), texture) << frame;
                }
            }
            EXPECT_FALSE(frameNames(setDir(scale) + sheet + ".plist").empty());
            // The game unloads a sheet by looking its texture up under exactly this name.
            std::ifstream plist(setDir(scale) + sheet + ".plist");
            const std::string xml((std::istreambuf_iterator<char>(plist)), std::istreambuf_iterator<char>());
            const size_t key = xml.find("<key>textureFileName</key>");
            ASSERT_NE(key, std::string::npos);
            const size_t open = xml.find("<string>", key) + 8;
            EXPECT_EQ(xml.substr(open, xml.find("</string>", open) - open), sheet + ".pvr.gxz");
            unload(sheet);
        }
    }
    // The ball's frames hold twice the pixels in the Large set; the plist names the texture exactly.
    for (int scale : {1, 2}) {
        useScale(scale);
        load("Player_03");
        GxSpriteFrame* f = GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("player_03_0001");
        ASSERT_NE(f, nullptr);
        EXPECT_FLOAT_EQ(f->getRectInPixels().size.width, 64.0f * scale);
        unload("Player_03");
    }
}

TEST_F(BundleArtTest, NoFrameNameIsInTwoSheetsLoadedTogether) {
    for (int scale : {1, 2}) {
        std::map<std::string, std::vector<std::string>> names;
        for (const auto& entry : bundleSheets()) names[entry.first] = frameNames(setDir(scale) + entry.first + ".plist");
        // Files in the set folder are exactly the sheets the game loads.
        EXPECT_EQ(names.size(), 121u);
        for (const auto& group : kxtest::sheetsLoadedTogether()) {
            std::map<std::string, std::string> owner;
            for (const std::string& sheet : group) {
                ASSERT_TRUE(bundleSheets().count(sheet)) << sheet;
                for (const std::string& frame : names[sheet]) {
                    auto [it, fresh] = owner.emplace(frame, sheet);
                    EXPECT_TRUE(fresh) << "\"" << frame << "\" is in " << it->second << " and " << sheet;
                }
            }
        }
    }
}

TEST_F(BundleArtTest, FramesShownAtTheContentScaleKeepTheirPixelsInBothSets) {
    std::map<std::pair<std::string, std::string>, GxSize> medium;
    for (int scale : {1, 2}) {
        useScale(scale);
        for (const auto& [sheet, frame] : kxtest::samePixelFrames()) {
            SCOPED_TRACE(sheet + " " + frame);
            ASSERT_NE(load(sheet), nullptr);
            GxSpriteFrame* f = GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str());
            ASSERT_NE(f, nullptr);
            const GxSize size = f->getRectInPixels().size;
            if (scale == 1) medium[{sheet, frame}] = size;
            else EXPECT_TRUE((size.width == medium[{sheet, frame}].width && size.height == medium[{sheet, frame}].height));
            unload(sheet);
        }
    }
}

TEST_F(BundleArtTest, ParticleFilesLoadWithTheirTextures) {
    useScale(1);
    for (const char* name : {"stars.plist", "bubbles.plist", "beam.plist", "teleportOut.plist", "teleportIn.plist"}) {
        SCOPED_TRACE(name);
        GxParticleSystemQuad* system = GxParticleSystemQuad::create(name);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_GE(system->getTexture()->getPixelsWide(), 32u);
        EXPECT_GT(system->getTotalParticles(), 0u);
    }
}

TEST_F(BundleArtTest, TitleFontsCoverTheirLanguagesAndDraw) {
    // Characters of the bitmap-font languages: Latin-1 (French, German, Spanish, Portuguese...),
    // Turkish from Latin Extended-A, and Russian.
    const char* sample = "\xc3\x89t\xc3\xa9 \xc3\x9c\xc3\x9f \xc3\xb1 \xc3\xa7\xc3\xa3 \xc4\x9e\xc4\xb0\xc5\x9f\xc4\xb1 "
                         "\xd0\x9c\xd0\xa3\xd0\x97\xd0\xab\xd0\x9a\xd0\x90 \xd1\x91\xd0\x81";
    const std::set<uint32_t> needed = {0xC9, 0xE9, 0xDC, 0xDF, 0xF1, 0xE7, 0xE3, 0x11E, 0x130, 0x15F, 0x131,
                                       0x41C, 0x423, 0x417, 0x42B, 0x41A, 0x410, 0x451, 0x401};
    for (int scale : {1, 2}) {
        useScale(scale);
        for (const char* fnt : {"titles.fnt", "titlesInv.fnt"}) {
            SCOPED_TRACE(std::string(fnt) + " at scale " + std::to_string(scale));
            GxBMFontConfiguration* config = GxBMFontConfiguration::create(fnt);
            ASSERT_NE(config, nullptr);
            for (uint32_t c : needed) EXPECT_TRUE(config->getCharacterSet()->count(c)) << std::hex << c;
            for (uint32_t c = 'A'; c <= 'Z'; ++c) EXPECT_TRUE(config->getCharacterSet()->count(c));

            GxLabelBMFont* label = GxLabelBMFont::create(sample, fnt);
            ASSERT_NE(label, nullptr);
            gl().clear(0, 0, 0, 0);
            label->setAnchorPoint(GxPoint(0, 0));
            label->setPosition(GxPoint(4, 4));
            label->visit();
            int ink = 0;
            const std::vector<uint8_t> drawn = gl().readPixels();
            for (size_t i = 3; i < drawn.size(); i += 4) ink += drawn[i] > 0 ? 1 : 0;
            EXPECT_GT(ink, 2000);
            // Pages are evicted by name, as the level selection does before a level starts.
            const std::string page = std::string(fnt).substr(0, std::string(fnt).size() - 4) + ".png";
            GxTextureCache::sharedTextureCache()->removeTextureForKey(page.c_str());
        }
    }
    // The bundled text face is found by its bare name before any system font.
    useScale(1);
    EXPECT_FALSE(GxFileUtils::sharedFileUtils()->fullPathForFilename("VurivUdizEvudi.ttf").empty());
    EXPECT_EQ(gxMissingGlyphCount("Level 12 \xc3\x84\xc4\x9e\xd0\x96", "VurivUdizEvudi", 48), 0);
}

TEST_F(BundleArtTest, ContactSheetOfTheSharedSheetsIsDrawn) {
    useScale(1);
    const int cell = 72, columns = width() / cell;
    gl().clear(0.16f, 0.17f, 0.22f, 1);
    int index = 0;
    for (const auto& [sheet, settings] : bundleSheets()) {
        if (sheet.rfind("Level_", 0) == 0) continue;  // the per-level sheets are the levels' own
        ASSERT_NE(load(sheet), nullptr) << sheet;
        std::vector<std::string> frames = frameNames(setDir(1) + sheet + ".plist");
        const size_t step = std::max<size_t>(1, frames.size() / 3);
        for (size_t i = 0; i < frames.size() && i / step < 3; i += step, ++index) {
            GxSprite* sprite = GxSprite::createWithSpriteFrameName(frames[i].c_str());
            ASSERT_NE(sprite, nullptr) << frames[i];
            const GxSize size = sprite->getContentSize();
            sprite->setScale(std::min(1.0f, (cell - 4) / std::max(size.width, size.height)));
            sprite->setPosition(GxPoint((index % columns + 0.5f) * cell, height() - (index / columns + 0.5f) * cell));
            sprite->visit();
        }
        unload(sheet);
    }
    const std::vector<uint8_t> pixels = gl().readPixels();
    // Not blank: many cells carry colours other than the background.
    std::set<uint32_t> colours;
    int painted = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        colours.insert(static_cast<uint32_t>(pixels[i]) << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
        painted += (std::abs(pixels[i] - 41) + std::abs(pixels[i + 1] - 43) + std::abs(pixels[i + 2] - 56)) > 24;
    }
    EXPECT_GT(index, 90);
    EXPECT_GT(colours.size(), 500u);
    EXPECT_GT(painted, index * cell * cell / 6);

    // Written top row first for a person to look at.
    std::vector<uint8_t> topDown(pixels.size());
    const size_t row = static_cast<size_t>(width()) * 4;
    for (int y = 0; y < height(); ++y)
        std::copy_n(&pixels[static_cast<size_t>(height() - 1 - y) * row], row, &topDown[static_cast<size_t>(y) * row]);
    const std::string dir = std::string(KX_ARTEFACTS_DIR);
    ::mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/contact_sheet.png", std::ios::binary) << kxtools::pngFile(width(), height(), topDown, false);
}

}  // namespace
}  // namespace gx
