// Scene-graph node: tree operations, lifecycle, scheduling and action wrappers, visiting,
// and the node's transforms and coordinate conversions.
#include "engine/scene/node.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/base/input/touch.h"
#include "engine/base/log.h"
#include "engine/base/scheduler.h"
#include "engine/scene/actions/action.h"
#include "engine/scene/actions/action_manager.h"
#include "engine/scene/camera.h"
#include "engine/scene/component_container.h"
#include "engine/scene/director.h"
#include "engine/scene/grid_base.h"
#include "engine/scene/render/gl_matrix.h"
#include "engine/scene/render/gl_program.h"

namespace gx {

namespace {

// Process-wide arrival counter; the first child ever added receives 1.
uint32_t s_globalOrderOfArrival = 1;

}  // namespace

uint32_t GxNode::nextOrderOfArrival() {
    // Reports the number the next added child will receive without using it up.
    return s_globalOrderOfArrival;
}

GxNode::GxNode() {
    GxDirector* director = GxDirector::sharedDirector();
    // The director's scheduler and action manager are held for the node's life and released in the
    // destructor.
    scheduler = director->getScheduler();
    if (scheduler) scheduler->retain();
    actionManager = director->getActionManager();
    if (actionManager) actionManager->retain();
    componentContainer = new GxComponentContainer(this);
}

GxNode::~GxNode() {
    unregisterScriptHandler();
    // Components go first: detaching them takes this node's update off the scheduler, which
    // must still be held at that point.
    componentContainer->removeAll();
    delete componentContainer;
    componentContainer = nullptr;
    if (actionManager) actionManager->release();
    actionManager = nullptr;
    if (scheduler) scheduler->release();
    scheduler = nullptr;
    if (camera) camera->release();
    if (grid) grid->release();
    if (shaderProgram) shaderProgram->release();
    if (userObject) userObject->release();
    // Children that others still hold would otherwise keep pointing at this freed node.
    if (children) {
        gxArray* data = children->data;
        for (uint32_t i = 0; i < data->num; ++i) {
            if (GxNode* child = static_cast<GxNode*>(data->arr[i])) child->parent = nullptr;
        }
        children->release();
    }
}

GxNode* GxNode::create() {
    GxNode* node = new GxNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool GxNode::init() {
    return true;
}

void GxNode::setZOrder(int z) {
    storeZOrder(z);
    // storeZOrder alone sets only the field; going through the parent's reorderChild also gives
    // the node a fresh arrival number and marks the parent for re-sorting.
    if (parent) parent->reorderChild(this, z);
}

void GxNode::storeZOrder(int z) {
    zOrder = z;
}
int GxNode::getZOrder() const {
    return zOrder;
}
void GxNode::setVertexZ(float z) {
    vertexZ = z;
}
float GxNode::getVertexZ() const {
    return vertexZ;
}

void GxNode::setScaleX(float scale) {
    scaleX = scale;
    markTransformDirty();
}

float GxNode::getScaleX() const {
    return scaleX;
}

void GxNode::setScaleY(float scale) {
    scaleY = scale;
    markTransformDirty();
}

float GxNode::getScaleY() const {
    return scaleY;
}

void GxNode::setScale(float scale) {
    scaleX = scaleY = scale;
    markTransformDirty();
}

float GxNode::getScale() const {
    // Returns only scaleX, so it is meaningful only when both scales are equal.
    return scaleX;
}

void GxNode::setScale(float sx, float sy) {
    scaleX = sx;
    scaleY = sy;
    markTransformDirty();
}

void GxNode::setPosition(const GxPoint& point) {
    position = point;
    markTransformDirty();
}

const GxPoint& GxNode::getPosition() const {
    return position;
}

void GxNode::setPosition(float x, float y) {
    setPosition(GxPoint(x, y));
}

void GxNode::getPosition(float* x, float* y) const {
    *x = position.x;
    *y = position.y;
}

void GxNode::setPositionX(float x) {
    setPosition(GxPoint(x, position.y));
}
float GxNode::getPositionX() const {
    return position.x;
}
void GxNode::setPositionY(float y) {
    setPosition(GxPoint(position.x, y));
}
float GxNode::getPositionY() const {
    return position.y;
}

void GxNode::setSkewX(float degrees) {
    skewX = degrees;
    markTransformDirty();
}

float GxNode::getSkewX() const {
    return skewX;
}

void GxNode::setSkewY(float degrees) {
    skewY = degrees;
    markTransformDirty();
}

float GxNode::getSkewY() const {
    return skewY;
}

void GxNode::setAnchorPoint(const GxPoint& point) {
    if (point.equals(anchorPoint)) return;
    anchorPoint = point;
    // Example: a 100x50 content size with anchor (0.5, 0.5) gives (50, 25) in points.
    anchorPointInPoints = GxPoint(contentSize.width * anchorPoint.x, contentSize.height * anchorPoint.y);
    markTransformDirty();
}

const GxPoint& GxNode::getAnchorPoint() const {
    return anchorPoint;
}
const GxPoint& GxNode::getAnchorPointInPoints() const {
    return anchorPointInPoints;
}

void GxNode::setContentSize(const GxSize& size) {
    if (size.equals(contentSize)) return;
    contentSize = size;
    // Kept in step with the anchor so the transform never reads a stale offset.
    anchorPointInPoints = GxPoint(contentSize.width * anchorPoint.x, contentSize.height * anchorPoint.y);
    markTransformDirty();
}

const GxSize& GxNode::getContentSize() const {
    return contentSize;
}

void GxNode::setVisible(bool value) {
    // Marks no transform dirty; visit skips an invisible node together with its whole subtree.
    visible = value;
}
bool GxNode::isVisible() const {
    return visible;
}

void GxNode::setRotation(float degrees) {
    rotationX = rotationY = degrees;
    markTransformDirty();
}

float GxNode::getRotation() const {
    // Returns rotationX only, which matches rotationY after setRotation.
    return rotationX;
}

void GxNode::setRotationX(float degrees) {
    rotationX = degrees;
    markTransformDirty();
}

float GxNode::getRotationX() const {
    return rotationX;
}

void GxNode::setRotationY(float degrees) {
    rotationY = degrees;
    markTransformDirty();
}

float GxNode::getRotationY() const {
    return rotationY;
}

void GxNode::setOrderOfArrival(uint32_t order) {
    orderOfArrival = order;
}
uint32_t GxNode::getOrderOfArrival() const {
    return orderOfArrival;
}
void GxNode::setGLServerState(int state) {
    glServerState = state;
}
int GxNode::getGLServerState() const {
    return glServerState;
}

void GxNode::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchorPointForPosition) return;
    ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

bool GxNode::isIgnoreAnchorPointForPosition() const {
    return ignoreAnchorPointForPosition;
}

GxGridBase* GxNode::getGrid() {
    return grid;
}

void GxNode::setGrid(GxGridBase* value) {
    gxRetainAssign(grid, value);
}

int GxNode::getTag() const {
    return tag;
}
void GxNode::setTag(int value) {
    tag = value;
}
void* GxNode::getUserData() {
    return userData;
}
void GxNode::setUserData(void* data) {
    userData = data;
}
GxObject* GxNode::getUserObject() {
    return userObject;
}

void GxNode::setUserObject(GxObject* object) {
    gxRetainAssign(userObject, object);
}

GxGLProgram* GxNode::getShaderProgram() {
    return shaderProgram;
}

void GxNode::setShaderProgram(GxGLProgram* program) {
    gxRetainAssign(shaderProgram, program);
}

GxCamera* GxNode::getCamera() {
    // Created on first request and released in the destructor; once it exists, transform() locates
    // it on every visit.
    if (!camera) camera = new GxCamera();
    return camera;
}

bool GxNode::isRunning() const {
    return running;
}

// No script engine is ever installed, so a handler id is only kept, never called.
void GxNode::registerScriptHandler(int handler) {
    unregisterScriptHandler();
    scriptHandler = handler;
}

void GxNode::unregisterScriptHandler() {
    scriptHandler = 0;
}

void GxNode::setActionManager(GxActionManager* manager) {
    if (manager == actionManager) return;
    // Stopped before the switch so the old manager keeps no actions for this target.
    stopAllActions();
    gxRetainAssign(actionManager, manager);
}

GxActionManager* GxNode::getActionManager() {
    return actionManager;
}

void GxNode::setScheduler(GxScheduler* value) {
    if (value == scheduler) return;
    // Cleared at the old scheduler before the switch, for the same reason as the action manager.
    unscheduleAllSelectors();
    gxRetainAssign(scheduler, value);
}

GxScheduler* GxNode::getScheduler() {
    return scheduler;
}

// Tree operations

void GxNode::addChild(GxNode* child) {
    if (!child) {
        GxLog("GxNode::addChild: null child refused");
        return;
    }
    // Keeps the child's own z order and tag.
    addChild(child, child->zOrder, child->tag);
}

void GxNode::addChild(GxNode* child, int z) {
    if (!child) {
        GxLog("GxNode::addChild: null child refused");
        return;
    }
    addChild(child, z, child->tag);
}

void GxNode::addChild(GxNode* child, int z, int childTag) {
    if (!child) {
        GxLog("GxNode::addChild: null child refused");
        return;
    }
    // A node lives under at most one parent; detach it first.
    if (child->parent) {
        GxLog("GxNode::addChild: child already has a parent, refused");
        return;
    }
    if (!children) {
        // Created lazily and held until the destructor releases it.
        children = GxArray::createWithCapacity(4);
        children->retain();
    }
    // Appending breaks the sort order, so the next visit re-sorts.
    reorderChildDirty = true;
    gxArrayAppendObjectWithResize(children->data, child);
    child->storeZOrder(z);
    child->tag = childTag;
    child->setParent(this);
    // The arrival number breaks z ties: two children added at z 0 with numbers 5 and 6 draw in
    // that order.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    // Added to a running tree, the child enters at once instead of waiting for this node's
    // onEnter.
    if (running) {
        // Held across both hooks: the first may take the child out of the tree again.
        child->retain();
        child->onEnter();
        child->onEnterTransitionDidFinish();
        child->release();
    }
}

GxNode* GxNode::getChildByTag(int wanted) {
    if (!children) return nullptr;
    gxArray* data = children->data;
    // Returns the first match in array order, which after sorting means the lowest z.
    for (uint32_t i = 0; i < data->num; ++i) {
        GxNode* child = static_cast<GxNode*>(data->arr[i]);
        if (child && child->tag == wanted) return child;
    }
    return nullptr;
}

GxArray* GxNode::getChildren() {
    return children;
}
unsigned int GxNode::getChildrenCount() const {
    return children ? children->count() : 0;
}
void GxNode::setParent(GxNode* value) {
    parent = value;
}
GxNode* GxNode::getParent() {
    return parent;
}

void GxNode::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void GxNode::removeFromParentAndCleanup(bool cleanup) {
    if (parent) parent->removeChild(this, cleanup);
}

void GxNode::removeChild(GxNode* child) {
    removeChild(child, true);
}

void GxNode::removeChild(GxNode* child, bool cleanup) {
    // A node that is not among this node's children is ignored.
    if (!children || !child || !children->containsObject(child)) return;
    detachChild(child, cleanup);
}

void GxNode::removeChildByTag(int wanted) {
    removeChildByTag(wanted, true);
}

void GxNode::removeChildByTag(int wanted, bool cleanup) {
    if (GxNode* child = getChildByTag(wanted)) removeChild(child, cleanup);
}

void GxNode::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void GxNode::removeAllChildrenWithCleanup(bool cleanup) {
    if (!children || children->count() == 0) return;
    // Exits every child over a held snapshot, so hooks may change the array mid-walk.
    forEachChildSafely([this, cleanup](GxNode* child) { exitChild(child, cleanup); });
    // A child a hook added during the walk leaves with the rest; it must not keep pointing here.
    gxArray* data = children->data;
    for (uint32_t i = 0; i < data->num; ++i) {
        GxNode* child = static_cast<GxNode*>(data->arr[i]);
        if (child && child->parent == this) child->setParent(nullptr);
    }
    children->removeAllObjects();
}

void GxNode::detachChild(GxNode* child, bool cleanup) {
    // Held until the end: the hooks below may remove the child themselves.
    child->retain();
    exitChild(child, cleanup);
    children->removeObject(child, true);
    child->release();
}

void GxNode::exitChild(GxNode* child, bool cleanup) {
    // Exit hooks run only for a node in a running tree; cleanup is independent of that.
    if (running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
}

void GxNode::reorderChild(GxNode* child, int z) {
    if (!child) return;
    // The fresh arrival number puts the child after its equals: at z 0 it now draws above every
    // sibling already at z 0. The child is not checked to belong here.
    reorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->storeZOrder(z);
}

void GxNode::sortAllChildren() {
    if (!reorderChildDirty || !children) return;
    gxArray* data = children->data;
    const uint32_t count = data->num;
    GxObject** slots = data->arr;
    // Insertion sort: cheap on the nearly sorted arrays that appending produces, and stable.
    for (uint32_t i = 1; i < count; ++i) {
        GxNode* moving = static_cast<GxNode*>(slots[i]);
        // Signed so j can reach -1 once the moving child goes to the front.
        int32_t j = static_cast<int32_t>(i) - 1;
        while (j >= 0) {
            GxNode* earlier = static_cast<GxNode*>(slots[j]);
            const bool before =
                moving->zOrder < earlier->zOrder ||
                (moving->zOrder == earlier->zOrder && moving->orderOfArrival < earlier->orderOfArrival);
            if (!before) break;
            slots[j + 1] = earlier;
            --j;
        }
        slots[j + 1] = moving;
    }
    reorderChildDirty = false;
}

template <typename Fn>
void GxNode::forEachChildSafely(Fn fn) {
    if (!children) return;
    gxArray* data = children->data;
    const uint32_t count = data->num;
    if (count == 0) return;
    // Each child is held for the whole walk and gets fn only while still parented here, so fn may
    // remove or add children; the snapshot stops at the first null slot.
    std::vector<GxNode*> snapshot;
    snapshot.reserve(count);
    for (uint32_t i = 0; i < count && data->arr[i]; ++i) {
        GxNode* child = static_cast<GxNode*>(data->arr[i]);
        child->retain();
        snapshot.push_back(child);
    }
    for (GxNode* child : snapshot) {
        if (child->parent == this) fn(child);
    }
    for (GxNode* child : snapshot) child->release();
}

// Lifecycle

void GxNode::onEnter() {
    // Set before the children enter; children already running are not entered again.
    running = true;
    forEachChildSafely([](GxNode* child) {
        if (!child->isRunning()) child->onEnter();
    });
    // Resumed only now, after the whole subtree has entered.
    if (scheduler) scheduler->resumeTarget(this);
    if (actionManager) actionManager->resumeTarget(this);
}

void GxNode::onEnterTransitionDidFinish() {
    forEachChildSafely([](GxNode* child) { child->onEnterTransitionDidFinish(); });
}

void GxNode::onExitTransitionDidStart() {
    forEachChildSafely([](GxNode* child) { child->onExitTransitionDidStart(); });
}

void GxNode::onExit() {
    // Paused before the children exit, mirroring onEnter.
    if (scheduler) scheduler->pauseTarget(this);
    if (actionManager) actionManager->pauseTarget(this);
    running = false;
    forEachChildSafely([](GxNode* child) { child->onExit(); });
}

void GxNode::cleanup() {
    // Stops work recursively but leaves the tree intact.
    stopAllActions();
    unscheduleAllSelectors();
    forEachChildSafely([](GxNode* child) { child->cleanup(); });
}

void GxNode::draw() {}

// The matrix push and pop keep this node's transform from reaching its siblings; an invisible node
// skips its whole subtree.
void GxNode::visit() {
    if (!visible) return;
    mxGLPushMatrix();
    GxGridBase* activeGrid = beginGrid();
    transform();
    if (children && children->count() > 0) sortAllChildren();
    drawWithChildren();
    // A drawn child ties with its drawn siblings, so later arrivals draw above it.
    orderOfArrival = 0;
    endGrid(activeGrid);
    mxGLPopMatrix();
}

GxGridBase* GxNode::beginGrid() {
    GxGridBase* activeGrid = grid && grid->isActive() ? grid : nullptr;
    if (activeGrid) {
        // Held until endGrid releases it, so a grid replaced during drawing stays alive.
        activeGrid->retain();
        activeGrid->beforeDraw();
    }
    return activeGrid;
}

void GxNode::endGrid(GxGridBase* activeGrid) {
    if (!activeGrid) return;
    activeGrid->afterDraw(this);
    activeGrid->release();
}

void GxNode::drawWithChildren() {
    if (!children || children->count() == 0) {
        draw();
        return;
    }
    gxArray* data = children->data;
    uint32_t i = 0;
    // The count is re-read each time, so children added during the walk are visited too.
    for (; i < data->num; ++i) {
        GxNode* child = static_cast<GxNode*>(data->arr[i]);
        // Relies on the sorted order: children with negative z draw before this node, the rest
        // after; a null slot ends the first pass.
        if (!child || child->zOrder >= 0) break;
        child->visit();
    }
    draw();
    for (; i < data->num; ++i) {
        if (GxNode* child = static_cast<GxNode*>(data->arr[i])) child->visit();
    }
}

void GxNode::update(float dt) {
    // Only components run here.
    if (componentContainer && !componentContainer->isEmpty()) componentContainer->visit(dt);
}

void GxNode::updateTransform() {
    if (!children) return;
    gxArray* data = children->data;
    for (uint32_t i = 0; i < data->num; ++i) {
        GxNode* child = static_cast<GxNode*>(data->arr[i]);
        // A null slot ends the walk.
        if (!child) break;
        child->updateTransform();
    }
}

// Components

bool GxNode::addComponent(GxComponent* component) {
    return componentContainer->add(component);
}
bool GxNode::removeComponent(const char* name) {
    return componentContainer->remove(name);
}
bool GxNode::removeComponent(GxComponent* component) {
    return componentContainer->remove(component);
}
void GxNode::removeAllComponents() {
    componentContainer->removeAll();
}

// Actions

GxAction* GxNode::runAction(GxAction* action) {
    // Added paused when the node is not running, to be resumed in onEnter; the action is returned
    // for chaining.
    if (actionManager) actionManager->addAction(action, this, !running);
    return action;
}

void GxNode::stopAllActions() {
    if (actionManager) actionManager->removeAllActionsFromTarget(this);
}

void GxNode::stopAction(GxAction* action) {
    if (actionManager) actionManager->removeAction(action);
}

void GxNode::stopActionByTag(int wanted) {
    if (actionManager) actionManager->removeActionByTag(wanted, this);
}

GxAction* GxNode::getActionByTag(int wanted) {
    return actionManager ? actionManager->getActionByTag(wanted, this) : nullptr;
}

unsigned int GxNode::numberOfRunningActions() {
    return actionManager ? actionManager->numberOfRunningActionsInTarget(this) : 0;
}

// Scheduling

void GxNode::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void GxNode::scheduleUpdateWithPriority(int priority) {
    // Paused while the node is off-stage, like actions.
    if (scheduler) scheduler->scheduleUpdateForTarget(this, priority, !running);
}

void GxNode::unscheduleUpdate() {
    if (scheduler) scheduler->unscheduleUpdateForTarget(this);
    updateScriptHandler = 0;
}

void GxNode::schedule(SEL_Schedule selector) {
    schedule(selector, 0.0f);
}

void GxNode::schedule(SEL_Schedule selector, float interval) {
    if (scheduler)
        scheduler->scheduleSelector(selector, this, interval, GxTimerRepeatForever, 0.0f, !running);
}

void GxNode::scheduleOnce(SEL_Schedule selector, float delay) {
    // A zero repeat count after the delay, unlike the repeat-forever form above.
    if (scheduler) scheduler->scheduleSelector(selector, this, 0.0f, 0, delay, !running);
}

void GxNode::unschedule(SEL_Schedule selector) {
    if (!selector || !scheduler) return;
    scheduler->unscheduleSelector(selector, this);
}

void GxNode::unscheduleAllSelectors() {
    if (scheduler) scheduler->unscheduleAllForTarget(this);
}

// Transforms

GxAffineTransform GxNode::nodeToParentTransform() {
    // Returned unchanged until a setter marks the transform dirty.
    if (!transformDirty) return cachedTransform;

    float x = position.x;
    float y = position.y;
    // Adding the anchor offset cancels the anchor subtraction below: anchor (50, 25), position
    // (10, 10), no rotation, scale 1 ends at (10, 10).
    if (ignoreAnchorPointForPosition) {
        x += anchorPointInPoints.x;
        y += anchorPointInPoints.y;
    }

    float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
    if (rotationX != 0.0f || rotationY != 0.0f) {
        // Negated so positive degrees turn clockwise.
        const float radiansX = rotationX * -kDegreesToRadians;
        const float radiansY = rotationY * -kDegreesToRadians;
        cx = std::cos(radiansX);
        sx = std::sin(radiansX);
        // A plain rotation (both angles alike, down to the sign of a zero) reuses the pair:
        // every moving sprite comes through here each frame.
        if (radiansY == radiansX && std::signbit(radiansY) == std::signbit(radiansX)) {
            cy = cx;
            sy = sx;
        } else {
            cy = std::cos(radiansY);
            sy = std::sin(radiansY);
        }
    }

    const bool needsSkew = skewX != 0.0f || skewY != 0.0f;
    // GxPoint::equals against the origin, spelled out so the hot path makes no call.
    const bool hasAnchor =
        !(std::fabs(anchorPointInPoints.x) < FLT_EPSILON && std::fabs(anchorPointInPoints.y) < FLT_EPSILON);
    if (!needsSkew && hasAnchor) {
        // The anchor shift folded into the translation, sparing the matrix products.
        const float ax = anchorPointInPoints.x;
        const float ay = anchorPointInPoints.y;
        // Translation minus the rotated, scaled anchor: scale 2, no rotation, anchor (50, 25),
        // position (100, 100) gives x = 0, y = 50.
        x += cy * -ax * scaleX + -sx * -ay * scaleY;
        y += sy * -ax * scaleX + cx * -ay * scaleY;
    }

    cachedTransform = GxAffineTransform{cy * scaleX, sy * scaleX, -sx * scaleY, cx * scaleY, x, y};

    if (needsSkew) {
        const GxAffineTransform skew = GxAffineTransformMake(
            1.0f, std::tan(skewY * kDegreesToRadians), std::tan(skewX * kDegreesToRadians), 1.0f, 0.0f, 0.0f);
        cachedTransform = GxAffineTransformConcat(skew, cachedTransform);
        // With skew the anchor is subtracted after the skew product rather than folded into the
        // translation.
        if (hasAnchor) {
            cachedTransform =
                GxAffineTransformTranslate(cachedTransform, -anchorPointInPoints.x, -anchorPointInPoints.y);
        }
    }

    transformDirty = false;
    return cachedTransform;
}

GxAffineTransform GxNode::parentToNodeTransform() {
    if (inverseDirty) {
        // Computed from the forward transform only while inverseDirty is set, then reused.
        cachedInverse = GxAffineTransformInvert(nodeToParentTransform());
        inverseDirty = false;
    }
    return cachedInverse;
}

GxAffineTransform GxNode::nodeToWorldTransform() {
    GxAffineTransform t = nodeToParentTransform();
    for (GxNode* p = getParent(); p; p = p->getParent()) {
        // The child's transform comes first and each ancestor's follows, up to the root.
        t = GxAffineTransformConcat(t, p->nodeToParentTransform());
    }
    return t;
}

GxAffineTransform GxNode::worldToNodeTransform() {
    // Inverted anew on every call; nothing is cached.
    return GxAffineTransformInvert(nodeToWorldTransform());
}

GxRect GxNode::boundingBox() {
    const GxRect rect(0.0f, 0.0f, contentSize.width, contentSize.height);
    // The content rectangle from the origin, mapped into the parent's space.
    return GxRectApplyAffineTransform(rect, nodeToParentTransform());
}

GxPoint GxNode::convertToNodeSpace(const GxPoint& worldPoint) {
    return GxPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

GxPoint GxNode::convertToWorldSpace(const GxPoint& nodePoint) {
    return GxPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

GxPoint GxNode::convertTouchToNodeSpace(GxTouch* touch) {
    // Takes the touch location as a world-space point.
    return GxPointApplyAffineTransform(touch->getLocation(), worldToNodeTransform());
}

void GxNode::transform() {
    mxMat4 matrix;
    const GxAffineTransform t = nodeToParentTransform();
    CGAffineToGL(&t, matrix.mat);
    // Element 14 of the column-major matrix is the z translation.
    matrix.mat[14] = vertexZ;
    mxGLMultMatrix(&matrix);

    // With an active grid the grid applies the camera after drawing instead.
    if (camera && !(grid && grid->isActive())) locateCamera();
}

void GxNode::locateCamera() {
    GxCamera* nodeCamera = getCamera();
    // The camera pivots on the anchor point: move there, locate, move back.
    const bool centred = !anchorPointInPoints.equals(GxPointZero);
    if (centred) mxGLTranslatef(anchorPointInPoints.x, anchorPointInPoints.y, 0.0f);
    nodeCamera->locate();
    if (centred) mxGLTranslatef(-anchorPointInPoints.x, -anchorPointInPoints.y, 0.0f);
}

void GxNode::transformAncestors() {
    if (!parent) return;
    // Recursion before transform applies the root's transform first, down to the direct parent,
    // onto the current matrix without pushing.
    parent->transformAncestors();
    parent->transform();
}

}  // namespace gx
