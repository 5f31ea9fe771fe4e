// The root of the engine's object model: an intrusive reference count, deferred release
// through the autorelease pools, and copying through GxCopying. Every engine and game object
// that lives in the scene graph or in a container derives from GxObject.
#pragma once

#include <cstdint>

namespace gx {

class GxObject;
class GxDataVisitor;

// The hash that type-info operations report for a class: FNV-style multiply by 16777619, then
// XOR of each upper-cased byte of its type name. Null or "" give 0.
uint32_t gxTypeNameHash(const char* name);

// Stores value in a field that owns a reference: the new object is retained before the old one
// is released, so storing the object already held is safe. Null empties the field.
template <typename T, typename U>
void gxRetainAssign(T*& field, U* value) {
    T* object = value;
    if (field == object) return;
    if (object) object->retain();
    if (field) field->release();
    field = object;
}

// Carries the object that a chain of copyWithZone overrides fills in, level by level.
class GxZone {
public:
    explicit GxZone(GxObject* object = nullptr) : copyObject(object) {}
    GxObject* copyObject;
};

class GxCopying {
public:
    virtual ~GxCopying() = default;
    // Classes that cannot be copied keep this and yield null.
    virtual GxObject* copyWithZone(GxZone* zone);
};

class GxObject : public GxCopying {
public:
    GxObject();
    ~GxObject() override;
    GxObject(const GxObject&) = delete;
    GxObject& operator=(const GxObject&) = delete;

    void retain();
    // Destroys the object when the last owner leaves.
    void release();
    // Hands the caller's reference to the current autorelease pool; returns this.
    GxObject* autorelease();
    // A new object with reference count 1, not autoreleased; null when the class cannot be copied.
    GxObject* copy();

    virtual bool isEqual(const GxObject* object);
    virtual void acceptVisitor(GxDataVisitor& visitor);
    // Per-frame hook for the scheduler.
    virtual void update(float dt);

    uint32_t uniqueId;
    int32_t scriptId;
    uint32_t referenceCount;
    // How often the object currently sits in the current autorelease pool.
    uint32_t autoreleaseCount;
};

}  // namespace gx
