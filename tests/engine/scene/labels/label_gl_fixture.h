// The pixel GL test plus textures made from generated pixels, and teardown of the caches
// labels fill.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/files/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/labels/bm_font_configuration.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_cache.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"

namespace kxtest {

class LabelGlTest : public PixelGlTest {
protected:
    void TearDown() override {
        gx::FNTConfigRemoveCache();
        gx::GxTextureCache::purgeSharedTextureCache();
        gx::GxFileUtils::purgeFileUtils();
        PixelGlTest::TearDown();
    }

    // Texel (x, y), y counted from the top row of the image.
    using PixelFn = std::function<Rgba(int x, int y)>;

    static std::vector<uint8_t> pixels(int w, int h, const PixelFn& fn) {
        std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba c = fn(x, y);
                uint8_t* p = &bytes[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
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
};

}  // namespace kxtest
