// A platform delegate that writes down each lifecycle call it gets, in order.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/app_lifecycle.h"

namespace kxtest {

class RecordingDelegate : public gx::GxPlatformDelegate {
public:
    void applicationWillResignActive() override { calls.push_back("resign"); }
    void applicationDidBecomeActive() override { calls.push_back("active"); }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void applicationWillTerminate() override { calls.push_back("terminate"); }
    std::vector<std::string> calls;
};

}  // namespace kxtest
