// Localisation files: the table read from "Localized_en", and the texts the HUD shows from it
// rendered into labels (any bytes a translation holds reach the text renderer).
#include "engine/scene/labels/label_ttf.h"
#include "fuzz/fuzz_support.h"
#include "game/core/localization.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kxfuzz::requireGl();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::requireGl();
    kxfuzz::writeInput("Localized_en", data, size);
    resetLocalization();
    for (const char* key : {"LEVEL", "MEDAL_IMPROVED", "ACH_0001"}) {
        const char* text = localize(key, "");
        if (gx::GxLabelTTF* label = gx::GxLabelTTF::create(text, "VurivUdizEvudi", 20)) (void)label;
    }
    resetLocalization();
    kxfuzz::releaseEngineState();
    return 0;
}
