// The object a copyWithZone level fills in: the zone's object when an override further down
// the class tree made one, else a new T with a zone of its own for the levels above. The
// caller deletes ownZone once the chain has run.
#pragma once

#include "engine/base/object.h"

namespace gx {

template <typename T>
T* gxCopyTarget(GxZone*& zone, GxZone*& ownZone) {
    if (zone && zone->copyObject) return static_cast<T*>(zone->copyObject);
    T* fresh = new T();
    zone = ownZone = new GxZone(fresh);
    return fresh;
}

// One whole copyWithZone level, so each override states only the fields its own class adds:
// Base's level fills the copy first, then fill(copy) runs, then the zone made here (if any)
// goes. Base is named explicitly because a virtual call would come back down to T.
template <typename Base, typename T, typename Fill>
GxObject* gxCopyLevel(T* self, GxZone* zone, Fill fill) {
    GxZone* ownZone = nullptr;
    T* copy = gxCopyTarget<T>(zone, ownZone);
    self->Base::copyWithZone(zone);
    fill(copy);
    delete ownZone;
    return copy;
}

template <typename Base, typename T>
GxObject* gxCopyLevel(T* self, GxZone* zone) {
    return gxCopyLevel<Base>(self, zone, [](T*) {});
}

// A copy of an inner object for a copy to take (it retains what it keeps): autoreleased, of
// the same static type; null stays null.
template <typename T>
T* gxAutoreleasedCopy(T* object) {
    return object ? static_cast<T*>(object->copy()->autorelease()) : nullptr;
}

}  // namespace gx
