/*
 * Keeps a player's achievements and best scores as header-checked text files under a per-player
 * directory in dataDirectory_, each replaced atomically when written. send and sendScore write
 * reports straight to disk. An achievement that cannot be written is kept in an unsent cache file,
 * which reportCachedAchievements retries once authentication succeeds. Error updates and hooks run
 * later on MainThreadQueue through postCompletion, which skips the work if this helper has gone.
 * achievements_ mirrors the achievements file only after loadAchievements has run; before that,
 * getAchievementByID and reportAchievement leave it empty.
 */
#include "game/services/game_kit_helper.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/files/file_io.h"
#include "engine/base/log.h"
#include "game/services/checked_text_file.h"
#include "game/services/game_center_overlay.h"
#include "game/services/main_thread_queue.h"

namespace {

constexpr const char* kCacheHeader = "krullex4-unsent-achievements 1";
constexpr const char* kAchievementsHeader = "krullex4-achievements 1";
constexpr const char* kScoresHeader = "krullex4-scores 1";
// Limits passed to decode: a file over 256 KiB, or one with too many records, is rejected.
constexpr size_t kMaxKitFileSize = 256 * 1024;
constexpr size_t kMaxKitRecords = 4096;

// Identifiers may hold only ASCII letters, digits, '.', '_' and '-'. Since a space never appears,
// the space-separated records stay splittable.
bool validIdentifier(const std::string& id) {
    if (id.empty() || id.size() > GameKitHelper::kMaxIdentifierLength) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}

std::string formatAchievement(const GameKitAchievement& a) {
    char percent[48];
    // %.9g prints 37.5 as "37.5" and 100 as "100", so a record reads like "ach.x 37.5 1".
    std::snprintf(percent, sizeof percent, "%.9g", a.percentComplete);
    return a.identifier + " " + percent + " " + (a.showsCompletionBanner ? "1" : "0");
}

// "identifier percent banner", the percentage a finite number in 0..100.
bool parseAchievement(const std::string& record, GameKitAchievement* a) {
    // Splits on the first two spaces, so "a.b 50 0" yields "a.b", "50" and "0". A record with a
    // further space leaves a banner like "0 x", which is rejected.
    size_t s1 = record.find(' ');
    size_t s2 = s1 == std::string::npos ? s1 : record.find(' ', s1 + 1);
    if (s2 == std::string::npos) return false;
    std::string id = record.substr(0, s1);
    std::string percent = record.substr(s1 + 1, s2 - s1 - 1);
    std::string banner = record.substr(s2 + 1);
    char* end = nullptr;
    double p = std::strtod(percent.c_str(), &end);
    // The percent.empty() test is needed because strtod on "" leaves end at the terminator and
    // returns 0. The *end test rejects trailing text such as "50x".
    if (!validIdentifier(id) || percent.empty() || *end != '\0' || !std::isfinite(p) || p < 0 || p > 100 ||
        (banner != "0" && banner != "1")) {
        return false;
    }
    a->identifier = id;
    a->percentComplete = p;
    a->isCompleted = p >= 100;
    a->showsCompletionBanner = banner == "1";
    return true;
}

bool decodeAchievements(const std::string& text, const char* header, size_t maxRecords,
                        std::map<std::string, GameKitAchievement>* entries, std::string* error) {
    // All or nothing: one bad record empties the whole table. A repeated identifier keeps its last
    // record.
    entries->clear();
    std::vector<std::string> records;
    if (!checked_text_file::decode(text, header, kMaxKitFileSize, maxRecords, &records, error)) return false;
    for (const std::string& record : records) {
        GameKitAchievement a;
        if (!parseAchievement(record, &a)) {
            entries->clear();
            *error = "bad entry \"" + record.substr(0, 160) + "\"";
            return false;
        }
        (*entries)[a.identifier] = a;
    }
    return true;
}

std::string encodeAchievements(const char* header, const std::map<std::string, GameKitAchievement>& entries) {
    std::vector<std::string> records;
    for (const auto& entry : entries) records.push_back(formatAchievement(entry.second));
    return checked_text_file::encode(header, records);
}

// The player's name as one path component: letters and digits stay, every other byte
// becomes %XX, so two names never share a directory.
std::string pathComponent(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

bool makeDirectories(const std::string& path) {
    // Creates each prefix that ends before a '/', then the whole path, so "/d/g/" makes "/d" and
    // then "/d/g". An existing directory is not an error. Starting at 1 skips the empty prefix of
    // an absolute path.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

}  // namespace

GameKitHelper::GameKitHelper(const ServiceSettings& settings, std::string dataDirectory)
    : dataDirectory_(std::move(dataDirectory)), player_(settings.player) {
    gx::GxLog("GameCenter available = %s", isGameCenterAvailable() ? "YES" : "NO");
    initCachedAchievements();
}

std::string GameKitHelper::playerDirectory() const {
    // Plain concatenation, so dataDirectory_ must already end with '/'.
    return dataDirectory_ + "gamecenter/" + pathComponent(player_) + "/";
}

void GameKitHelper::postCompletion(std::function<void()> work) {
    // Holds a weak copy of the alive token: if the helper is destroyed before the queue runs the
    // task, the token has expired and the work, which uses `this`, is skipped.
    std::weak_ptr<int> alive = alive_;
    MainThreadQueue::shared()->post([alive, work = std::move(work)] {
        if (!alive.expired()) work();
    });
}

void GameKitHelper::setLastError(const std::string& error) {
    lastError_ = error;
    if (!error.empty()) gx::GxLog("GameKitHelper ERROR: %s", error.c_str());
}

std::string GameKitHelper::encodeCache(const std::map<std::string, GameKitAchievement>& entries) {
    return encodeAchievements(kCacheHeader, entries);
}

bool GameKitHelper::decodeCache(const std::string& text, std::map<std::string, GameKitAchievement>* entries,
                                std::string* error) {
    return decodeAchievements(text, kCacheHeader, kMaxCachedAchievements, entries, error);
}

void GameKitHelper::initCachedAchievements() {
    std::string text;
    // A missing cache file silently leaves cached_ empty. A corrupt one is emptied by decodeCache
    // and logged.
    if (!gx::gxReadRegularFile(cachePath(), &text)) return;
    std::string error;
    if (!decodeCache(text, &cached_, &error)) {
        gx::GxLog("%s: %s; the unsent achievements start empty and the file is rewritten at the next save",
                  cachePath().c_str(), error.c_str());
    }
}

void GameKitHelper::saveCachedAchievements() {
    if (!gx::gxWriteFileAtomically(cachePath(), encodeCache(cached_))) {
        gx::GxLog("%s: cannot write the unsent achievements", cachePath().c_str());
    }
}

void GameKitHelper::cacheAchievement(const GameKitAchievement& achievement) {
    // A newer failed report replaces an older one; the cache never grows past its cap.
    if (cached_.count(achievement.identifier) == 0 && cached_.size() >= kMaxCachedAchievements) return;
    cached_[achievement.identifier] = achievement;
    saveCachedAchievements();
}

void GameKitHelper::uncacheAchievement(const std::string& identifier) {
    if (cached_.erase(identifier) > 0) saveCachedAchievements();
}

void GameKitHelper::authenticateLocalPlayer() {
    // Checked again inside the task, because two calls made before the queue runs would both post
    // it.
    if (authenticated_) return;
    postCompletion([this] {
        if (authenticated_) return;
        if (player_.empty()) {
            setLastError("no local player is signed in (the \"player\" setting is empty)");
            return;
        }
        setLastError("");
        authenticated_ = true;
        gx::GxLog("Game Kit Helper - On local player authentication changed");
        if (hooks_.onAuthenticationChanged) hooks_.onAuthenticationChanged();
        // Cached reports are written first. The achievements file is read only in the separately
        // posted loadAchievements task, so it includes them.
        reportCachedAchievements();
        loadAchievements();
    });
}

void GameKitHelper::loadAchievements() {
    // Runs entirely on the queue. A missing file gives an empty table and no error; a corrupt one
    // gives an empty table and the file's error. loaded_ is set in every case.
    postCompletion([this] {
        std::string error;
        std::map<std::string, GameKitAchievement> received;
        if (!authenticated_) {
            error = "the local player is not authenticated";
        } else {
            std::string path = playerDirectory() + "achievements.txt";
            std::string text;
            if (gx::gxReadRegularFile(path, &text) &&
                !decodeAchievements(text, kAchievementsHeader, kMaxKitRecords, &received, &error)) {
                error = path + ": " + error;
            }
        }
        setLastError(error);
        achievements_ = std::move(received);
        loaded_ = true;
        if (hooks_.onAchievementsLoaded) hooks_.onAchievementsLoaded();
    });
}

GameKitAchievement GameKitHelper::getAchievementByID(const std::string& identifier) {
    auto it = achievements_.find(identifier);
    if (it != achievements_.end()) return it->second;
    GameKitAchievement fresh;
    fresh.identifier = identifier;
    // Caches a blank entry only once the table is loaded, so before that achievements_ stays
    // empty.
    if (loaded_) achievements_[identifier] = fresh;
    return fresh;
}

// Reads the file, merges, and writes it back. The higher percentage per identifier wins, so a
// lower report never lowers the file. A corrupt file is rewritten from just this report. An empty
// return means success.
std::string GameKitHelper::send(const GameKitAchievement& achievement) {
    if (!authenticated_) return "the local player is not authenticated";
    if (!validIdentifier(achievement.identifier)) return "invalid achievement identifier";
    std::string dir = playerDirectory();
    std::string path = dir + "achievements.txt";
    std::map<std::string, GameKitAchievement> table;
    std::string text, error;
    if (gx::gxReadRegularFile(path, &text) &&
        !decodeAchievements(text, kAchievementsHeader, kMaxKitRecords, &table, &error)) {
        gx::GxLog("%s: %s; rewritten from the reports that follow", path.c_str(), error.c_str());
    }
    GameKitAchievement& kept = table[achievement.identifier];
    // An empty identifier means operator[] has just created this entry.
    if (kept.identifier.empty() || kept.percentComplete < achievement.percentComplete) kept = achievement;
    if (!makeDirectories(dir) ||
        !gx::gxWriteFileAtomically(path, encodeAchievements(kAchievementsHeader, table))) {
        return path + ": cannot be written";
    }
    return {};
}

void GameKitHelper::reportAchievement(const std::string& identifier, float percent,
                                      bool showCompletionBanner) {
    GameKitAchievement achievement = getAchievementByID(identifier);
    // NaN counts as nothing achieved.
    double p = std::isnan(percent) ? 0.0 : std::clamp(static_cast<double>(percent), 0.0, 100.0);
    // Only progress is reported: with 50 stored, a report of 40 or 50 returns here. The negated
    // test also returns when the stored value is NaN.
    if (!(achievement.percentComplete < p)) return;
    achievement.percentComplete = p;
    achievement.isCompleted = p >= 100;
    achievement.showsCompletionBanner = showCompletionBanner;
    if (loaded_) achievements_[identifier] = achievement;
    std::string error = send(achievement);
    // A report that could not be delivered is on disk before this call returns.
    if (!error.empty()) cacheAchievement(achievement);
    // Posted even on success, where the empty error clears lastError_.
    postCompletion([this, error] { setLastError(error); });
}

void GameKitHelper::reportCachedAchievements() {
    if (cached_.empty()) return;
    // Iterates over a copy, because uncacheAchievement erases from cached_.
    std::map<std::string, GameKitAchievement> pending = cached_;
    for (const auto& entry : pending) {
        std::string error = send(entry.second);
        // Each send overwrites lastError_, so only the last entry's result remains.
        setLastError(error);
        if (error.empty()) uncacheAchievement(entry.first);
    }
}

std::string GameKitHelper::sendScore(int64_t score, const std::string& category) {
    if (!authenticated_) return "the local player is not authenticated";
    if (!validIdentifier(category)) return "invalid leaderboard identifier";
    std::string dir = playerDirectory();
    std::string path = dir + "scores.txt";
    // An unreadable file counts as no scores and is rewritten whole.
    std::map<std::string, int64_t> best = bestScores();
    auto it = best.find(category);
    // The service keeps each player's best.
    if (it != best.end() && it->second >= score) return {};
    best[category] = score;
    std::vector<std::string> records;
    // The map's ordering keeps the file sorted by category.
    for (const auto& [name, value] : best) records.push_back(name + " " + std::to_string(value));
    if (!makeDirectories(dir) ||
        !gx::gxWriteFileAtomically(path, checked_text_file::encode(kScoresHeader, records))) {
        return path + ": cannot be written";
    }
    return {};
}

std::map<std::string, int64_t> GameKitHelper::bestScores() const {
    std::map<std::string, int64_t> best;
    std::vector<std::string> records;
    std::string text, error;
    if (!gx::gxReadRegularFile(playerDirectory() + "scores.txt", &text) ||
        !checked_text_file::decode(text, kScoresHeader, kMaxKitFileSize, kMaxKitRecords, &records, &error)) {
        return best;
    }
    for (const std::string& record : records) {
        size_t space = record.find(' ');
        if (space == std::string::npos) continue;
        char* end = nullptr;
        errno = 0;
        long long value = std::strtoll(record.c_str() + space + 1, &end, 10);
        if (errno == 0 && *end == '\0' && validIdentifier(record.substr(0, space))) {
            best[record.substr(0, space)] = value;
        }
    }
    return best;
}

void GameKitHelper::submitScore(int64_t score, const std::string& category) {
    // On failure the score is lost; only the error is reported.
    std::string error = sendScore(score, category);
    // Nothing is cached for scores.
    postCompletion([this, error] { setLastError(error); });
}

void GameKitHelper::showAchievements() {
    // The overlay calls viewDismissed when it closes. If present cannot show the view because no
    // scene runs or the scene is changing, viewDismissed runs at once.
    GameCenterOverlay::present(GameCenterOverlay::kAchievements, *this, [this] { viewDismissed(); });
}

void GameKitHelper::showLeaderboard() {
    GameCenterOverlay::present(GameCenterOverlay::kLeaderboard, *this, [this] { viewDismissed(); });
}

void GameKitHelper::viewDismissed() {
    if (hooks_.onViewDismissed) hooks_.onViewDismissed();
}
