#include "engine/platform/frame_pacer.h"

#include <cmath>

namespace gx {

void GxFramePacer::restart(double now) {
    origin_ = now;
    nextIndex_ = 0;
}

void GxFramePacer::setInterval(int refreshesPerFrame) {
    interval_ = refreshesPerFrame < 1 ? 1 : refreshesPerFrame;
}

double GxFramePacer::nextRefresh() const {
    return origin_ + static_cast<double>(nextIndex_) * kRefreshPeriod;
}

bool GxFramePacer::refresh(double now) {
    // The small bias keeps a pass that wakes exactly on a refresh from rounding down.
    const long long current = static_cast<long long>(std::floor((now - origin_) * kRefreshRate + 1e-6));
    if (current < nextIndex_) return false;
    // Is there a multiple of the interval in [nextIndex_, current]?
    const long long lastFrame = current - current % interval_;
    const bool due = lastFrame >= nextIndex_;
    nextIndex_ = current + 1;
    return due;
}

}  // namespace gx
