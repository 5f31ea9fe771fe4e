// Node: child ordering, tags, removal, lifecycle hooks, scheduling and actions through the
// node, and the refusals and re-entrancy guards of the tree operations.
#include "engine/scene/node.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/scene/actions/action_manager.h"
#include "engine/scene/actions/finite_time_action.h"
#include "engine/scene/director.h"

namespace gx {
namespace {

// Logs its hooks, draws and timer firings into a shared log under its name.
class ProbeNode : public GxNode {
public:
    // Autoreleased, so the node lives only until the pool drains, unless a parent or an explicit
    // `retain` holds it.
    static ProbeNode* make(std::string name, std::vector<std::string>* log) {
        auto* node = new ProbeNode();
        node->name = std::move(name);
        node->log = log;
        node->autorelease();
        return node;
    }

    // The node records itself before the base call, which then enters the children, so a parent's
    // "enter" is logged ahead of its children's. The hook runs before the base call, while the
    // children have not yet been entered.
    void onEnter() override {
        record("enter");
        if (onEnterHook) onEnterHook();
        GxNode::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("enterDone");
        GxNode::onEnterTransitionDidFinish();
    }
    // The node records itself after the base call has reached the children, so children log
    // "exitStart" before their parent does.
    void onExitTransitionDidStart() override {
        GxNode::onExitTransitionDidStart();
        record("exitStart");
    }
    // The node records itself and runs the hook before the base call, so the parent's "exit"
    // precedes its children's. The hook can change the tree while the parent's exit is in
    // progress.
    void onExit() override {
        record("exit");
        if (onExitHook) onExitHook();
        GxNode::onExit();
    }
    void cleanup() override {
        record("cleanup");
        GxNode::cleanup();
    }
    // Logs instead of rendering, so visit order can be read from the log.
    void draw() override { record("draw"); }
    void update(float dt) override {
        updates.push_back(dt);
        GxNode::update(dt);
    }
    // Timer target for `gxScheduleSelector`; each firing's dt is stored so intervals can be
    // checked.
    void tick(float dt) { ticks.push_back(dt); }

    // Exposes the protected dirty flag, so a test can see whether sorting is still pending.
    bool isReorderDirty() const { return reorderChildDirty; }

    std::string name;
    std::vector<std::string>* log = nullptr;
    std::vector<float> updates;
    std::vector<float> ticks;
    std::function<void()> onEnterHook;
    std::function<void()> onExitHook;

private:
    void record(const char* what) {
        if (log) log->push_back(name + "." + what);
    }
};

// Runs forever; counts its steps.
class CountingAction : public GxFiniteTimeAction {
public:
    // `isDone` always returns false, so the manager never retires this action by itself. `steps`
    // counts one per frame in which the action is stepped.
    static CountingAction* make() {
        auto* action = new CountingAction();
        action->autorelease();
        return action;
    }
    void step(float) override { ++steps; }
    bool isDone() override { return false; }
    int steps = 0;
};

class NodeTest : public ::testing::Test {
protected:
    // Scheduling and, per `tick`, action stepping all go through the director's shared scheduler,
    // so state carries across tests in one process.
    GxScheduler* scheduler() { return GxDirector::sharedDirector()->getScheduler(); }
    // One frame of the scheduler: actions first, then updates and timers.
    void tick(float dt) { scheduler()->update(dt); }

    std::vector<std::string> log;
};

// Reads the children array in its stored order, which may not be sorted yet. A node that never had
// a child has a null array, which gives an empty list. The cast assumes every child is a
// `ProbeNode`.
std::vector<std::string> childNames(GxNode* parent) {
    std::vector<std::string> names;
    GxArray* children = parent->getChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        names.push_back(static_cast<ProbeNode*>(children->objectAtIndex(i))->name);
    }
    return names;
}

// Arrival numbers are handed out one per add, so a, b and c get `firstArrival`, +1 and +2. The
// array keeps insertion order until a visit sorts it.
TEST_F(NodeTest, VisitSortsByZOrderThenArrivalAndDrawsNegativeChildrenFirst) {
    ProbeNode* parent = ProbeNode::make("p", &log);
    ProbeNode* a = ProbeNode::make("a", &log);
    ProbeNode* b = ProbeNode::make("b", &log);
    ProbeNode* c = ProbeNode::make("c", &log);
    const uint32_t firstArrival = GxNode::nextOrderOfArrival();
    parent->addChild(a, 0);
    parent->addChild(b, -1);
    parent->addChild(c, 0);
    EXPECT_EQ(a->getOrderOfArrival(), firstArrival);
    EXPECT_EQ(c->getOrderOfArrival(), firstArrival + 2);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"a", "b", "c"}));

    parent->visit();
    // Sorted by z-order, with ties broken by arrival: b (-1), then a and c (both 0, a added
    // first). The child at -1 draws before the parent's own draw.
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(log, (std::vector<std::string>{"b.draw", "p.draw", "a.draw", "c.draw"}));
    // Drawn nodes tie at arrival 0, so a later re-order lands above its equals.
    EXPECT_EQ(a->getOrderOfArrival(), 0u);

    // Moving a child to a sibling's z-order places it after that sibling.
    parent->reorderChild(a, 0);
    // `reorderChild` only marks the array dirty; the order changes at the next visit.
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "a", "c"}));
    log.clear();
    parent->visit();
    // a received a fresh arrival number, which beats c's reset 0, so a now sorts after c.
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "c", "a"}));

    // setZOrder goes through the parent; a child moved behind it draws before it.
    c->setZOrder(-5);
    log.clear();
    parent->visit();
    // c at -5 sorts ahead of b at -1, and both draw before the parent.
    EXPECT_EQ(log, (std::vector<std::string>{"c.draw", "b.draw", "p.draw", "a.draw"}));
}

// The arrival counter is process-wide; a death test runs this body in a new process, where the
// counter starts from scratch.
TEST(NodeArrivalTest, FirstChildEverAddedReceivesArrivalOne) {
    // Checked in a freshly started process, whatever ran before in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GxNode* parent = GxNode::create();
            GxNode* child = GxNode::create();
            parent->addChild(child);
            std::exit(child->getOrderOfArrival() == 1 && GxNode::nextOrderOfArrival() == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(NodeTest, SetZOrderWithoutParentOnlyStoresIt) {
    ProbeNode* lone = ProbeNode::make("n", &log);
    lone->setZOrder(3);
    EXPECT_EQ(lone->getZOrder(), 3);
    EXPECT_EQ(lone->getParent(), nullptr);
}

// b has the lower z-order but was added second, so an unsorted array still reads a, b.
TEST_F(NodeTest, InvisibleNodeDrawsAndSortsNothingButKeepsTicking) {
    ProbeNode* parent = ProbeNode::make("p", &log);
    ProbeNode* a = ProbeNode::make("a", &log);
    ProbeNode* b = ProbeNode::make("b", &log);
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->setVisible(false);
    parent->onEnter();
    log.clear();
    CountingAction* action = CountingAction::make();
    parent->runAction(action);
    parent->schedule(gxScheduleSelector(&ProbeNode::tick));

    parent->visit();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"a", "b"}));
    // A hidden node returns from visit before sorting, so the reorder flag stays set.
    EXPECT_TRUE(parent->isReorderDirty());

    tick(0.1f);
    tick(0.1f);
    // Visibility does not pause anything: the action steps on both frames, while the timer fires
    // once because its first frame only starts its clock.
    EXPECT_EQ(action->steps, 2);
    EXPECT_EQ(parent->ticks.size(), 1u);  // a timer's first frame only starts its clock
    parent->onExit();
    parent->cleanup();
}

TEST_F(NodeTest, TagsFindTheFirstChildInArrayOrder) {
    ProbeNode* parent = ProbeNode::make("p", &log);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // No children array exists until the first child is added.
    EXPECT_EQ(parent->getChildren(), nullptr);
    EXPECT_EQ(parent->getChildByTag(5), nullptr);

    ProbeNode* first = ProbeNode::make("first", &log);
    ProbeNode* second = ProbeNode::make("second", &log);
    second->setTag(9);
    parent->addChild(first, 0, 5);
    // The tag passed to `addChild` overrides the 9 set just before.
    parent->addChild(second, 0, 5);
    parent->addChild(ProbeNode::make("third", &log));  // keeps its own tag -1
    EXPECT_EQ(first->getTag(), 5);
    EXPECT_EQ(second->getTag(), 5);
    EXPECT_EQ(parent->getChildByTag(5), first);
    EXPECT_EQ(parent->getChildByTag(-1)->getTag(), -1);
    EXPECT_EQ(parent->getChildrenCount(), 3u);

    // Removes only the first child carrying tag 5, leaving "second" findable by it.
    parent->removeChildByTag(5);
    EXPECT_EQ(parent->getChildByTag(5), second);
    parent->removeChildByTag(77);  // no such tag: nothing happens
    EXPECT_EQ(parent->getChildrenCount(), 2u);
}

TEST_F(NodeTest, EnterReachesParentsFirstAndExitPausesParentsFirst) {
    ProbeNode* root = ProbeNode::make("root", &log);
    ProbeNode* a = ProbeNode::make("a", &log);
    ProbeNode* a1 = ProbeNode::make("a1", &log);
    ProbeNode* b = ProbeNode::make("b", &log);
    root->addChild(a);
    a->addChild(a1);
    root->addChild(b);
    // b is already running, so the root's `onEnter` skips it: b gets "enterDone" but no second
    // "enter".
    b->onEnter();  // already running: not entered a second time
    log.clear();

    root->onEnter();
    root->onEnterTransitionDidFinish();
    EXPECT_EQ(log, (std::vector<std::string>{"root.enter", "a.enter", "a1.enter", "root.enterDone",
                                             "a.enterDone", "a1.enterDone", "b.enterDone"}));
    EXPECT_TRUE(a1->isRunning());

    log.clear();
    root->onExitTransitionDidStart();
    root->onExit();
    // "exitStart" is logged child-first because `ProbeNode` records after the base call, while
    // "exit" is logged parent-first.
    EXPECT_EQ(log, (std::vector<std::string>{"a1.exitStart", "a.exitStart", "b.exitStart", "root.exitStart",
                                             "root.exit", "a.exit", "a1.exit", "b.exit"}));
    EXPECT_FALSE(root->isRunning());
    EXPECT_FALSE(a1->isRunning());
}

TEST_F(NodeTest, ChildJoiningOrLeavingARunningParentGetsItsHooksAtOnce) {
    ProbeNode* parent = ProbeNode::make("p", &log);
    ProbeNode* early = ProbeNode::make("early", &log);
    parent->addChild(early);
    EXPECT_TRUE(log.empty());  // parent not running: no hooks
    CountingAction* pending = CountingAction::make();
    early->runAction(pending);
    tick(0.1f);
    // A node that is not running registers its action paused, so the frame does not step it.
    EXPECT_EQ(pending->steps, 0);  // registered paused until the parent enters

    parent->onEnter();
    tick(0.1f);
    EXPECT_EQ(pending->steps, 1);

    ProbeNode* late = ProbeNode::make("late", &log);
    log.clear();
    parent->addChild(late);
    // Joining a running parent triggers both enter hooks at once.
    EXPECT_EQ(log, (std::vector<std::string>{"late.enter", "late.enterDone"}));

    log.clear();
    parent->removeChild(late);
    // `removeChild` with no flag cleans up, hence "cleanup" after the exit hooks.
    EXPECT_EQ(log, (std::vector<std::string>{"late.exitStart", "late.exit", "late.cleanup"}));
    parent->onExit();
    parent->cleanup();
}

TEST_F(NodeTest, RemovalWithoutCleanupLeavesActionsAndTimersPausedWithCleanupRemovesThem) {
    // Runs once without cleanup and once with it. The child is retained so it survives being
    // removed.
    for (bool cleanup : {false, true}) {
        SCOPED_TRACE(cleanup ? "with cleanup" : "without cleanup");
        ProbeNode* parent = ProbeNode::make("p", &log);
        ProbeNode* child = ProbeNode::make("c", &log);
        ProbeNode* grandchild = ProbeNode::make("g", &log);
        child->retain();
        parent->addChild(child);
        child->addChild(grandchild);
        parent->onEnter();
        CountingAction* action = CountingAction::make();
        child->runAction(action);
        grandchild->runAction(CountingAction::make());
        // With interval 0 the timer fires every frame after its first, so two frames give 1 tick
        // but 2 updates.
        child->schedule(gxScheduleSelector(&ProbeNode::tick), 0.0f);
        child->scheduleUpdate();
        tick(0.1f);
        tick(0.1f);
        ASSERT_EQ(child->ticks.size(), 1u);
        ASSERT_EQ(child->updates.size(), 2u);

        parent->removeChild(child, cleanup);
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_FALSE(child->isRunning());
        tick(0.1f);
        // Whichever way the child is removed, the next frame advances nothing, because the child
        // is no longer running.
        EXPECT_EQ(action->steps, 2);
        EXPECT_EQ(child->ticks.size(), 1u);
        EXPECT_EQ(child->updates.size(), 2u);
        const unsigned expected = cleanup ? 0u : 1u;
        EXPECT_EQ(child->numberOfRunningActions(), expected);
        // Cleanup clears the grandchild's action as well, so it reaches the whole subtree.
        EXPECT_EQ(grandchild->numberOfRunningActions(), expected);

        // Re-entering resumes what was kept.
        child->onEnter();
        tick(0.1f);
        // Without cleanup, re-entering resumes the kept action and update, so each advances once
        // more.
        EXPECT_EQ(action->steps, cleanup ? 2 : 3);
        EXPECT_EQ(child->updates.size(), cleanup ? 2u : 3u);
        child->onExit();
        child->cleanup();
        child->release();
        parent->onExit();
    }
}

TEST_F(NodeTest, RemoveAllChildrenDetachesEveryChild) {
    ProbeNode* parent = ProbeNode::make("p", &log);
    ProbeNode* a = ProbeNode::make("a", &log);
    ProbeNode* b = ProbeNode::make("b", &log);
    a->retain();
    parent->addChild(a);
    parent->addChild(b);
    parent->onEnter();
    log.clear();
    // Each child gets its exit hooks but no "cleanup", since cleanup is off.
    parent->removeAllChildrenWithCleanup(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "a.exit", "b.exitStart", "b.exit"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
    // `a` was retained and autoreleased, so 2 references remain once the children array drops its
    // own.
    EXPECT_EQ(a->referenceCount, 2u);  // ours and the pool's: the array let go
    a->release();
    parent->onExit();

    // A child that a hook adds during the walk does not keep pointing at its old parent.
    ProbeNode* late = ProbeNode::make("late", &log);
    late->retain();
    ProbeNode* adder = ProbeNode::make("adder", &log);
    parent->addChild(adder);
    parent->onEnter();
    // The hook adds `late` while the removal walk is still running; the walk must detach it as
    // well.
    adder->onExitHook = [parent, late] { parent->addChild(late); };
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(late->getParent(), nullptr);
    // `late` was entered on joining the running parent, so it is exited here by hand before
    // release.
    late->onExit();
    late->release();
    parent->onExit();
}

TEST_F(NodeTest, NullChildAndChildWithAParentAreRefused) {
    ProbeNode* parent = ProbeNode::make("p", &log);
    ProbeNode* other = ProbeNode::make("o", &log);
    ProbeNode* child = ProbeNode::make("c", &log);
    parent->addChild(nullptr);
    parent->addChild(nullptr, 1);
    parent->addChild(nullptr, 1, 2);
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    other->addChild(child);
    const uint32_t arrival = child->getOrderOfArrival();
    // The child already has a parent, so the add is refused and the given z-order 4 and tag 8 are
    // not applied.
    parent->addChild(child, 4, 8);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), other);
    EXPECT_EQ(child->getZOrder(), 0);
    EXPECT_EQ(child->getTag(), -1);
    EXPECT_EQ(child->getOrderOfArrival(), arrival);

    // Removing a node that is not a child does nothing.
    parent->removeChild(child);
    // Removing a non-child leaves the child's real parent untouched.
    EXPECT_EQ(child->getParent(), other);
}

// A lifecycle hook that removes a sibling must not send the walk into a released node.
TEST_F(NodeTest, HookThatRemovesASiblingDoesNotDisturbTheWalk) {
    struct Case {
        const char* name;
        bool onEnterSide;
    };
    for (const Case& c : {Case{"onEnter", true}, Case{"onExit", false}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        GxNode* parent = new GxNode();
        ProbeNode* a = ProbeNode::make("a", &log);
        ProbeNode* b = ProbeNode::make("b", &log);
        // After `last->release()` the parent holds `last`'s only reference, so removing it frees
        // it during the walk.
        ProbeNode* last = new ProbeNode();  // only the parent will own it
        last->name = "last";
        last->log = &log;
        parent->addChild(a);
        parent->addChild(b);
        parent->addChild(last);
        last->release();
        auto removeLast = [parent, last] { parent->removeChild(last); };
        if (c.onEnterSide) {
            b->onEnterHook = removeLast;
            parent->onEnter();
            // Removed from a running parent, the sibling gets its exit hooks, never an enter.
            EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "b.enter", "last.exitStart", "last.exit",
                                                     "last.cleanup"}));
        } else {
            parent->onEnter();
            log.clear();
            b->onExitHook = removeLast;
            // b's hook removes `last` before the walk reaches it; the walk must not visit the
            // freed node.
            parent->onExit();
            // The parent is no longer running, so the removal only cleans the sibling up.
            EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "b.exit", "last.cleanup"}));
        }
        // Only a and b remain in either case.
        EXPECT_EQ(parent->getChildrenCount(), 2u);
        // On the exit side the parent has already exited, so it is exited only if still running.
        if (parent->isRunning()) parent->onExit();
        parent->release();
    }
}

TEST_F(NodeTest, ScheduleOnceRunsOnceAfterItsDelayAndNullUnscheduleIsIgnored) {
    ProbeNode* node = ProbeNode::make("n", &log);
    node->onEnter();
    node->scheduleOnce(gxScheduleSelector(&ProbeNode::tick), 0.5f);
    node->unschedule(nullptr);
    // Frame 1 starts the clock; the four frames after it add up to 0.5, and the timer fires once
    // with dt 0.5. The null unschedule has no effect.
    for (int frame = 0; frame < 5; ++frame) tick(0.125f);
    ASSERT_EQ(node->ticks.size(), 1u);  // the first frame only starts the clock
    EXPECT_FLOAT_EQ(node->ticks[0], 0.5f);
    for (int frame = 0; frame < 10; ++frame) tick(0.125f);
    EXPECT_EQ(node->ticks.size(), 1u);

    node->schedule(gxScheduleSelector(&ProbeNode::tick), 0.25f);
    tick(0.1f);  // starts the clock
    // After the 0.1 frame starts the clock, the 0.3 frame passes the 0.25 interval and fires.
    // After the unschedule, the next 0.3 frame fires nothing, leaving 2 ticks.
    tick(0.3f);
    node->unschedule(gxScheduleSelector(&ProbeNode::tick));
    tick(0.3f);
    EXPECT_EQ(node->ticks.size(), 2u);
    node->onExit();
}

TEST_F(NodeTest, UpdatesAndTimersArePausedOutsideTheTree) {
    ProbeNode* node = ProbeNode::make("n", &log);
    node->scheduleUpdateWithPriority(-3);
    node->schedule(gxScheduleSelector(&ProbeNode::tick));
    // Scheduled before entering, so both the update and the timer start out paused.
    tick(0.1f);
    EXPECT_TRUE(node->updates.empty());
    node->onEnter();
    tick(0.1f);
    tick(0.1f);
    // The update runs from its first resumed frame; the timer's first frame only starts its clock,
    // hence 2 updates but 1 tick.
    EXPECT_EQ(node->updates.size(), 2u);
    EXPECT_EQ(node->ticks.size(), 1u);
    node->onExit();
    tick(0.1f);
    EXPECT_EQ(node->updates.size(), 2u);
    node->onEnter();
    node->unscheduleUpdate();
    // With the update removed, only the timer still fires.
    tick(0.1f);
    EXPECT_EQ(node->updates.size(), 2u);
    EXPECT_EQ(node->ticks.size(), 2u);
    node->unscheduleAllSelectors();
    tick(0.1f);
    EXPECT_EQ(node->ticks.size(), 2u);
    node->onExit();
}

TEST_F(NodeTest, ActionWrappersGoToTheNodesManager) {
    ProbeNode* node = ProbeNode::make("n", &log);
    node->onEnter();
    CountingAction* a = CountingAction::make();
    CountingAction* b = CountingAction::make();
    b->setTag(3);
    // `runAction` returns the action it was given.
    EXPECT_EQ(node->runAction(a), a);
    node->runAction(b);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(3), b);
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    node->stopAction(a);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->runAction(CountingAction::make());
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // A node moved to another manager leaves its actions behind in none.
    GxActionManager* other = new GxActionManager();
    node->runAction(CountingAction::make());
    node->setActionManager(other);
    // Switching managers leaves the director's manager with no actions for this node.
    EXPECT_EQ(GxDirector::sharedDirector()->getActionManager()->numberOfRunningActionsInTarget(node), 0u);
    node->runAction(CountingAction::make());
    EXPECT_EQ(other->numberOfRunningActionsInTarget(node), 1u);
    node->stopAllActions();
    node->setActionManager(GxDirector::sharedDirector()->getActionManager());
    other->release();
    node->onExit();
}

TEST_F(NodeTest, DestroyingAParentClearsItsChildrensParentWithoutHooks) {
    GxNode* parent = new GxNode();
    ProbeNode* child = ProbeNode::make("c", &log);
    child->retain();
    parent->addChild(child);
    // The parent is freed while holding the child; the child was retained, so it survives with its
    // parent cleared and no hooks logged.
    parent->release();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(log.empty());
    child->release();
}

TEST_F(NodeTest, UserObjectAndShaderLikeReferencesAreRetainedAndReleased) {
    GxNode* node = new GxNode();
    GxNode* held = new GxNode();
    // `held` starts with the reference from `new`; setting it as the user object adds one.
    node->setUserObject(held);
    EXPECT_EQ(held->referenceCount, 2u);
    node->setUserObject(held);  // same object again: still one reference
    EXPECT_EQ(held->referenceCount, 2u);
    node->setUserObject(nullptr);
    EXPECT_EQ(held->referenceCount, 1u);
    node->setUserObject(held);
    // Destroying the node releases its user object, bringing `held` back to 1.
    node->release();
    EXPECT_EQ(held->referenceCount, 1u);
    held->release();
}

}  // namespace
}  // namespace gx
