/*
 * Exercises GxTouchDispatcher's two kinds of handler. Targeted handlers are offered each new touch
 * one by one in priority order, keep the touches they claim and may swallow them. Standard
 * handlers then get the set minus the swallowed touches. Receiver logs every callback and can run
 * a hook inside it, which lets tests add and remove handlers in the middle of a phase. The fixture
 * drives phases through the view's EGLTouchDelegate entry points, and reference counts checked
 * after draining the autorelease pool show who keeps receivers alive.
 */
#include "engine/base/input/touch_dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/input/standard_touch_handler.h"
#include "engine/base/input/targeted_touch_handler.h"
#include "engine/base/input/touch.h"
#include "engine/base/set.h"

namespace gx {
namespace {

// A receiver that logs what it is offered; `claims` decides its answer to touchBegan.
class Receiver : public GxObject, public GxTouchDelegate {
public:
    Receiver(std::string name, std::vector<std::string>* log, bool claims = true)
        : name(std::move(name)), log(log), claims(claims) {}

    bool touchBegan(GxTouch* touch, GxEvent*) override {
        note("began", touch);
        // Claims only when claims is set and, if onlyId is nonzero, the touch id matches it.
        return claims && (onlyId == 0 || touch->getId() == onlyId);
    }
    void touchMoved(GxTouch* touch, GxEvent*) override { note("moved", touch); }
    void touchEnded(GxTouch* touch, GxEvent*) override { note("ended", touch); }
    void touchCancelled(GxTouch* touch, GxEvent*) override { note("cancelled", touch); }

    void touchesBegan(GxSet* touches, GxEvent*) override { noteSet("touchesBegan", touches); }
    void touchesMoved(GxSet* touches, GxEvent*) override { noteSet("touchesMoved", touches); }
    void touchesEnded(GxSet* touches, GxEvent*) override { noteSet("touchesEnded", touches); }
    void touchesCancelled(GxSet* touches, GxEvent*) override { noteSet("touchesCancelled", touches); }

    std::string name;
    std::vector<std::string>* log;
    bool claims;
    int onlyId = 0;  // when set, only the touch with this id is claimed
    // The pointers are kept for identity checks only, and the sets may already be freed when
    // compared.
    std::vector<GxSet*> setsSeen;
    std::vector<uint32_t> setSizes;
    std::function<void()> hook;  // runs inside every callback

private:
    void note(const char* what, GxTouch* touch) {
        log->push_back(name + "." + what + std::to_string(touch->getId()));
        run();
    }
    void noteSet(const char* what, GxSet* touches) {
        log->push_back(name + "." + what);
        setsSeen.push_back(touches);
        setSizes.push_back(touches->count());
        run();
    }
    void run() {
        // Calls a copy, so a hook may reassign or clear itself, as the host test does, without
        // destroying the function while it runs.
        std::function<void()> copy = hook;
        if (copy) copy();
    }
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    // init must succeed before any registration.
    void SetUp() override { ASSERT_TRUE(dispatcher->init()); }
    void TearDown() override {
        // The dispatcher goes first so its handlers let go of the receivers. Draining then frees
        // the autoreleased handlers, and only after that are the test's own references dropped.
        dispatcher->release();
        drain();
        for (Receiver* r : receivers) r->release();
        for (GxTouch* t : touches) t->release();
    }

    // The frame end: handlers are created autoreleased.
    static void drain() { GxPoolManager::sharedPoolManager()->pop(); }

    Receiver* receiver(const std::string& name, bool claims = true) {
        receivers.push_back(new Receiver(name, &log, claims));
        return receivers.back();
    }
    GxTouch* touch(int id) {
        auto* t = new GxTouch();
        // The position x = 10·id, y = 20 only keeps touches apart, while the logs identify them by
        // id.
        t->setTouchInfo(id, 10.0f * id, 20.0f);
        touches.push_back(t);
        return t;
    }
    // Runs one phase (0 began .. 3 cancelled) through the view's entry points.
    void phase(int index, std::initializer_list<GxTouch*> members) {
        GxSet* set = new GxSet();
        for (GxTouch* t : members) set->addObject(t);
        // Calling through the EGLTouchDelegate base reaches the same entry points the view uses.
        EGLTouchDelegate* entry = dispatcher;
        switch (index) {
            case 0:
                entry->touchesBegan(set, nullptr);
                break;
            case 1:
                entry->touchesMoved(set, nullptr);
                break;
            case 2:
                entry->touchesEnded(set, nullptr);
                break;
            default:
                entry->touchesCancelled(set, nullptr);
                break;
        }
        // Only the address is kept, since the release below may free the set.
        lastSet = set;
        set->release();
    }

    GxTouchDispatcher* dispatcher = new GxTouchDispatcher();
    std::vector<std::string> log;
    std::vector<Receiver*> receivers;
    std::vector<GxTouch*> touches;
    GxSet* lastSet = nullptr;  // identity only; released after each phase
};

TEST_F(TouchDispatcherTest, ClaimedTouchFollowsTheSwallowingRules) {
    struct Case {
        const char* what;
        bool frontSwallows;
        std::vector<std::string> expected;
    };
    // Lower priority values go first, so front at -1000 sees the touch before back at 0. Both
    // claim, and swallowing decides whether back is offered the touch at all.
    const Case cases[] = {
        {"the front handler swallows", true, {"front.began1", "front.moved1", "front.ended1"}},
        {"the front handler lets it through",
         false,
         {"front.began1", "back.began1", "front.moved1", "back.moved1", "front.ended1", "back.ended1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        GxTouchDispatcher* d = new GxTouchDispatcher();
        d->init();
        Receiver* back = receiver("back");
        Receiver* front = receiver("front");
        d->addTargetedDelegate(back, 0, true);
        d->addTargetedDelegate(front, -1000, c.frontSwallows);
        GxTouch* t = touch(1);
        for (int index : {0, 1, 2}) {
            GxSet* set = new GxSet();
            set->addObject(t);
            // Drives phases through touches with the index directly, because this case uses its
            // own dispatcher rather than the fixture's.
            d->touches(set, nullptr, index);
            set->release();
        }
        EXPECT_EQ(log, c.expected);
        auto* frontHandler =
            static_cast<GxTargetedTouchHandler*>(d->findHandler(d->getTargetedHandlers(), front));
        EXPECT_EQ(frontHandler->getClaimedTouches()->count(), 0u) << "the end unclaims";
        // The receivers stay in receivers and are released by TearDown.
        d->release();
    }
}

TEST_F(TouchDispatcherTest, TouchStaysWithTheHandlerThatClaimedItAtItsBegin) {
    Receiver* early = receiver("early");
    Receiver* picky = receiver("picky", false);
    dispatcher->addTargetedDelegate(early, 0, true);
    dispatcher->addTargetedDelegate(picky, -5, true);
    GxTouch* t = touch(1);
    // picky is offered the touch first but declines, and early claims it.
    phase(0, {t});
    // A newcomer in front, claiming and swallowing everything, does not take the touch over.
    Receiver* newcomer = receiver("newcomer");
    dispatcher->addTargetedDelegate(newcomer, -1000, true);
    // The later phases follow only the claim made at began. newcomer is never offered the touch,
    // and after the cancel the last move reaches no one.
    phase(1, {t});
    phase(3, {t});
    phase(1, {t});
    EXPECT_EQ(log,
              (std::vector<std::string>{"picky.began1", "early.began1", "early.moved1", "early.cancelled1"}));
}

TEST_F(TouchDispatcherTest, SwallowedTouchesNeverReachStandardHandlers) {
    Receiver* grabber = receiver("grabber");
    Receiver* standard = receiver("standard");
    dispatcher->addTargetedDelegate(grabber, 0, true);
    dispatcher->addStandardDelegate(standard, 0);
    GxTouch* t1 = touch(1);
    GxTouch* t2 = touch(2);
    GxTouch* t3 = touch(3);

    phase(0, {t1});
    EXPECT_TRUE(standard->setsSeen.empty()) << "every touch swallowed: the standard handler is not called";

    grabber->onlyId = 2;
    // grabber claims only t2, so t3 goes on to the standard handler in a fresh one-touch set.
    phase(0, {t2, t3});
    ASSERT_EQ(standard->setSizes.size(), 1u);
    EXPECT_EQ(standard->setSizes[0], 1u);
    EXPECT_NE(standard->setsSeen[0], lastSet)
        << "the standard handler sees a copy without the swallowed touch";

    log.clear();
    // t1 and t2 are still claimed from their begins and end at grabber. t3 was only offered to
    // grabber at began, where it declined.
    phase(2, {t1, t2, t3});
    EXPECT_EQ(standard->setSizes.back(), 1u) << "only t3 was never claimed";
    EXPECT_EQ(std::count(log.begin(), log.end(), "grabber.ended1"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "grabber.ended2"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "grabber.ended3"), 0);
}

TEST_F(TouchDispatcherTest, StandardHandlersAloneReceiveTheViewsOwnSet) {
    Receiver* a = receiver("a");
    Receiver* b = receiver("b");
    // b at -3 runs before a at 3 in every phase.
    dispatcher->addStandardDelegate(a, 3);
    dispatcher->addStandardDelegate(b, -3);
    GxTouch* t = touch(1);
    // With no targeted handlers nothing is taken out, so the standard handlers get the caller's
    // own set.
    for (int index = 0; index < 4; ++index) {
        phase(index, {t});
        EXPECT_EQ(a->setsSeen.back(), lastSet);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"b.touchesBegan", "a.touchesBegan", "b.touchesMoved",
                                             "a.touchesMoved", "b.touchesEnded", "a.touchesEnded",
                                             "b.touchesCancelled", "a.touchesCancelled"}));
}

TEST_F(TouchDispatcherTest, RegistrationOrderAndDuplicates) {
    Receiver* older = receiver("older");
    Receiver* newer = receiver("newer");
    Receiver* last = receiver("last");
    // Registering out of priority order shows that both sorting and tie-breaking apply.
    dispatcher->addTargetedDelegate(last, 7, false);
    dispatcher->addTargetedDelegate(older, 0, false);
    dispatcher->addTargetedDelegate(newer, 0, false);
    dispatcher->addTargetedDelegate(newer, -50, true);  // already registered: ignored
    drain();
    // handlers is the live array and is read again after the removals below.
    GxArray* handlers = dispatcher->getTargetedHandlers();
    ASSERT_EQ(handlers->count(), 3u);
    EXPECT_EQ(static_cast<GxTouchHandler*>(handlers->objectAtIndex(0))->getDelegate(), newer)
        << "a handler goes before older handlers of equal priority";
    EXPECT_EQ(static_cast<GxTouchHandler*>(handlers->objectAtIndex(1))->getDelegate(), older);
    EXPECT_EQ(static_cast<GxTouchHandler*>(handlers->objectAtIndex(2))->getDelegate(), last);
    EXPECT_EQ(newer->referenceCount, 2u) << "the handler keeps its receiver alive";

    // Removal drops the handler's reference at once, returning newer to its own count of 1.
    dispatcher->removeDelegate(newer);
    EXPECT_EQ(handlers->count(), 2u);
    EXPECT_EQ(newer->referenceCount, 1u);
    // nullptr is ignored, and removeAllDelegates then empties the array and releases older.
    dispatcher->removeDelegate(nullptr);
    dispatcher->removeAllDelegates();
    EXPECT_EQ(handlers->count(), 0u);
    EXPECT_EQ(older->referenceCount, 1u);
}

TEST_F(TouchDispatcherTest, ReceiverRemovingItselfDuringAPhaseLeavesWhenThePhaseEnds) {
    Receiver* quitter = receiver("quitter");
    Receiver* other = receiver("other");
    dispatcher->addTargetedDelegate(quitter, 0, false);
    dispatcher->addTargetedDelegate(other, 1, false);
    GxTouch* t1 = touch(1);
    GxTouch* t2 = touch(2);
    phase(0, {t1, t2});

    bool stillThere = false;
    // The hook runs during the ended phase, after both touches were claimed at began, and checks
    // whether the handler is still listed right after its removal.
    quitter->hook = [&] {
        dispatcher->removeDelegate(quitter);
        stillThere = dispatcher->findHandler(dispatcher->getTargetedHandlers(), quitter) != nullptr;
    };
    log.clear();
    phase(2, {t1, t2});
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(std::count(log.begin(), log.end(), "quitter.ended1") +
                  std::count(log.begin(), log.end(), "quitter.ended2"),
              2)
        << "both touches of the phase still reach it";
    // The deferred removal takes effect once the phase ends.
    EXPECT_EQ(dispatcher->findHandler(dispatcher->getTargetedHandlers(), quitter), nullptr);
    drain();
    // After the drain only the test's own reference remains.
    EXPECT_EQ(quitter->referenceCount, 1u);
}

TEST_F(TouchDispatcherTest, RemovingAndAddingAgainDuringAPhaseKeepsOneHandler) {
    Receiver* fickle = receiver("fickle");
    dispatcher->addTargetedDelegate(fickle, 0, true);
    GxTouch* t = touch(1);
    phase(0, {t});
    // Within one phase, removal and re-addition net out to one handler and one extra reference.
    fickle->hook = [&] {
        dispatcher->removeDelegate(fickle);
        dispatcher->addTargetedDelegate(fickle, 0, true);
    };
    phase(2, {t});
    drain();
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 1u);
    EXPECT_EQ(fickle->referenceCount, 2u);

    // Added and removed again within one phase: nothing stays queued.
    Receiver* passing = receiver("passing");
    // This hook runs when fickle is offered t again at the next began.
    fickle->hook = [&] {
        dispatcher->addStandardDelegate(passing, 0);
        dispatcher->removeDelegate(passing);
    };
    phase(0, {t});
    drain();
    // A standard add and its removal in the same phase leave no handler and no reference.
    EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 0u);
    EXPECT_EQ(passing->referenceCount, 1u);
}

TEST_F(TouchDispatcherTest, HandlersAddedDuringAPhaseServeFromTheNextPhase) {
    Receiver* host = receiver("host", false);
    Receiver* guest = receiver("guest");
    Receiver* crowd = receiver("crowd");
    dispatcher->addTargetedDelegate(host, 0, false);
    // Runs at host's first began and then clears itself, so the additions happen once.
    host->hook = [&] {
        dispatcher->addTargetedDelegate(guest, -10, true);
        dispatcher->addStandardDelegate(crowd, 0);
        host->hook = nullptr;
    };
    GxTouch* t1 = touch(1);
    GxTouch* t2 = touch(2);
    phase(0, {t1});
    // Neither addition serves the phase it was made in: guest is not offered t1 and crowd gets no
    // set.
    EXPECT_EQ(log, (std::vector<std::string>{"host.began1"}));
    phase(0, {t2});
    // In the next phase guest at -10 is offered t2 before host at 0 and swallows it, so host never
    // sees it.
    EXPECT_EQ(log, (std::vector<std::string>{"host.began1", "guest.began2"}));
    EXPECT_TRUE(crowd->setsSeen.empty()) << "the guest swallowed the only touch";
}

TEST_F(TouchDispatcherTest, RemoveAllDuringAPhaseWaitsForItsEnd) {
    Receiver* a = receiver("a");
    Receiver* b = receiver("b");
    dispatcher->addTargetedDelegate(a, 0, false);
    dispatcher->addStandardDelegate(b, 0);
    // The hook empties the dispatcher while a's began is running.
    a->hook = [&] { dispatcher->removeAllDelegates(); };
    GxTouch* t = touch(1);
    phase(0, {t});
    // The phase still completes: a does not swallow, so b receives the set, and the removal takes
    // effect when the phase ends.
    EXPECT_EQ(log, (std::vector<std::string>{"a.began1", "b.touchesBegan"}));
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 0u);
    EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 0u);
}

TEST_F(TouchDispatcherTest, SwitchedOffDispatchIgnoresPhasesAndKeepsClaims) {
    Receiver* a = receiver("a");
    dispatcher->addTargetedDelegate(a, 0, true);
    GxTouch* t = touch(1);
    phase(0, {t});
    // With dispatch off, the ended phase is dropped entirely.
    dispatcher->setDispatchEvents(false);
    phase(2, {t});
    auto* handler =
        static_cast<GxTargetedTouchHandler*>(dispatcher->findHandler(dispatcher->getTargetedHandlers(), a));
    EXPECT_TRUE(handler->getClaimedTouches()->containsObject(t)) << "the missed end leaves the touch claimed";
    dispatcher->setDispatchEvents(true);
    // Once dispatch is back on, the move of the still-claimed touch goes to a.
    phase(1, {t});
    EXPECT_EQ(log, (std::vector<std::string>{"a.began1", "a.moved1"}));
}

TEST_F(TouchDispatcherTest, ReceiversThatAreNotObjectsAreRefused) {
    struct Bare : GxTouchDelegate {
    } bare;
    // Bare has no GxObject base, and both kinds of registration refuse it.
    dispatcher->addTargetedDelegate(&bare, 0, true);
    dispatcher->addStandardDelegate(&bare, 0);
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 0u);
    EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 0u);
}

}  // namespace
}  // namespace gx
