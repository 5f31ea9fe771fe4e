/*
 * Keeps the one registered application in a file-level pointer, which the director's
 * animation-interval sink uses to retune the frame driver. It also holds a pending quit request
 * between requestQuit and takeQuitRequest, and maps the device profile's preferred language and
 * idiom to the game's numeric codes.
 */
#include "engine/platform/application.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "engine/base/log.h"
#include "engine/platform/accelerometer_dispatcher.h"
#include "engine/platform/device.h"
#include "engine/platform/director_caller.h"
#include "engine/scene/director.h"

namespace gx {

namespace {

GxApplication* s_sharedApplication = nullptr;

// The director's animation interval retunes the registered application's display link.
void retuneApplication(double interval) {
    // Interval changes made while no application is registered are ignored.
    if (s_sharedApplication) s_sharedApplication->setAnimationInterval(interval);
}

}  // namespace

GxApplication::GxApplication() {
    s_sharedApplication = this;
    GxDirector::setAnimationIntervalSink(&retuneApplication);
    // Layers reach the platform accelerometer through the engine's front from now on.
    AccelerometerDispatcher::sharedAccelerometerDispatcher();
}

GxApplication::~GxApplication() {
    // The constructor always overwrites the registration, so destroying an application that was
    // since replaced leaves the newer one registered.
    if (s_sharedApplication != this) return;
    s_sharedApplication = nullptr;
    GxDirector::setAnimationIntervalSink(nullptr);
}

GxApplication* GxApplication::sharedApplication() {
    return s_sharedApplication;
}

namespace {
GxApplication::QuitRequest s_quitRequest = GxApplication::QuitRequest::None;
}  // namespace

GxApplication::QuitRequest GxApplication::takeQuitRequest() {
    const QuitRequest request = s_quitRequest;
    s_quitRequest = QuitRequest::None;
    return request;
}

void GxApplication::requestQuit(bool confirmed) {
    // Confirmed stays until taken: a later unconfirmed request does not downgrade it to Asked.
    if (s_quitRequest != QuitRequest::Confirmed)
        s_quitRequest = confirmed ? QuitRequest::Confirmed : QuitRequest::Asked;
    SDL_Event quit;
    SDL_zero(quit);
    // The quit is posted as an ordinary SDL quit event, so it is handled with the next batch of
    // window events.
    quit.type = SDL_QUIT;
    if (SDL_PushEvent(&quit) < 0) GxLog("cannot ask to quit: %s", SDL_GetError());
}

int GxApplication::run() {
    // When launching fails, run returns 0 without starting the frame driver.
    if (applicationDidFinishLaunching()) GxDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return 0;
}

void GxApplication::setAnimationInterval(double interval) {
    GxDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

int GxApplication::languageIndex(const char* language, const char* country, const char* script) {
    auto is = [](const char* code, const char* value) {
        // Null and empty codes count as absent.
        return code && *code && std::strcmp(code, value) == 0;
    };
    // Chinese is chosen by script: "zh" with "Hans" gives 1, with "Hant" gives 2, and with no
    // script gives 0.
    if (is(language, "zh")) {
        if (is(script, "Hans")) return 1;
        if (is(script, "Hant")) return 2;
        return 0;
    }
    static const struct {
        const char* code;
        int index;
    } kTable[] = {{"en", 0}, {"fr", 3},  {"it", 4},  {"de", 5},  {"es", 6},  {"ru", 7}, {"ko", 8},
                  {"ja", 9}, {"pt", 11}, {"nl", 12}, {"tr", 13}, {"ar", 14}, {"hi", 15}};
    for (const auto& entry : kTable) {
        if (!is(language, entry.code)) continue;
        // Portuguese is split by country: ("pt", "PT") gives 10 and ("pt", "BR") gives 11.
        // Unlisted languages fall through to 0.
        if (entry.index == 11 && is(country, "PT")) return 10;
        return entry.index;
    }
    return 0;
}

int GxApplication::getCurrentLanguage() {
    const GxLocaleCodes& codes = GxDevice::profile().preferredLanguage;
    const int index = languageIndex(codes.language.c_str(), codes.country.c_str(), codes.script.c_str());
    auto shown = [](const std::string& code) { return code.empty() ? "(null)" : code.c_str(); };
    std::fprintf(stderr, "LANGUAGE = %s, %s, %s, %d\n", shown(codes.language), shown(codes.country),
                 shown(codes.script), index);
    return index;
}

int GxApplication::getTargetPlatform() {
    // The pad idiom gives 5; every other idiom gives 4.
    return GxDevice::profile().idiom == GxDeviceProfile::kIdiomPad ? 5 : 4;
}

}  // namespace gx
