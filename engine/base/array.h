// Ordered collections. gxArray is a growable block of retained object pointers and gxCArray
// the same for plain pointers nobody retains; GxArray is the reference-counted list object
// built on a gxArray. Callers may walk data->arr[0 .. data->num) directly.
#pragma once

#include <cstdint>

#include "engine/base/object.h"

namespace gx {

constexpr uint32_t kGxInvalidIndex = 0xFFFFFFFFu;

struct gxArray {
    uint32_t num;
    uint32_t max;
    GxObject** arr;
};

struct gxCArray {
    uint32_t num;
    uint32_t max;
    void** arr;
};

// Capacities start at the requested size (0 counts as 1) and only ever double.
gxArray* gxArrayNew(uint32_t capacity);
// Releases the elements, frees the array and nulls the caller's pointer.
void gxArrayFree(gxArray** array);
void gxArrayDoubleCapacity(gxArray* array);
void gxArrayEnsureExtraCapacity(gxArray* array, uint32_t extra);
uint32_t gxArrayGetIndexOfObject(const gxArray* array, const GxObject* object);
bool gxArrayContainsObject(const gxArray* array, const GxObject* object);
// The caller has made room (see gxArrayAppendObjectWithResize).
void gxArrayAppendObject(gxArray* array, GxObject* object);
void gxArrayAppendObjectWithResize(gxArray* array, GxObject* object);
void gxArrayAppendArray(gxArray* array, const gxArray* other);
void gxArrayAppendArrayWithResize(gxArray* array, const gxArray* other);
// index may equal num (append); larger indexes are refused.
void gxArrayInsertObjectAtIndex(gxArray* array, GxObject* object, uint32_t index);
void gxArrayRemoveObjectAtIndex(gxArray* array, uint32_t index, bool releaseObject = true);
void gxArrayRemoveObject(gxArray* array, const GxObject* object, bool releaseObject = true);
// Releases from the last element to the first; each leaves the array before its release.
void gxArrayRemoveAllObjects(gxArray* array);

gxCArray* gxCArrayNew(uint32_t capacity);
void gxCArrayFree(gxCArray* array);
void gxCArrayRemoveAllValues(gxCArray* array);
bool gxCArrayContainsValue(const gxCArray* array, const void* value);
// Keeps one free slot after every append.
void gxCArrayAppendValue(gxCArray* array, void* value);
void gxCArrayRemoveValue(gxCArray* array, const void* value);

class GxArray : public GxObject {
public:
    GxArray();
    ~GxArray() override;

    static GxArray* create();
    static GxArray* createWithCapacity(uint32_t capacity);
    // Objects in argument order, terminated by null; null when the first object is null.
    static GxArray* createWithObjects(GxObject* object, ...);
    // A deep copy: every element is copied.
    static GxArray* createWithArray(GxArray* other);

    bool init();
    bool initWithCapacity(uint32_t capacity);

    uint32_t count() const { return data->num; }
    uint32_t capacity() const { return data->max; }
    // Null for an index at or beyond count().
    GxObject* objectAtIndex(uint32_t index) const;
    uint32_t indexOfObject(const GxObject* object) const;
    bool containsObject(const GxObject* object) const;
    GxObject* randomObject() const;

    void addObject(GxObject* object);
    void addObjectsFromArray(GxArray* other);
    void insertObject(GxObject* object, uint32_t index);
    void removeObject(GxObject* object, bool releaseObject = true);
    void removeObjectAtIndex(uint32_t index, bool releaseObject = true);
    void removeAllObjects();
    void replaceObjectAtIndex(uint32_t index, GxObject* object);

    GxObject* copyWithZone(GxZone* zone) override;
    void acceptVisitor(GxDataVisitor& visitor) override;

    gxArray* data;
};

}  // namespace gx
