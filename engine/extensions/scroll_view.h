// A scroll view: a layer that shows a rectangular window (the view) onto a larger node (the
// container). One finger drags the container, which coasts after the finger lifts and springs
// back when it ends up past its ends; two fingers zoom within limits. Drawing is clipped to
// the view with the GL scissor test, and nested views clip to the intersection of their
// windows. A delegate hears of every move and every change of scale.
#pragma once

#include "engine/base/geometry.h"
#include "engine/scene/layer.h"

namespace gx {

class GxArray;
class GxScrollView;

class GxScrollViewDelegate {
public:
    virtual ~GxScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(GxScrollView* view) = 0;
    virtual void scrollViewDidZoom(GxScrollView* view) = 0;
};

enum {
    GxScrollViewDirectionHorizontal = 0,
    GxScrollViewDirectionVertical = 1,
    GxScrollViewDirectionBoth = 2,
};

class GxScrollView : public GxLayer {
public:
    GxScrollView();
    ~GxScrollView() override;

    // Without a container the view makes an empty layer for one. Autoreleased, or null.
    static GxScrollView* create(const GxSize& viewSize, GxNode* container);
    virtual bool initWithViewSize(const GxSize& viewSize, GxNode* container);
    // A 200 x 200 view with its own container.
    bool init() override;

    // Sizes the container (the scrollable content) and recomputes the bounce limits.
    void setContentSize(const GxSize& size) override;
    // The container's size.
    const GxSize& getContentSize() const override;
    // Every child lands in the container, anchored at its lower-left corner.
    void addChild(GxNode* child) override;
    void addChild(GxNode* child, int zOrder) override;
    void addChild(GxNode* child, int zOrder, int tag) override;
    void visit() override;

    bool touchBegan(GxTouch* touch, GxEvent* event) override;
    void touchMoved(GxTouch* touch, GxEvent* event) override;
    void touchEnded(GxTouch* touch, GxEvent* event) override;
    void touchCancelled(GxTouch* touch, GxEvent* event) override;
    // A targeted handler at the touch priority that lets touches through to others.
    void registerWithTouchDispatcher() override;
    // Disabling also forgets the touches being tracked.
    void setTouchEnabled(bool enabled) override;

    virtual void setDirection(int value) { direction = value; }
    int getDirection() const { return direction; }

    void setDelegate(GxScrollViewDelegate* value) { delegate = value; }
    GxScrollViewDelegate* getDelegate() const { return delegate; }
    void setBounceable(bool value) { bounceable = value; }
    bool isBounceable() const { return bounceable; }
    GxSize getViewSize() const { return viewSize; }
    // The bounce limits are not recomputed.
    void setViewSize(const GxSize& size);
    GxNode* getContainer() const { return container; }

    // The container's position.
    GxPoint getContentOffset() const;
    // Animated: a 0.2 s move. Otherwise at once; a view that does not bounce keeps the
    // container within its limits.
    void setContentOffset(const GxPoint& offset, bool animated);
    void setContentOffsetInDuration(const GxPoint& offset, float seconds);
    // The most negative offset: the container's far edges at the view's edges.
    GxPoint minContainerOffset() const;
    // One coasting step; scheduled every frame after a drag. The argument is not used.
    void deaccelerateScrolling(float dt);
    void setZoomScale(float scale);
    float getZoomScale() const;
    // Moves the container back inside its limits when it is not.
    void relocateContainer(bool animated);
    void updateInset();
    // The view's window on the screen, in world points.
    GxRect getViewRect();

    bool isDragging() const { return dragging; }
    bool isTouchMoved() const { return touchHasMoved; }
    GxPoint getScrollDistance() const { return scrollDistance; }
    GxPoint getMaxInset() const { return maxInset; }
    GxPoint getMinInset() const { return minInset; }

protected:
    void beforeDraw();
    void afterDraw();
    void stoppedAnimatedScroll(GxNode* node);
    void performedAnimatedScroll(float dt);

private:
    void didScroll();

    GxScrollViewDelegate* delegate = nullptr;
    int direction = GxScrollViewDirectionBoth;
    bool dragging = false;
    GxNode* container = nullptr;
    bool touchHasMoved = false;
    GxPoint maxInset;
    GxPoint minInset;
    bool bounceable = true;
    bool clippingToBounds = true;
    GxPoint scrollDistance;
    GxPoint touchPoint;
    float touchLength = 0.0f;
    GxArray* touches = nullptr;
    GxSize viewSize;
    float minScale = 1.0f;
    float maxScale = 1.0f;
    GxRect parentScissorRect;
    bool scissorRestored = false;
    // Whether beforeDraw touched the scissor, so afterDraw undoes exactly that.
    bool scissorSet = false;
};

}  // namespace gx
