/*
 * Turns the platform's touch arrays into GxTouch objects and maps frame pixels onto the design
 * resolution. setDesignResolutionSize derives two scales and a centred viewport rectangle from the
 * frame size and the policy, and reshape lays the last requested design size onto a new frame.
 * toDesignPoints, setViewPortInPoints, setScissorInPoints and getScissorRect all use those scales
 * and that offset. Touches live in one process-wide table of five slots: begin claims a free slot
 * and creates a touch, move updates it, and end or cancel hands it to the delegate in a set and
 * frees the slot. The director hears of each design-size change through updateDirector.
 */
#include "engine/scene/egl_view_protocol.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/input/egl_touch_delegate.h"
#include "engine/base/input/touch.h"
#include "engine/base/set.h"
#include "engine/scene/director.h"

namespace gx {

namespace {

// The touches in progress, shared by every view for the life of the process. Each slot
// holds one reference to its touch; the id map finds a platform touch's slot.
struct TouchTable {
    // The slot index is also the id given to setTouchInfo, so the delegate only ever sees touch
    // ids 0 to 4. Bit i of bits is set while slot i is taken.
    GxTouch* slots[GxEGLViewProtocol::kMaxTouches] = {};
    unsigned bits = 0;
    // Maps a platform touch id to its slot. An id present here is a touch that has begun and not
    // yet ended or been cancelled.
    std::map<int, int> idSlots;

    ~TouchTable() {
        for (GxTouch*& touch : slots) {
            if (touch) touch->release();
            touch = nullptr;
        }
    }

    // Returns the lowest clear bit among the first kMaxTouches, or -1 when all five slots are
    // taken.
    int freeSlot() const {
        for (int i = 0; i < GxEGLViewProtocol::kMaxTouches; ++i)
            if (!(bits & (1u << i))) return i;
        return -1;
    }
};

// A function-local static, so it is built on first use and destroyed at process exit. Its
// destructor then releases any touches still held.
TouchTable& touchTable() {
    static TouchTable table;
    return table;
}

}  // namespace

GxEGLViewProtocol::GxEGLViewProtocol() = default;

// Releases the touches the way the destructor does, but the table stays usable afterwards. No
// delegate is told.
void GxEGLViewProtocol::forgetAllTouches() {
    TouchTable& table = touchTable();
    for (GxTouch*& touch : table.slots) {
        if (touch) touch->release();
        touch = nullptr;
    }
    table.bits = 0;
    table.idSlots.clear();
}

GxEGLViewProtocol::~GxEGLViewProtocol() = default;

const GxSize& GxEGLViewProtocol::getFrameSize() const {
    return frameSize_;
}

void GxEGLViewProtocol::setFrameSize(float width, float height) {
    // Before any setDesignResolutionSize the scales are still 1, so design points equal frame
    // pixels.
    frameSize_ = GxSize(width, height);
    designResolutionSize_ = frameSize_;
}

GxSize GxEGLViewProtocol::getVisibleSize() const {
    // Example for no border: a 1024x768 frame and a 480x320 design give scales 2.133 and 2.4, and
    // both become 2.4. The visible size is then 426.7 x 320, so part of the design width is cut
    // off.
    if (resolutionPolicy_ == kResolutionNoBorder)
        return GxSize(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    return designResolutionSize_;
}

GxPoint GxEGLViewProtocol::getVisibleOrigin() const {
    // Half the cut-off overhang on each axis. With the numbers above this is (480 - 426.7) / 2 =
    // 26.7 on x and 0 on y.
    if (resolutionPolicy_ == kResolutionNoBorder)
        return GxPoint((designResolutionSize_.width - frameSize_.width / scaleX_) * 0.5f,
                       (designResolutionSize_.height - frameSize_.height / scaleY_) * 0.5f);
    return GxPoint(0.0f, 0.0f);
}

void GxEGLViewProtocol::setDesignResolutionSize(float width, float height, int policy) {
    // A zero here would divide the frame size by zero in the scales below.
    if (width == 0.0f || height == 0.0f) return;
    requestedDesignSize_ = GxSize(width, height);
    designResolutionSize_ = GxSize(width, height);
    scaleX_ = frameSize_.width / width;
    scaleY_ = frameSize_.height / height;
    switch (policy) {
        case kResolutionNoBorder:
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case kResolutionShowAll:
            // Show all with the same numbers: the scale is 2.133, the viewport is 1024 x 682.7,
            // and bars of 42.7 pixels are left above and below.
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case kResolutionFixedHeight:
            scaleX_ = scaleY_;
            // Fixed height with the same numbers: the scale is 2.4, and the design width widens to
            // ceil(1024 / 2.4) = 427 so that it covers the frame.
            designResolutionSize_.width = std::ceil(frameSize_.width / scaleY_);
            break;
        case kResolutionFixedWidth:
            scaleY_ = scaleX_;
            designResolutionSize_.height = std::ceil(frameSize_.height / scaleX_);
            break;
        default:
            break;
    }
    // Under no border the viewport is larger than the frame and its origin is negative. In the
    // example the width is 480 * 2.4 = 1152 and the origin x is (1024 - 1152) / 2 = -64.
    const float viewPortW = designResolutionSize_.width * scaleX_;
    const float viewPortH = designResolutionSize_.height * scaleY_;
    viewPortRect_ = GxRect((frameSize_.width - viewPortW) * 0.5f, (frameSize_.height - viewPortH) * 0.5f,
                           viewPortW, viewPortH);
    resolutionPolicy_ = policy;
    // Unlike reshape, this reaches the director whether or not this view is the director's
    // installed view. sharedDirector creates the director if there is none yet.
    updateDirector(GxDirector::sharedDirector());
}

void GxEGLViewProtocol::updateDirector(GxDirector* director) {
    director->setWinSizeInPoints(getDesignResolutionSize());
    director->createStatsLabel();
    director->setGLDefaultValues();
}

void GxEGLViewProtocol::reshape(float width, float height) {
    if (width <= 0.0f || height <= 0.0f) return;
    frameSize_ = GxSize(width, height);
    // A nonzero width means a design size was requested earlier. Reapplying it with its policy
    // also updates the director.
    if (requestedDesignSize_.width != 0.0f) {
        setDesignResolutionSize(requestedDesignSize_.width, requestedDesignSize_.height, resolutionPolicy_);
        return;
    }
    designResolutionSize_ = frameSize_;
    GxDirector* director = GxDirector::sharedDirector();
    // Only the view the director has installed pushes its size to the director.
    if (director->getOpenGLView() != this) return;
    updateDirector(director);
}

const GxSize& GxEGLViewProtocol::getDesignResolutionSize() const {
    return designResolutionSize_;
}

void GxEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* delegate) {
    touchDelegate_ = delegate;
}

void GxEGLViewProtocol::clearBorders() const {
    // Without a design resolution, viewPortRect_ was never computed.
    if (resolutionPolicy_ == kResolutionUnKnown) return;
    // The design area's pixels exactly as setViewPortInPoints lays them.
    const GLint left = static_cast<GLint>(viewPortRect_.origin.x);
    const GLint bottom = static_cast<GLint>(viewPortRect_.origin.y);
    const GLint right = left + static_cast<GLsizei>(viewPortRect_.size.width);
    const GLint top = bottom + static_cast<GLsizei>(viewPortRect_.size.height);
    const GLint frameW = static_cast<GLint>(frameSize_.width), frameH = static_cast<GLint>(frameSize_.height);
    // The left, right, bottom and top bars as x, y, width and height in GL's bottom-left-origin
    // pixels. In the show-all example left is 0, bottom is 42, right is 1024 and top is 724, so
    // only the bottom bar and the 44-pixel top bar have area.
    const GLint bars[4][4] = {{0, 0, left, frameH},
                              {right, 0, frameW - right, frameH},
                              {0, 0, frameW, bottom},
                              {0, top, frameW, frameH - top}};
    bool any = false;
    // Skips every GL state query when the viewport covers the whole frame.
    for (const auto& bar : bars) any = any || (bar[2] > 0 && bar[3] > 0);
    if (!any) return;
    GLfloat clearColor[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    GLint scissorBox[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    const bool scissoring = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glEnable(GL_SCISSOR_TEST);
    glClearColor(borderColor_.r, borderColor_.g, borderColor_.b, borderColor_.a);
    for (const auto& bar : bars) {
        if (bar[2] <= 0 || bar[3] <= 0) continue;
        glScissor(bar[0], bar[1], bar[2], bar[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    if (!scissoring) glDisable(GL_SCISSOR_TEST);
}

void GxEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
    // Converts a design point to frame pixels by scaling it and then offsetting it by the viewport
    // origin. Each value is truncated to an integer.
    glViewport(static_cast<GLint>(x * scaleX_ + viewPortRect_.origin.x),
               static_cast<GLint>(y * scaleY_ + viewPortRect_.origin.y), static_cast<GLsizei>(w * scaleX_),
               static_cast<GLsizei>(h * scaleY_));
}

void GxEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h) {
    glScissor(static_cast<GLint>(x * scaleX_ + viewPortRect_.origin.x),
              static_cast<GLint>(y * scaleY_ + viewPortRect_.origin.y), static_cast<GLsizei>(w * scaleX_),
              static_cast<GLsizei>(h * scaleY_));
}

bool GxEGLViewProtocol::isScissorEnabled() {
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

GxRect GxEGLViewProtocol::getScissorRect() {
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // The inverse of setScissorInPoints. Fractions lost to truncation when the box was set are not
    // recovered.
    return GxRect((static_cast<float>(box[0]) - viewPortRect_.origin.x) / scaleX_,
                  (static_cast<float>(box[1]) - viewPortRect_.origin.y) / scaleY_,
                  static_cast<float>(box[2]) / scaleX_, static_cast<float>(box[3]) / scaleY_);
}

void GxEGLViewProtocol::setViewName(const char* viewName) {
    if (!viewName || !*viewName) return;
    viewName_.assign(viewName, std::min(std::char_traits<char>::length(viewName), kViewNameLength));
}

GxPoint GxEGLViewProtocol::toDesignPoints(float x, float y) const {
    // Example in the show-all case: pixel (512, 384) becomes ((512 - 0) / 2.133, (384 - 42.7) /
    // 2.133) = (240, 160), the design centre.
    return GxPoint((x - viewPortRect_.origin.x) / scaleX_, (y - viewPortRect_.origin.y) / scaleY_);
}

void GxEGLViewProtocol::handleTouchesBegin(int num, int ids[], float xs[], float ys[]) {
    TouchTable& table = touchTable();
    GxSet* set = new GxSet();
    for (int i = 0; i < num; ++i) {
        // An id that is already in progress is skipped, so a repeated begin does not create a
        // second touch.
        if (table.idSlots.count(ids[i])) continue;
        const int slot = table.freeSlot();
        // A sixth finger is never reported, not at its begin, its moves nor its end.
        if (slot < 0) continue;
        table.bits |= 1u << slot;
        GxTouch* touch = new GxTouch();
        table.slots[slot] = touch;
        const GxPoint p = toDesignPoints(xs[i], ys[i]);
        touch->setTouchInfo(slot, p.x, p.y);
        table.idSlots[ids[i]] = slot;
        set->addObject(touch);
    }
    // The delegate is called only when at least one touch was accepted. The set is released either
    // way.
    if (set->count() != 0 && touchDelegate_) touchDelegate_->touchesBegan(set, nullptr);
    set->release();
}

void GxEGLViewProtocol::handleTouchesMove(int num, int ids[], float xs[], float ys[]) {
    TouchTable& table = touchTable();
    GxSet* set = new GxSet();
    for (int i = 0; i < num; ++i) {
        auto found = table.idSlots.find(ids[i]);
        // Skips ids that never began, including those that found no free slot.
        if (found == table.idSlots.end()) continue;
        GxTouch* touch = table.slots[found->second];
        if (!touch) continue;
        const GxPoint p = toDesignPoints(xs[i], ys[i]);
        touch->setTouchInfo(found->second, p.x, p.y);
        set->addObject(touch);
    }
    if (set->count() != 0 && touchDelegate_) touchDelegate_->touchesMoved(set, nullptr);
    set->release();
}

GxSet* GxEGLViewProtocol::getSetOfTouchesEndOrCancel(int num, int ids[], float xs[], float ys[]) {
    TouchTable& table = touchTable();
    GxSet* set = new GxSet();
    for (int i = 0; i < num; ++i) {
        auto found = table.idSlots.find(ids[i]);
        if (found == table.idSlots.end()) continue;
        const int slot = found->second;
        GxTouch* touch = table.slots[slot];
        if (touch) {
            const GxPoint p = toDesignPoints(xs[i], ys[i]);
            touch->setTouchInfo(slot, p.x, p.y);
            set->addObject(touch);
            // The set now keeps the touch alive until its dispatch is over.
            touch->release();
        }
        // The slot and id are freed even if the slot held no touch, so the next begin can reuse
        // the slot.
        table.slots[slot] = nullptr;
        table.bits &= ~(1u << slot);
        table.idSlots.erase(found);
    }
    return set;
}

void GxEGLViewProtocol::handleTouchesEnd(int num, int ids[], float xs[], float ys[]) {
    GxSet* set = getSetOfTouchesEndOrCancel(num, ids, xs, ys);
    // Unlike begin and move, end and cancel call the delegate even when the set is empty.
    if (touchDelegate_) touchDelegate_->touchesEnded(set, nullptr);
    set->release();
}

void GxEGLViewProtocol::handleTouchesCancel(int num, int ids[], float xs[], float ys[]) {
    GxSet* set = getSetOfTouchesEndOrCancel(num, ids, xs, ys);
    if (touchDelegate_) touchDelegate_->touchesCancelled(set, nullptr);
    set->release();
}

}  // namespace gx
