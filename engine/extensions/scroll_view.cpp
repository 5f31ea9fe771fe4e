// Scroll view: dragging, coasting, bouncing back, pinching, and clipping to the view.
#include "engine/extensions/scroll_view.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/base/array.h"
#include "engine/base/input/touch.h"
#include "engine/base/input/touch_dispatcher.h"
#include "engine/platform/device.h"
#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/grid_base.h"
#include "engine/scene/render/gl_matrix.h"

namespace gx {

namespace {

// A finger must travel this far (7/160 inch) before the view starts to follow it.
constexpr float kMoveInch = 7.0f / 160.0f;
// Share of the view's size the container may be pulled past either end.
constexpr float kBounceInset = 0.2f;
// Left of this many design widths, a drag meets resistance as it does past the left end.
constexpr float kFarLeftWidths = 2.0f;
// A drag that has pulled the container past the left end (x above 0), or further left than
// kFarLeftWidths design widths, moves it by this share of the finger's travel: 10 points of finger
// give 4 points of content.
constexpr float kResistance = 0.4f;
// Each coasting frame multiplies the step by this, so a 20-point step falls to 1 point or less
// after 59 frames (20 × 0.95^59 ≈ 0.97).
constexpr float kDeceleration = 0.95f;
// Coasting ends once both components of the per-frame step are at most this many points.
constexpr float kStopSpeed = 1.0f;
// Duration of the move that setContentOffset runs when asked to animate, and so of the spring-back
// in relocateContainer.
constexpr float kAnimationSeconds = 0.2f;

// May be null; every caller checks before use.
GxEGLViewProtocol* glView() {
    return GxDirector::sharedDirector()->getOpenGLView();
}

}  // namespace

GxScrollView::GxScrollView() = default;

// The touch array is created with new in initWithViewSize and owned here; the container is held
// only through the child list.
GxScrollView::~GxScrollView() {
    if (touches) touches->release();
}

GxScrollView* GxScrollView::create(const GxSize& size, GxNode* containerNode) {
    auto* view = new GxScrollView();
    if (view->initWithViewSize(size, containerNode)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool GxScrollView::init() {
    return initWithViewSize(GxSize(200, 200), nullptr);
}

bool GxScrollView::initWithViewSize(const GxSize& size, GxNode* containerNode) {
    if (!GxLayer::init()) return false;

    // With the anchor at (0, 0) and not ignored, the container's position is its lower-left
    // corner, which is what every offset in this class measures.
    if (!containerNode) {
        containerNode = GxLayer::create();
        if (!containerNode) return false;
        containerNode->setIgnoreAnchorPointForPosition(false);
        containerNode->setAnchorPoint(GxPoint(0, 0));
    }
    container = containerNode;

    viewSize = size;
    // The view's own node size is the window size; GxNode:: is named because this class's
    // setContentSize and getContentSize mean the container.
    GxNode::setContentSize(size);

    setTouchEnabled(true);
    // Created only once, so a second init keeps the same array.
    if (!touches) {
        touches = new GxArray();
        touches->init();
    }
    delegate = nullptr;
    bounceable = true;
    clippingToBounds = true;
    direction = GxScrollViewDirectionBoth;

    container->setPosition(GxPoint(0, 0));
    touchLength = 0.0f;
    // Goes through the addChild override, which sees child == container and adds it to the view
    // itself; container must be assigned first, or it would be added to itself.
    addChild(container);
    // With both limits at 1, setZoomScale clamps every requested scale to 1.
    minScale = maxScale = 1.0f;
    return true;
}

void GxScrollView::setViewSize(const GxSize& size) {
    viewSize = size;
    GxNode::setContentSize(size);
}

void GxScrollView::setContentSize(const GxSize& size) {
    if (!container) return;
    container->setContentSize(size);
    // The bounce limits depend on the content size, so they are recomputed here.
    updateInset();
}

const GxSize& GxScrollView::getContentSize() const {
    return container ? container->getContentSize() : GxNode::getContentSize();
}

void GxScrollView::addChild(GxNode* child, int zOrder, int tag) {
    if (!child) {
        GxNode::addChild(child, zOrder, tag);  // refused and logged there
        return;
    }
    child->setIgnoreAnchorPointForPosition(false);
    child->setAnchorPoint(GxPoint(0, 0));
    // Only the container is a direct child; everything else goes inside it and scrolls with it.
    if (child == container) {
        GxNode::addChild(child, zOrder, tag);
    } else {
        container->addChild(child, zOrder, tag);
    }
}

void GxScrollView::addChild(GxNode* child, int zOrder) {
    addChild(child, zOrder, child ? child->getTag() : -1);
}

void GxScrollView::addChild(GxNode* child) {
    addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : -1);
}

void GxScrollView::registerWithTouchDispatcher() {
    if (GxTouchDispatcher* dispatcher = GxDirector::sharedDirector()->getTouchDispatcher())
        dispatcher->addTargetedDelegate(this, getTouchPriority(), false);
}

void GxScrollView::setTouchEnabled(bool enabled) {
    GxLayer::setTouchEnabled(enabled);
    // Dropping the tracked touches keeps a later enable from starting with stale fingers or a
    // half-finished drag.
    if (!enabled) {
        dragging = false;
        touchHasMoved = false;
        if (touches) touches->removeAllObjects();
    }
}

GxPoint GxScrollView::getContentOffset() const {
    return container->getPosition();
}

// Example: a 320-wide view and an 800-wide container at scale 1 give x = -480; a 200-wide
// container gives +120, a positive minimum.
GxPoint GxScrollView::minContainerOffset() const {
    const GxSize content = container->getContentSize();
    return GxPoint(viewSize.width - content.width * container->getScaleX(),
                   viewSize.height - content.height * container->getScaleY());
}

void GxScrollView::didScroll() {
    if (delegate) delegate->scrollViewDidScroll(this);
}

void GxScrollView::setContentOffset(const GxPoint& requested, bool animated) {
    if (animated) {
        setContentOffsetInDuration(requested, kAnimationSeconds);
        return;
    }
    GxPoint offset = requested;
    if (!bounceable) {
        // A container smaller than the view is held at the (positive) minimum offset.
        const GxPoint minOffset = minContainerOffset();
        // With a minimum of -480, a request of 30 becomes 0 and -600 becomes -480.
        offset.x = std::max(minOffset.x, std::min(0.0f, offset.x));
        offset.y = std::max(minOffset.y, std::min(0.0f, offset.y));
    }
    container->setPosition(offset);
    // The delegate hears of the move even when the offset did not change.
    didScroll();
}

void GxScrollView::setContentOffsetInDuration(const GxPoint& offset, float seconds) {
    // Stops any earlier animated scroll so two moves do not run on the container at once.
    container->stopAllActions();
    GxFiniteTimeAction* scroll = GxMoveTo::create(seconds, offset);
    GxFiniteTimeAction* done =
        GxCallFuncN::create(this, static_cast<SEL_CallFuncN>(&GxScrollView::stoppedAnimatedScroll));
    container->runAction(GxSequence::create(scroll, done, nullptr));
    // Reports every frame while the move runs; stoppedAnimatedScroll ends the reports when the
    // sequence finishes.
    schedule(gxScheduleSelector(&GxScrollView::performedAnimatedScroll));
}

void GxScrollView::performedAnimatedScroll(float) {
    // Once a drag starts, the per-frame reports stop here.
    if (dragging) {
        unschedule(gxScheduleSelector(&GxScrollView::performedAnimatedScroll));
        return;
    }
    didScroll();
}

void GxScrollView::stoppedAnimatedScroll(GxNode*) {
    unschedule(gxScheduleSelector(&GxScrollView::performedAnimatedScroll));
    didScroll();
}

void GxScrollView::updateInset() {
    if (!container) return;
    // For a 320 × 480 view the margin is 64 by 96 points, so maxInset is (64, 96) and minInset
    // lies that far beyond minContainerOffset.
    const GxPoint margin(kBounceInset * viewSize.width, kBounceInset * viewSize.height);
    maxInset = GxPoint(0, 0) + margin;
    minInset = minContainerOffset() - margin;
}

float GxScrollView::getZoomScale() const {
    return container->getScale();
}

void GxScrollView::setZoomScale(float scale) {
    // NaN or an unchanged scale returns at once, without telling the delegate.
    if (std::isnan(scale) || scale == container->getScale()) return;

    // The pinch centre, or the view's centre outside a pinch, stays where it is on screen.
    const GxPoint centre = touchLength == 0.0f
                               ? convertToWorldSpace(GxPoint(viewSize.width * 0.5f, viewSize.height * 0.5f))
                               : convertToWorldSpace(touchPoint);
    // The centre is taken into container space before scaling and back to world space after; the
    // difference shifts the container so the same content point stays under the centre.
    const GxPoint oldCentre = container->convertToNodeSpace(centre);
    container->setScale(std::max(minScale, std::min(maxScale, scale)));
    const GxPoint newCentre = container->convertToWorldSpace(oldCentre);
    const GxPoint offset = centre - newCentre;

    if (delegate) delegate->scrollViewDidZoom(this);
    // The delegate hears of the zoom before the shift; a view that does not bounce also clamps the
    // shifted offset.
    setContentOffset(container->getPosition() + offset, false);
}

void GxScrollView::relocateContainer(bool animated) {
    // Uses the hard limits (0 and minContainerOffset), not the bounce insets.
    const GxPoint minOffset = minContainerOffset();
    const GxPoint maxOffset(0, 0);
    const GxPoint old = container->getPosition();
    float newX = old.x;
    float newY = old.y;
    if (direction == GxScrollViewDirectionBoth || direction == GxScrollViewDirectionHorizontal) {
        // When the content is narrower than the view (minOffset.x = 120), any x becomes 0: the
        // content is pinned to the left edge.
        newX = std::min(std::max(newX, minOffset.x), maxOffset.x);
    }
    if (direction == GxScrollViewDirectionBoth || direction == GxScrollViewDirectionVertical) {
        // The order is reversed for y: with minOffset.y = 120 any y becomes 120, so short content
        // is pinned to the top of the view.
        newY = std::max(std::min(newY, maxOffset.y), minOffset.y);
    }
    // Only an out-of-range container moves; when animated this is the 0.2 s move.
    if (newX != old.x || newY != old.y) setContentOffset(GxPoint(newX, newY), animated);
}

void GxScrollView::deaccelerateScrolling(float) {
    // A new drag cancels coasting.
    if (dragging) {
        unschedule(gxScheduleSelector(&GxScrollView::deaccelerateScrolling));
        return;
    }

    container->setPosition(container->getPosition() + scrollDistance);

    // A bouncing view coasts as far as the bounce margins; otherwise to the hard limits.
    const GxPoint maxLimit = bounceable ? maxInset : GxPoint(0, 0);
    const GxPoint minLimit = bounceable ? minInset : minContainerOffset();

    const float newX = container->getPositionX();
    const float newY = container->getPositionY();
    scrollDistance = scrollDistance * kDeceleration;
    // Reports the move; a view that does not bounce also clamps here.
    setContentOffset(GxPoint(newX, newY), false);

    // Stops when the step is slow enough or a limit has been reached, then springs back into range
    // with an animated move.
    if ((std::fabs(scrollDistance.x) <= kStopSpeed && std::fabs(scrollDistance.y) <= kStopSpeed) ||
        newY >= maxLimit.y || newY <= minLimit.y || newX >= maxLimit.x || newX <= minLimit.x) {
        unschedule(gxScheduleSelector(&GxScrollView::deaccelerateScrolling));
        relocateContainer(true);
    }
}

GxRect GxScrollView::getViewRect() {
    GxPoint screenPos = convertToWorldSpace(GxPoint(0, 0));
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (GxNode* p = parent; p; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    // A mirrored view has its world origin on the far side.
    if (scaleX < 0.0f) {
        // Example: scaleX -1, width 320, world origin at x 500 gives a window from x 180, 320
        // wide.
        screenPos.x += viewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.0f) {
        screenPos.y += viewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return GxRect(screenPos.x, screenPos.y, viewSize.width * scaleX, viewSize.height * scaleY);
}

bool GxScrollView::touchBegan(GxTouch* touch, GxEvent*) {
    // A hidden view claims no touches, so they go to other handlers.
    if (!isVisible()) return false;

    const GxRect frame = getViewRect();
    const GxPoint inContainer = container->convertTouchToNodeSpace(touch);
    // Refused when more than two touches are already tracked, when a drag has already moved, or
    // when the point lies outside the window.
    if (touches->count() > 2 || touchHasMoved ||
        !frame.containsPoint(container->convertToWorldSpace(inContainer)))
        return false;

    if (!touches->containsObject(touch)) touches->addObject(touch);

    // One finger: starts a drag and clears any coasting step and pinch length.
    if (touches->count() == 1) {
        touchPoint = convertTouchToNodeSpace(touch);
        touchHasMoved = false;
        dragging = true;
        scrollDistance = GxPoint(0, 0);
        touchLength = 0.0f;
    } else if (touches->count() == 2) {
        auto* first = static_cast<GxTouch*>(touches->objectAtIndex(0));
        auto* second = static_cast<GxTouch*>(touches->objectAtIndex(1));
        touchPoint = (convertTouchToNodeSpace(first) + convertTouchToNodeSpace(second)) * 0.5f;
        touchLength = gxpDistance(container->convertTouchToNodeSpace(first),
                                  container->convertTouchToNodeSpace(second));
        dragging = false;
    }
    return true;
}

void GxScrollView::touchMoved(GxTouch* touch, GxEvent*) {
    if (!isVisible()) return;
    if (!touches->containsObject(touch)) return;

    if (touches->count() == 1 && dragging) {
        const GxRect frame = getViewRect();
        GxEGLViewProtocol* view = glView();
        // The design width comes from the GL view when there is one, else from the window size.
        const float designWidth =
            view ? view->getDesignResolutionSize().width : GxDirector::sharedDirector()->getWinSize().width;
        const float x = container->getPositionX();
        const float factor = (x > 0.0f || x < -kFarLeftWidths * designWidth) ? kResistance : 1.0f;

        // The drag always follows the first tracked touch.
        const GxPoint newPoint = convertTouchToNodeSpace(static_cast<GxTouch*>(touches->objectAtIndex(0)));
        GxPoint move = (newPoint - touchPoint) * factor;

        float distance;
        if (direction == GxScrollViewDirectionVertical) {
            distance = move.y;
        } else if (direction == GxScrollViewDirectionHorizontal) {
            distance = move.x;
        } else {
            distance = std::sqrt(move.x * move.x + move.y * move.y);
        }

        if (!touchHasMoved) {
            // Points to inches: the average GL view scale gives pixels, divided by DPI. 10 points
            // at scale 1 and 320 DPI is 0.031 inch, below 0.044, ignored; at scale 2 it is 0.0625,
            // so the drag starts.
            const float viewScale = view ? (view->getScaleX() + view->getScaleY()) / 2 : 1.0f;
            const float inches = distance * viewScale / static_cast<float>(GxDevice::getDPI());
            if (std::fabs(inches) < kMoveInch) return;
            // The first step past the threshold only starts the drag, so the content does not jump.
            move = GxPoint(0, 0);
        }

        // touchPoint changes only past the threshold, so until then distance is measured from the
        // touch-down point.
        touchPoint = newPoint;
        touchHasMoved = true;

        // A finger outside the window updates touchPoint but does not move the content.
        if (frame.containsPoint(convertToWorldSpace(newPoint))) {
            if (direction == GxScrollViewDirectionVertical) {
                move = GxPoint(0, move.y);
            } else if (direction == GxScrollViewDirectionHorizontal) {
                move = GxPoint(move.x, 0);
            }
            // The last step becomes the per-frame coasting speed if the finger lifts now.
            scrollDistance = move;
            setContentOffset(container->getPosition() + move, false);
        }
    } else if (touches->count() == 2 && !dragging) {
        const float length =
            gxpDistance(container->convertTouchToNodeSpace(static_cast<GxTouch*>(touches->objectAtIndex(0))),
                        container->convertTouchToNodeSpace(static_cast<GxTouch*>(touches->objectAtIndex(1))));
        // Fingers that came down on one spot give no length to compare with: the pinch is
        // measured from where they are once they part.
        if (touchLength == 0.0f) {
            touchLength = length;
            return;
        }
        // Example: a baseline of 100 and a length of 150 at scale 1 ask for 1.5, before clamping
        // to the limits.
        setZoomScale(container->getScale() * length / touchLength);
    }
}

void GxScrollView::touchEnded(GxTouch* touch, GxEvent*) {
    if (!isVisible()) return;
    if (touches->containsObject(touch)) {
        // Checked before removal: coasting starts only when the lifting finger is the only one and
        // the drag had moved.
        if (touches->count() == 1 && touchHasMoved) {
            schedule(gxScheduleSelector(&GxScrollView::deaccelerateScrolling));
        }
        touches->removeObject(touch);
    }
    // State clears only when the last finger is gone.
    if (touches->count() == 0) {
        dragging = false;
        touchHasMoved = false;
    }
}

void GxScrollView::touchCancelled(GxTouch* touch, GxEvent*) {
    if (!isVisible()) return;
    // A cancelled touch never starts coasting.
    touches->removeObject(touch);
    if (touches->count() == 0) {
        dragging = false;
        touchHasMoved = false;
    }
}

void GxScrollView::beforeDraw() {
    // Cleared every frame so afterDraw undoes only what this frame did.
    scissorSet = false;
    if (!clippingToBounds) return;
    GxEGLViewProtocol* view = glView();
    if (!view) return;
    scissorSet = true;
    scissorRestored = false;
    const GxRect frame = getViewRect();
    if (view->isScissorEnabled()) {
        scissorRestored = true;
        // The enclosing scissor is saved so afterDraw can put it back.
        parentScissorRect = view->getScissorRect();
        if (frame.intersectsRect(parentScissorRect)) {
            // Example: window (0, 0, 320, 480) inside an enclosing (100, 50, 400, 300) clips to
            // (100, 50, 220, 300).
            const float x = std::max(frame.getMinX(), parentScissorRect.getMinX());
            const float y = std::max(frame.getMinY(), parentScissorRect.getMinY());
            const float xx = std::min(frame.getMaxX(), parentScissorRect.getMaxX());
            const float yy = std::min(frame.getMaxY(), parentScissorRect.getMaxY());
            view->setScissorInPoints(x, y, xx - x, yy - y);
        } else {
            // Wholly outside the enclosing window: none of this view may show, not even the
            // parts of its content that stray into that window.
            view->setScissorInPoints(frame.getMinX(), frame.getMinY(), 0, 0);
        }
    } else {
        // No enclosing scissor: the test is switched on here and off again in afterDraw.
        glEnable(GL_SCISSOR_TEST);
        view->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

void GxScrollView::afterDraw() {
    if (!scissorSet) return;
    GxEGLViewProtocol* view = glView();
    if (!view) return;
    if (scissorRestored) {
        view->setScissorInPoints(parentScissorRect.origin.x, parentScissorRect.origin.y,
                                 parentScissorRect.size.width, parentScissorRect.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GxScrollView::visit() {
    if (!visible) return;
    // The matrix is pushed before the grid and transforms, and popped last, so the view's
    // transform does not leak to siblings.
    mxGLPushMatrix();
    GxGridBase* activeGrid = beginGrid();
    if (activeGrid) transformAncestors();
    transform();
    // The scissor is set after the transform, since getViewRect needs this frame's world position,
    // and is undone before the grid ends.
    beforeDraw();

    // Children keep the order they have: a scroll view holds just its container.
    drawWithChildren();

    afterDraw();
    endGrid(activeGrid);
    mxGLPopMatrix();
}

}  // namespace gx
