// User defaults: the legacy XML file is read on every lookup, so each input is a fresh file.
// (The numeric store reads UserDefaults.plist once per process: it is covered by the first
// input of each run, which the seed corpus makes a real file.)
#include "engine/base/files/user_default.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::writeFile(kxfuzz::cacheDir() + "/UserDefault.xml", data, size);
    kxfuzz::writeFile(kxfuzz::dataDir() + "/UserDefaults.plist", data, size);
    gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
    (void)defaults->getIntegerForKey("level");
    (void)defaults->getBoolForKey("sound", true);
    (void)defaults->getFloatForKey("volume", 0.5f);
    gx::GxUserDefault::purgeSharedUserDefault();
    kxfuzz::releaseEngineState();
    return 0;
}
