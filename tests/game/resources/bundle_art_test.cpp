// The generated bundle as the game reads it: every sheet of both graphics sets through the
// engine's frame cache with the game's texture settings, every frame the game asks for, no
// frame name in two sheets that are loaded together, the frames shown at the content scale
// the same size in both sets, the particle files, the fonts, and a contact sheet of the shared
// sheets drawn offscreen and a line in every language (both written as PNGs for a person to
// look at).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/files/file_utils.h"
#include "engine/scene/director.h"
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

// A line in each of the game's 16 languages, in its own script.
const std::pair<const char*, const char*> kLanguages[] = {
    {"en", "Volume 3: The Factory"},
    {"zh_CN", "\xe7\xac\xac\xe4\xb8\x89\xe5\x8d\xb7\xef\xbc\x9a\xe5\xb7\xa5\xe5\x8e\x82"},
    {"zh_TW", "\xe7\xac\xac\xe4\xb8\x89\xe5\x8d\xb7\xef\xbc\x9a\xe5\xb7\xa5\xe5\xbb\xa0"},
    {"fr", "Volume 3 : l'usine \xc3\xa0 c\xc3\xb4t\xc3\xa9"},
    {"it", "Volume 3: la fabbrica \xc3\xa8 l\xc3\xac"},
    {"ge", "Band 3: Die Fabrik \xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f"},
    {"sp",
     "Volumen 3: \xc2\xa1La f\xc3\xa1"
     "brica!"},
    {"ru", "\xd0\xa2\xd0\xbe\xd0\xbc 3: \xd0\xa4\xd0\xb0\xd0\xb1\xd1\x80\xd0\xb8\xd0\xba\xd0\xb0"},
    {"ko", "\xec\xa0\x9c 3\xea\xb6\x8c: \xea\xb3\xb5\xec\x9e\xa5"},
    {"jp",
     "\xe7\xac\xac"
     "3\xe5\xb7\xbb\xef\xbc\x9a\xe5\xb7\xa5\xe5\xa0\xb4\xe3\x81\xb8\xe3\x82\x88\xe3\x81\x86\xe3\x81\x93\xe3"
     "\x81\x9d"},
    {"pt_PT",
     "Volume 3: a f\xc3\xa1"
     "brica, cora\xc3\xa7\xc3\xa3o"},
    {"pt_BR",
     "Volume 3: a f\xc3\xa1"
     "brica, a\xc3\xa7\xc3\xb5"
     "es"},
    {"nl", "Deel 3: de fabriek, \xc3\xa9\xc3\xa9n"},
    {"tr", "Cilt 3: Fabrika \xc4\x9f\xc4\xb1\xc5\x9f\xc4\xb0\xc3\xa7"},
    {"ar",
     "\xd8\xa7\xd9\x84\xd9\x85\xd8\xac\xd9\x84\xd8\xaf 3: \xd8\xa7\xd9\x84\xd9\x85\xd8\xb5\xd9\x86\xd8\xb9"},
    {"hi",
     "\xe0\xa4\x96\xe0\xa4\x82\xe0\xa4\xa1 3: "
     "\xe0\xa4\x95\xe0\xa4\xbe\xe0\xa4\xb0\xe0\xa4\x96\xe0\xa4\xbe\xe0\xa4\xa8\xe0\xa4\xbe"},
};

// The languages whose texts the game draws with the system face instead of its own fonts.
bool needsSystemFont(const std::string& language) {
    // Six language codes use the system face. The other ten in kLanguages use the bundled face,
    // and EveryLanguageRendersWithTheFontsTheGameUses picks both the glyph check and the drawn
    // image by this result.
    return language == "zh_CN" || language == "zh_TW" || language == "ko" || language == "jp" ||
           language == "ar" || language == "hi";
}

// Runs on a 1024×768 GL surface from SpriteGlTest, overriding its size. Texture flags and search
// paths are process-wide state, so each test sets what it needs through useScale and load.
class BundleArtTest : public kxtest::SpriteGlTest {
protected:
    int width() const override { return 1024; }
    int height() const override { return 768; }

    // The variable is overwritten before the base SetUp, so whatever that setup reads already
    // points at this build's resource folder.
    void SetUp() override {
        ::setenv("KRULLEX4_RESOURCES", KX_RESOURCES_DIR, 1);
        SpriteGlTest::SetUp();
    }
    // Restores the global PVR premultiplied flag and RGBA8888. Otherwise a test run after this
    // fixture would inherit the RGBA4444 default that load() leaves behind.
    void TearDown() override {
        GxTexture2D::PVRImagesHavePremultipliedAlpha(true);
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormat_RGBA8888);
        SpriteGlTest::TearDown();
    }

    // The graphics set of one content scale, as the application installs it.
    void useScale(int scale) {
        // The shared folder is searched first, then the scale's own graphics and font folders.
        // Scale 1 picks Medium and any other value picks Large. The director gets the same number
        // as its content scale, which is why Large frames are expected to have twice the pixels.
        GxFileUtils::sharedFileUtils()->setSearchPaths({"GraphicsCommon",
                                                        scale == 1 ? "GraphicsMedium" : "GraphicsLarge",
                                                        scale == 1 ? "FontsMedium" : "FontsLarge"});
        GxDirector::sharedDirector()->setContentScaleFactor(static_cast<float>(scale));
    }

    // Loads a sheet the way the game does: its table settings, then back to the defaults.
    GxTexture2D* load(const std::string& sheet) {
        // at() throws for a sheet that is not in the table, so only listed sheets can be loaded.
        const kxtest::SheetSettings& s = bundleSheets().at(sheet);
        // The texture is created inside addSpriteFramesWithFile, and it reads these global flags,
        // so they must be set before that call.
        GxTexture2D::PVRImagesHavePremultipliedAlpha(s.premultiplied);
        GxTexture2D::setDefaultAlphaPixelFormat(static_cast<GxTexturePixelFormat>(s.pixelFormat));
        GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((sheet + ".plist").c_str());
        // Puts the flags back to the game's defaults, so the next load, or any texture made in
        // between, does not inherit this sheet's settings.
        GxTexture2D::PVRImagesHavePremultipliedAlpha(true);
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormat_RGBA4444);
        // Looks the texture up under the sheet's own name, which is the name the plist check in
        // the first test requires textureFileName to be.
        return GxTextureCache::sharedTextureCache()->textureForKey((sheet + ".pvr.gxz").c_str());
    }

    // Drops both the frames and the texture. Both sets use the same file names, so without this
    // the Large pass could be handed the Medium set's cached frames and texture.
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
        for (size_t at = xml.find("<key>", frames + 1); at != std::string::npos && at < end;
             at = xml.find("<key>", at + 1)) {
            size_t close = xml.find("</key>", at);
            size_t next = xml.find_first_not_of(" \t\r\n", close + 6);
            // at + 5 skips the "<key>" tag, close − at − 5 is the length of the name, and close +
            // 6 skips "</key>".
            if (xml.compare(next, 6, "<dict>") == 0) names.push_back(xml.substr(at + 5, close - at - 5));
        }
        return names;
    }

    // Absolute folder of one scale's set, with a trailing slash so a file name can be appended.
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
            // The texture must have been created with the table's format and premultiplied flag,
            // which shows that load() set them before the plist was read.
            EXPECT_EQ(static_cast<int>(texture->getPixelFormat()), settings.pixelFormat);
            EXPECT_EQ(texture->hasPremultipliedAlpha(), settings.premultiplied);
            auto wanted = kxtest::requiredFrames().find(sheet);
            if (wanted != kxtest::requiredFrames().end()) {
                for (const std::string& frame : wanted->second) {
                    GxSpriteFrame* f =
                        GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str());
                    ASSERT_NE(f, nullptr) << frame;
                    // The frame must belong to this sheet's texture and not to one loaded earlier.
                    EXPECT_EQ(f->getTexture(), texture) << frame;
                }
            }
            EXPECT_FALSE(frameNames(setDir(scale) + sheet + ".plist").empty());
            // The game unloads a sheet by looking its texture up under exactly this name.
            std::ifstream plist(setDir(scale) + sheet + ".plist");
            const std::string xml((std::istreambuf_iterator<char>(plist)), std::istreambuf_iterator<char>());
            const size_t key = xml.find("<key>textureFileName</key>");
            ASSERT_NE(key, std::string::npos);
            // Adding 8 skips the "<string>" tag, so the substring is the texture file name.
            const size_t open = xml.find("<string>", key) + 8;
            EXPECT_EQ(xml.substr(open, xml.find("</string>", open) - open), sheet + ".pvr.gxz");
            // Unloads before the next sheet, so each frame lookup can only find the current sheet.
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
        // Names are read straight from the files of one set, so no textures are loaded for this
        // test.
        std::map<std::string, std::vector<std::string>> names;
        for (const auto& entry : bundleSheets())
            names[entry.first] = frameNames(setDir(scale) + entry.first + ".plist");
        // Files in the set folder are exactly the sheets the game loads.
        EXPECT_EQ(names.size(), 121u);
        for (const auto& group : kxtest::sheetsLoadedTogether()) {
            std::map<std::string, std::string> owner;
            for (const std::string& sheet : group) {
                // The groups come from Game::volumeOfLevel, so a volume without Volume_vv or
                // Boss_v sheets in the table fails here.
                ASSERT_TRUE(bundleSheets().count(sheet)) << sheet;
                for (const std::string& frame : names[sheet]) {
                    // emplace keeps the first owner. If a second sheet in the same group has the
                    // same frame, fresh is false, and the message names the earlier sheet and then
                    // this one.
                    auto [it, fresh] = owner.emplace(frame, sheet);
                    EXPECT_TRUE(fresh) << "\"" << frame << "\" is in " << it->second << " and " << sheet;
                }
            }
        }
    }
}

TEST_F(BundleArtTest, FramesShownAtTheContentScaleKeepTheirPixelsInBothSets) {
    // Keyed by sheet and frame. It is filled during the scale 1 pass and read during the scale 2
    // pass, so the loop order 1 then 2 matters.
    std::map<std::pair<std::string, std::string>, GxSize> medium;
    for (int scale : {1, 2}) {
        useScale(scale);
        for (const auto& [sheet, frame] : kxtest::samePixelFrames()) {
            SCOPED_TRACE(sheet + " " + frame);
            ASSERT_NE(load(sheet), nullptr);
            GxSpriteFrame* f = GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str());
            ASSERT_NE(f, nullptr);
            // These frames have the same pixels in both sets, so at content scale 2 they are shown
            // at half the points; Player_03's frames double instead.
            const GxSize size = f->getRectInPixels().size;
            if (scale == 1)
                medium[{sheet, frame}] = size;
            else
                EXPECT_TRUE((size.width == medium[{sheet, frame}].width &&
                             size.height == medium[{sheet, frame}].height));
            unload(sheet);
        }
    }
}

TEST_F(BundleArtTest, ParticleFilesLoadWithTheirTextures) {
    // Particle files are checked in the Medium set only.
    useScale(1);
    for (const char* name :
         {"stars.plist", "bubbles.plist", "beam.plist", "teleportOut.plist", "teleportIn.plist"}) {
        SCOPED_TRACE(name);
        GxParticleSystemQuad* system = GxParticleSystemQuad::create(name);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr);
        // Each system needs a texture at least 32 pixels wide and more than zero particles.
        EXPECT_GE(system->getTexture()->getPixelsWide(), 32u);
        EXPECT_GT(system->getTotalParticles(), 0u);
    }
}

TEST_F(BundleArtTest, TitleFontsCoverTheirLanguagesAndDraw) {
    // Characters of the bitmap-font languages: Latin-1 (French, German, Spanish, Portuguese...),
    // Turkish from Latin Extended-A, and Russian.
    const char* sample =
        "\xc3\x89t\xc3\xa9 \xc3\x9c\xc3\x9f \xc3\xb1 \xc3\xa7\xc3\xa3 \xc4\x9e\xc4\xb0\xc5\x9f\xc4\xb1 "
        "\xd0\x9c\xd0\xa3\xd0\x97\xd0\xab\xd0\x9a\xd0\x90 \xd1\x91\xd0\x81";
    // Code points of the non-ASCII characters the bitmap fonts must hold. The loop below checks A
    // to Z separately.
    const std::set<uint32_t> needed = {0xC9,  0xE9,  0xDC,  0xDF,  0xF1,  0xE7,  0xE3,  0x11E, 0x130, 0x15F,
                                       0x131, 0x41C, 0x423, 0x417, 0x42B, 0x41A, 0x410, 0x451, 0x401};
    for (int scale : {1, 2}) {
        useScale(scale);
        for (const char* fnt : {"titles.fnt", "titlesInv.fnt"}) {
            SCOPED_TRACE(std::string(fnt) + " at scale " + std::to_string(scale));
            GxBMFontConfiguration* config = GxBMFontConfiguration::create(fnt);
            ASSERT_NE(config, nullptr);
            // Prints a missing code point in hex.
            for (uint32_t c : needed) EXPECT_TRUE(config->getCharacterSet()->count(c)) << std::hex << c;
            for (uint32_t c = 'A'; c <= 'Z'; ++c) EXPECT_TRUE(config->getCharacterSet()->count(c));

            GxLabelBMFont* label = GxLabelBMFont::create(sample, fnt);
            ASSERT_NE(label, nullptr);
            // Clears to transparent so that any alpha above zero afterwards belongs to the label.
            gl().clear(0, 0, 0, 0);
            label->setAnchorPoint(GxPoint(0, 0));
            label->setPosition(GxPoint(4, 4));
            label->visit();
            int ink = 0;
            const std::vector<uint8_t> drawn = gl().readPixels();
            // The index starts at 3 and steps by 4, so it reads only the alpha byte of each RGBA
            // pixel.
            for (size_t i = 3; i < drawn.size(); i += 4) ink += drawn[i] > 0 ? 1 : 0;
            EXPECT_GT(ink, 2000);
            // Pages are evicted by name, as the level selection does before a level starts.
            const std::string page = std::string(fnt).substr(0, std::string(fnt).size() - 4) + ".png";
            GxTextureCache::sharedTextureCache()->removeTextureForKey(page.c_str());
        }
    }
    // The bundled text face is found by its bare name before any system font.
    useScale(1);
    // The face must resolve to a bundled file by its bare name.
    EXPECT_FALSE(GxFileUtils::sharedFileUtils()->fullPathForFilename("VurivUdizEvudi.ttf").empty());
    // At size 48, a line mixing Latin, Turkish and Cyrillic must have no missing glyphs.
    EXPECT_EQ(gxMissingGlyphCount("Level 12 \xc3\x84\xc4\x9e\xd0\x96", "VurivUdizEvudi", 48), 0);
}

TEST_F(BundleArtTest, ContactSheetOfTheSharedSheetsIsDrawn) {
    useScale(1);
    // A cell is 72 pixels wide, so a 1024-wide surface holds 14 columns.
    const int cell = 72, columns = width() / cell;
    gl().clear(0.16f, 0.17f, 0.22f, 1);
    int index = 0;
    for (const auto& [sheet, settings] : bundleSheets()) {
        // rfind with position 0 is a starts-with test.
        if (sheet.rfind("Level_", 0) == 0) continue;  // the per-level sheets are the levels' own
        ASSERT_NE(load(sheet), nullptr) << sheet;
        std::vector<std::string> frames = frameNames(setDir(1) + sheet + ".plist");
        // Takes at most three frames per sheet, spaced a third of the list apart. With 10 frames
        // the step is 3 and i is 0, 3 and 6, stopping at 9 because 9/3 = 3. With 2 frames the step
        // is 1 and both are drawn.
        const size_t step = std::max<size_t>(1, frames.size() / 3);
        for (size_t i = 0; i < frames.size() && i / step < 3; i += step, ++index) {
            GxSprite* sprite = GxSprite::createWithSpriteFrameName(frames[i].c_str());
            ASSERT_NE(sprite, nullptr) << frames[i];
            const GxSize size = sprite->getContentSize();
            // Shrinks the longer side to 68 pixels, leaving a 4-pixel gap, and never enlarges.
            sprite->setScale(std::min(1.0f, (cell - 4) / std::max(size.width, size.height)));
            sprite->setPosition(
                GxPoint((index % columns + 0.5f) * cell, height() - (index / columns + 0.5f) * cell));
            sprite->visit();
        }
        unload(sheet);
    }
    const std::vector<uint8_t> pixels = gl().readPixels();
    // Not blank: many cells carry colours other than the background.
    std::set<uint32_t> colours;
    int painted = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Packs RGB into one number so that each distinct colour counts once.
        colours.insert(static_cast<uint32_t>(pixels[i]) << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
        painted +=
            (std::abs(pixels[i] - 41) + std::abs(pixels[i + 1] - 43) + std::abs(pixels[i + 2] - 56)) > 24;
    }
    // Needs more than 90 sprites and over 500 distinct colours. Painted pixels must exceed a sixth
    // of the area of the cells used: 100 cells need more than 100 × 5184 / 6 = 86400.
    EXPECT_GT(index, 90);
    EXPECT_GT(colours.size(), 500u);
    EXPECT_GT(painted, index * cell * cell / 6);

    // Written top row first for a person to look at.
    std::vector<uint8_t> topDown(pixels.size());
    const size_t row = static_cast<size_t>(width()) * 4;
    // readPixels returns rows bottom-up, so row y of the file copies row height − 1 − y.
    for (int y = 0; y < height(); ++y)
        std::copy_n(&pixels[static_cast<size_t>(height() - 1 - y) * row], row,
                    &topDown[static_cast<size_t>(y) * row]);
    const std::string dir = std::string(KX_ARTEFACTS_DIR);
    ::mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/contact_sheet.png", std::ios::binary)
        << kxtools::pngFile(width(), height(), topDown, false);
}

// Each ball skin looks like what its name says, in the skins screen's picture and in the
// ball's own sheet, at both scales: measured as shares of the ball's pixels by colour.
TEST_F(BundleArtTest, EveryBallSkinLooksLikeItsName) {
    struct Share {
        const char* colour;
        double atLeast;
    };
    struct Skin {
        int ball;
        const char* name;
        std::vector<Share> shares;
    };
    const Skin skins[] = {
        {2, "Football", {{"white", 0.25}, {"black", 0.1}}},
        {3, "Tennis Ball", {{"yellow-green", 0.4}, {"white", 0.03}}},
        {4, "Beach Ball", {{"red", 0.06}, {"blue", 0.06}, {"gold", 0.06}, {"white", 0.06}}},
        {5, "Disco Ball", {{"grey", 0.4}}},
        {6, "Pumpkin", {{"orange", 0.4}}},
        {7, "Planet", {{"blue", 0.3}, {"green", 0.1}}},
        {8, "Golden Ball", {{"gold", 0.4}}},
    };
    // Each named colour is a fixed RGB range, and any other name is false. For example, (250, 210,
    // 60) is gold: r > 200, g > 150, r ≥ g and r − b = 190 > 100. One pixel can match several
    // shares.
    auto is = [](const std::string& colour, int r, int g, int b) {
        const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
        if (colour == "white") return lo > 200;
        if (colour == "black") return hi < 70;
        if (colour == "grey") return hi - lo < 35 && hi > 100 && hi < 245;
        if (colour == "yellow-green") return g > 170 && g > r && r > 140 && g > b + 60;
        if (colour == "gold") return r > 200 && g > 150 && r >= g && r - b > 100;
        if (colour == "orange") return r > 200 && g > 90 && g < 190 && r - b > 110;
        if (colour == "red") return r > 200 && g < 110 && b < 110;
        if (colour == "blue") return b > 160 && r < 120 && b > g;
        if (colour == "green") return g > 150 && g > r + 40 && g > b + 40;
        return false;
    };
    for (int scale : {1, 2}) {
        useScale(scale);
        ASSERT_NE(load("Menu"), nullptr);
        for (const Skin& skin : skins) {
            char sheet[16], player[32], picture[32];
            // Skin 2 gives Player_02, player_02_0001 and character_02. The buffers hold these
            // two-digit names with room to spare.
            std::snprintf(sheet, sizeof sheet, "Player_%02d", skin.ball);
            std::snprintf(player, sizeof player, "player_%02d_0001", skin.ball);
            std::snprintf(picture, sizeof picture, "character_%02d", skin.ball);
            // The picture frame comes from Menu and the ball frame from the skin's own sheet, so
            // both stay loaded while the two frames are drawn.
            ASSERT_NE(load(sheet), nullptr) << sheet;
            for (const char* frame : {picture, player}) {
                SCOPED_TRACE(std::string(skin.name) + " " + frame + " at scale " + std::to_string(scale));
                gl().clear(0, 0, 0, 0);
                GxSprite* sprite = GxSprite::createWithSpriteFrameName(frame);
                ASSERT_NE(sprite, nullptr);
                const GxSize size = sprite->getContentSize();
                // Scales the longer side to 300 points. Centred at (200, 200), the sprite spans
                // about 50 to 350, inside the 1024×768 surface.
                sprite->setScale(300 / std::max(size.width, size.height));
                sprite->setPosition(GxPoint(200, 200));
                sprite->visit();
                const std::vector<uint8_t> pixels = gl().readPixels();
                std::map<std::string, int> counts;
                int ball = 0;
                for (size_t i = 0; i < pixels.size(); i += 4) {
                    // Only pixels with alpha of at least 250 count, which leaves out the
                    // transparent background and the soft edge.
                    if (pixels[i + 3] < 250) continue;  // around the ball
                    ++ball;
                    for (const Share& share : skin.shares)
                        counts[share.colour] += is(share.colour, pixels[i], pixels[i + 1], pixels[i + 2]);
                }
                // More than 20000 opaque pixels proves the sprite was actually drawn. Each share
                // is then a minimum fraction of those pixels.
                ASSERT_GT(ball, 20000);
                for (const Share& share : skin.shares)
                    EXPECT_GE(static_cast<double>(counts[share.colour]) / ball, share.atLeast)
                        << share.colour;
            }
            unload(sheet);
        }
        unload("Menu");
    }
}

TEST_F(BundleArtTest, EveryLanguageRendersWithTheFontsTheGameUses) {
    useScale(1);
    // Lines are 48 pixels tall on a 640-wide RGBA sheet with one line per language, 16 in all.
    const int w = 640, lineH = 48;
    std::vector<uint8_t> sheet(static_cast<size_t>(w) * lineH * 16 * 4, 0);
    int line = 0;
    for (const auto& [language, text] : kLanguages) {
        SCOPED_TRACE(language);
        const char* font = needsSystemFont(language) ? "HelveticaNeue-CondensedBlack" : "VurivUdizEvudi";
        // The font must cover every character of the line at size 32 before the line is drawn.
        EXPECT_EQ(gxMissingGlyphCount(text, font, 32), 0);
        auto* image = new GxImage();
        ASSERT_TRUE(image->initWithStringShadowStroke(text, 0, 0, 0x11, font, 32, 1, 0.85f, 0.3f, false, 0, 0,
                                                      0, 0, false, 0, 0, 0, 0));
        int ink = 0;
        // Copies the image clipped to 48 rows and 640 columns. Ink counts pixels with alpha above
        // 128, and more than 150 are required.
        for (int y = 0; y < image->getHeight() && y < lineH; ++y) {
            for (int x = 0; x < image->getWidth() && x < w; ++x) {
                const unsigned char* p =
                    image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
                std::copy_n(p, 4, &sheet[(static_cast<size_t>(line * lineH + y) * w + x) * 4]);
                ink += p[3] > 128;
            }
        }
        EXPECT_GT(ink, 150);
        // The image was made with new, so it is released here.
        image->release();
        ++line;
    }
    // Premultiplied text over a dark page, for a person to read.
    for (size_t i = 0; i < sheet.size(); i += 4) {
        // Lays the premultiplied text over a grey page of 40: a pixel with alpha 0 becomes 40 in
        // each channel and one with alpha 255 is unchanged. A premultiplied channel never exceeds
        // its alpha, so the sum stays within 255.
        const int keep = 255 - sheet[i + 3];
        for (int c = 0; c < 3; ++c) sheet[i + c] = static_cast<uint8_t>(sheet[i + c] + 40 * keep / 255);
        sheet[i + 3] = 255;
    }
    const std::string dir = std::string(KX_ARTEFACTS_DIR);
    ::mkdir(dir.c_str(), 0755);
    // The height is 16 lines, so every language gets a row even if its image drew nothing.
    std::ofstream(dir + "/languages.png", std::ios::binary) << kxtools::pngFile(w, lineH * 16, sheet, false);
}

}  // namespace
}  // namespace gx
