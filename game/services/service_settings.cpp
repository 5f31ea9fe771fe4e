/*
 * Reads the services' settings into a ServiceSettings: load starts from the defaults (the player
 * from defaultPlayer, the link opener from the member's initializer), then reads the file, capped
 * in size. Each line loses its comment and outer blanks, is split at its first '=' and fills the
 * matching field. A line without '=' or with an unknown key is logged as path:line and skipped,
 * and a file that cannot be read leaves every default in place. loadDefault only builds the path
 * inside the data directory.
 */
#include "game/services/service_settings.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "engine/base/files/file_io.h"
#include "engine/base/files/file_utils_linux.h"
#include "engine/base/log.h"

namespace {

// 64 KiB, that is 65536 bytes.
constexpr size_t kMaxSettingsFileSize = 64 * 1024;

// Strips spaces, tabs and carriage returns from both ends, so "  a b \r" gives "a b" and a file
// with CRLF endings parses too. A line of nothing but blanks gives an empty string.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// '#' starts a comment at the start of a line or after a blank, so "a # note" is "a" while a
// folder named "take#2" keeps its name.
std::string withoutComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    }
    return line;
}

}  // namespace

std::string ServiceSettings::defaultPlayer() {
    const char* user = std::getenv("USER");
    // An unset or empty USER falls back to getlogin(), which may itself give null; with neither,
    // the player is "Player".
    if (user == nullptr || *user == '\0') user = getlogin();
    return user != nullptr && *user != '\0' ? std::string(user) : std::string("Player");
}

ServiceSettings ServiceSettings::load(const std::string& path) {
    ServiceSettings settings;
    settings.player = defaultPlayer();
    std::string text;
    // A larger file is refused (and said) before more than one byte past the limit is read.
    if (!gx::gxReadRegularFile(path, &text, kMaxSettingsFileSize)) return settings;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted as well, so the numbers in the log match the lines
        // of the file.
        ++number;
        std::string content = trim(withoutComment(line));
        if (content.empty()) continue;
        // The split is at the first '=', so "player = a=b" sets the player to "a=b". A key given
        // twice keeps its last value, and "player =" sets an empty player.
        size_t eq = content.find('=');
        if (eq == std::string::npos) {
            gx::GxLog("%s:%d: expected \"key = value\", line ignored", path.c_str(), number);
            continue;
        }
        std::string key = trim(content.substr(0, eq));
        std::string value = trim(content.substr(eq + 1));
        if (key == "player") {
            settings.player = value;
        } else if (key == "cloud_directory") {
            settings.cloudDirectory = value;
        } else if (key == "link_opener") {
            settings.linkOpener = value;
        } else if (key == "analytics_api_key") {
            settings.analyticsApiKey = value;
        } else if (key == "web_analytics_id") {
            settings.webAnalyticsId = value;
        } else {
            gx::GxLog("%s:%d: unknown setting \"%s\" ignored", path.c_str(), number, key.c_str());
        }
    }
    return settings;
}

ServiceSettings ServiceSettings::loadDefault() {
    return load(gx::GxFileUtilsLinux::dataDirectory() + "services.conf");
}
