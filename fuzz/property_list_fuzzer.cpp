// Property lists: read a file, and write a dictionary that was read back out as XML.
#include "engine/base/dictionary.h"
#include "engine/base/files/property_list.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::GxObject* root = gx::gxReadPropertyList(kxfuzz::writeInput("input.plist", data, size));
    if (auto* dict = dynamic_cast<gx::GxDictionary*>(root)) (void)gx::gxPropertyListXml(dict);
    if (root) root->release();
    kxfuzz::releaseEngineState();
    return 0;
}
