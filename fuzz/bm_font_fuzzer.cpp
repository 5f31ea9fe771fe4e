// Bitmap fonts: the .fnt file, then labels laid out with it. The first byte chooses the page:
// 0 keeps the file's own page line (if any), 1-3 add a last page line naming one of the page
// images written once at start-up, so a file without a page line still reaches the layout.
#include <string>

#include "engine/scene/labels/bm_font_configuration.h"
#include "engine/scene/labels/label_bm_font.h"
#include "fuzz/fuzz_support.h"
#include "tools/image_writer.h"

namespace {

const char* const kPages[] = {"page.png", "wide.png", "dot.png"};

}  // namespace

// The context and the textures are made before the first input, so their start-up is not timed
// as a slow input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kxfuzz::requireGl();
    kxfuzz::writeInput("page.png", kxtools::pngFile(4, 4, kxtools::Pixels(4 * 4 * 4, 255)));
    kxfuzz::writeInput("wide.png", kxtools::pngFile(64, 8, kxtools::Pixels(64 * 8 * 4, 200)));
    kxfuzz::writeInput("dot.png", kxtools::pngFile(1, 1, kxtools::Pixels(4, 90)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    kxfuzz::requireGl();
    std::string fnt(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (const unsigned page = data[0] & 3u; page != 0)
        fnt += std::string("\npage id=0 file=\"") + kPages[page - 1] + "\"\n";
    kxfuzz::writeInput("font.fnt", fnt);
    if (gx::GxBMFontConfiguration::create("font.fnt")) {
        gx::GxLabelBMFont::create("AVAV Wo\n\nfi 0123 \xc3\xa9", "font.fnt");
        gx::GxLabelBMFont::create("wrap this line of text, please", "font.fnt", 40.0f,
                                  gx::kGxTextAlignmentCenter);
    }
    kxfuzz::releaseEngineState();
    return 0;
}
