// Instant actions: when they take effect, what they reverse to and what their copies call.
#include "engine/scene/actions/action_instant.h"

#include "engine/base/autorelease_pool.h"
#include "tests/engine/scene/actions/action_test_support.h"
#include "tests/engine/scene/actions/callback_probe.h"

namespace gx {
namespace {

using testing_support::ActionTest;
using testing_support::Callee;
using testing_support::Log;

using InstantTest = ActionTest;

// Running Hide does not change visibility by itself; the first tick applies it, and that same tick
// also ends the action. So running() is already 0 with no second frame needed, and Show behaves
// the same way.
TEST_F(InstantTest, ShowAndHideTakeEffectAtTheNextUpdateAndAreRemovedAtOnce) {
    run(GxHide::create());
    EXPECT_TRUE(node->isVisible());
    tick(0.016f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(running(), 0u);
    run(GxShow::create());
    tick(0.016f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(running(), 0u);
}

// Each reverse is checked only for its dynamic type, so a reverse that returns null or another
// action type fails the test.
TEST_F(InstantTest, ShowAndHideReverseIntoEachOther) {
    EXPECT_NE(dynamic_cast<GxHide*>(GxShow::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<GxShow*>(GxHide::create()->reverse()), nullptr);
}

// Each round builds a fresh parent holding node and a sibling. The 5 s delay is still unfinished
// after one 0.016 s tick, so running() shows whether removal with cleanup also stopped the node's
// other actions: 0 with cleanup, 1 without.
TEST_F(InstantTest, RemoveSelfRemovesTheNodeFromItsParentAndLeavesAParentlessNodeAlone) {
    for (bool cleanup : {false, true}) {
        SCOPED_TRACE(cleanup);
        auto* parent = new GxNode();
        parent->addChild(node);
        auto* sibling = new GxNode();
        parent->addChild(sibling);
        run(GxRemoveSelf::create(cleanup));
        run(GxDelayTime::create(5.0f));
        tick(0.016f);
        EXPECT_EQ(node->getParent(), nullptr);
        EXPECT_EQ(parent->getChildrenCount(), 1u);
        // With cleanup the node's other actions go too.
        EXPECT_EQ(running(), cleanup ? 0u : 1u);
        // Stopping the leftover delay lets the next round start from zero running actions. The two
        // releases drop the references this test took with new.
        node->stopAllActions();
        sibling->release();
        parent->release();
    }
    // After the last round the node has no parent left, so this removal has nothing to detach but
    // must still finish.
    run(GxRemoveSelf::create(true));
    tick(0.016f);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(running(), 0u);
}

// The null-method GxCallFunc calls nothing yet still ends. The single "cb" entry comes from
// hitNode, which also records the node it was given.
TEST_F(InstantTest, CallbacksCallTheirMethodWithTheNodeAndDataAndANullMethodStillFinishes) {
    auto* callee = new Callee("cb", &log);
    int payload = 0;
    run(GxCallFunc::create(callee, nullptr));
    run(GxCallFuncN::create(callee, static_cast<SEL_CallFuncN>(&Callee::hitNode)));
    tick(0.016f);
    EXPECT_EQ(log, (Log{"cb"}));
    EXPECT_EQ(callee->lastNode, node);
    EXPECT_EQ(running(), 0u);

    run(GxCallFuncND::create(callee, static_cast<SEL_CallFuncND>(&Callee::hitNodeData), &payload));
    tick(0.016f);
    EXPECT_EQ(callee->lastData, &payload);
    callee->release();
}

// The count of 2 is the test's reference plus the one the action holds. It stays 2 after the
// action has run and finished, and drops to 1 only once clearing the pool destroys the action,
// which the test's retain had kept alive.
TEST_F(InstantTest, TheSelectorTargetLivesAsLongAsTheActionNotOnlyUntilItRuns) {
    auto* callee = new Callee("cb", &log);
    GxCallFunc* action = GxCallFunc::create(callee, static_cast<SEL_CallFunc>(&Callee::hit));
    action->retain();
    EXPECT_EQ(callee->referenceCount, 2u);
    run(action);
    tick(0.016f);
    EXPECT_EQ(callee->referenceCount, 2u);
    action->release();
    GxPoolManager::sharedPoolManager()->getCurrentPool()->clear();
    EXPECT_EQ(callee->referenceCount, 1u);
    callee->release();
}

// The copy is released right after run, so only the manager's reference keeps it alive until the
// tick. The two log entries come from the copy's hitNodeData and the reversed action's hit, each
// of which logs the callee's name.
TEST_F(InstantTest, CopiesAndReversesOfCallbacksCallTheSameMethodWithTheSameData) {
    auto* callee = new Callee("cb", &log);
    int payload = 0;
    GxCallFuncND* original =
        GxCallFuncND::create(callee, static_cast<SEL_CallFuncND>(&Callee::hitNodeData), &payload);
    auto* copy = static_cast<GxCallFuncND*>(original->copy());
    GxFiniteTimeAction* reversed =
        GxCallFunc::create(callee, static_cast<SEL_CallFunc>(&Callee::hit))->reverse();
    EXPECT_EQ(copy->getTargetCallback(), callee);
    EXPECT_EQ(copy->getClassTypeInfo(), GxCallFuncN::create(callee, nullptr)->getClassTypeInfo());
    run(copy);
    run(reversed);
    copy->release();
    tick(0.016f);
    EXPECT_EQ(callee->lastNode, node);
    EXPECT_EQ(callee->lastData, &payload);
    EXPECT_EQ(log, (Log{"cb", "cb"}));
    callee->release();
}

}  // namespace
}  // namespace gx
