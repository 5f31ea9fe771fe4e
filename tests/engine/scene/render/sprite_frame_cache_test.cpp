/*
 * Checks GxSpriteFrameCache end to end. Sheets are written as property lists and PNGs into a
 * temporary bundle with the kxtools writers, loaded through addSpriteFramesWithFile, and looked up
 * by frame name. The tests cover all four sheet formats, pixel-to-point conversion under a content
 * scale, format-specific fields, texture paths relative to the sheet, the load-once and first-wins
 * rules, failed loads that are tried again, and the log for a damaged texture. SetUp points the
 * resource and XDG folders into the temporary directory, and the fixture's teardown purges the
 * frame, texture and file caches, so no test sees frames from another.
 */
#include "engine/scene/render/sprite_frame_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/scene/director.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame.h"
#include "tests/engine/scene/render/sprite_gl_fixture.h"
#include "tools/compression.h"
#include "tools/pvr_writer.h"
#include "tools/sprite_sheet_writer.h"

namespace gx {
namespace {

using kxtest::Rgba;
using kxtools::SheetFrame;
using kxtools::SpriteSheet;

class SpriteFrameCacheTest : public kxtest::SpriteGlTest {
protected:
    void SetUp() override {
        // After the base set-up, the environment sends resource, data and cache lookups into this
        // test's temporary folder; the final argument 1 overwrites values an earlier test left
        // behind.
        SpriteGlTest::SetUp();
        ::setenv("KRULLEX4_RESOURCES", (temp.path() + "/bundle").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (temp.path() + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (temp.path() + "/cache").c_str(), 1);
    }

    // Teardown purges this shared instance, so each test starts with no sheet recorded.
    GxSpriteFrameCache* cache() { return GxSpriteFrameCache::sharedSpriteFrameCache(); }

    // A sheet and its texture in the bundle.
    void addSheet(const std::string& plist, const SpriteSheet& sheet, const std::string& png) {
        kxtools::writeSpriteSheet(temp.file("bundle/" + plist), sheet);
        // An empty png name writes only the sheet, leaving the texture absent or, when a sheet is
        // rewritten, leaving the earlier texture in place.
        if (!png.empty()) writePng("bundle/" + png, 64, 64, quadrants(64, 64));
    }

    // Untrimmed by default: the source size equals the frame size, so tests that check trimming
    // set offsets and source sizes themselves.
    static SheetFrame frame(const std::string& name, double x, double y, double w, double h) {
        SheetFrame f;
        f.name = name;
        f.x = x;
        f.y = y;
        f.width = w;
        f.height = h;
        f.sourceWidth = w;
        f.sourceHeight = h;
        return f;
    }
};

TEST_F(SpriteFrameCacheTest, EveryFormatRegistersItsFrames) {
    // Each format gets its own sheet and frame name, so a frame registered in one round cannot
    // satisfy the lookup in the next.
    for (int format = 0; format <= 3; ++format) {
        SCOPED_TRACE(format);
        SheetFrame f = frame("f" + std::to_string(format) + ".png", 8, 16, 24, 12);
        f.offsetX = 1;
        f.offsetY = -2;
        f.sourceWidth = 30;
        f.sourceHeight = 20;
        // Only formats 2 and 3 are given rotation here, and the loaded frame must report exactly
        // that.
        f.rotated = format >= 2;
        SpriteSheet sheet;
        sheet.format = format;
        sheet.frames = {f};
        const std::string name = "sheet" + std::to_string(format);
        addSheet(name + ".plist", sheet, name + ".png");
        cache()->addSpriteFramesWithFile((name + ".plist").c_str());

        GxSpriteFrame* found = cache()->spriteFrameByName(f.name.c_str());
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->getRectInPixels().equals(GxRect(8, 16, 24, 12)));
        EXPECT_TRUE(found->getOffsetInPixels().equals(GxPoint(1, -2)));
        EXPECT_TRUE(found->getOriginalSizeInPixels().equals(GxSize(30, 20)));
        EXPECT_EQ(found->isRotated(), format >= 2);
        ASSERT_NE(found->getTexture(), nullptr);
        // 64 is the width addSheet gives every sheet texture.
        EXPECT_EQ(found->getTexture()->getPixelsWide(), 64u);
        EXPECT_NE(GxSprite::createWithSpriteFrameName(f.name.c_str()), nullptr);
    }
}

// At content scale 2 the pixel values stay as written and the point values are halved: rect (2, 4,
// 30, 40) becomes (1, 2, 15, 20), offset (1, -2) becomes (0.5, -1), and size (34, 46) becomes (17,
// 23). Teardown sets the scale back to 1.
TEST_F(SpriteFrameCacheTest, FrameValuesInPointsFollowTheContentScale) {
    GxDirector::sharedDirector()->setContentScaleFactor(2);
    SheetFrame f = frame("hero.png", 2, 4, 30, 40);
    f.rotated = true;
    f.offsetX = 1;
    f.offsetY = -2;
    f.sourceWidth = 34;
    f.sourceHeight = 46;
    SpriteSheet sheet;
    sheet.format = 2;
    sheet.frames = {f};
    addSheet("a.plist", sheet, "a.png");
    cache()->addSpriteFramesWithFile("a.plist");
    GxSpriteFrame* found = cache()->spriteFrameByName("hero.png");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->getRectInPixels().equals(GxRect(2, 4, 30, 40)));
    EXPECT_TRUE(found->getRect().equals(GxRect(1, 2, 15, 20)));
    EXPECT_TRUE(found->getOffset().equals(GxPoint(0.5f, -1)));
    EXPECT_TRUE(found->getOriginalSize().equals(GxSize(17, 23)));
    EXPECT_TRUE(found->isRotated());
}

TEST_F(SpriteFrameCacheTest, FormatSpecificValues) {
    // Format 0 without metadata: the texture is the plist's name with .png, sizes made non-negative.
    SheetFrame f0 = frame("old.png", 1, 2, 3, 4);
    // A width of -50 must read back as 50, while the height of 6 is unchanged.
    f0.sourceWidth = -50;
    f0.sourceHeight = 6;
    SpriteSheet s0;
    s0.format = 0;
    s0.withMetadata = false;
    s0.frames = {f0};
    addSheet("old.plist", s0, "old.png");
    cache()->addSpriteFramesWithFile("old.plist");
    ASSERT_NE(cache()->spriteFrameByName("old.png"), nullptr);
    EXPECT_TRUE(cache()->spriteFrameByName("old.png")->getOriginalSizeInPixels().equals(GxSize(50, 6)));

    // Format 3: the rectangle takes textureRect's origin and spriteSize's size; aliases resolve.
    SheetFrame f3 = frame("new.png", 10, 20, 16, 8);
    f3.aliases = {"alias-a", "alias-b"};
    SpriteSheet s3;
    s3.format = 3;
    s3.frames = {f3};
    // The sheet is built as a plist value so its textureRect can carry a 99 x 99 size that
    // disagrees with spriteSize's 16 x 8; the loaded rectangle keeps 16 x 8 and takes only the
    // origin (10, 20).
    kxtools::PlistValue root = kxtools::spriteSheetPlist(s3);
    // Rewrites each textureRect entry found at this depth of the tree.
    for (auto& entry : root.entries[0].second.entries[0].second.entries) {
        if (entry.first == "textureRect") entry.second = kxtools::PlistValue::string("{{10,20},{99,99}}");
    }
    kxtools::writePlist(temp.file("bundle/new.plist"), root);
    writePng("bundle/new.png", 64, 64, quadrants(64, 64));
    cache()->addSpriteFramesWithFile("new.plist");
    GxSpriteFrame* found = cache()->spriteFrameByName("new.png");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->getRectInPixels().equals(GxRect(10, 20, 16, 8)));
    // Both aliases return the very same frame object; a name that was never listed returns null.
    EXPECT_EQ(cache()->spriteFrameByName("alias-a"), found);
    EXPECT_EQ(cache()->spriteFrameByName("alias-b"), found);
    EXPECT_EQ(cache()->spriteFrameByName("alias-c"), nullptr);
}

// textureFileName is joined to the sheet's folder: ui/sheet.plist with pics.png loads ui/pics.png,
// and the frame's texture is the one cached under that key.
TEST_F(SpriteFrameCacheTest, TextureFileNameIsRelativeToThePlist) {
    SpriteSheet sheet;
    sheet.textureFileName = "pics.png";
    sheet.frames = {frame("ui-button.png", 0, 0, 8, 8)};
    addSheet("ui/sheet.plist", sheet, "ui/pics.png");
    cache()->addSpriteFramesWithFile("ui/sheet.plist");
    GxSpriteFrame* found = cache()->spriteFrameByName("ui-button.png");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getTexture(), GxTextureCache::sharedTextureCache()->textureForKey("ui/pics.png"));
}

// Adding the same name a second time does not read the file again, even though it now lists
// two.png. Removing the sheet drops its frames and forgets the name, so the next add reads the new
// contents.
TEST_F(SpriteFrameCacheTest, SheetIsReadOncePerNameUntilRemoved) {
    SpriteSheet sheet;
    sheet.frames = {frame("one.png", 0, 0, 8, 8)};
    addSheet("s.plist", sheet, "s.png");
    cache()->addSpriteFramesWithFile("s.plist");

    sheet.frames.push_back(frame("two.png", 8, 0, 8, 8));
    // With no png name, s.png from the first write stays in place.
    addSheet("s.plist", sheet, "");
    cache()->addSpriteFramesWithFile("s.plist");
    EXPECT_EQ(cache()->spriteFrameByName("two.png"), nullptr);  // not read again

    cache()->removeSpriteFramesFromFile("s.plist");
    EXPECT_EQ(cache()->spriteFrameByName("one.png"), nullptr);
    cache()->addSpriteFramesWithFile("s.plist");
    EXPECT_NE(cache()->spriteFrameByName("one.png"), nullptr);
    EXPECT_NE(cache()->spriteFrameByName("two.png"), nullptr);
}

// When two sheets define one frame name, the frame from the sheet loaded first stays, with both
// its texture and its rect from a.plist.
TEST_F(SpriteFrameCacheTest, FirstSheetKeepsAFrameNameBothDefine) {
    SpriteSheet a;
    a.frames = {frame("shared.png", 0, 0, 8, 8)};
    addSheet("a.plist", a, "a.png");
    SpriteSheet b;
    b.frames = {frame("shared.png", 16, 16, 4, 4)};
    addSheet("b.plist", b, "b.png");
    cache()->addSpriteFramesWithFile("a.plist");
    GxTexture2D* first = cache()->spriteFrameByName("shared.png")->getTexture();
    cache()->addSpriteFramesWithFile("b.plist");
    EXPECT_EQ(cache()->spriteFrameByName("shared.png")->getTexture(), first);
    EXPECT_TRUE(cache()->spriteFrameByName("shared.png")->getRectInPixels().equals(GxRect(0, 0, 8, 8)));
}

// Sheets that cannot be used add nothing, are not recorded, and load once they are fixed.
TEST_F(SpriteFrameCacheTest, UnusableSheetsFailCleanlyAndAreTriedAgain) {
    cache()->addSpriteFramesWithFile("absent.plist");
    EXPECT_FALSE(cache()->isLoaded("absent.plist"));

    // Text that is not a property list leaves no record either, and removing a sheet that never
    // loaded changes nothing.
    temp.write("bundle/garbage.plist", "this is not a property list <<<");
    cache()->addSpriteFramesWithFile("garbage.plist");
    EXPECT_FALSE(cache()->isLoaded("garbage.plist"));
    cache()->removeSpriteFramesFromFile("garbage.plist");  // nothing to remove, no harm

    SpriteSheet sheet;
    sheet.frames = {frame("late.png", 0, 0, 8, 8)};
    addSheet("late.plist", sheet, "");  // the texture is missing
    cache()->addSpriteFramesWithFile("late.plist");
    // A sheet whose texture is missing is not recorded and registers none of its frames.
    EXPECT_FALSE(cache()->isLoaded("late.plist"));
    EXPECT_EQ(cache()->spriteFrameByName("late.png"), nullptr);

    // Once the texture exists, the same name loads, because the failed attempt was not recorded.
    writePng("bundle/late.png", 8, 8, quadrants(8, 8));
    cache()->addSpriteFramesWithFile("late.plist");
    EXPECT_TRUE(cache()->isLoaded("late.plist"));
    EXPECT_NE(cache()->spriteFrameByName("late.png"), nullptr);
}

// A sheet whose texture is cut short says so once, naming the texture and the sheet whose frames
// are missing, instead of leaving a screen without its pictures and the log silent.
TEST_F(SpriteFrameCacheTest, ASheetWithADamagedTextureIsSaidOnce) {
    // The texture is a 64 x 64 RGBA8888 PVR v2 image wrapped by gxzFile, then cut to half its
    // bytes so the compressed data ends early.
    SpriteSheet sheet;
    sheet.textureFileName = "Menu.pvr.gxz";
    sheet.frames = {frame("title.png", 0, 0, 8, 8)};
    kxtools::writeSpriteSheet(temp.file("bundle/Menu.plist"), sheet);
    const std::string gxz = kxtools::gxzFile(kxtools::pvrV2File(
        kxtools::pvrV2Header(64, 64, kxtools::kPvrV2RGBA8888), std::string(64 * 64 * 4, '\x40')));
    const std::string cut = gxz.substr(0, gxz.size() / 2);
    // temp.write returns the full path, which the expected message has to contain.
    const std::string texture = temp.write("bundle/Menu.pvr.gxz", cut);
    ::testing::internal::CaptureStdout();
    cache()->addSpriteFramesWithFile("Menu.plist");
    // The second add tries the sheet again, since a failed load is not recorded, yet each message
    // must still appear only once.
    cache()->addSpriteFramesWithFile("Menu.plist");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(cache()->spriteFrameByName("title.png"), nullptr);
    for (const std::string& line :
         {"gx: resource file " + texture +
              " cannot be used: it is not a compressed texture file, or its "
              "compressed data is damaged or cut short (" +
              std::to_string(cut.size()) + " bytes)",
          "gx: resource file " + temp.path() + "/bundle/Menu.plist cannot be used: its texture"}) {
        // Searching again from one past the first match would find a repeat; npos there means the
        // line appeared exactly once.
        const size_t at = out.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << out;
        EXPECT_EQ(out.find(line, at + 1), std::string::npos) << out;
    }
}

// copyWithZone returns an object the test releases itself; the copy shares the texture and keeps
// the rect, offset, original size and rotation in pixels.
TEST_F(SpriteFrameCacheTest, FrameCopyKeepsPixelValuesAndTexture) {
    GxTexture2D* tex = texture(8, 8, quadrants(8, 8));
    GxSpriteFrame* frame =
        GxSpriteFrame::createWithTexture(tex, GxRect(1, 2, 3, 4), true, GxPoint(5, 6), GxSize(7, 8));
    auto* copy = static_cast<GxSpriteFrame*>(frame->copyWithZone(nullptr));
    EXPECT_EQ(copy->getTexture(), tex);
    EXPECT_TRUE(copy->getRectInPixels().equals(frame->getRectInPixels()));
    EXPECT_TRUE(copy->getOffsetInPixels().equals(frame->getOffsetInPixels()));
    EXPECT_TRUE(copy->getOriginalSizeInPixels().equals(frame->getOriginalSizeInPixels()));
    EXPECT_TRUE(copy->isRotated());
    copy->release();
}

}  // namespace
}  // namespace gx
