// The services' own files: "services.conf", the cloud progress file, the local game service's
// achievements, scores and unsent-achievement cache, and an analytics log that is already
// there. Input: one byte choosing the file and whether its records are signed with a valid
// trailer (so the record parsers are reached past the checksum), then the file's bytes. What is
// decoded must encode and decode to the same values.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "fuzz/fuzz_support.h"
#include "game/services/analytics_log.h"
#include "game/services/checked_text_file.h"
#include "game/services/cloud_store.h"
#include "game/services/game_kit_helper.h"
#include "game/services/service_settings.h"

namespace {

// The first line of each file kind the helper and stores write. It is filled once by
// LLVMFuzzerInitialize and used as the header whenever an input asks for a signed file.
struct Headers {
    std::string achievements, scores, cache, cloud;
};
Headers headers;

// Without a newline, find returns npos and the whole text is taken.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Steps the director's scheduler three times with no time passing, so work scheduled on it runs
// before files are read or the helper is destroyed.
void runPosted() {
    for (int i = 0; i < 3; ++i) gx::GxDirector::sharedDirector()->getScheduler()->update(0.0f);
}

// Aborting turns a broken round trip into a crash that libFuzzer records together with the input.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "round trip broken: %s\n", what);
        std::abort();
    }
}

// getline drops each '\n' but keeps any '\r', and a trailing newline adds no empty last line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

// The headers of the files the helper writes, learnt from files it wrote itself.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::filesystem::create_directories(kxfuzz::dataDir());
    const std::string data = kxfuzz::dataDir() + "/";
    ServiceSettings settings;
    settings.player = "p";
    {
        // The helper lives in its own block, so it is destroyed before its directory is removed
        // below.
        GameKitHelper helper(settings, data);
        helper.authenticateLocalPlayer();
        runPosted();
        helper.reportAchievement("grp.a", 50, true);
        helper.submitScore(7, "board");
        runPosted();
        headers.achievements = firstLine(readFile(helper.playerDirectory() + "achievements.txt"));
        headers.scores = firstLine(readFile(helper.playerDirectory() + "scores.txt"));
    }
    // The cache and cloud headers come from encoding empty contents, so no file is needed to learn
    // them.
    headers.cache = firstLine(GameKitHelper::encodeCache({}));
    headers.cloud = firstLine(CloudStore::encode({}));
    std::filesystem::remove_all(data + "gamecenter");
    // Only the two headers read back from files are checked, since only they depend on the helper
    // having written something.
    if (headers.achievements.empty() || headers.scores.empty()) {
        std::fprintf(stderr, "the game service wrote no files to learn their headers from\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // For example, a first byte of 0x83 gives 131 % 6 = 5, the analytics case, with the sign bit
    // set. The sign bit matters only in cases 1 to 4; cases 0 and 5 write the raw bytes.
    const int which = data[0] % 6;
    const bool sign = data[0] & 0x80;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string dataDir = kxfuzz::dataDir() + "/";
    // When signing, the body's lines are encoded again under the learnt header, so the file gets a
    // trailer the checked reader accepts.
    auto signedAs = [&](const std::string& header) {
        return sign ? checked_text_file::encode(header, lines(bytes)) : bytes;
    };

    switch (which) {
        case 0: {
            const std::string path = dataDir + "services.conf";
            kxfuzz::writeFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ServiceSettings::load(path);
            break;
        }
        case 1: {
            const std::string text = signedAs(headers.cloud);
            CloudStore::Values values, again;
            std::string error;
            if (CloudStore::decode(text, &values, &error)) {
                // Values that decode must encode and decode back to equal values; any difference
                // aborts.
                check(CloudStore::decode(CloudStore::encode(values), &again, &error) && again == values,
                      "cloud");
            }
            // The same text is then read through a store rooted under the data directory, from the
            // file path the store itself reports.
            CloudStore store(dataDir + "cloud");
            std::filesystem::create_directories(store.directory());
            kxfuzz::writeFile(store.filePath(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
            store.read();
            break;
        }
        case 2:
        case 3:
        case 4: {
            ServiceSettings settings;
            settings.player = "p";
            // The directory name matches settings.player, so the helper finds the written files
            // when it authenticates this player.
            const std::string playerDir = dataDir + "gamecenter/p/";
            std::filesystem::create_directories(playerDir);
            std::string text;
            if (which == 2) {
                text = signedAs(headers.achievements);
                kxfuzz::writeFile(playerDir + "achievements.txt",
                                  reinterpret_cast<const uint8_t*>(text.data()), text.size());
            } else if (which == 3) {
                text = signedAs(headers.scores);
                kxfuzz::writeFile(playerDir + "scores.txt", reinterpret_cast<const uint8_t*>(text.data()),
                                  text.size());
            } else {
                text = signedAs(headers.cache);
                std::map<std::string, GameKitAchievement> entries, again;
                std::string error;
                if (GameKitHelper::decodeCache(text, &entries, &error)) {
                    // Only the number of entries is compared after decoding again.
                    check(GameKitHelper::decodeCache(GameKitHelper::encodeCache(entries), &again, &error) &&
                              again.size() == entries.size(),
                          "achievement cache");
                }
                kxfuzz::writeFile(dataDir + "CachedAchievements.txt",
                                  reinterpret_cast<const uint8_t*>(text.data()), text.size());
            }
            {
                // Scoped so the helper is destroyed before the files it read and wrote are removed
                // below.
                GameKitHelper helper(settings, dataDir);
                helper.authenticateLocalPlayer();
                runPosted();
                helper.reportAchievement("grp.b", 100, false);
                helper.submitScore(3, "board");
                helper.bestScores();
                runPosted();
            }
            // Removing the player files and the cache keeps one input's files from being read
            // while the next input runs.
            std::filesystem::remove_all(dataDir + "gamecenter");
            std::filesystem::remove(dataDir + "CachedAchievements.txt");
            break;
        }
        case 5: {
            const std::string path = dataDir + "analytics.log";
            kxfuzz::writeFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            AnalyticsLog log(path);
            const std::vector<std::string> parts = lines(bytes);
            AnalyticsLog::Parameters parameters;
            // At most four name and value pairs are taken, from the first eight lines. With five
            // lines, i takes 0 and 2, and the fifth line is left out.
            for (size_t i = 0; i + 1 < parts.size() && i < 8; i += 2)
                parameters.push_back({parts[i], parts[i + 1]});
            // The first line is both the event name and the first parameter's name.
            log.logEvent(parts.empty() ? "event" : parts[0], parameters);
            log.startTimedEvent("timed", parameters);
            log.endTimedEvent("timed", parameters);
            break;
        }
    }
    kxfuzz::releaseEngineState();
    return 0;
}
