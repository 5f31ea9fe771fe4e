// The usage-analytics stand-in: every event is appended as one line to a local log file
// ("analytics.log" in the data directory) and nothing leaves the machine. A line is the UTC
// time, the kind ("session", "event", "timed-start", "timed-end", "screen-view"), the event
// name and its parameters as name=value, separated by tabs. Timed events also carry the
// seconds since their start when they end. The file is kept below about 2 MiB in all.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

class AnalyticsLog {
public:
    // Past this size the log moves to "<path>.1" and starts again.
    static constexpr size_t kMaxBytes = 1024 * 1024;

    using Parameters = std::vector<std::pair<std::string, std::string>>;

    explicit AnalyticsLog(std::string path);

    const std::string& path() const { return path_; }

    // The session line: application version and whether an API key is configured (the key
    // itself is never written).
    void startSession(const std::string& version, const std::string& apiKey);
    void logEvent(const std::string& name, const Parameters& parameters);
    void startTimedEvent(const std::string& name, const Parameters& parameters);
    // Ends the named timed event; an end without a start is logged with no duration.
    void endTimedEvent(const std::string& name, const Parameters& parameters);
    void logScreenView(const std::string& trackingId, const std::string& screenName);

private:
    void append(const std::string& kind, const std::string& name, const Parameters& parameters,
                const std::string& extra = std::string());

    std::string path_;
    std::map<std::string, std::chrono::steady_clock::time_point> timedStarts_;
    bool failureLogged_ = false;
};
