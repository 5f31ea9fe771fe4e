// The pixel GL test plus textures made from generated pixels or PNG files, and teardown of
// every cache the sprite code fills.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/files/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/render/image.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_cache.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace kxtest {

// Texel (x, y), y counted from the top row of the image.
using PixelFn = std::function<Rgba(int x, int y)>;

class SpriteGlTest : public PixelGlTest {
protected:
    void TearDown() override {
        gx::GxDirector::sharedDirector()->setContentScaleFactor(1);
        gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
        gx::GxTextureCache::purgeSharedTextureCache();
        gx::GxFileUtils::purgeFileUtils();
        PixelGlTest::TearDown();
    }

    static std::vector<uint8_t> pixels(int w, int h, const PixelFn& fn) {
        std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgba c = fn(x, y);
                uint8_t* p = &bytes[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        }
        return bytes;
    }

    // A texture with straight (not premultiplied) alpha, autoreleased.
    static gx::GxTexture2D* texture(int w, int h, const PixelFn& fn) {
        const std::vector<uint8_t> bytes = pixels(w, h, fn);
        auto* tex = new gx::GxTexture2D();
        tex->initWithData(bytes.data(), gx::kGxTexturePixelFormat_RGBA8888, static_cast<unsigned>(w),
                          static_cast<unsigned>(h), gx::GxSize(static_cast<float>(w), static_cast<float>(h)));
        tex->autorelease();
        return tex;
    }

    // Writes the pixels as a PNG file (straight alpha) into the test's folder; returns its path.
    std::string writePng(const std::string& name, int w, int h, const PixelFn& fn) {
        const std::vector<uint8_t> bytes = pixels(w, h, fn);
        const std::string path = temp.file(name);
        temp.write(name, "");
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(w);
        image.height = static_cast<png_uint_32>(h);
        image.format = PNG_FORMAT_RGBA;
        EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr), 0) << path;
        return path;
    }

    // A texture loaded from a PNG file, so its colours are premultiplied by alpha; owned by the cache.
    gx::GxTexture2D* premultipliedTexture(const std::string& name, int w, int h, const PixelFn& fn) {
        gx::GxTexture2D* tex =
            gx::GxTextureCache::sharedTextureCache()->addImage(writePng(name, w, h, fn).c_str());
        EXPECT_NE(tex, nullptr) << name;
        return tex;
    }

    // Quadrants of a w x h image: top-left red, top-right green, bottom-left blue, bottom-right white.
    static PixelFn quadrants(int w, int h) {
        return [w, h](int x, int y) {
            const bool right = x >= w / 2;
            const bool bottom = y >= h / 2;
            if (!bottom) return right ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255};
            return right ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 255, 255};
        };
    }

    TempDir temp;
};

}  // namespace kxtest
