// Images chosen by content (PNG, JPEG, TIFF, WebP), and the same bytes forced through WebP.
#include "engine/base/configuration.h"
#include "engine/scene/render/image.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(INT32_MAX)) return 0;
    const int length = static_cast<int>(size);
    {
        gx::GxImage image;
        image.initWithImageData(data, length, gx::GxImage::kFmtUnKnown);
    }
    {
        gx::GxImage image;
        image.initWithImageData(data, length, gx::GxImage::kFmtWebp);
    }
    gx::GxConfiguration::purgeConfiguration();
    return 0;
}
