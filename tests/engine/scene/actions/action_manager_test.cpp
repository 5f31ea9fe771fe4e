// Action manager: filing, stepping, tags, pausing, visit order and re-entrancy while stepping.
#include "engine/scene/actions/action_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/actions/finite_time_action.h"
#include "engine/scene/node.h"

namespace gx {
namespace {

// Records what happens to it; finishes after `stepsToFinish` steps. Hooks let a test act
// from inside a step or a stop, the way callback actions do.
class ProbeAction : public GxFiniteTimeAction {
public:
    // The default of 1000 steps is never reached in these tests, so such an action runs until it
    // is removed.
    ProbeAction(std::string label, std::vector<std::string>* log, int stepsToFinish = 1000)
        : label(std::move(label)), log(log), stepsToFinish(stepsToFinish) {}
    // Sets the flag the test points destroyed at, which shows exactly when the last reference
    // went.
    ~ProbeAction() override {
        if (destroyed) *destroyed = true;
    }

    // Returns an autoreleased instance, so the caller holds no reference of its own and the
    // manager's retain keeps the action alive.
    static ProbeAction* make(std::string label, std::vector<std::string>* log, int stepsToFinish = 1000) {
        auto* action = new ProbeAction(std::move(label), log, stepsToFinish);
        action->autorelease();
        return action;
    }

    // The base call comes first so the target is set before the start is logged.
    void startWithTarget(GxNode* node) override {
        GxFiniteTimeAction::startWithTarget(node);
        if (log) log->push_back(label + ":start");
    }
    // Accumulates raw dt without clamping, and logs before running the hook, so anything the hook
    // does appears in the log after the label.
    void step(float dt) override {
        ++steps;
        elapsed += dt;
        if (log) log->push_back(label);
        if (onStep) onStep();
    }
    bool isDone() override { return steps >= stepsToFinish; }
    // The hook runs after the base stop, which clears the current target but keeps the original
    // one.
    void stop() override {
        if (log) log->push_back(label + ":stop");
        GxFiniteTimeAction::stop();
        if (onStop) onStop();
    }

    std::string label;
    std::vector<std::string>* log;
    int stepsToFinish;
    int steps = 0;
    float elapsed = 0.0f;
    bool* destroyed = nullptr;
    std::function<void()> onStep;
    std::function<void()> onStop;
};

// Each test gets a fresh manager and three fresh nodes. TearDown releases the manager before the
// nodes.
class ActionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = new GxActionManager();
        for (auto*& node : nodes) {
            node = new GxNode();
        }
    }
    void TearDown() override {
        manager->release();
        for (GxNode* node : nodes) node->release();
    }

    GxActionManager* manager = nullptr;
    GxNode* nodes[3] = {};
    std::vector<std::string> log;
};

// The action starts with one reference from new; after the manager adds its own, release leaves
// the manager as the only owner. The node gains one reference while it has an entry. With
// stepsToFinish of 2, the second update finishes the action.
TEST_F(ActionManagerTest, AddStartsAndRetainsActionAndTargetUntilTheActionFinishes) {
    GxNode* node = nodes[0];
    ProbeAction* action = new ProbeAction("a", &log, 2);
    bool destroyed = false;
    action->destroyed = &destroyed;
    const uint32_t nodeRefs = node->referenceCount;

    manager->addAction(action, node, false);
    action->release();  // the manager now holds the only reference
    EXPECT_EQ(node->referenceCount, nodeRefs + 1);
    EXPECT_EQ(action->getTarget(), node);
    EXPECT_EQ(action->getOriginalTarget(), node);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);

    manager->update(0.25f);
    EXPECT_FALSE(destroyed);
    manager->update(0.25f);
    // Stopped before it was removed, and destroyed by the removal.
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a", "a", "a:stop"}));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(node->referenceCount, nodeRefs);
}

// removeAction neither calls stop nor clears the target; it only drops the manager's reference.
TEST_F(ActionManagerTest, RemovalByTheNodeReleasesWithoutStopping) {
    ProbeAction* action = ProbeAction::make("a", &log);
    manager->addAction(action, nodes[0], false);
    action->retain();
    manager->removeAction(action);
    EXPECT_EQ(log, (std::vector<std::string>{"a:start"}));
    EXPECT_EQ(action->getTarget(), nodes[0]);
    EXPECT_EQ(action->referenceCount, 2u);  // ours and the autorelease pool's
    action->release();
}

// Targets are stepped in the order their first action was added: nodes[1], then 0, then 2. b2
// joins node 1's existing entry. Removing node 0's only action deletes its entry, so a new action
// there files the node last.
TEST_F(ActionManagerTest, TargetsAreSteppedInTheOrderOfTheirFirstActionAndKeepItAfterADeletion) {
    manager->addAction(ProbeAction::make("b1", &log), nodes[1], false);
    ProbeAction* first = ProbeAction::make("a1", &log);
    manager->addAction(first, nodes[0], false);
    manager->addAction(ProbeAction::make("c1", &log), nodes[2], false);
    manager->addAction(ProbeAction::make("b2", &log), nodes[1], false);
    log.clear();

    manager->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "b2", "a1", "c1"}));

    manager->removeAction(first);  // deletes node 0's entry
    manager->addAction(ProbeAction::make("a2", &log), nodes[0], false);
    log.clear();
    manager->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "b2", "c1", "a2"}));
}

// Lookups scan in insertion order and return the first match. Tag -1 finds the untagged action, so
// -1 is the default tag.
TEST_F(ActionManagerTest, TagsFindAndRemoveOnlyTheFirstMatch) {
    GxNode* node = nodes[0];
    ProbeAction* untagged = ProbeAction::make("u", &log);
    ProbeAction* first = ProbeAction::make("t1", &log);
    ProbeAction* second = ProbeAction::make("t2", &log);
    first->setTag(7);
    second->setTag(7);
    manager->addAction(untagged, node, false);
    manager->addAction(first, node, false);
    manager->addAction(second, node, false);

    EXPECT_EQ(manager->getActionByTag(7, node), first);
    EXPECT_EQ(manager->getActionByTag(-1, node), untagged);
    EXPECT_EQ(manager->getActionByTag(8, node), nullptr);
    EXPECT_EQ(manager->getActionByTag(7, nodes[1]), nullptr);

    manager->removeActionByTag(7, node);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 2u);
    EXPECT_EQ(manager->getActionByTag(7, node), second);

    // An action filed under the node but started on another one is not the node's to remove.
    second->startWithTarget(nodes[1]);
    manager->removeActionByTag(7, node);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 2u);
    // Restarting on the original node brings the action back to its filed target before TearDown.
    second->startWithTarget(node);
}

// Each call is a no-op. The empty log also shows that an action given a null target is never
// started.
TEST_F(ActionManagerTest, NullAndUnknownArgumentsAreIgnored) {
    manager->addAction(nullptr, nodes[0], false);
    manager->addAction(ProbeAction::make("a", &log), nullptr, false);
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(nullptr);
    manager->removeAllActionsFromTarget(nodes[1]);
    manager->removeActionByTag(1, nullptr);
    manager->pauseTarget(nodes[1]);
    manager->resumeTarget(nullptr);
    EXPECT_EQ(manager->getActionByTag(-1, nullptr), nullptr);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nullptr), 0u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[0]), 0u);
    manager->removeAction(ProbeAction::make("never added", &log));
    manager->update(0.1f);
    EXPECT_TRUE(log.empty());
}

// The action is added paused, so the first update does not step it. It then steps once while
// resumed and not again after the second pause.
TEST_F(ActionManagerTest, PausedEntriesKeepTheirStateAndResumeWhereTheyWere) {
    ProbeAction* action = ProbeAction::make("a", &log);
    manager->addAction(action, nodes[0], true);
    manager->update(0.5f);
    EXPECT_EQ(action->steps, 0);

    manager->resumeTarget(nodes[0]);
    manager->update(0.5f);
    manager->pauseTarget(nodes[0]);
    manager->update(0.5f);
    // An existing entry keeps its own flag, whatever the new action asks for.
    ProbeAction* later = ProbeAction::make("b", &log);
    manager->addAction(later, nodes[0], false);
    manager->update(0.5f);
    // later stayed unstepped because it joined the paused entry. Both step after resume, taking
    // the action's elapsed from 0.5 to 0.75.
    EXPECT_EQ(action->steps, 1);
    EXPECT_FLOAT_EQ(action->elapsed, 0.5f);
    EXPECT_EQ(later->steps, 0);

    manager->resumeTarget(nodes[0]);
    manager->update(0.25f);
    EXPECT_EQ(action->steps, 2);
    EXPECT_FLOAT_EQ(action->elapsed, 0.75f);
    EXPECT_EQ(later->steps, 1);
}

// The middle action removes every action of its own node from inside its step. "after" never
// steps, while the other node's action still does.
TEST_F(ActionManagerTest, StoppingAllOfItsOwnNodesActionsFromAStepIsSafe) {
    GxNode* node = nodes[0];
    ProbeAction* before = ProbeAction::make("before", &log);
    ProbeAction* callback = new ProbeAction("callback", &log);
    ProbeAction* after = ProbeAction::make("after", &log);
    bool destroyed = false;
    callback->destroyed = &destroyed;
    callback->onStep = [&] {
        manager->removeAllActionsFromTarget(node);
        // Still alive mid-call: the manager salvaged it.
        EXPECT_FALSE(destroyed);
        log.push_back("callback done");
    };
    manager->addAction(before, node, false);
    manager->addAction(callback, node, false);
    callback->release();
    manager->addAction(after, node, false);
    manager->addAction(ProbeAction::make("other", &log), nodes[1], false);
    const uint32_t nodeRefs = node->referenceCount;
    log.clear();

    manager->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "callback", "callback done", "other"}));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    // The entry's reference to the node is released during this same update.
    EXPECT_EQ(node->referenceCount, nodeRefs - 1);  // the entry let go of its node

    log.clear();
    manager->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"other"}));
}

// Which actions run in the frame in which the action at index 1 removes another one.
TEST_F(ActionManagerTest, RemovingActionsDuringAStepNeitherSkipsNorRepeats) {
    // Each case uses its own manager and log, so no state from a previous case changes the
    // stepping order.
    struct Case {
        const char* name;
        int removeIndex;  // -1: the stepping action removes itself
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"earlier action", 0, {"a0", "a1", "a2", "a3"}},
        {"itself", 1, {"a0", "a1", "a2", "a3"}},
        {"next action", 2, {"a0", "a1", "a3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GxActionManager* local = new GxActionManager();
        std::vector<std::string> frame;
        ProbeAction* actions[4];
        for (int i = 0; i < 4; ++i) {
            actions[i] = ProbeAction::make("a" + std::to_string(i), &frame);
            local->addAction(actions[i], nodes[0], false);
        }
        // c is captured by value. The steps == 1 guard makes the removal happen only on the first
        // frame. Removing an earlier action or itself leaves the remaining ones stepped once each,
        // while removing the next one skips it.
        actions[1]->onStep = [&, c] {
            if (actions[1]->steps == 1) local->removeAction(actions[c.removeIndex]);
        };
        frame.clear();
        local->update(0.1f);
        EXPECT_EQ(frame, c.expected);
        // One action was removed in every case, so three of the four remain.
        EXPECT_EQ(local->numberOfRunningActionsInTarget(nodes[0]), 3u);
        local->removeAllActionsFromTarget(nodes[0]);
        local->release();
    }
}

// Actions added during a step are started at once, in order of addition. Those on the stepping
// target and on a brand-new target are also stepped later in this frame, but the one on nodes[0],
// whose turn has passed, waits until the next update.
TEST_F(ActionManagerTest, ActionsAddedWhileSteppingRunThisFrameUnlessTheirTargetsTurnIsOver) {
    ProbeAction* early = ProbeAction::make("early", &log);
    ProbeAction* adder = ProbeAction::make("adder", &log);
    manager->addAction(early, nodes[0], false);
    manager->addAction(adder, nodes[1], false);
    adder->onStep = [&] {
        if (adder->steps != 1) return;
        manager->addAction(ProbeAction::make("same target", &log), nodes[1], false);
        manager->addAction(ProbeAction::make("new target", &log), nodes[2], false);
        manager->addAction(ProbeAction::make("finished target", &log), nodes[0], false);
    };
    log.clear();
    manager->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "adder", "same target:start", "new target:start",
                                             "finished target:start", "same target", "new target"}));
}

// With stepsToFinish of 1 the first update finishes the action, and its stop asks for that same
// target's actions to be removed while the manager is finishing it. The action ends destroyed and
// no entry is left.
TEST_F(ActionManagerTest, ActionThatRemovesItselfWhileStoppingIsReleasedOnce) {
    ProbeAction* action = new ProbeAction("a", &log, 1);
    bool destroyed = false;
    action->destroyed = &destroyed;
    action->onStop = [&] { manager->removeAllActionsFromTarget(nodes[0]); };
    manager->addAction(action, nodes[0], false);
    action->release();
    manager->update(0.1f);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[0]), 0u);
}

// Removing the following target's actions from inside a step means the victim never steps, while
// the target after it still does.
TEST_F(ActionManagerTest, RemovingTheNextTargetsActionsFromAStepSkipsThem) {
    ProbeAction* killer = ProbeAction::make("killer", &log);
    killer->onStep = [&] { manager->removeAllActionsFromTarget(nodes[1]); };
    manager->addAction(killer, nodes[0], false);
    manager->addAction(ProbeAction::make("victim", &log), nodes[1], false);
    manager->addAction(ProbeAction::make("bystander", &log), nodes[2], false);
    log.clear();
    manager->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"killer", "bystander"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[1]), 0u);
}

// Whatever a node's destruction sets off must not pull the next entry from under the walk.
class StopsActionsWhenDestroyed : public GxObject {
public:
    StopsActionsWhenDestroyed(GxActionManager* manager, GxNode* victim) : manager(manager), victim(victim) {}
    ~StopsActionsWhenDestroyed() override { manager->removeAllActionsFromTarget(victim); }
    GxActionManager* manager;
    GxNode* victim;
};

TEST_F(ActionManagerTest, NodeReleasedByItsFinishedEntryIsDestroyedAfterTheWalk) {
    GxNode* doomed = new GxNode();
    auto* owned = new StopsActionsWhenDestroyed(manager, nodes[1]);
    // After the release the node's user object is the only thing keeping owned alive, so
    // destroying the node runs its destructor.
    doomed->setUserObject(owned);
    owned->release();
    ProbeAction* last = ProbeAction::make("last", &log, 1);
    manager->addAction(last, doomed, false);
    // Once "last" finishes, releasing its entry would destroy the node and clear nodes[1]'s
    // actions. The log shows "next" still steps this frame, so the destruction waits until after
    // the walk.
    doomed->release();  // the entry is now the node's only owner
    manager->addAction(ProbeAction::make("next", &log), nodes[1], false);
    manager->addAction(ProbeAction::make("after", &log), nodes[2], false);
    log.clear();

    manager->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"last", "last:stop", "next", "after"}));
    // The doomed node went at the end of the walk and took the next node's actions with it.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[1]), 0u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[2]), 1u);
}

// Releasing the manager destroys the action it alone held and gives back its reference on
// nodes[0], and a paused entry is released as well. A new manager is assigned so TearDown has one
// to release.
TEST_F(ActionManagerTest, DestroyingTheManagerReleasesEveryActionAndTarget) {
    const uint32_t refs0 = nodes[0]->referenceCount;
    ProbeAction* action = new ProbeAction("a", &log);
    bool destroyed = false;
    action->destroyed = &destroyed;
    manager->addAction(action, nodes[0], false);
    action->release();
    manager->addAction(ProbeAction::make("b", &log), nodes[1], true);
    manager->release();
    manager = new GxActionManager();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(nodes[0]->referenceCount, refs0);
}

// A copy keeps the tag and duration but no target, and starts with one reference owned by the
// caller. The base action has no reverse.
TEST(ActionCopyTest, CopiesTagAndDurationButNeverTargets) {
    GxNode* node = new GxNode();
    GxFiniteTimeAction* action = new GxFiniteTimeAction();
    action->setTag(42);
    action->setDuration(1.5f);
    action->startWithTarget(node);

    GxFiniteTimeAction* copy = static_cast<GxFiniteTimeAction*>(action->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, action);
    EXPECT_EQ(copy->getTag(), 42);
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.5f);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_EQ(copy->getOriginalTarget(), nullptr);
    EXPECT_EQ(copy->referenceCount, 1u);
    EXPECT_EQ(action->reverse(), nullptr);

    // stop clears the current target only.
    action->stop();
    EXPECT_EQ(action->getTarget(), nullptr);
    EXPECT_EQ(action->getOriginalTarget(), node);

    copy->release();
    action->release();
    node->release();
}

}  // namespace
}  // namespace gx
