#include "game/services/analytics_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "engine/base/files/file_io.h"
#include "engine/base/log.h"

namespace {

// Names and values come from the game, but a tab or line break must never split a record.
std::string clean(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

std::string utcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

}  // namespace

AnalyticsLog::AnalyticsLog(std::string path) : path_(std::move(path)) {}

void AnalyticsLog::startSession(const std::string& version, const std::string& apiKey) {
    append("session", "start", {{"version", version}, {"apiKey", apiKey.empty() ? "none" : "configured"}});
}

void AnalyticsLog::logEvent(const std::string& name, const Parameters& parameters) {
    append("event", name, parameters);
}

void AnalyticsLog::startTimedEvent(const std::string& name, const Parameters& parameters) {
    timedStarts_[name] = std::chrono::steady_clock::now();
    append("timed-start", name, parameters);
}

void AnalyticsLog::endTimedEvent(const std::string& name, const Parameters& parameters) {
    std::string extra;
    auto it = timedStarts_.find(name);
    if (it != timedStarts_.end()) {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - it->second).count();
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "\tduration=%.1f", seconds);
        extra = buffer;
        timedStarts_.erase(it);
    }
    append("timed-end", name, parameters, extra);
}

void AnalyticsLog::logScreenView(const std::string& trackingId, const std::string& screenName) {
    append("screen-view", screenName, {{"tracker", trackingId.empty() ? "none" : "configured"}});
}

void AnalyticsLog::append(const std::string& kind, const std::string& name, const Parameters& parameters,
                          const std::string& extra) {
    std::string line = utcNow() + "\t" + kind + "\t" + clean(name);
    for (const auto& [key, value] : parameters) line += "\t" + clean(key) + "=" + clean(value);
    line += extra;
    line += '\n';
    // The log never grows without bound: past its cap it moves aside (replacing the older
    // one) and a new file starts.
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0 && info.st_size >= static_cast<off_t>(kMaxBytes)) {
        ::rename(path_.c_str(), (path_ + ".1").c_str());
    }
    // One write of a whole line to a file opened for appending keeps lines whole even when
    // two game processes share the file.
    int fd = gx::gxOpenRegularFile(path_, O_WRONLY | O_APPEND | O_CREAT);
    bool ok = fd >= 0;
    if (ok) {
        ssize_t n;
        do {
            n = ::write(fd, line.data(), line.size());
        } while (n < 0 && errno == EINTR);
        ok = n == static_cast<ssize_t>(line.size());
        ok = ::close(fd) == 0 && ok;
    }
    if (!ok && !failureLogged_) {
        gx::GxLog("%s: cannot append analytics events", path_.c_str());
        failureLogged_ = true;
    }
}
