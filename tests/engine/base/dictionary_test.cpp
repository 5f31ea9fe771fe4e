#include "engine/base/dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/array.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/integer.h"
#include "engine/base/string.h"
#include "tests/support/temp_dir.h"

namespace gx {
namespace {

class GxDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override { GxPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GxPoolManager::purgePoolManager(); }

    static std::vector<std::string> keysOf(const GxDictionary* dictionary) {
        std::vector<std::string> keys;
        GxArray* all = dictionary->allKeys();
        for (uint32_t i = 0; all != nullptr && i < all->count(); ++i) {
            keys.push_back(static_cast<GxString*>(all->objectAtIndex(i))->getString());
        }
        return keys;
    }
};

TEST_F(GxDictionaryTest, StringKeysStoreFindAndRemove) {
    GxDictionary* dictionary = GxDictionary::create();
    EXPECT_EQ(dictionary->objectForKey("a"), nullptr);
    EXPECT_EQ(dictionary->count(), 0u);
    GxString* one = GxString::create("1");
    dictionary->setObject(one, "a");
    dictionary->setObject(GxString::create("2"), "b");
    EXPECT_EQ(dictionary->dictType, GxDictionary::kDictStr);
    EXPECT_EQ(dictionary->count(), 2u);
    EXPECT_EQ(dictionary->objectForKey("a"), one);
    EXPECT_EQ(one->referenceCount, 2u);
    EXPECT_EQ(dictionary->objectForKey("c"), nullptr);
    EXPECT_EQ(dictionary->objectForKey(""), nullptr);

    dictionary->removeObjectForKey("a");
    dictionary->removeObjectForKey("zzz");
    EXPECT_EQ(one->referenceCount, 1u);
    EXPECT_EQ(dictionary->count(), 1u);
    EXPECT_EQ(dictionary->objectForKey("a"), nullptr);
}

TEST_F(GxDictionaryTest, IntegerKeysIncludingNegativeAndWide) {
    GxDictionary* dictionary = GxDictionary::create();
    GxInteger* value = GxInteger::create(1);
    const intptr_t wide = static_cast<intptr_t>(1) << 40;
    dictionary->setObject(value, -5);
    dictionary->setObject(GxInteger::create(2), wide);
    EXPECT_EQ(dictionary->dictType, GxDictionary::kDictInt);
    EXPECT_EQ(dictionary->objectForKey(-5), value);
    EXPECT_NE(dictionary->objectForKey(wide), nullptr);
    EXPECT_EQ(dictionary->objectForKey(5), nullptr);

    // Integer keys list as their low 32 bits.
    GxArray* keys = dictionary->allKeys();
    ASSERT_EQ(keys->count(), 2u);
    EXPECT_EQ(static_cast<GxInteger*>(keys->objectAtIndex(0))->getValue(), -5);
    EXPECT_EQ(static_cast<GxInteger*>(keys->objectAtIndex(1))->getValue(), 0);

    dictionary->removeObjectForKey(-5);
    EXPECT_EQ(dictionary->objectForKey(-5), nullptr);
}

TEST_F(GxDictionaryTest, TheOtherKeyKindFindsNothingAndIsNotStored) {
    GxDictionary* strings = GxDictionary::create();
    strings->setObject(GxString::create("x"), std::string(sizeof(intptr_t), '\0'));
    EXPECT_EQ(strings->objectForKey(static_cast<intptr_t>(0)), nullptr);
    strings->setObject(GxString::create("y"), static_cast<intptr_t>(7));
    EXPECT_EQ(strings->count(), 1u);
    strings->removeObjectForKey(static_cast<intptr_t>(0));
    EXPECT_EQ(strings->count(), 1u);

    GxDictionary* integers = GxDictionary::create();
    integers->setObject(GxString::create("x"), static_cast<intptr_t>(0x61));
    EXPECT_EQ(integers->objectForKey(std::string("a\0\0\0\0\0\0\0", 8)), nullptr);
    integers->setObject(GxString::create("y"), "a");
    EXPECT_EQ(integers->count(), 1u);

    EXPECT_EQ(GxDictionary::create()->objectForKey(static_cast<intptr_t>(1)), nullptr);
}

TEST_F(GxDictionaryTest, LongKeysAreFoundAgainUnderTheSameKeyOnly) {
    GxDictionary* dictionary = GxDictionary::create();
    const std::string longKey = std::string(44, 'p') + std::string(256, 'k');
    const std::string otherLong = std::string(44, 'q') + std::string(256, 'k');
    GxString* value = GxString::create("v");
    dictionary->setObject(value, longKey);
    dictionary->setObject(GxString::create("w"), otherLong);
    EXPECT_EQ(dictionary->count(), 2u);
    EXPECT_EQ(dictionary->objectForKey(longKey), value);
    EXPECT_EQ(dictionary->objectForKey(longKey.substr(44)), nullptr);
    EXPECT_EQ(keysOf(dictionary), (std::vector<std::string>{longKey, otherLong}));
}

TEST_F(GxDictionaryTest, SettingTheSameObjectAgainChangesNothing) {
    GxDictionary* dictionary = GxDictionary::create();
    GxString* value = GxString::create("v");
    dictionary->setObject(value, "a");
    dictionary->setObject(GxString::create("b"), "b");
    dictionary->setObject(value, "a");
    EXPECT_EQ(value->referenceCount, 2u);
    EXPECT_EQ(keysOf(dictionary), (std::vector<std::string>{"a", "b"}));
}

TEST_F(GxDictionaryTest, ReplacingMovesTheKeyToTheEnd) {
    GxDictionary* dictionary = GxDictionary::create();
    GxString* old = GxString::create("old");
    for (const char* key : {"a", "b", "c"}) dictionary->setObject(old, key);
    dictionary->setObject(GxString::create("new"), "a");
    EXPECT_EQ(keysOf(dictionary), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(old->referenceCount, 3u);
}

TEST_F(GxDictionaryTest, ReplacingWithAnObjectOwnedOnlyThroughTheOldOneIsSafe) {
    // The old value is an array holding the new value; replacing destroys the array, and the
    // new value must be retained before that happens.
    GxDictionary* dictionary = GxDictionary::create();
    GxArray* holder = new GxArray();
    GxString* inner = new GxString("inner");
    holder->addObject(inner);
    inner->release();
    dictionary->setObject(holder, "k");
    holder->release();

    dictionary->setObject(inner, "k");
    ASSERT_EQ(dictionary->objectForKey("k"), inner);
    EXPECT_EQ(inner->referenceCount, 1u);
    EXPECT_EQ(inner->getString(), "inner");
}

TEST_F(GxDictionaryTest, EmptyAllKeysIsNullAndTheKindSurvivesEmptying) {
    GxDictionary* dictionary = GxDictionary::create();
    EXPECT_EQ(dictionary->allKeys(), nullptr);
    dictionary->setObject(GxString::create("x"), 3);
    dictionary->removeAllObjects();
    EXPECT_EQ(dictionary->count(), 0u);
    EXPECT_EQ(dictionary->allKeys(), nullptr);
    EXPECT_EQ(dictionary->elements, nullptr);
    EXPECT_EQ(dictionary->dictType, GxDictionary::kDictInt);
    dictionary->setObject(GxString::create("y"), "s");
    EXPECT_EQ(dictionary->count(), 0u);
}

TEST_F(GxDictionaryTest, ValueForKeyYieldsOnlyStrings) {
    GxDictionary* dictionary = GxDictionary::create();
    dictionary->setObject(GxInteger::create(4), "number");
    dictionary->setObject(GxString::create("text"), "name");
    EXPECT_EQ(dictionary->valueForKey("number")->getString(), "");
    EXPECT_EQ(dictionary->valueForKey("missing")->getString(), "");
    EXPECT_EQ(dictionary->valueForKey("name")->getString(), "text");
}

TEST_F(GxDictionaryTest, RemoveObjectsForKeysStopsAtTheFirstNonString) {
    GxDictionary* dictionary = GxDictionary::create();
    for (const char* key : {"a", "b", "c", "d"}) dictionary->setObject(GxString::create(key), key);
    dictionary->removeObjectsForKeys(nullptr);
    GxArray* keys =
        GxArray::createWithObjects(GxString::create("a"), GxString::create("zz"), GxString::create("c"),
                                   GxInteger::create(1), GxString::create("d"), nullptr);
    dictionary->removeObjectsForKeys(keys);
    EXPECT_EQ(keysOf(dictionary), (std::vector<std::string>{"b", "d"}));
}

TEST_F(GxDictionaryTest, CopyKeepsKindOrderAndOwnsCopies) {
    GxDictionary* dictionary = GxDictionary::create();
    for (const char* key : {"z", "y", "x"}) dictionary->setObject(GxString::create(key), key);
    GxDictionary* copied = static_cast<GxDictionary*>(dictionary->copy());
    EXPECT_EQ(copied->referenceCount, 1u);
    EXPECT_EQ(copied->autoreleaseCount, 0u);
    EXPECT_EQ(keysOf(copied), (std::vector<std::string>{"z", "y", "x"}));
    GxObject* value = copied->objectForKey("y");
    EXPECT_NE(value, dictionary->objectForKey("y"));
    EXPECT_EQ(value->referenceCount, 1u);
    copied->release();

    GxDictionary* blank = static_cast<GxDictionary*>(GxDictionary::create()->copy());
    EXPECT_EQ(blank->dictType, GxDictionary::kDictUnknown);
    blank->release();
}

TEST_F(GxDictionaryTest, WalkingMayRemoveTheVisitedElement) {
    GxDictionary* dictionary = GxDictionary::create();
    for (intptr_t key = 0; key < 6; ++key)
        dictionary->setObject(GxInteger::create(static_cast<int>(key)), key);
    std::vector<intptr_t> visited;
    GX_DICT_FOREACH(dictionary, element) {
        visited.push_back(element->getIntKey());
        if (element->getIntKey() % 2 == 0) dictionary->removeObjectForKey(element->getIntKey());
    }
    EXPECT_EQ(visited, (std::vector<intptr_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(dictionary->count(), 3u);
}

TEST_F(GxDictionaryTest, ManyKeysSurviveTableGrowth) {
    GxDictionary* dictionary = GxDictionary::create();
    for (int i = 0; i < 2000; ++i) {
        dictionary->setObject(GxInteger::create(i), "key" + std::to_string(i));
    }
    ASSERT_EQ(dictionary->count(), 2000u);
    for (int i = 0; i < 2000; i += 97) {
        GxObject* found = dictionary->objectForKey("key" + std::to_string(i));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(static_cast<GxInteger*>(found)->getValue(), i);
    }
    EXPECT_EQ(keysOf(dictionary).back(), "key1999");
}

TEST_F(GxDictionaryTest, ContentsOfFile) {
    kxtest::TempDir dir;
    const std::string path = dir.write("sheet.plist",
                                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<plist version=\"1.0\"><dict>"
                                       "<key>zeta</key><string>last</string>"
                                       "<key>alpha</key><string>first</string>"
                                       "</dict></plist>\n");
    GxDictionary* read = GxDictionary::createWithContentsOfFile(path.c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->autoreleaseCount, 1u);
    EXPECT_EQ(read->valueForKey("alpha")->getString(), "first");
    EXPECT_EQ(keysOf(read), (std::vector<std::string>{"zeta", "alpha"}));

    GxDictionary* owned = GxDictionary::createWithContentsOfFileThreadSafe(path.c_str());
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->autoreleaseCount, 0u);
    owned->release();

    EXPECT_EQ(GxDictionary::createWithContentsOfFile(dir.file("missing.plist").c_str()), nullptr);
}

}  // namespace
}  // namespace gx
