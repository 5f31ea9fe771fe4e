// Usage analytics: the session started at launch and the screen view sent on every activation.
// The API key and the web-analytics tracking identifier are settings with no value in this
// build, so nothing is ever sent; the default does nothing. The level events (start, finish,
// death) go through CloudBridge.
#pragma once

#include <string>

class Analytics {
public:
    virtual ~Analytics() = default;

    // Log level, crash reporting, session continuation in seconds, application version, key.
    virtual void startSession(int logLevel, bool crashReporting, int continueSeconds, const std::string& version,
                              const std::string& apiKey) {
        (void)logLevel;
        (void)crashReporting;
        (void)continueSeconds;
        (void)version;
        (void)apiKey;
    }
    virtual void sendScreenView(const std::string& trackingId, const std::string& screenName) {
        (void)trackingId;
        (void)screenName;
    }
};
