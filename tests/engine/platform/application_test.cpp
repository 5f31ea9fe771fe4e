/*
 * Tests how GxApplication affects the engine singletons. It is the shared application for exactly
 * its own lifetime, and it installs the director's animation-interval sink and the accelerometer
 * backend. run() starts the director caller only when launching succeeds, and intervals in seconds
 * become display refreshes per frame. Language and platform lookups are checked against a table
 * and against the device profile. Tests that touch GxDirectorCaller end with destroy(), so the
 * next test begins with an unscheduled caller.
 */
#include "engine/platform/application.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/input/accelerometer.h"
#include "engine/platform/accelerometer_dispatcher.h"
#include "engine/platform/device.h"
#include "engine/platform/director_caller.h"
#include "engine/scene/director.h"

using gx::GxApplication;
using gx::GxDevice;
using gx::GxDeviceProfile;
using gx::GxDirectorCaller;

namespace {

// This subclass counts launch attempts and records every requested interval. It returns the launch
// result fixed at construction.
class TestApplication : public GxApplication {
public:
    explicit TestApplication(bool launches) : launches_(launches) {}
    bool applicationDidFinishLaunching() override {
        ++launchCalls;
        return launches_;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void setAnimationInterval(double interval) override {
        intervals.push_back(interval);
        // Forwarding keeps the base behaviour under test. Without it, the director caller interval
        // checked in AnimationIntervalBecomesRefreshesPerFrame would never change.
        GxApplication::setAnimationInterval(interval);
    }

    int launchCalls = 0;
    std::vector<double> intervals;

private:
    bool launches_;
};

}  // namespace

TEST(Application, RegistersItselfWhileItLives) {
    EXPECT_EQ(GxApplication::sharedApplication(), nullptr);
    {
        TestApplication app(true);
        EXPECT_EQ(GxApplication::sharedApplication(), &app);
    }
    EXPECT_EQ(GxApplication::sharedApplication(), nullptr);
}

// The director sits below the application and cannot call it: the application installs the
// sink through which each start of the animation retunes its display link, and takes it away
// again when it goes.
TEST(Application, TheDirectorsAnimationStartReachesTheApplicationWhileItLives) {
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    {
        TestApplication app(true);
        EXPECT_NE(gx::GxDirector::getAnimationIntervalSink(), nullptr);
        // The platform accelerometer is the engine front's backend from launch on.
        EXPECT_EQ(gx::GxAccelerometer::getBackend(),
                  static_cast<gx::GxAccelerometerBackend*>(
                      gx::AccelerometerDispatcher::sharedAccelerometerDispatcher()));
        // Two sink calls with the same value are expected: one from setting the interval and one
        // from restarting the animation.
        director->setAnimationInterval(1.0 / 30);
        director->stopAnimation();
        director->startAnimation();
        EXPECT_EQ(app.intervals, (std::vector<double>{1.0 / 30, 1.0 / 30}));
    }
    EXPECT_EQ(gx::GxDirector::getAnimationIntervalSink(), nullptr);
    // With the application gone the sink is null, so this start must not reach the destroyed app.
    director->startAnimation();
    GxDirectorCaller::destroy();
}

TEST(Application, RunStartsTheFrameDriverOnlyWhenLaunchingSucceeds) {
    {
        TestApplication app(false);
        // A failed launch still makes run() return 0, but the frame driver stays unscheduled.
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.launchCalls, 1);
        EXPECT_FALSE(GxDirectorCaller::sharedDirectorCaller()->isScheduled());
    }
    {
        TestApplication app(true);
        EXPECT_EQ(app.run(), 0);
        EXPECT_TRUE(GxDirectorCaller::sharedDirectorCaller()->isScheduled());
    }
    GxDirectorCaller::destroy();
}

TEST(Application, AnimationIntervalBecomesRefreshesPerFrame) {
    TestApplication app(true);
    const struct {
        double seconds;
        int interval;
    } cases[] = {{1.0 / 60, 1}, {1.0 / 30, 2}, {0.25, 15}, {0.5, 30}, {1.0 / 120, 1}, {0.0, 1}};
    for (const auto& c : cases) {
        app.setAnimationInterval(c.seconds);
        EXPECT_EQ(GxDirectorCaller::sharedDirectorCaller()->interval(), c.interval) << c.seconds;
        EXPECT_TRUE(GxDirectorCaller::sharedDirectorCaller()->isScheduled());
    }
    GxDirectorCaller::destroy();
}

// Chinese needs a matching country and script: zh-CN-Latn and bare zh both give 0. Portuguese
// gives 10 only for country "PT" and 11 otherwise, and lower-case "pt" counts as otherwise.
// Upper-case language codes, "sv" and the empty language all give 0.
TEST(Application, LanguageTable) {
    const struct {
        const char* language;
        const char* country;
        const char* script;
        int index;
    } cases[] = {
        {"zh", "CN", "Hans", 1}, {"zh", "TW", "Hant", 2}, {"zh", "", "", 0},  {"zh", "CN", "Latn", 0},
        {"en", "GB", "", 0},     {"fr", "", "", 3},       {"it", "", "", 4},  {"de", "AT", "", 5},
        {"es", "419", "", 6},    {"ru", "", "", 7},       {"ko", "", "", 8},  {"ja", "", "", 9},
        {"pt", "PT", "", 10},    {"pt", "BR", "", 11},    {"pt", "", "", 11}, {"nl", "", "", 12},
        {"tr", "", "", 13},      {"ar", "", "", 14},      {"hi", "", "", 15}, {"sv", "", "", 0},
        {"", "", "", 0},         {"EN", "", "", 0},       {"FR", "", "", 0},  {"pt", "pt", "", 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GxApplication::languageIndex(c.language, c.country, c.script), c.index)
            << c.language << "-" << c.country << "-" << c.script;
}

TEST(Application, CurrentLanguageAndPlatformComeFromTheDeviceProfile) {
    TestApplication app(true);
    GxDeviceProfile profile;
    profile.idiom = GxDeviceProfile::kIdiomPad;
    // A Hong Kong Chinese locale with an encoding suffix must select index 2, the same value the
    // table gives for zh-TW-Hant.
    profile.preferredLanguage = GxDevice::splitLocaleIdentifier("zh_HK.UTF-8");
    GxDevice::setProfile(profile);
    EXPECT_EQ(app.getCurrentLanguage(), 2);
    EXPECT_EQ(app.getTargetPlatform(), 5);

    profile.idiom = GxDeviceProfile::kIdiomPhone;
    profile.preferredLanguage = GxDevice::splitLocaleIdentifier("pt_PT");
    GxDevice::setProfile(profile);
    EXPECT_EQ(app.getCurrentLanguage(), 10);
    EXPECT_EQ(app.getTargetPlatform(), 4);

    // An unknown idiom gets the same platform value, 4, as a phone.
    profile.idiom = GxDeviceProfile::kIdiomUnknown;
    GxDevice::setProfile(profile);
    EXPECT_EQ(app.getTargetPlatform(), 4);
}
