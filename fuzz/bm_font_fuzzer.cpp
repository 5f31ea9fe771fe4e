// Bitmap fonts: the .fnt file, then labels laid out with it (the page image is written once).
#include "engine/scene/labels/bm_font_configuration.h"
#include "engine/scene/labels/label_bm_font.h"
#include "fuzz/fuzz_support.h"
#include "tools/image_writer.h"

// The context and the texture are made before the first input, so their start-up is not timed
// as a slow input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kxfuzz::requireGl();
    kxfuzz::writeInput("page.png", kxtools::pngFile(4, 4, kxtools::Pixels(64, 255)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::requireGl();
    kxfuzz::writeInput("font.fnt", data, size);
    if (gx::GxBMFontConfiguration::create("font.fnt")) {
        gx::GxLabelBMFont::create("AVAV Wo\n\nfi 0123 \xc3\xa9", "font.fnt");
        gx::GxLabelBMFont::create("wrap this line of text, please", "font.fnt", 40.0f, gx::kGxTextAlignmentCenter);
    }
    kxfuzz::releaseEngineState();
    return 0;
}
