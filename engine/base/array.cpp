/*
 * Provides two growable pointer arrays and an object wrapper around one of them. gxArray holds
 * GxObject pointers: it retains each object it adds and releases each one it removes, unless the
 * caller passes false. gxCArray holds plain void pointers and owns nothing. Both grow by doubling,
 * and a failed allocation ends the process through outOfMemory. GxArray owns one gxArray in data
 * and forwards its work to these functions. Its create functions return autoreleased objects, and
 * copyWithZone builds a deep copy.
 */
#include "engine/base/array.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "engine/base/data_visitor.h"
#include "engine/base/log.h"

namespace gx {

namespace {

// Running out of memory for a container leaves no sound way on; end the process the same
// way the dictionary's hash table does instead of writing through a null block.
[[noreturn]] void outOfMemory() {
    GxLog("out of memory growing an array");
    std::exit(-1);
}

void* checkedRealloc(void* block, size_t bytes) {
    void* grown = std::realloc(block, bytes);
    if (grown == nullptr) {
        outOfMemory();
    }
    return grown;
}

}  // namespace

// A capacity of 0 is raised to 1 because doubling 0 stays 0, which would leave
// gxArrayEnsureExtraCapacity looping forever.
gxArray* gxArrayNew(uint32_t capacity) {
    if (capacity == 0) {
        capacity = 1;
    }
    gxArray* array = static_cast<gxArray*>(checkedRealloc(nullptr, sizeof(gxArray)));
    array->num = 0;
    array->max = capacity;
    // calloc starts every slot as null; a failure here also ends the process.
    array->arr = static_cast<GxObject**>(std::calloc(capacity, sizeof(GxObject*)));
    if (array->arr == nullptr) {
        outOfMemory();
    }
    return array;
}

// Takes the handle by address so it can null the caller's pointer. Every element is released
// before the storage is freed.
void gxArrayFree(gxArray** array) {
    if (array == nullptr || *array == nullptr) {
        return;
    }
    gxArrayRemoveAllObjects(*array);
    std::free((*array)->arr);
    std::free(*array);
    *array = nullptr;
}

void gxArrayDoubleCapacity(gxArray* array) {
    array->max *= 2;
    array->arr = static_cast<GxObject**>(checkedRealloc(array->arr, sizeof(GxObject*) * array->max));
}

// Doubles until num + extra fits. Example: max 4, num 3 and extra 10 grow max to 8, then 16.
void gxArrayEnsureExtraCapacity(gxArray* array, uint32_t extra) {
    while (array->max < array->num + extra) {
        gxArrayDoubleCapacity(array);
    }
}

// A linear scan by pointer identity that returns the first match.
uint32_t gxArrayGetIndexOfObject(const gxArray* array, const GxObject* object) {
    for (uint32_t i = 0; i < array->num; ++i) {
        if (array->arr[i] == object) {
            return i;
        }
    }
    return kGxInvalidIndex;
}

bool gxArrayContainsObject(const gxArray* array, const GxObject* object) {
    return gxArrayGetIndexOfObject(array, object) != kGxInvalidIndex;
}

// Does not grow the array, so the caller must already have room; the WithResize variant makes room
// first. A null object is logged and dropped.
void gxArrayAppendObject(gxArray* array, GxObject* object) {
    if (object == nullptr) {
        GxLog("gxArray: a null object cannot be added");
        return;
    }
    object->retain();
    array->arr[array->num] = object;
    array->num++;
}

void gxArrayAppendObjectWithResize(gxArray* array, GxObject* object) {
    gxArrayEnsureExtraCapacity(array, 1);
    gxArrayAppendObject(array, object);
}

void gxArrayAppendArray(gxArray* array, const gxArray* other) {
    // Reading the count first keeps an array appended to itself from chasing its own tail.
    uint32_t count = other->num;
    for (uint32_t i = 0; i < count; ++i) {
        gxArrayAppendObject(array, other->arr[i]);
    }
}

// Room for other's whole count is reserved up front, so the per-object appends never grow the
// storage.
void gxArrayAppendArrayWithResize(gxArray* array, const gxArray* other) {
    gxArrayEnsureExtraCapacity(array, other->num);
    gxArrayAppendArray(array, other);
}

// An index equal to num appends. Example: num 3 and index 1 move two entries up one slot before
// the new object goes in.
void gxArrayInsertObjectAtIndex(gxArray* array, GxObject* object, uint32_t index) {
    if (index > array->num) {
        GxLog("gxArray: insertion index %u beyond the count %u", index, array->num);
        return;
    }
    if (object == nullptr) {
        GxLog("gxArray: a null object cannot be added");
        return;
    }
    gxArrayEnsureExtraCapacity(array, 1);
    if (index < array->num) {
        std::memmove(&array->arr[index + 1], &array->arr[index], sizeof(GxObject*) * (array->num - index));
    }
    object->retain();
    array->arr[index] = object;
    array->num++;
}

// Passing releaseObject false leaves the array's reference with the caller. The tail moves down,
// so the order of the rest is kept.
void gxArrayRemoveObjectAtIndex(gxArray* array, uint32_t index, bool releaseObject) {
    if (index >= array->num) {
        GxLog("gxArray: removal index %u beyond the count %u", index, array->num);
        return;
    }
    GxObject* object = array->arr[index];
    array->num--;
    uint32_t remaining = array->num - index;
    if (remaining > 0) {
        std::memmove(&array->arr[index], &array->arr[index + 1], sizeof(GxObject*) * remaining);
    }
    // The element has left the array before it is released, so a destructor that looks at
    // the array does not find it.
    if (releaseObject && object != nullptr) {
        object->release();
    }
}

// Removes only the first occurrence of a duplicated object.
void gxArrayRemoveObject(gxArray* array, const GxObject* object, bool releaseObject) {
    uint32_t index = gxArrayGetIndexOfObject(array, object);
    if (index != kGxInvalidIndex) {
        gxArrayRemoveObjectAtIndex(array, index, releaseObject);
    }
}

// Empties the array from the end. num drops before each release, so the released object is already
// outside the count.
void gxArrayRemoveAllObjects(gxArray* array) {
    while (array->num > 0) {
        array->num--;
        GxObject* object = array->arr[array->num];
        if (object != nullptr) {
            object->release();
        }
    }
}

// Unlike gxArrayNew, the slots are not zeroed and values are never retained.
gxCArray* gxCArrayNew(uint32_t capacity) {
    if (capacity == 0) {
        capacity = 1;
    }
    gxCArray* array = static_cast<gxCArray*>(checkedRealloc(nullptr, sizeof(gxCArray)));
    array->num = 0;
    array->max = capacity;
    array->arr = static_cast<void**>(checkedRealloc(nullptr, sizeof(void*) * capacity));
    return array;
}

// Takes a plain pointer, so the caller's handle is left dangling. The values themselves are not
// freed.
void gxCArrayFree(gxCArray* array) {
    if (array == nullptr) {
        return;
    }
    array->num = 0;
    std::free(array->arr);
    std::free(array);
}

void gxCArrayRemoveAllValues(gxCArray* array) {
    array->num = 0;
}

bool gxCArrayContainsValue(const gxCArray* array, const void* value) {
    for (uint32_t i = 0; i < array->num; ++i) {
        if (array->arr[i] == value) {
            return true;
        }
    }
    return false;
}

// Grows after storing rather than before, so after each call num < max and the next store has a
// free slot. Example: max 1, one append gives num 1, then max 2.
void gxCArrayAppendValue(gxCArray* array, void* value) {
    array->arr[array->num] = value;
    array->num++;
    if (array->num >= array->max) {
        array->max *= 2;
        array->arr = static_cast<void**>(checkedRealloc(array->arr, sizeof(void*) * array->max));
    }
}

// Only the first equal value is removed. Later entries shift down one place.
void gxCArrayRemoveValue(gxCArray* array, const void* value) {
    for (uint32_t i = 0; i < array->num; ++i) {
        if (array->arr[i] == value) {
            array->num--;
            std::memmove(&array->arr[i], &array->arr[i + 1], sizeof(void*) * (array->num - i));
            return;
        }
    }
}

GxArray::GxArray() : data(gxArrayNew(1)) {}

GxArray::~GxArray() {
    gxArrayFree(&data);
}

// The autorelease pool owns the new array, so a caller that keeps it must retain it.
GxArray* GxArray::create() {
    GxArray* array = new GxArray();
    array->autorelease();
    return array;
}

GxArray* GxArray::createWithCapacity(uint32_t capacity) {
    GxArray* array = new GxArray();
    array->initWithCapacity(capacity);
    array->autorelease();
    return array;
}

// The argument list must end with nullptr. A null first argument returns nullptr without building
// an array.
GxArray* GxArray::createWithObjects(GxObject* object, ...) {
    if (object == nullptr) {
        return nullptr;
    }
    GxArray* array = new GxArray();
    array->addObject(object);
    va_list args;
    va_start(args, object);
    for (GxObject* next = va_arg(args, GxObject*); next != nullptr; next = va_arg(args, GxObject*)) {
        array->addObject(next);
    }
    va_end(args);
    array->autorelease();
    return array;
}

// copy() hands back a retained deep copy; autorelease balances that reference like the other
// factories.
GxArray* GxArray::createWithArray(GxArray* other) {
    if (other == nullptr) {
        return nullptr;
    }
    GxObject* copied = other->copy();
    copied->autorelease();
    return static_cast<GxArray*>(copied);
}

bool GxArray::init() {
    return initWithCapacity(1);
}

// Freeing first releases every current element, so re-initialising also empties the array.
bool GxArray::initWithCapacity(uint32_t capacity) {
    gxArrayFree(&data);
    data = gxArrayNew(capacity);
    return true;
}

GxObject* GxArray::objectAtIndex(uint32_t index) const {
    if (index >= data->num) {
        GxLog("GxArray: index %u beyond the count %u", index, data->num);
        return nullptr;
    }
    return data->arr[index];
}

uint32_t GxArray::indexOfObject(const GxObject* object) const {
    return gxArrayGetIndexOfObject(data, object);
}

bool GxArray::containsObject(const GxObject* object) const {
    return gxArrayContainsObject(data, object);
}

GxObject* GxArray::randomObject() const {
    if (data->num == 0) {
        return nullptr;
    }
    // Scales rand() toward [0, 1]; float rounding can produce exactly 1.0, which is mapped back to
    // 0. Example: num 10 and r 0.37 give index 3.
    float r = static_cast<float>(std::rand()) * 4.656612873077392578125e-10f;  // 2^-31
    if (r == 1.0f) {
        r = 0.0f;
    }
    uint32_t index = static_cast<uint32_t>(r * static_cast<float>(data->num));
    // Rounding in single precision can land exactly on num for large arrays.
    if (index >= data->num) {
        index = data->num - 1;
    }
    return data->arr[index];
}

void GxArray::addObject(GxObject* object) {
    gxArrayAppendObjectWithResize(data, object);
}

void GxArray::addObjectsFromArray(GxArray* other) {
    if (other != nullptr) {
        gxArrayAppendArrayWithResize(data, other->data);
    }
}

void GxArray::insertObject(GxObject* object, uint32_t index) {
    gxArrayInsertObjectAtIndex(data, object, index);
}

void GxArray::removeObject(GxObject* object, bool releaseObject) {
    gxArrayRemoveObject(data, object, releaseObject);
}

void GxArray::removeObjectAtIndex(uint32_t index, bool releaseObject) {
    gxArrayRemoveObjectAtIndex(data, index, releaseObject);
}

void GxArray::removeAllObjects() {
    gxArrayRemoveAllObjects(data);
}

void GxArray::replaceObjectAtIndex(uint32_t index, GxObject* object) {
    if (index >= data->num || object == nullptr) {
        GxLog("GxArray: cannot replace index %u of %u", index, data->num);
        return;
    }
    // The new object is inserted (and retained) before the old one is released. Replacing an
    // object with itself therefore never drops it to zero references in between.
    gxArrayInsertObjectAtIndex(data, object, index);
    gxArrayRemoveObjectAtIndex(data, index + 1, true);
}

// The zone argument is ignored. The result is returned retained, not autoreleased, so the caller
// owns it.
GxObject* GxArray::copyWithZone(GxZone*) {
    GxArray* copied = new GxArray();
    copied->initWithCapacity(data->num);
    for (uint32_t i = 0; i < data->num; ++i) {
        GxObject* element = data->arr[i];
        if (element == nullptr) {
            // A null element ends the copy, so nothing after it is copied.
            break;
        }
        GxObject* elementCopy = element->copy();
        if (elementCopy == nullptr) {
            // An element that cannot be copied has no place in a deep copy.
            GxLog("GxArray: element %u cannot be copied", i);
            continue;
        }
        copied->addObject(elementCopy);
        // Drops the reference that copy() returned, leaving addObject's retain as the copy's only
        // hold.
        elementCopy->release();
    }
    return copied;
}

void GxArray::acceptVisitor(GxDataVisitor& visitor) {
    // Double dispatch: the visitor's GxArray overload does the work.
    visitor.visit(this);
}

}  // namespace gx
