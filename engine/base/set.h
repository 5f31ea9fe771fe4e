// GxSet: a collection of retained objects, each at most once, iterated in address order.
// The input path hands touches around in sets.
#pragma once

#include <set>

#include "engine/base/object.h"

namespace gx {

class GxSet : public GxObject {
public:
    using const_iterator = std::set<GxObject*>::const_iterator;

    GxSet() = default;
    // The same members, each retained once more.
    GxSet(const GxSet& other);
    GxSet& operator=(const GxSet&) = delete;
    ~GxSet() override;

    static GxSet* create();
    // New sets owned by the caller.
    GxSet* copy() const;
    GxSet* mutableCopy() const;

    uint32_t count() const { return static_cast<uint32_t>(members_.size()); }
    void addObject(GxObject* object);
    void removeObject(GxObject* object);
    bool containsObject(GxObject* object) const;
    GxObject* anyObject() const;

    const_iterator begin() const { return members_.begin(); }
    const_iterator end() const { return members_.end(); }

    void acceptVisitor(GxDataVisitor& visitor) override;

private:
    // Releases every member and forgets them (the destructor's step).
    void removeAllObjects();

    std::set<GxObject*> members_;
};

}  // namespace gx
