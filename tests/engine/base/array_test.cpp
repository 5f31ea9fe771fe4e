#include "engine/base/array.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/autorelease_pool.h"
#include "engine/base/string.h"

namespace gx {
namespace {

class GxArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        GxPoolManager::sharedPoolManager()->push();
        for (GxObject*& object : objects) object = new GxObject();
    }
    void TearDown() override {
        GxPoolManager::purgePoolManager();
        for (GxObject* object : objects) {
            EXPECT_EQ(object->referenceCount, 1u) << "reference leaked or lost";
            object->release();
        }
    }
    GxObject* objects[4] = {};
};

TEST_F(GxArrayTest, CapacityStartsAtOneAndDoubles) {
    gxArray* array = gxArrayNew(0);
    EXPECT_EQ(array->max, 1u);
    gxArrayAppendObjectWithResize(array, objects[0]);
    EXPECT_EQ(array->max, 1u);
    gxArrayAppendObjectWithResize(array, objects[1]);
    EXPECT_EQ(array->max, 2u);
    gxArrayAppendObjectWithResize(array, objects[2]);
    EXPECT_EQ(array->max, 4u);
    gxArrayRemoveAllObjects(array);
    EXPECT_EQ(array->max, 4u);  // never shrinks
    gxArrayFree(&array);
    EXPECT_EQ(array, nullptr);
}

TEST_F(GxArrayTest, CArrayKeepsASpareSlot) {
    gxCArray* array = gxCArrayNew(1);
    int a = 0, b = 0;
    gxCArrayAppendValue(array, &a);
    EXPECT_EQ(array->num, 1u);
    EXPECT_EQ(array->max, 2u);
    gxCArrayAppendValue(array, &b);
    gxCArrayAppendValue(array, &a);
    gxCArrayRemoveValue(array, &a);
    ASSERT_EQ(array->num, 2u);
    EXPECT_EQ(array->arr[0], &b);
    EXPECT_EQ(array->arr[1], &a);
    EXPECT_TRUE(gxCArrayContainsValue(array, &b));
    gxCArrayRemoveValue(array, &b);
    gxCArrayRemoveValue(array, &b);
    EXPECT_EQ(array->num, 1u);
    gxCArrayRemoveAllValues(array);
    EXPECT_FALSE(gxCArrayContainsValue(array, &a));
    gxCArrayFree(array);
}

TEST_F(GxArrayTest, RemovalClosesGapsAndKeepsOrder) {
    GxArray* array = GxArray::create();
    for (GxObject* object : objects) array->addObject(object);
    array->removeObjectAtIndex(1);
    ASSERT_EQ(array->count(), 3u);
    EXPECT_EQ(array->objectAtIndex(0), objects[0]);
    EXPECT_EQ(array->objectAtIndex(1), objects[2]);
    EXPECT_EQ(array->objectAtIndex(2), objects[3]);
    array->removeObjectAtIndex(2);
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(objects[1]->referenceCount, 1u);

    array->removeObject(objects[1]);  // absent: nothing happens
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(objects[1]->referenceCount, 1u);

    array->removeObject(objects[0], false);  // caller takes the array's reference
    EXPECT_EQ(objects[0]->referenceCount, 2u);
    objects[0]->release();
}

TEST_F(GxArrayTest, DuplicatesOwnOneReferenceEach) {
    GxArray* array = GxArray::create();
    array->addObject(objects[1]);
    array->addObject(objects[0]);
    array->addObject(objects[0]);
    EXPECT_EQ(objects[0]->referenceCount, 3u);
    EXPECT_EQ(array->indexOfObject(objects[0]), 1u);
    EXPECT_EQ(array->indexOfObject(objects[3]), kGxInvalidIndex);
    EXPECT_TRUE(array->containsObject(objects[1]));
    array->removeAllObjects();
    EXPECT_EQ(array->count(), 0u);
}

TEST_F(GxArrayTest, InsertAndReplace) {
    GxArray* array = GxArray::createWithObjects(objects[0], objects[1], nullptr);
    ASSERT_NE(array, nullptr);
    array->insertObject(objects[2], 0);
    array->insertObject(objects[3], 3);
    EXPECT_EQ(array->objectAtIndex(0), objects[2]);
    EXPECT_EQ(array->objectAtIndex(3), objects[3]);

    array->replaceObjectAtIndex(1, objects[3]);
    EXPECT_EQ(array->objectAtIndex(1), objects[3]);
    EXPECT_EQ(objects[0]->referenceCount, 1u);
    EXPECT_EQ(array->count(), 4u);

    // Replacing an element by itself when the array holds its only reference keeps it alive.
    GxObject* only = new GxObject();
    array->replaceObjectAtIndex(0, only);
    only->release();
    array->replaceObjectAtIndex(0, only);
    EXPECT_EQ(array->objectAtIndex(0), only);
    EXPECT_EQ(only->referenceCount, 1u);
}

TEST_F(GxArrayTest, OutOfRangeIndexesAreRefused) {
    GxArray* array = GxArray::createWithObjects(objects[0], nullptr);
    EXPECT_EQ(array->objectAtIndex(1), nullptr);
    array->removeObjectAtIndex(5);
    array->insertObject(objects[1], 3);
    array->replaceObjectAtIndex(1, objects[1]);
    array->addObject(nullptr);
    ASSERT_EQ(array->count(), 1u);
    EXPECT_EQ(objects[1]->referenceCount, 1u);

    GxArray* empty = GxArray::create();
    empty->removeObjectAtIndex(0);  // must not wrap the count around
    EXPECT_EQ(empty->count(), 0u);
}

TEST_F(GxArrayTest, CreateWithObjectsNeedsAFirstObject) {
    EXPECT_EQ(GxArray::createWithObjects(nullptr), nullptr);
    GxArray* array = GxArray::createWithObjects(objects[0], objects[1], objects[2], nullptr);
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(array->objectAtIndex(2), objects[2]);
}

TEST_F(GxArrayTest, RandomObject) {
    EXPECT_EQ(GxArray::create()->randomObject(), nullptr);
    GxArray* single = GxArray::createWithObjects(objects[0], nullptr);
    GxArray* pair = GxArray::createWithObjects(objects[0], objects[1], nullptr);
    std::srand(7);
    bool seen[2] = {false, false};
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(single->randomObject(), objects[0]);
        seen[pair->randomObject() == objects[1]] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(GxArrayTest, CreateWithArrayCopiesTheElements) {
    GxArray* source = GxArray::create();
    source->addObject(GxString::create("a"));
    source->addObject(GxString::create("b"));
    GxArray* copied = GxArray::createWithArray(source);
    ASSERT_EQ(copied->count(), 2u);
    EXPECT_NE(copied->objectAtIndex(0), source->objectAtIndex(0));
    EXPECT_EQ(static_cast<GxString*>(copied->objectAtIndex(1))->getString(), "b");
    EXPECT_EQ(copied->objectAtIndex(0)->referenceCount, 1u);
    EXPECT_EQ(copied->capacity(), 2u);
}

TEST_F(GxArrayTest, AddingAnArrayToItselfDoublesIt) {
    GxArray* array = GxArray::createWithObjects(objects[0], objects[1], nullptr);
    array->addObjectsFromArray(array);
    ASSERT_EQ(array->count(), 4u);
    EXPECT_EQ(array->objectAtIndex(3), objects[1]);
    EXPECT_EQ(objects[0]->referenceCount, 3u);
}

class Named : public GxObject {
public:
    Named(char name, std::string* log, GxArray* watched = nullptr)
        : name_(name), log_(log), watched_(watched) {}
    ~Named() override {
        *log_ += name_;
        // Each element has left the array before its release.
        if (watched_ != nullptr && watched_->containsObject(this)) *log_ += '!';
    }

private:
    char name_;
    std::string* log_;
    GxArray* watched_;
};

TEST_F(GxArrayTest, ElementsAreReleasedFromLastToFirstAfterLeaving) {
    std::string log;
    GxArray* array = new GxArray();
    array->initWithCapacity(0);
    EXPECT_EQ(array->capacity(), 1u);
    for (char name : {'a', 'b', 'c'}) {
        Named* element = new Named(name, &log, array);
        array->addObject(element);
        element->release();
    }
    array->removeAllObjects();
    EXPECT_EQ(log, "cba");

    log.clear();
    for (char name : {'x', 'y'}) {
        Named* element = new Named(name, &log);
        array->addObject(element);
        element->release();
    }
    array->release();
    EXPECT_EQ(log, "yx");
}

}  // namespace
}  // namespace gx
