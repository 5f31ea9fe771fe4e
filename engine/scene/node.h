// The element of the scene graph. A node places itself in its parent's space (position,
// anchor, size, rotation, scale, skew), keeps its children sorted by z-order and arrival,
// and runs its timers and actions through the scheduler and action manager it holds.
// Visiting draws the children behind the node, the node, then the children in front.
#pragma once

#include <cstdint>

#include "engine/base/affine_transform.h"
#include "engine/base/array.h"
#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/base/timer.h"

namespace gx {

class GxAction;
class GxActionManager;
class GxCamera;
class GxComponent;
class GxComponentContainer;
class GxGLProgram;
class GxGridBase;
class GxScheduler;
class GxTouch;

class GxNode : public GxObject {
public:
    GxNode();
    ~GxNode() override;

    static GxNode* create();
    virtual bool init();

    virtual void setZOrder(int z);
    // Stores the z-order without touching the parent's ordering.
    virtual void storeZOrder(int z);
    virtual int getZOrder() const;
    virtual void setVertexZ(float z);
    virtual float getVertexZ() const;

    virtual void setScaleX(float scale);
    virtual float getScaleX() const;
    virtual void setScaleY(float scale);
    virtual float getScaleY() const;
    virtual void setScale(float scale);
    // The x factor.
    virtual float getScale() const;
    virtual void setScale(float scaleX, float scaleY);

    virtual void setPosition(const GxPoint& point);
    virtual const GxPoint& getPosition() const;
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const;
    virtual void setPositionY(float y);
    virtual float getPositionY() const;

    virtual void setSkewX(float degrees);
    virtual float getSkewX() const;
    virtual void setSkewY(float degrees);
    virtual float getSkewY() const;

    virtual void setAnchorPoint(const GxPoint& point);
    virtual const GxPoint& getAnchorPoint() const;
    virtual const GxPoint& getAnchorPointInPoints() const;
    virtual void setContentSize(const GxSize& size);
    virtual const GxSize& getContentSize() const;

    virtual void setVisible(bool visible);
    virtual bool isVisible() const;

    // Degrees, clockwise positive; sets both rotationX and rotationY.
    virtual void setRotation(float degrees);
    virtual float getRotation() const;
    virtual void setRotationX(float degrees);
    virtual float getRotationX() const;
    virtual void setRotationY(float degrees);
    virtual float getRotationY() const;

    virtual void setOrderOfArrival(uint32_t order);
    virtual uint32_t getOrderOfArrival() const;
    virtual void setGLServerState(int state);
    virtual int getGLServerState() const;
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const;

    // A null child, or one that already has a parent, is refused and logged.
    virtual void addChild(GxNode* child);
    virtual void addChild(GxNode* child, int zOrder);
    virtual void addChild(GxNode* child, int zOrder, int tag);
    virtual GxNode* getChildByTag(int tag);
    // Null before the first child is added.
    virtual GxArray* getChildren();
    virtual unsigned int getChildrenCount() const;
    virtual void setParent(GxNode* parent);
    virtual GxNode* getParent();
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(GxNode* child);
    virtual void removeChild(GxNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Takes effect at the next visit; the child gets a fresh arrival number.
    virtual void reorderChild(GxNode* child, int zOrder);
    virtual void sortAllChildren();

    virtual GxGridBase* getGrid();
    virtual void setGrid(GxGridBase* grid);
    virtual int getTag() const;
    virtual void setTag(int tag);
    virtual void* getUserData();
    virtual void setUserData(void* data);
    virtual GxObject* getUserObject();
    virtual void setUserObject(GxObject* object);
    virtual GxGLProgram* getShaderProgram();
    virtual void setShaderProgram(GxGLProgram* program);
    // Created on the first call.
    virtual GxCamera* getCamera();
    virtual bool isRunning() const;

    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler();

    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops the node's actions and timers, then its children's.
    virtual void cleanup();
    virtual void draw();
    virtual void visit();
    // The content rectangle in the parent's space.
    virtual GxRect boundingBox();

    virtual void setActionManager(GxActionManager* manager);
    virtual GxActionManager* getActionManager();
    virtual void setScheduler(GxScheduler* scheduler);
    virtual GxScheduler* getScheduler();

    virtual void updateTransform();
    virtual GxAffineTransform nodeToParentTransform();
    virtual GxAffineTransform parentToNodeTransform();
    virtual GxAffineTransform nodeToWorldTransform();
    virtual GxAffineTransform worldToNodeTransform();

    virtual bool addComponent(GxComponent* component);
    virtual bool removeComponent(const char* name);
    virtual bool removeComponent(GxComponent* component);
    virtual void removeAllComponents();

    // Runs the components when there are any; subclasses override it for their own update.
    void update(float dt) override;

    GxAction* runAction(GxAction* action);
    void stopAllActions();
    void stopAction(GxAction* action);
    void stopActionByTag(int tag);
    GxAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_Schedule selector);
    void schedule(SEL_Schedule selector, float interval);
    void scheduleOnce(SEL_Schedule selector, float delay);
    void unschedule(SEL_Schedule selector);
    void unscheduleAllSelectors();

    GxPoint convertToNodeSpace(const GxPoint& worldPoint);
    GxPoint convertToWorldSpace(const GxPoint& nodePoint);
    GxPoint convertTouchToNodeSpace(GxTouch* touch);
    // Multiplies the current model-view matrix by this node's transform.
    void transform();
    // Applies every ancestor's transform, root first.
    void transformAncestors();
    // Applies the node's camera (made when it has none) about the anchor point.
    void locateCamera();

    GxComponentContainer* getComponentContainer() { return componentContainer; }

    // The arrival number the next added or re-ordered child receives.
    static uint32_t nextOrderOfArrival();

protected:
    void detachChild(GxNode* child, bool cleanup);
    // A leaving child: its exit hooks while this node runs, its cleanup when asked, no parent.
    void exitChild(GxNode* child, bool cleanup);
    // Children below zero in their current order, then the node's own draw, then the rest.
    void drawWithChildren();
    // The grid that begins a drawing ends it, even if the drawing replaces or drops it: a
    // begun grid that is never ended leaves its framebuffer bound for the rest of the frame.
    // beginGrid starts the active grid, if any, and holds it; endGrid ends and lets it go.
    GxGridBase* beginGrid();
    void endGrid(GxGridBase* activeGrid);
    void markTransformDirty() { transformDirty = inverseDirty = true; }

    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float vertexZ = 0.0f;
    GxPoint position;
    float skewX = 0.0f;
    float skewY = 0.0f;
    GxPoint anchorPointInPoints;
    GxPoint anchorPoint;
    GxSize contentSize;
    GxAffineTransform additionalTransform{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    GxAffineTransform cachedTransform{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    GxAffineTransform cachedInverse{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    GxCamera* camera = nullptr;
    GxGridBase* grid = nullptr;
    int zOrder = 0;
    GxArray* children = nullptr;
    GxNode* parent = nullptr;
    int tag = -1;
    void* userData = nullptr;
    GxObject* userObject = nullptr;
    GxGLProgram* shaderProgram = nullptr;
    int glServerState = 0;
    uint32_t orderOfArrival = 0;
    GxScheduler* scheduler = nullptr;
    GxActionManager* actionManager = nullptr;
    bool running = false;
    bool transformDirty = true;
    bool inverseDirty = true;
    bool additionalTransformDirty = false;
    bool visible = true;
    bool ignoreAnchorPointForPosition = false;
    bool reorderChildDirty = false;
    int scriptHandler = 0;
    int updateScriptHandler = 0;
    int scriptType = 0;
    GxComponentContainer* componentContainer = nullptr;

private:
    // Calls fn on each child present when the walk starts and still a child when its turn
    // comes. Each is held for the walk, so a hook that removes a sibling cannot leave the
    // walk with a released node.
    template <typename Fn>
    void forEachChildSafely(Fn fn);
};

}  // namespace gx
