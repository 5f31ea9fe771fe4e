// The store as the game reads it: the input is UserDefaults.plist (and, decoded as a cloud file,
// the cloud progress merged into it). The game loads its progress through the stored-number
// clamps, counts a rating event, takes a star and a kill and merges the cloud; every number it
// then holds, and every number it wrote back, must be one the game can reach, and no counter
// may overflow on the way (UndefinedBehaviorSanitizer aborts on a signed overflow).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/autorelease_pool.h"
#include "engine/base/files/user_default.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/platform/audio/device_opener.h"
#include "fuzz/fuzz_support.h"
#include "game/core/game.h"
#include "game/core/stored_numbers.h"
#include "game/services/cloud_store.h"
#include "game/services/linux_services.h"

namespace {

void require(bool ok, const char* what, const std::string& key = "") {
    if (ok) return;
    std::fprintf(stderr, "out of range after load: %s %s\n", what, key.c_str());
    std::abort();
}

void requireInRange(const std::string& key, int64_t value) {
    stored::Range range{};
    require(stored::rangeOf(key, &range), "no range for", key);
    require(value >= range.low && value <= range.high, "value of", key);
}

std::string levelKey(const char* format, int n) {
    char key[32];
    std::snprintf(key, sizeof key, format, n);
    return key;
}

// Everything the game holds from the store, and what the store now holds for it.
void requireProgressInRange(Game* game) {
    gx::GxUserDefault* store = gx::GxUserDefault::sharedUserDefault();
    requireInRange("currentLevel", game->currentLevel);
    requireInRange("totalStars", game->totalStars);
    requireInRange("totalEnemies", game->totalEnemies);
    requireInRange("chrtNum", game->chrtNum);
    requireInRange("currentLanguage2", game->currentLanguage);
    for (int n = 1; n <= kLevelCount; ++n) {
        requireInRange(levelKey("level_%02d", n), game->levelMedals[n - 1]);
        requireInRange(levelKey("level_time_%02d", n), game->levelTimeMedals[n - 1]);
        requireInRange(levelKey("level_%02d", n),
                       store->getIntegerForKey(levelKey("level_%02d", n).c_str(), 0));
    }
    requireInRange("currentLevel", store->getIntegerForKey("currentLevel", 1));
    requireInRange("totalStars", store->getIntegerForKey("totalStars", 0));
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    const float music = audio->getBackgroundMusicVolume(), effects = audio->getEffectsVolume();
    require(music >= 0 && music <= 1, "music volume");
    require(effects >= 0 && effects <= 1, "effects volume");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        kxfuzz::bundleDir();
        gxaudio::auSetDeviceOpener(gxaudio::auLoopbackDeviceOpener());
        return true;
    }();
    (void)ready;
    kxfuzz::writeFile(kxfuzz::dataDir() + "/UserDefaults.plist", data, size);
    gx::GxUserDefault::purgeSharedUserDefault();

    Game* game = Game::sharedGame();
    game->setWallClock([] { return int64_t{1700000000}; });
    game->loadProgress();
    requireProgressInRange(game);

    game->countRateEvent();
    requireInRange("kx4_0_rate_events_1.5.02",
                   gx::GxUserDefault::sharedUserDefault()->getInteger64ForKey("kx4_0_rate_events_1.5.02", 0));
    requireInRange("Krullex4_player_age", stored::readInt("Krullex4_player_age", 18));
    game->totalStars = stored::saturatingIncrement(game->totalStars);
    game->totalEnemies = stored::saturatingIncrement(game->totalEnemies);

    // The same bytes as a cloud file, merged the way the cloud bridge merges it.
    CloudStore::Values cloud;
    std::string error;
    if (CloudStore::decode(std::string(reinterpret_cast<const char*>(data), size), &cloud, &error)) {
        CloudStore::Values local = LinuxCloudBridge::progressOf(*game);
        for (const auto& [key, value] : cloud)
            if (local.count(key) == 0 || local[key] < value) local[key] = value;
        LinuxCloudBridge::applyProgress(local, game);
    }
    game->saveProgress();
    requireProgressInRange(game);

    Game::purgeSharedGame();
    gx::GxUserDefault::purgeSharedUserDefault();
    kxfuzz::releaseEngineState();
    return 0;
}
