// User defaults: each input is at once the legacy XML file, the store and its backup, read by a
// fresh store (a damaged store falls back to the backup and is moved aside).
#include <cstdio>

#include "engine/base/files/user_default.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string store = kxfuzz::dataDir() + "/UserDefaults.plist";
    kxfuzz::writeFile(kxfuzz::cacheDir() + "/UserDefault.xml", data, size);
    kxfuzz::writeFile(store, data, size);
    kxfuzz::writeFile(store + ".bak", data, size);
    std::remove((store + ".damaged").c_str());
    gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
    (void)defaults->getIntegerForKey("level");
    (void)defaults->getBoolForKey("sound", true);
    (void)defaults->getFloatForKey("volume", 0.5f);
    (void)defaults->getInteger64ForKey("time", 0);
    defaults->setIntegerForKey("level", 3);
    gx::GxUserDefault::purgeSharedUserDefault();
    kxfuzz::releaseEngineState();
    return 0;
}
