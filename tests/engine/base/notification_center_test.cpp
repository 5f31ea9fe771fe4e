/*
 * Tests the notification center with Listener targets that log each delivery by name, keep the
 * object they were passed and can run a hook inside the callback. The fixture uses the shared
 * center and gives every object it creates to own. In TearDown it purges the center before
 * releasing those objects, so each test starts with an empty center.
 */
#include "engine/base/notification_center.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gx {
namespace {

class Listener : public GxObject {
public:
    explicit Listener(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void heard(GxObject* object) {
        log->push_back(name);
        objects.push_back(object);
        // The hook is copied before it runs, so a hook that reassigns itself does not destroy the
        // function it is running.
        std::function<void()> copy = hook;
        if (copy) copy();
    }
    std::string name;
    std::vector<std::string>* log;
    std::vector<GxObject*> objects;
    std::function<void()> hook;
};

// Wraps Listener::heard as the callback selector passed to addObserver.
const SEL_Notification kHeard = gxNotificationSelector(&Listener::heard);

class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override {
        GxNotificationCenter::purgeNotificationCenter();
        for (GxObject* o : owned) o->release();
    }
    template <class T>
    T* own(T* object) {
        owned.push_back(object);
        return object;
    }
    Listener* listener(const char* name) { return own(new Listener(name, &log)); }

    GxNotificationCenter* center = GxNotificationCenter::sharedNotificationCenter();
    std::vector<std::string> log;
    std::vector<GxObject*> owned;
};

TEST_F(NotificationCenterTest, OneRegistrationPerTargetAndName) {
    Listener* a = listener("a");
    center->addObserver(a, kHeard, "level", nullptr);
    center->addObserver(a, kHeard, "level", nullptr);
    center->addObserver(a, kHeard, "pause", nullptr);
    // The repeated (a, "level") pair is ignored, so two entries remain: level and pause.
    EXPECT_EQ(center->getObservers()->count(), 2u);
    EXPECT_TRUE(center->observerExisted(a, "pause"));
    EXPECT_FALSE(center->observerExisted(a, "resume"));

    center->postNotification("level");
    center->postNotification("other");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(a->referenceCount, 1u) << "targets are not retained";
}

TEST_F(NotificationCenterTest, ObjectFilterAndPassedObject) {
    GxObject* mine = own(new GxObject());
    GxObject* theirs = own(new GxObject());
    Listener* filtered = listener("filtered");
    Listener* open = listener("open");
    center->addObserver(filtered, kHeard, "n", mine);
    center->addObserver(open, kHeard, "n", nullptr);

    struct Case {
        GxObject* posted;
        std::vector<std::string> heard;
        GxObject* filteredGets;
    };
    // Three posts: the observer's own object, a different object the filtered listener must not
    // get, and no object at all.
    const Case cases[] = {
        {mine, {"filtered", "open"}, mine},
        {theirs, {"open"}, nullptr},
        {nullptr, {"filtered", "open"}, mine},  // a post without an object passes the observer's own
    };
    for (const Case& c : cases) {
        log.clear();
        filtered->objects.clear();
        center->postNotification("n", c.posted);
        EXPECT_EQ(log, c.heard);
        if (c.filteredGets != nullptr) {
            ASSERT_EQ(filtered->objects.size(), 1u);
            EXPECT_EQ(filtered->objects[0], c.filteredGets);
        }
    }
    // The unfiltered observer gets exactly what was posted, here null from the last case.
    EXPECT_EQ(open->objects.back(), nullptr);
}

TEST_F(NotificationCenterTest, ObserversAddedDuringAPostHearFromTheNextPost) {
    Listener* first = listener("first");
    Listener* late = listener("late");
    center->addObserver(first, kHeard, "n", nullptr);
    first->hook = [&] { center->addObserver(late, kHeard, "n", nullptr); };
    center->postNotification("n");
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    center->postNotification("n");
    // Within the second post, late is called after first, in registration order.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "late"}));
}

TEST_F(NotificationCenterTest, PurgingDuringAPostFinishesThePostSafely) {
    Listener* a = listener("a");
    Listener* b = listener("b");
    center->addObserver(a, kHeard, "n", nullptr);
    center->addObserver(b, kHeard, "n", nullptr);
    a->hook = [] { GxNotificationCenter::purgeNotificationCenter(); };
    center->postNotification("n");
    // b is still called although a purged the center before b's turn, so the post finishes over
    // the observers it began with.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // Asking again after the purge gives a center, and that one has no observers.
    EXPECT_NE(GxNotificationCenter::sharedNotificationCenter(), nullptr);
    EXPECT_EQ(GxNotificationCenter::sharedNotificationCenter()->getObservers()->count(), 0u);
}

}  // namespace
}  // namespace gx
