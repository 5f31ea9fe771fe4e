// The GL view object's platform-independent part: the screen size in pixels, the design
// resolution in points that all layout uses and the policy that maps one onto the other,
// the GL viewport and scissor box in design points, and the conversion of the surface's
// touch arrays into GxTouch objects for the touch dispatcher (at most five at a time).
#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "engine/scene/types.h"

namespace gx {

class EGLTouchDelegate;
class GxDirector;
class GxSet;
class GxTouch;

enum ResolutionPolicy {
    kResolutionExactFit = 0,  // both axes scaled independently; the image is stretched
    kResolutionNoBorder = 1,  // the design area covers the screen; overhang is cut off
    kResolutionShowAll = 2,   // the whole design area is seen; bars remain
    kResolutionFixedHeight = 3,
    kResolutionFixedWidth = 4,
    kResolutionUnKnown = 5,  // no design resolution set yet
};

class GxEGLViewProtocol {
public:
    GxEGLViewProtocol();
    virtual ~GxEGLViewProtocol();
    GxEGLViewProtocol(const GxEGLViewProtocol&) = delete;
    GxEGLViewProtocol& operator=(const GxEGLViewProtocol&) = delete;

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;

    virtual const GxSize& getFrameSize() const;
    // Sets both the frame and the design size; scales, viewport and policy stay.
    virtual void setFrameSize(float width, float height);
    virtual GxSize getVisibleSize() const;
    virtual GxPoint getVisibleOrigin() const;
    // Ignored when width or height is 0. Otherwise computes the scales and the viewport
    // for the policy and tells the director about its new window size.
    virtual void setDesignResolutionSize(float width, float height, int policy);
    virtual const GxSize& getDesignResolutionSize() const;
    // The surface changed size: the frame becomes (width, height) pixels and the design
    // resolution last asked for is laid onto it again with its policy (the derived axis of
    // the fixed-height and fixed-width policies follows the new frame); without one the
    // design size follows the frame. The director's window size, statistics labels,
    // viewport and projection follow. A frame without area changes nothing.
    void reshape(float width, float height);
    virtual void setTouchDelegate(EGLTouchDelegate* delegate);
    // The colour of the bars that a design area narrower or wider than the frame leaves (show
    // all); opaque black at construction.
    void setBorderColor(const gxColor4F& color) { borderColor_ = color; }
    const gxColor4F& getBorderColor() const { return borderColor_; }
    // Fills the frame outside the design area's viewport with the border colour; nothing where
    // the viewport covers the frame. The clear colour and scissor state are left as they were.
    void clearBorders() const;
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual GxRect getScissorRect();
    // Null or empty text keeps the previous name; longer names are cut to 50 characters.
    virtual void setViewName(const char* viewName);
    const char* getViewName() const { return viewName_.c_str(); }

    const GxRect& getViewPortRect() const { return viewPortRect_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    int getResolutionPolicy() const { return resolutionPolicy_; }

    // One platform event: ids are the platform's touch identities, positions are pixels
    // with the origin at the top left and y growing downward.
    virtual void handleTouchesBegin(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, int ids[], float xs[], float ys[]);
    // Forgets every touch in progress without reporting it, as a new process starts: the touch
    // slots are shared by the views of the whole process.
    static void forgetAllTouches();

    static constexpr int kMaxTouches = 5;
    static constexpr std::size_t kViewNameLength = 50;

protected:
    EGLTouchDelegate* touchDelegate_ = nullptr;
    GxSize frameSize_;
    GxSize designResolutionSize_;
    // The arguments of the last design resolution set, laid out again on a new frame.
    GxSize requestedDesignSize_;
    GxRect viewPortRect_;
    std::string viewName_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    int resolutionPolicy_ = kResolutionUnKnown;
    gxColor4F borderColor_{0.0f, 0.0f, 0.0f, 1.0f};

private:
    GxSet* getSetOfTouchesEndOrCancel(int num, int ids[], float xs[], float ys[]);
    GxPoint toDesignPoints(float x, float y) const;
    // The director's window size, statistics labels and GL defaults follow the design size.
    void updateDirector(GxDirector* director);
};

}  // namespace gx
