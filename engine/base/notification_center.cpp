// Observer registrations and posting over a snapshot of them.
#include "engine/base/notification_center.h"

#include <cstring>

namespace gx {

namespace {
// Created on first request and cleared by purge; a later request builds a fresh, empty centre.
GxNotificationCenter* sharedCenter = nullptr;
}  // namespace

GxNotificationObserver::GxNotificationObserver(GxObject* aTarget, SEL_Notification aSelector,
                                               const char* aName, GxObject* anObject)
    : target(aTarget), selector(aSelector), name(aName != nullptr ? aName : ""), object(anObject) {}

void GxNotificationObserver::performSelector(GxObject* posted) {
    if (target == nullptr || selector == nullptr) return;
    (target->*selector)(posted != nullptr ? posted : object);
}

GxNotificationCenter::GxNotificationCenter() : observers(new GxArray()) {
    observers->initWithCapacity(3);
}

GxNotificationCenter::~GxNotificationCenter() {
    observers->release();
}

GxNotificationCenter* GxNotificationCenter::sharedNotificationCenter() {
    if (sharedCenter == nullptr) sharedCenter = new GxNotificationCenter();
    return sharedCenter;
}

void GxNotificationCenter::purgeNotificationCenter() {
    if (sharedCenter == nullptr) return;
    GxNotificationCenter* center = sharedCenter;
    // Cleared before the release, so any request made during or after destruction gets a new
    // centre, not the dying one.
    sharedCenter = nullptr;
    center->release();
}

bool GxNotificationCenter::observerExisted(GxObject* target, const char* name) const {
    gxArray* data = observers->data;
    for (uint32_t i = 0; i < data->num && data->arr[i] != nullptr; ++i) {
        auto* observer = static_cast<GxNotificationObserver*>(data->arr[i]);
        // A null name never matches, so registrations without a name are never treated as
        // duplicates.
        if (observer->getTarget() == target && name != nullptr &&
            std::strcmp(observer->getName(), name) == 0) {
            return true;
        }
    }
    return false;
}

void GxNotificationCenter::addObserver(GxObject* target, SEL_Notification selector, const char* name,
                                       GxObject* object) {
    // Identity is target plus name: a second registration with a different selector or object is
    // ignored.
    if (observerExisted(target, name)) return;
    auto* observer = new GxNotificationObserver(target, selector, name, object);
    observers->addObject(observer);
    observer->release();  // the array keeps it
}

void GxNotificationCenter::postNotification(const char* name, GxObject* object) {
    // Registrations made by the callbacks take effect from the next post; the snapshot also
    // keeps the observers alive should a callback purge the centre.
    GxArray* snapshot = new GxArray();
    // The snapshot holds every observer, so the array's own reference keeps each one alive for the
    // whole post, whatever callbacks do.
    snapshot->initWithCapacity(observers->capacity());
    snapshot->addObjectsFromArray(observers);

    gxArray* data = snapshot->data;
    for (uint32_t i = 0; i < data->num && data->arr[i] != nullptr; ++i) {
        auto* observer = static_cast<GxNotificationObserver*>(data->arr[i]);
        // A null name reaches no observer.
        if (name == nullptr || std::strcmp(observer->getName(), name) != 0) continue;
        GxObject* wanted = observer->getObject();
        // An observer registered without an object hears every post of its name, and a post
        // without an object reaches every observer of that name; otherwise the two objects must be
        // the same pointer.
        if (wanted == object || wanted == nullptr || object == nullptr) observer->performSelector(object);
    }
    snapshot->release();
}

void GxNotificationCenter::postNotification(const char* name) {
    postNotification(name, nullptr);
}

}  // namespace gx
