/*
 * GxSet keeps raw pointers in a std::set and holds one retain for each member. addObject retains
 * only when the pointer is actually inserted, and removeObject releases only when it actually
 * erases. Copies retain every member again, and destruction releases them all.
 */
#include "engine/base/set.h"

#include "engine/base/data_visitor.h"

namespace gx {

GxSet::GxSet(const GxSet& other) : GxObject() {
    for (GxObject* member : other.members_) {
        member->retain();
        members_.insert(member);
    }
}

GxSet::~GxSet() {
    removeAllObjects();
}

GxSet* GxSet::create() {
    GxSet* set = new GxSet();
    set->autorelease();
    return set;
}

GxSet* GxSet::copy() const {
    return new GxSet(*this);
}

GxSet* GxSet::mutableCopy() const {
    return new GxSet(*this);
}

void GxSet::addObject(GxObject* object) {
    // Adding a member twice or adding null changes nothing and takes no retain.
    if (object != nullptr && members_.insert(object).second) {
        object->retain();
    }
}

void GxSet::removeObject(GxObject* object) {
    // Removing a non-member does nothing and releases nothing.
    if (members_.erase(object) > 0) {
        object->release();
    }
}

bool GxSet::containsObject(GxObject* object) const {
    return members_.count(object) > 0;
}

GxObject* GxSet::anyObject() const {
    // Returns the lowest-addressed member, or null when the set is empty.
    return members_.empty() ? nullptr : *members_.begin();
}

void GxSet::removeAllObjects() {
    // Emptied before the releases so a member's destructor never sees itself listed.
    std::set<GxObject*> members;
    members.swap(members_);
    for (GxObject* member : members) {
        member->release();
    }
}

void GxSet::acceptVisitor(GxDataVisitor& visitor) {
    visitor.visit(this);
}

}  // namespace gx
