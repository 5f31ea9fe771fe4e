// A process-wide publish-and-subscribe registry: objects register a member operation under a
// notification name, and posting the name calls every matching registration. Targets and
// objects are not retained, so a target must outlive the posts that can reach it.
#pragma once

#include <string>

#include "engine/base/array.h"
#include "engine/base/object.h"

namespace gx {

// Callback of an observer: a member operation of the target taking the posted object.
typedef void (GxObject::*SEL_Notification)(GxObject*);

template <class T>
inline SEL_Notification gxNotificationSelector(void (T::*method)(GxObject*)) {
    return static_cast<SEL_Notification>(method);
}

class GxNotificationObserver : public GxObject {
public:
    GxNotificationObserver(GxObject* target, SEL_Notification selector, const char* name, GxObject* object);

    virtual GxObject* getTarget() const { return target; }
    virtual SEL_Notification getSelector() const { return selector; }
    virtual const char* getName() const { return name.c_str(); }
    virtual GxObject* getObject() const { return object; }
    virtual int getHandler() const { return handler; }
    // Calls the selector with the given object, or with the observer's own one when it is null.
    virtual void performSelector(GxObject* object);

private:
    GxObject* target;
    SEL_Notification selector;
    std::string name;
    GxObject* object;
    int handler = 0;
};

class GxNotificationCenter : public GxObject {
public:
    GxNotificationCenter();
    ~GxNotificationCenter() override;

    static GxNotificationCenter* sharedNotificationCenter();
    static void purgeNotificationCenter();

    // One registration per target and name; a second one is ignored.
    void addObserver(GxObject* target, SEL_Notification selector, const char* name, GxObject* object);
    // Observers registered with an object hear only posts of that object or of no object.
    void postNotification(const char* name, GxObject* object);
    void postNotification(const char* name);

    bool observerExisted(GxObject* target, const char* name) const;

    GxArray* getObservers() const { return observers; }

private:
    GxArray* observers;
};

}  // namespace gx
