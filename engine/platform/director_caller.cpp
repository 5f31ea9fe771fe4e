#include "engine/platform/director_caller.h"

#include <chrono>
#include <thread>
#include <utility>

#include "engine/base/files/user_default.h"
#include "engine/platform/accelerometer_simulation.h"
#include "engine/platform/audio/audio_manager.h"
#include "engine/scene/director.h"

namespace gx {

namespace {

GxDirectorCaller* s_sharedCaller = nullptr;
std::function<void()> s_makeCurrent;

double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

GxDirectorCaller* GxDirectorCaller::sharedDirectorCaller() {
    if (!s_sharedCaller) s_sharedCaller = new GxDirectorCaller();
    return s_sharedCaller;
}

void GxDirectorCaller::destroy() {
    delete s_sharedCaller;
    s_sharedCaller = nullptr;
}

void GxDirectorCaller::schedule() {
    pacer_.restart(nowSeconds());
    scheduled_ = true;
}

void GxDirectorCaller::startMainLoop() {
    schedule();
}

void GxDirectorCaller::setAnimationInterval(double seconds) {
    pacer_.setInterval(static_cast<int>(seconds * 60.0));
    schedule();
}

void GxDirectorCaller::setMakeCurrent(std::function<void()> makeCurrent) {
    s_makeCurrent = std::move(makeCurrent);
}

void GxDirectorCaller::doCaller() {
    if (s_makeCurrent) s_makeCurrent();
    // The director may end itself here and destroy this driver: touch no member afterwards.
    GxDirector::sharedDirector()->mainLoop();
}

unsigned GxDirectorCaller::runMainLoop(const PassHandler& pass, unsigned frameLimit) {
    unsigned frames = 0;
    for (;;) {
        if (pass && !pass()) break;
        // Acceleration samples queued by the simulation's worker reach the layer here, on
        // the main thread.
        AccelerometerSimulation::drainShared();
        // Music streams from here, so it keeps playing while the director is paused or stopped.
        gxaudio::auRefillMusic();
        GxDirectorCaller* caller = s_sharedCaller;
        if (!caller) break;
        if (caller->scheduled_ && caller->pacer_.refresh(nowSeconds())) {
            caller->doCaller();
            ++frames;
            if (frameLimit != 0 && frames >= frameLimit) break;
            caller = s_sharedCaller;
            if (!caller) break;
        }
        // Settings changed during the pass reach the disk once, whatever their number.
        GxUserDefault::flushPendingChanges();
        // Without a link the loop still pumps events once per refresh.
        const double wait =
            caller->scheduled_ ? caller->pacer_.nextRefresh() - nowSeconds() : GxFramePacer::kRefreshPeriod;
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    GxUserDefault::flushPendingChanges();
    return frames;
}

}  // namespace gx
