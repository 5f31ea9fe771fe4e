// Timing of the frame driver. Passes of the main loop run on a nominal 60 Hz refresh grid,
// the way a display link fires on every screen refresh; every `interval`-th refresh of the
// grid is an engine frame. Pure arithmetic on seconds, so the driver's pacing can be
// checked without waiting for real time.
#pragma once

namespace gx {

class GxFramePacer {
public:
    static constexpr double kRefreshRate = 60.0;
    static constexpr double kRefreshPeriod = 1.0 / kRefreshRate;

    // Starts a new grid at `now`; its first refresh is due at once and is a frame.
    void restart(double now);

    // Refreshes per frame; values below 1 are raised to 1 so frames never stop.
    void setInterval(int refreshesPerFrame);
    int interval() const { return interval_; }

    // When the next pass is due.
    double nextRefresh() const;

    // One pass of the loop at time `now`. Refreshes that went by unserved are not
    // replayed: a late pass serves the current refresh only, and is a frame when any of
    // the refreshes it covers falls on the frame grid. A pass before the next refresh
    // is due serves nothing.
    bool refresh(double now);

private:
    double origin_ = 0.0;
    long long nextIndex_ = 0;
    int interval_ = 1;
};

}  // namespace gx
