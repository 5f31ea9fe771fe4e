// The frame driver: the engine's display link. One shared instance holds the frame
// interval (screen refreshes per engine frame) and, while a link is scheduled, calls the
// director once per frame. On this platform the "display link" is a timer-paced loop at a
// nominal 60 Hz: each pass first does the application's per-pass work (window events,
// queued input, music refill) and then calls the director when a frame is due.
#pragma once

#include <functional>

#include "engine/platform/frame_pacer.h"

namespace gx {

class GxDirectorCaller {
public:
    static GxDirectorCaller* sharedDirectorCaller();
    // Deletes the shared driver; a running main loop ends at its next pass.
    static void destroy();

    // Drops the current link and schedules a new one with the current interval.
    void startMainLoop();
    // interval = seconds x 60, truncated, never below 1; then the link is rebuilt at once.
    void setAnimationInterval(double seconds);
    int interval() const { return pacer_.interval(); }
    void setInterval(int refreshesPerFrame) { pacer_.setInterval(refreshesPerFrame); }
    bool isScheduled() const { return scheduled_; }

    // One frame: makes the surface's GL context current and runs the director's main loop.
    void doCaller();
    // What makes the platform surface's GL context current before each frame. The surface
    // installs it when it is made, so the frame driver does not depend on the windowing code
    // and a program without a window (the level runner) links none of it.
    static void setMakeCurrent(std::function<void()> makeCurrent);

    // Per-pass work done before a frame; returning false ends the main loop (quit).
    using PassHandler = std::function<bool()>;

    // Runs passes until the pass handler asks to quit, the shared driver is destroyed, or
    // `frameLimit` frames have been drawn (0 means no limit). Returns the frames drawn.
    static unsigned runMainLoop(const PassHandler& pass, unsigned frameLimit = 0);

private:
    GxDirectorCaller() = default;
    void schedule();

    GxFramePacer pacer_;
    bool scheduled_ = false;
};

}  // namespace gx
