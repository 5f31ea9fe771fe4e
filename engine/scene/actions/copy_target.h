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

}  // namespace gx
