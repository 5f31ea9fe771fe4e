/*
 * Tests GxString creation by format, raw bytes and file contents, its conversions to bool and
 * numbers, and copying and comparing. Text read from bytes, from a file or by copying ends at the
 * first NUL, while a string built from a std::string keeps any embedded NULs. Boxed integer,
 * double and bool values are checked alongside.
 */
#include "engine/base/string.h"

#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/base/bool.h"
#include "engine/base/double.h"
#include "engine/base/integer.h"
#include "tests/support/temp_dir.h"

namespace gx {
namespace {

// Each test gets a fresh autorelease pool, so objects from create() are freed in TearDown and are
// never released by hand.
class GxStringTest : public ::testing::Test {
protected:
    void SetUp() override { GxPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GxPoolManager::purgePoolManager(); }
};

TEST_F(GxStringTest, FormatBuildsResourceNames) {
    GxString* name = GxString::createWithFormat("%s.%s", "pl_jump1", "caf");
    EXPECT_STREQ(name->getCString(), "pl_jump1.caf");
    // 8 + 1 + 3 = 12 characters.
    EXPECT_EQ(name->length(), 12u);
    EXPECT_EQ(name->autoreleaseCount, 1u);
}

TEST_F(GxStringTest, FormatCutsLongResults) {
    const std::string longText(200000, 'x');
    GxString* cut = GxString::createWithFormat("%s", longText.c_str());
    // Formatted output is cut to 102399 characters instead of failing.
    EXPECT_EQ(cut->length(), 102399u);
}

TEST_F(GxStringTest, BoolValue) {
    // Only these exact texts read as false. Case, leading zeros and spaces all make a string true.
    for (const char* text : {"", "0", "false"}) {
        EXPECT_FALSE(GxString(text).boolValue()) << '"' << text << '"';
    }
    for (const char* text : {"00", "FALSE", "no", " 0", "1", "true"}) {
        EXPECT_TRUE(GxString(text).boolValue()) << '"' << text << '"';
    }
}

TEST_F(GxStringTest, NumericValuesReadTheLeadingNumber) {
    EXPECT_EQ(GxString("12abc").intValue(), 12);
    EXPECT_EQ(GxString("abc").intValue(), 0);
    EXPECT_EQ(GxString("").intValue(), 0);
    EXPECT_EQ(GxString("  -7").intValue(), -7);
    EXPECT_EQ(GxString("0.1").floatValue(), 0.1f);
    EXPECT_EQ(GxString("2.5e1x").doubleValue(), 25.0);
    EXPECT_EQ(GxString("").doubleValue(), 0.0);
}

TEST_F(GxStringTest, DataEndsAtTheFirstNul) {
    const unsigned char bytes[] = {'a', 'b', 0, 'c', 'd'};
    // Five bytes are given, but only the two before the NUL are kept.
    GxString* text = GxString::createWithData(bytes, sizeof(bytes));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "ab");
    // Null data gives no string, whatever the length.
    EXPECT_EQ(GxString::createWithData(nullptr, 4), nullptr);
    // No terminator needed in the data itself.
    EXPECT_EQ(GxString::createWithData(bytes, 2)->getString(), "ab");
}

TEST_F(GxStringTest, CopyEndsAtAnEmbeddedNulAndIsOwnedByTheCaller) {
    // The length-aware constructor keeps all five bytes, but copy() stops at the NUL.
    GxString original(std::string("ab\0cd", 5));
    EXPECT_EQ(original.length(), 5u);
    GxObject* copied = original.copy();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(static_cast<GxString*>(copied)->getString(), "ab");
    // The copy is owned by the caller and is not in the pool, so it needs an explicit release.
    EXPECT_EQ(copied->referenceCount, 1u);
    EXPECT_EQ(copied->autoreleaseCount, 0u);
    copied->release();
}

TEST_F(GxStringTest, IsEqualComparesTextsOfStringsOnly) {
    GxString* a = GxString::create("level");
    GxString* b = GxString::create("level");
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_FALSE(a->isEqual(GxString::create("levels")));
    EXPECT_FALSE(a->isEqual(GxInteger::create(5)));
    // Equality compares the full text, so the embedded NUL and the 'b' after it still count.
    EXPECT_FALSE(GxString(std::string("a\0b", 3)).isEqual(GxString::create("a")));
    // "level" sorts before "levem" because 'l' < 'm' at the fifth character.
    EXPECT_LT(a->compare("levem"), 0);
    EXPECT_EQ(a->compare("level"), 0);
}

TEST_F(GxStringTest, ContentsOfFile) {
    kxtest::TempDir dir;
    // A 25-byte file whose text is cut at the NUL after "second".
    const std::string path = dir.write("note.txt", std::string("first line\nsecond\0hidden", 25));
    GxString* text = GxString::createWithContentsOfFile(path.c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "first line\nsecond");
    EXPECT_EQ(text->autoreleaseCount, 1u);
    // A missing file gives null rather than an empty string.
    EXPECT_EQ(GxString::createWithContentsOfFile(dir.file("missing.txt").c_str()), nullptr);
}

TEST_F(GxStringTest, BoxedValuesAreAutoreleasedAndKeepTheirValue) {
    GxInteger* i = GxInteger::create(-3);
    GxDouble* d = GxDouble::create(0.5);
    GxBool* b = GxBool::create(true);
    EXPECT_EQ(i->getValue(), -3);
    EXPECT_EQ(d->getValue(), 0.5);
    EXPECT_TRUE(b->getValue());
    EXPECT_EQ(i->autoreleaseCount, 1u);
}

}  // namespace
}  // namespace gx
