/*
 * Checks the shared texture cache in six tests: loading once per full path, decoding by content,
 * retrying failed loads and logging damaged files once. The rest cover removal and purging that
 * spare textures retained elsewhere, and textures made from in-memory images. Each test reaches
 * the cache through sharedTextureCache(). TearDown purges it before the base fixture resets GL
 * state, so no cached texture outlives the test's context.
 */
#include "engine/scene/render/texture_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/scene/render/image.h"
#include "tests/engine/scene/render/texture_fixture.h"
#include "tools/compression.h"
#include "tools/image_writer.h"
#include "tools/pvr_writer.h"

namespace gx {
namespace {

using kxtest::Rgba;
using kxtools::Pixels;

// Packs count copies of c as RGBA bytes, 4 per pixel; 4 pixels make one 2 x 2 image.
Pixels solid(int count, Rgba c) {
    Pixels out;
    for (int i = 0; i < count; ++i) out.insert(out.end(), {c.r, c.g, c.b, c.a});
    return out;
}

class TextureCacheTest : public kxtest::TextureTest {
protected:
    void TearDown() override {
        GxTextureCache::purgeSharedTextureCache();
        kxtest::TextureTest::TearDown();
    }
    GxTextureCache* cache() { return GxTextureCache::sharedTextureCache(); }
    std::string png(Rgba c) { return kxtools::pngFile(2, 2, solid(4, c)); }
    // Clears to transparent black first, so a texture that failed to draw reads back as (0, 0, 0,
    // 0). texel(0, 0) is the image's top-left texel.
    Rgba drawnColor(GxTexture2D* texture) {
        gl().clear(0, 0, 0, 0);
        drawTexelsAtOrigin(texture);
        return texel(0, 0);
    }
};

TEST_F(TextureCacheTest, EachFullPathLoadsOnce) {
    std::string path = addResource("hero.png", png({255, 0, 0, 255}));
    GxTexture2D* first = cache()->addImage("hero.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->referenceCount, 1u);  // the cache is the only owner
    // The file is gone, yet the name still yields the cached texture: nothing was read again.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // The relative name and the full path both return the first texture, so they share one entry.
    EXPECT_EQ(cache()->addImage("hero.png"), first);
    EXPECT_EQ(cache()->addImage(path.c_str()), first);
    EXPECT_EQ(cache()->textureForKey("hero.png"), first);
    EXPECT_EQ(drawnColor(first), (Rgba{255, 0, 0, 255}));
}

TEST_F(TextureCacheTest, FormatFollowsTheNameButDecodingTheContent) {
    struct Case {
        const char* name;
        std::string bytes;
        Rgba color;
    };
    Pixels blue = solid(4, {0, 0, 255, 255});
    // PNG bytes under an upper-case name and under no extension still decode. The gxz case wraps a
    // 2 x 2 RGBA8888 PVR whose 16 bytes are all 0x40, so each channel samples as 64.
    const Case cases[] = {
        {"CAPS.PNG", png({0, 255, 0, 255}), {0, 255, 0, 255}},
        {"noextension", png({255, 255, 0, 255}), {255, 255, 0, 255}},
        {"pic.tiff", kxtools::tiffFile(2, 2, blue), {0, 0, 255, 255}},
        {"pic.webp", kxtools::webpFile(2, 2, blue), {0, 0, 255, 255}},
        {"sheet.pvr.gxz",
         kxtools::gxzFile(kxtools::pvrV2File(kxtools::pvrV2Header(2, 2, kxtools::kPvrV2RGBA8888),
                                             std::string(16, '\x40'))),
         {64, 64, 64, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addResource(c.name, c.bytes);
        GxTexture2D* texture = cache()->addImage(c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(drawnColor(texture), c.color);
        // Each texture is stored under the name it was asked for.
        EXPECT_EQ(cache()->textureForKey(c.name), texture);
    }
}

TEST_F(TextureCacheTest, FailedLoadsLeaveNoEntryAndAreTriedAgain) {
    // A file that does not exist yet fails just like an unreadable one.
    EXPECT_EQ(cache()->addImage("later.png"), nullptr);
    addResource("sheet.pkm", "PKM 10");
    EXPECT_EQ(cache()->addImage("sheet.pkm"), nullptr);
    addResource("broken.pvr", "PVR nonsense");
    EXPECT_EQ(cache()->addImage("broken.pvr"), nullptr);
    addResource("broken.png", "not a png");
    EXPECT_EQ(cache()->addImage("broken.png"), nullptr);
    // The empty name is refused too.
    EXPECT_EQ(cache()->addImage(""), nullptr);
    for (const char* name : {"later.png", "sheet.pkm", "broken.pvr", "broken.png"}) {
        EXPECT_EQ(cache()->textureForKey(name), nullptr) << name;
    }
    // The same name loads once the file appears, since the earlier failure was not cached.
    addResource("later.png", png({1, 2, 3, 255}));
    EXPECT_NE(cache()->addImage("later.png"), nullptr);
}

// A texture file that is there but cannot be used is named in the log once, with what is wrong,
// however often it is asked for; a missing one is the caller's to report.
TEST_F(TextureCacheTest, ADamagedTextureFileIsSaidOnceWithWhatIsWrong) {
    // Half of a compressed 64 x 64 RGBA8888 PVR gives a stream that stops mid-data.
    const std::string gxz = kxtools::gxzFile(kxtools::pvrV2File(
        kxtools::pvrV2Header(64, 64, kxtools::kPvrV2RGBA8888), std::string(64 * 64 * 4, '\x40')));
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // The broken PNG's 9 bytes are the length of "not a png".
    const Case cases[] = {
        {"cut.pvr.gxz", gxz.substr(0, gxz.size() / 2), "its compressed data is damaged or cut short ("},
        {"empty.pvr.gxz", "", "(empty)"},
        {"nonsense.pvr", "PVR nonsense", "holds no texture that can be drawn"},
        {"broken.png", "not a png", "not an image that can be decoded (9 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = addResource(c.name, c.bytes);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(cache()->addImage(c.name), nullptr);
        // Asked twice, the file must still be logged only once.
        EXPECT_EQ(cache()->addImage(c.name), nullptr);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string line = "gx: resource file " + path + " cannot be used: ";
        const size_t at = out.find(line);
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_NE(out.find(c.problem, at), std::string::npos) << out;
        // Searching again past the first hit must find no second copy of the line.
        EXPECT_EQ(out.find(line, at + 1), std::string::npos) << out;
    }
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(cache()->addImage("absent.png"), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(TextureCacheTest, RemovingLeavesTexturesThatOthersHoldDrawing) {
    addResource("a.png", png({255, 0, 0, 255}));
    addResource("b.png", png({0, 0, 255, 255}));
    GxTexture2D* held = cache()->addImage("a.png");
    GxTexture2D* loose = cache()->addImage("b.png");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(loose, nullptr);
    held->retain();  // as a sprite would
    GLuint heldName = held->getName(), looseName = loose->getName();

    // Removal only drops the cache's reference, so the retained texture still draws.
    cache()->removeTextureForKey("a.png");
    // A null key is accepted.
    cache()->removeTextureForKey(nullptr);
    EXPECT_EQ(cache()->textureForKey("a.png"), nullptr);
    EXPECT_EQ(drawnColor(held), (Rgba{255, 0, 0, 255}));
    EXPECT_NE(cache()->addImage("a.png"), held);  // a new load after the removal

    GxTextureCache* before = cache();
    // Purging releases the cached textures. b.png had the cache as its only owner, so its GL name
    // is deleted, while the retained a.png texture keeps its name.
    GxTextureCache::purgeSharedTextureCache();
    EXPECT_FALSE(glIsTexture(looseName));
    EXPECT_TRUE(glIsTexture(heldName));
    // A fresh cache is made on demand and starts empty.
    GxTextureCache* after = cache();
    EXPECT_EQ(after->textureForKey("b.png"), nullptr);
    (void)before;
    // Dropping the last outside reference deletes the GL texture.
    held->release();
    EXPECT_FALSE(glIsTexture(heldName));
}

TEST_F(TextureCacheTest, UIImagesAreKeptUnderTheirKeyOnlyWhenTheyUpload) {
    auto* red = new GxImage();
    auto* green = new GxImage();
    Pixels redPixels = solid(4, {255, 0, 0, 255}), greenPixels = solid(4, {0, 255, 0, 255});
    ASSERT_TRUE(red->initWithRawData(redPixels.data(), 2, 2, 8));
    ASSERT_TRUE(green->initWithRawData(greenPixels.data(), 2, 2, 8));

    // Keyed images are cached. A second image under the same key returns the first texture
    // unchanged, still red, with the cache as its sole owner.
    GxTexture2D* keyed = cache()->addUIImage(red, "white-placeholder");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache()->addUIImage(green, "white-placeholder"), keyed);
    EXPECT_EQ(drawnColor(keyed), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(keyed->referenceCount, 1u);

    // With no key the texture is not cached and belongs to the caller, so a new one is made on
    // each call.
    GxTexture2D* loose = cache()->addUIImage(green, nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_NE(loose, keyed);
    EXPECT_EQ(drawnColor(loose), (Rgba{0, 255, 0, 255}));
    loose->release();  // the caller's

    // An image the GPU cannot take is not kept: the next call with a usable image succeeds.
    int max = GxConfiguration::sharedConfiguration()->getMaxTextureSize();
    // One pixel wider than the GPU's maximum texture size.
    Pixels row(static_cast<size_t>(max + 1) * 4, 9);
    auto* huge = new GxImage();
    ASSERT_TRUE(huge->initWithRawData(row.data(), max + 1, 1, 8));
    EXPECT_EQ(cache()->addUIImage(huge, "digits"), nullptr);
    EXPECT_EQ(cache()->textureForKey("digits"), nullptr);
    EXPECT_EQ(cache()->addUIImage(huge, nullptr), nullptr);
    GxTexture2D* retry = cache()->addUIImage(green, "digits");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(drawnColor(retry), (Rgba{0, 255, 0, 255}));

    // Releasing the source images leaves the keyed texture in the cache, and the dump runs while
    // it is present.
    red->release();
    green->release();
    huge->release();
    cache()->dumpCachedTextureInfo();
    EXPECT_EQ(cache()->textureForKey("digits"), retry);
}

}  // namespace
}  // namespace gx
