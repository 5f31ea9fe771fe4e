/*
 * Loads hand-built PVR files of versions 2 and 3 through GxTexture2D::initWithPVRFile and checks
 * the result by drawing it and reading pixels back. The levels helper runs the two header parsers
 * directly on a GxTexturePVR to see the mip-level byte lengths each file yields. load instead goes
 * through the file path, including gzip and gxz unwrapping chosen by name. Together they cover the
 * plain pixel formats, full and partial mip chains, and headers that disagree with their data.
 * They also cover formats the GPU lacks, the premultiplied-alpha setting, GL texture ownership and
 * loading with drawing disabled.
 */
#include "engine/scene/render/texture_pvr.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/render/drawing.h"
#include "tests/engine/scene/render/texture_fixture.h"
#include "tools/compression.h"
#include "tools/pvr_writer.h"

namespace gx {
namespace {

using kxtest::Rgba;
using kxtools::PvrV2Header;
using kxtools::PvrV3Header;

// Concatenates count copies of one pixel to form a level's data.
std::string repeat(const std::string& pixel, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += pixel;
    return out;
}

// Writes v little-endian, low byte first, the order the 16-bit pixel layouts are stored in.
std::string u16(uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// One pixel format under both file versions: its code in each header, one pixel's bytes, the pixel
// format expected after loading, and the colour a texel samples as.
struct FormatCase {
    const char* name;
    uint32_t v2Type;
    uint64_t v3Format;
    std::string pixel;  // one pixel in the file's layout
    GxTexturePixelFormat format;
    Rgba sampled;
};

// Worked values: RGBA4444 0x1234 expands each nibble by 17, giving 17, 34, 51, 68. RGBA5551 0xF821
// splits as red 31, green 0, blue 16, alpha 1, and 16 * 255 / 31 rounds to 132. RGB565 0x07FF is
// red 0, green 63, blue 31, so 0, 255, 255. A8 samples as black with that alpha, I8 as grey with
// full alpha, and AI88 as grey from its first byte and alpha from its second.
const FormatCase kFormats[] = {
    {"RGBA8888",
     kxtools::kPvrV2RGBA8888,
     kxtools::kPvrV3RGBA8888,
     "\x0a\x14\x1e\x28",
     kGxTexturePixelFormat_RGBA8888,
     {10, 20, 30, 40}},
    {"RGBA4444",
     kxtools::kPvrV2RGBA4444,
     kxtools::kPvrV3RGBA4444,
     u16(0x1234),
     kGxTexturePixelFormat_RGBA4444,
     {17, 34, 51, 68}},
    {"RGBA5551",
     kxtools::kPvrV2RGBA5551,
     kxtools::kPvrV3RGBA5551,
     u16(0xF821),
     kGxTexturePixelFormat_RGB5A1,
     {255, 0, 132, 255}},
    {"RGB565",
     kxtools::kPvrV2RGB565,
     kxtools::kPvrV3RGB565,
     u16(0x07FF),
     kGxTexturePixelFormat_RGB565,
     {0, 255, 255, 255}},
    {"RGB888",
     kxtools::kPvrV2RGB888,
     kxtools::kPvrV3RGB888,
     "\xc8\x64\x32",
     kGxTexturePixelFormat_RGB888,
     {200, 100, 50, 255}},
    {"A8", kxtools::kPvrV2A8, kxtools::kPvrV3A8, "\x63", kGxTexturePixelFormat_A8, {0, 0, 0, 99}},
    {"I8", kxtools::kPvrV2I8, kxtools::kPvrV3I8, "\x4d", kGxTexturePixelFormat_I8, {77, 77, 77, 255}},
    {"AI88",
     kxtools::kPvrV2AI88,
     kxtools::kPvrV3AI88,
     "\x4d\x96",
     kGxTexturePixelFormat_AI88,
     {77, 77, 77, 150}},
};

class TexturePVRTest : public kxtest::TextureTest {
protected:
    // Releases every texture load made, including those whose init failed, since load keeps them
    // all in own_.
    void TearDown() override {
        for (GxObject* object : own_) object->release();
        own_.clear();
        kxtest::TextureTest::TearDown();
    }

    // Returns nullptr when initWithPVRFile refuses the file, but the object stays in own_ for
    // TearDown to release.
    GxTexture2D* load(const std::string& name, const std::string& bytes) {
        std::string path = addResource(name, bytes);
        auto* texture = new GxTexture2D();
        own_.push_back(texture);
        return texture->initWithPVRFile(path.c_str()) ? texture : nullptr;
    }

    // The level table a version-2 or version-3 file yields, or -1 when it is refused.
    std::vector<int> levels(const std::string& file) {
        // The v2 parser is tried first and the v3 parser only when it refuses, both on the same
        // object.
        auto* pvr = new GxTexturePVR();
        const auto* data = reinterpret_cast<const unsigned char*>(file.data());
        auto length = static_cast<unsigned>(file.size());
        std::vector<int> out;
        if (pvr->unpackPVRv2Data(data, length) || pvr->unpackPVRv3Data(data, length)) {
            for (unsigned i = 0; i < pvr->getNumberOfMipmaps(); ++i) out.push_back(pvr->getMipmapLength(i));
        } else {
            out.push_back(-1);
        }
        pvr->release();
        return out;
    }

    std::vector<GxObject*> own_;
};

TEST_F(TexturePVRTest, EveryPlainFormatOfBothVersionsUploadsAndSamples) {
    for (const FormatCase& c : kFormats) {
        for (int version : {2, 3}) {
            SCOPED_TRACE(std::string(c.name) + " v" + std::to_string(version));
            // Four pixels fill the 2 x 2 top level and no further levels follow, hence no mipmaps.
            std::string data = repeat(c.pixel, 4);
            std::string file = version == 2
                                   ? kxtools::pvrV2File(kxtools::pvrV2Header(2, 2, c.v2Type), data)
                                   : kxtools::pvrV3File(kxtools::pvrV3Header(0, c.v3Format, 2, 2), data);
            GxTexture2D* texture = load("t.pvr", file);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->getPixelFormat(), c.format);
            EXPECT_EQ(texture->getPixelsWide(), 2u);
            EXPECT_EQ(texture->getPixelsHigh(), 2u);
            EXPECT_FALSE(texture->hasMipmaps());
            EXPECT_EQ(texture->getMaxS(), 1.0f);
            gl().clear(0, 0, 0, 0);
            drawTexelsAtOrigin(texture);
            // texel(1, 1) is the bottom-right texel; a tolerance of one absorbs rounding when
            // narrow channels widen to 8 bits.
            EXPECT_TRUE(kxtest::nearColor(texel(1, 1), c.sampled, 1)) << texel(1, 1) << " vs " << c.sampled;
        }
    }
}

TEST_F(TexturePVRTest, FormatsTheGPULacksFailCleanly) {
    GxConfiguration* config = GxConfiguration::sharedConfiguration();
    // Mesa offers neither; where a GPU does, these files are simply not what this test covers.
    if (config->supportsPVRTC() || config->supportsBGRA8888()) GTEST_SKIP() << "GPU has PVRTC or BGRA";
    // Each PVRTC file carries one 32 x 32 level: 512 bytes at 4 bits per pixel, 256 at 2. Each
    // BGRA file holds 2 x 2 pixels of 4 bytes.
    const std::string files[] = {
        kxtools::pvrV2File(kxtools::pvrV2Header(32, 32, kxtools::kPvrV2PVRTC4), std::string(512, '\0')),
        kxtools::pvrV2File(kxtools::pvrV2Header(32, 32, kxtools::kPvrV2PVRTC2), std::string(256, '\0')),
        kxtools::pvrV3File(kxtools::pvrV3Header(0, kxtools::kPvrV3PVRTC4RGBA, 32, 32),
                           std::string(512, '\0')),
        kxtools::pvrV3File(kxtools::pvrV3Header(0, kxtools::kPvrV3PVRTC2RGB, 32, 32), std::string(256, '\0')),
        kxtools::pvrV2File(kxtools::pvrV2Header(2, 2, kxtools::kPvrV2BGRA8888), std::string(16, '\x7f')),
        kxtools::pvrV3File(kxtools::pvrV3Header(0, kxtools::kPvrV3BGRA8888, 2, 2), std::string(16, '\x7f')),
    };
    for (const std::string& file : files) {
        // Both the parsers and the full load refuse these files.
        EXPECT_EQ(levels(file), std::vector<int>{-1});
        GxTexture2D* texture = load("t.pvr", file);
        EXPECT_EQ(texture, nullptr);
    }
}

TEST_F(TexturePVRTest, MipLevelsAreSplitOffTheDataAndChosenBySizeWhenDrawn) {
    // 8 x 8 RGBA4444 down to 1 x 1: red, green, blue, white.
    std::string data =
        repeat(u16(0xF00F), 64) + repeat(u16(0x0F0F), 16) + repeat(u16(0x00FF), 4) + u16(0xFFFF);
    // The v3 file also declares 4 levels and carries metadata ahead of the pixel data.
    const std::string files[] = {
        kxtools::pvrV2File(kxtools::pvrV2Header(8, 8, kxtools::kPvrV2RGBA4444), data),
        kxtools::pvrV3File(kxtools::pvrV3Header(0, kxtools::kPvrV3RGBA4444, 8, 8, 4, "meta-data!"), data),
    };
    for (const std::string& file : files) {
        // 8 x 8 pixels of 2 bytes is 128, then 32, 8 and 2 as each level halves both sides.
        EXPECT_EQ(levels(file), (std::vector<int>{128, 32, 8, 2}));
        GxTexture2D* texture = load("mips.pvr", file);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(texture->hasMipmaps());
        EXPECT_EQ(texture->getPixelsWide(), 8u);
        struct Draw {
            float size;
            Rgba color;
        };
        for (Draw d : {Draw{8, {255, 0, 0, 255}}, Draw{4, {0, 255, 0, 255}}, Draw{2, {0, 0, 255, 255}},
                       Draw{1, {255, 255, 255, 255}}}) {
            gl().clear(0, 0, 0, 0);
            // Drawn at each level's own size, the sampled colour names the level GL chose: red at
            // 8 pixels, down to white at 1.
            drawTexture(texture, 0, 0, d.size, d.size);
            EXPECT_EQ(gl().pixel(0, 0), d.color) << d.size;
        }
    }
}

TEST_F(TexturePVRTest, AChainThatStopsEarlyStillDraws) {
    // 64 x 64 RGBA4444 with 8192 + 2048 + 512 bytes: three levels, no 8 x 8 and below.
    std::string data =
        repeat(u16(0xF00F), 64 * 64) + repeat(u16(0x0F0F), 32 * 32) + repeat(u16(0x00FF), 16 * 16);
    std::string file = kxtools::pvrV2File(kxtools::pvrV2Header(64, 64, kxtools::kPvrV2RGBA4444), data);
    EXPECT_EQ(levels(file), (std::vector<int>{8192, 2048, 512}));
    GxTexture2D* texture = load("partial.pvr", file);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->hasMipmaps());
    // The expected colour is level 0's red, although a 16 x 16 draw matches the third level, which
    // is blue.
    drawTexture(texture, 0, 0, 16, 16);
    EXPECT_EQ(gl().pixel(8, 8), (Rgba{255, 0, 0, 255}));
}

TEST_F(TexturePVRTest, PlainLevelsAreTheirPixelsDownToOneByOne) {
    // 4 x 4 RGBA8888 with 2 x 2 and 1 x 1 levels: 64 + 16 + 4 bytes.
    std::string data = repeat(std::string("\xff\0\0\xff", 4), 16) +
                       repeat(std::string("\0\xff\0\xff", 4), 4) + std::string("\0\0\xff\xff", 4);
    // The v3 header declares the 3 levels; the v2 file loaded below is given the same bytes.
    EXPECT_EQ(levels(kxtools::pvrV3File(kxtools::pvrV3Header(0, kxtools::kPvrV3RGBA8888, 4, 4, 3), data)),
              (std::vector<int>{64, 16, 4}));
    GxTexture2D* texture =
        load("small.pvr", kxtools::pvrV2File(kxtools::pvrV2Header(4, 4, kxtools::kPvrV2RGBA8888), data));
    ASSERT_NE(texture, nullptr);
    // A 1 x 1 draw reaches the smallest level, which is blue, so that level was uploaded too.
    drawTexture(texture, 0, 0, 1, 1);
    EXPECT_EQ(gl().pixel(0, 0), (Rgba{0, 0, 255, 255}));
}

TEST_F(TexturePVRTest, HeadersThatDoNotMatchTheFileAreRefused) {
    // 8192 bytes is one 64 x 64 RGBA4444 level; three appends the 32 x 32 and 16 x 16 levels.
    const std::string level0 = std::string(8192, '\x11');
    const std::string three = level0 + std::string(2048 + 512, '\x22');
    auto v2 = [](uint32_t w, uint32_t h, uint32_t type, const std::string& data,
                 std::optional<uint32_t> length = std::nullopt) {
        PvrV2Header header = kxtools::pvrV2Header(w, h, type);
        header.dataLength = length;
        return kxtools::pvrV2File(header, data);
    };
    auto v3 = [](uint32_t w, uint32_t h, uint32_t count, const std::string& data, std::string metadata = "",
                 std::optional<uint32_t> metadataLength = std::nullopt,
                 uint64_t format = kxtools::kPvrV3RGBA4444) {
        PvrV3Header header = kxtools::pvrV3Header(0, format, w, h, count, metadata);
        header.metadataLength = metadataLength;
        return kxtools::pvrV3File(header, data);
    };
    std::string badTag = v2(64, 64, kxtools::kPvrV2RGBA4444, level0);
    // Overwriting byte 44 spoils the v2 header's tag.
    badTag[44] = 'X';
    std::string badVersion = v3(64, 64, 1, level0);
    // Byte 3 lies in the v3 version field, so the version no longer matches.
    badVersion[3] = 4;
    struct Case {
        const char* name;
        std::string file;
    };
    // Each 1 x 1 RGBA8888 level is 4 bytes, so 68 bytes make 17 levels. 1000 bytes after level 0
    // cannot complete the 2048-byte second level. The v3 metadata length points far past the
    // file's end. three holds three levels where four are declared, and one byte short it cannot
    // complete its third.
    const Case cases[] = {
        {"v2 data length beyond the file", v2(64, 64, kxtools::kPvrV2RGBA4444, level0, 8192 + 2048 + 512)},
        {"v2 last level cut short", v2(64, 64, kxtools::kPvrV2RGBA4444, level0 + std::string(1000, '\0'))},
        {"v2 no data", v2(64, 64, kxtools::kPvrV2RGBA4444, "")},
        {"v2 zero width", v2(0, 64, kxtools::kPvrV2RGBA4444, level0)},
        {"v2 unknown pixel type", v2(64, 64, 0x42, level0)},
        {"v2 bad tag", badTag},
        {"v2 more than 16 levels", v2(1, 1, kxtools::kPvrV2RGBA8888, std::string(17 * 4, '\0'))},
        {"shorter than a header", badTag.substr(0, 51)},
        {"v3 metadata beyond the file", v3(64, 64, 1, level0, "abcd", 0x7FFFFFF0u)},
        {"v3 more levels than data", v3(64, 64, 4, three)},
        {"v3 last level cut short", v3(64, 64, 3, three.substr(0, three.size() - 1))},
        {"v3 no levels", v3(64, 64, 0, level0)},
        {"v3 seventeen levels", v3(1, 1, 17, std::string(17 * 2, '\0'))},
        {"v3 bad version", badVersion},
        {"v3 unknown format",
         v3(64, 64, 1, level0, "", std::nullopt, kxtools::pvrV3Format("rgba", 2, 2, 2, 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(levels(c.file), std::vector<int>{-1});
        EXPECT_EQ(load("bad.pvr", c.file), nullptr);
    }
    // The same files with honest headers load.
    EXPECT_EQ(levels(v2(64, 64, kxtools::kPvrV2RGBA4444, three)), (std::vector<int>{8192, 2048, 512}));
    // Sixteen 1 x 1 levels of 2 bytes are accepted, where seventeen were refused above.
    EXPECT_EQ(levels(v3(1, 1, 16, std::string(16 * 2, '\0'))), std::vector<int>(16, 2));
}

TEST_F(TexturePVRTest, TexturePremultipliedFlagIsTheProcessSettingNotTheFiles) {
    std::string data = repeat("\x80\x40\x20\x80", 4);
    for (uint32_t fileFlags : {0u, 2u}) {
        for (bool setting : {false, true}) {
            SCOPED_TRACE("flags " + std::to_string(fileFlags) + " setting " + std::to_string(setting));
            std::string file =
                kxtools::pvrV3File(kxtools::pvrV3Header(fileFlags, kxtools::kPvrV3RGBA8888, 2, 2), data);
            auto* pvr = new GxTexturePVR();
            ASSERT_TRUE(pvr->unpackPVRv3Data(reinterpret_cast<const unsigned char*>(file.data()),
                                             static_cast<unsigned>(file.size())));
            // The parser reports the file's own flag, set here when the flags word is 2, and in
            // every case asks for forced premultiplication.
            EXPECT_EQ(pvr->hasPremultipliedAlpha(), fileFlags == 2);
            EXPECT_TRUE(pvr->isForcePremultipliedAlpha());
            pvr->release();
            GxTexture2D::PVRImagesHavePremultipliedAlpha(setting);
            GxTexture2D* texture = load("p.pvr", file);
            ASSERT_NE(texture, nullptr);
            // The texture takes the process-wide setting whatever the file says; the base TearDown
            // resets it to false.
            EXPECT_EQ(texture->hasPremultipliedAlpha(), setting);
        }
    }
}

TEST_F(TexturePVRTest, CompressedContainersAreFoundByNameIgnoringCase) {
    std::string pvr = kxtools::pvrV2File(kxtools::pvrV2Header(2, 2, kxtools::kPvrV2RGBA8888),
                                         repeat("\x01\x02\x03\xff", 4));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Unwrapping is chosen by name: .gxz or .gz in any case, and not only at the end of the name,
    // as odd.GXZ.texture shows.
    const Case cases[] = {
        {"sheet.pvr.gxz", kxtools::gxzFile(pvr)},
        {"SHEET.PVR.GZ", kxtools::gzipCompress(pvr)},
        {"odd.GXZ.texture", kxtools::gxzFile(pvr)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GxTexture2D* texture = load(c.name, c.bytes);
        ASSERT_NE(texture, nullptr);
        gl().clear(0, 0, 0, 0);
        drawTexelsAtOrigin(texture);
        EXPECT_EQ(texel(0, 0), (Rgba{1, 2, 3, 255}));
    }
    // A wrapped file under a plain name is not unwrapped.
    EXPECT_EQ(load("wrapped.pvr", kxtools::gzipCompress(pvr)), nullptr);
    // An empty container fails rather than yielding an empty texture.
    EXPECT_EQ(load("empty.pvr.gxz", ""), nullptr);
}

TEST_F(TexturePVRTest, ReleasingTheTextureDeletesTheTextureThePVRMade) {
    std::string file =
        kxtools::pvrV2File(kxtools::pvrV2Header(2, 2, kxtools::kPvrV2RGBA8888), std::string(16, '\x10'));
    GxTexture2D* texture = load("t.pvr", file);
    ASSERT_NE(texture, nullptr);
    GLuint name = texture->getName();
    EXPECT_TRUE(glIsTexture(name));  // the PVR object was released without taking it along
    // Taking the texture out of own_ keeps TearDown from releasing it a second time.
    own_.clear();
    texture->release();
    // This release dropped the last reference, and the GL texture went with it.
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TexturePVRTest, WithoutDrawingASheetIsDescribedFromItsHeaderAsWhenDrawn) {
    // The cut-short case drops one byte from level 0, and the extra-levels case declares 4 where
    // chain holds 3.
    const std::string level0 = std::string(64 * 64 * 2, '\x11');
    const std::string chain = level0 + std::string(32 * 32 * 2 + 16 * 16 * 2, '\x22');
    std::string badTag = kxtools::pvrV2File(kxtools::pvrV2Header(64, 64, kxtools::kPvrV2RGBA4444), level0);
    badTag[44] = 'X';
    struct Case {
        const char* name;
        std::string pvr;
    };
    const Case cases[] = {
        {"v2 with levels", kxtools::pvrV2File(kxtools::pvrV2Header(64, 64, kxtools::kPvrV2RGBA4444), chain)},
        {"v2 RGBA8888 not square",
         kxtools::pvrV2File(kxtools::pvrV2Header(8, 2, kxtools::kPvrV2RGBA8888), std::string(64, '\x10'))},
        {"v3 with metadata",
         kxtools::pvrV3File(
             kxtools::pvrV3Header(0, kxtools::kPvrV3RGBA4444, 64, 64, 3, std::string(100, 'm')), chain)},
        {"v2 last level cut short",
         kxtools::pvrV2File(kxtools::pvrV2Header(64, 64, kxtools::kPvrV2RGBA4444), level0.substr(1))},
        {"v3 more levels than data",
         kxtools::pvrV3File(kxtools::pvrV3Header(0, kxtools::kPvrV3RGBA4444, 64, 64, 4), chain)},
        {"v2 bad tag", badTag},
        {"not a texture", "just some bytes that are not a texture file at all, more than a header long"},
    };
    // What a loaded texture reports about itself; a failed load keeps every field at its default.
    struct Description {
        bool loaded = false;
        unsigned wide = 0, high = 0;
        GxTexturePixelFormat format = kGxTexturePixelFormat_Default;
        GxSize content;
        bool mipmaps = false;
        bool operator==(const Description& o) const {
            return loaded == o.loaded && wide == o.wide && high == o.high && format == o.format &&
                   content.equals(o.content) && mipmaps == o.mipmaps;
        }
    };
    // glName is written only when the load succeeds.
    auto describe = [&](const std::string& name, const std::string& bytes, GLuint* glName) {
        Description d;
        GxTexture2D* texture = load(name, bytes);
        if (!texture) return d;
        d = {true,
             texture->getPixelsWide(),
             texture->getPixelsHigh(),
             texture->getPixelFormat(),
             texture->getContentSizeInPixels(),
             texture->hasMipmaps()};
        *glName = texture->getName();
        return d;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case goes through the gxz container, under a name that triggers unwrapping.
        const std::string gxz = kxtools::gxzFile(c.pvr);
        GLuint drawnName = 0, undrawnName = 0;
        const Description drawn = describe("drawn.pvr.gxz", gxz, &drawnName);
        // With drawing disabled the header alone must give the same answer, including for the
        // files that are refused.
        gxSetDrawingEnabled(false);
        const Description undrawn = describe("undrawn.pvr.gxz", gxz, &undrawnName);
        gxSetDrawingEnabled(true);
        EXPECT_TRUE(drawn == undrawn) << drawn.loaded << " " << drawn.wide << "x" << drawn.high << " against "
                                      << undrawn.loaded << " " << undrawn.wide << "x" << undrawn.high;
        // A successful drawn load must hold a GL name, and a refused one leaves it 0.
        EXPECT_EQ(drawn.loaded, drawnName != 0);
        EXPECT_EQ(undrawnName, 0u) << "nothing reaches GL without drawing";
    }
}

}  // namespace
}  // namespace gx
