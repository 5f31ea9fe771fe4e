/*
 * Checks the text the pretty printer builds as it visits engine values: scalars print bare, and
 * containers print tagged blocks indented one tab per level, with zero-padded array indices and no
 * cut at any length. SetUp pushes an autorelease pool and TearDown purges the pool manager, so
 * objects from create calls are freed after each test.
 */
#include "engine/base/pretty_printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/array.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/bool.h"
#include "engine/base/dictionary.h"
#include "engine/base/double.h"
#include "engine/base/float.h"
#include "engine/base/integer.h"
#include "engine/base/set.h"
#include "engine/base/string.h"

namespace gx {
namespace {

class GxPrettyPrinterTest : public ::testing::Test {
protected:
    void SetUp() override { GxPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GxPoolManager::purgePoolManager(); }

    static std::string print(GxObject* value, int level = 0) {
        GxPrettyPrinter printer(level);
        value->acceptVisitor(printer);
        return printer.getResult();
    }
};

TEST_F(GxPrettyPrinterTest, Scalars) {
    EXPECT_EQ(print(GxBool::create(false)), "false");
    EXPECT_EQ(print(GxBool::create(true)), "true");
    EXPECT_EQ(print(GxInteger::create(-12)), "-12");
    EXPECT_EQ(print(GxDouble::create(0.5)), "0.500000");
    GxFloat f(1.25f);
    EXPECT_EQ(print(&f), "1.250000");
    EXPECT_EQ(print(GxString::create("as is\t")), "as is\t");
    // Values far wider than any fixed field print whole.
    EXPECT_EQ(print(GxDouble::create(1e300)).size(), 301u + 7u);

    GxObject plain;
    char address[32];
    std::snprintf(address, sizeof(address), "%p", static_cast<void*>(&plain));
    // An object with no specific visit prints as its address in %p form.
    EXPECT_EQ(print(&plain), address);
}

TEST_F(GxPrettyPrinterTest, Arrays) {
    // An empty array still has a blank content line between its tags.
    EXPECT_EQ(print(GxArray::create()), "\n<array>\n\n</array>");
    GxArray* numbers = GxArray::createWithObjects(GxInteger::create(5), GxInteger::create(7), nullptr);
    EXPECT_EQ(print(numbers), "\n<array>\n\t00: 5\n\t01: 7\n</array>");
    // Level 1 adds one tab to the tags and to each element line.
    EXPECT_EQ(print(numbers, 1), "\n\t<array>\n\t\t00: 5\n\t\t01: 7\n\t</array>");
}

TEST_F(GxPrettyPrinterTest, NestedContainersStartOnTheirOwnLine) {
    GxDictionary* dictionary = GxDictionary::create();
    dictionary->setObject(GxArray::createWithObjects(GxInteger::create(1), GxInteger::create(2), nullptr),
                          "k");
    dictionary->setObject(GxString::create("v"), "s");
    // A container value starts on its own line right after "k: " and is indented one level deeper
    // than the dict.
    EXPECT_EQ(print(dictionary),
              "\n<dict>\n"
              "\tk: \n\t<array>\n\t\t00: 1\n\t\t01: 2\n\t</array>\n"
              "\ts: v\n"
              "</dict>");

    GxDictionary* integers = GxDictionary::create();
    integers->setObject(GxInteger::create(3), 9);
    // The entry stored under the integer key 9 prints with nothing before the colon.
    EXPECT_EQ(print(integers), "\n<dict>\n\t: 3\n</dict>");
}

TEST_F(GxPrettyPrinterTest, SetsCloseWithALineFeed) {
    GxSet* set = GxSet::create();
    set->addObject(GxString::create("only"));
    // Unlike arrays and dicts, the set block ends with a line feed after its closing tag, and its
    // elements carry no index.
    EXPECT_EQ(print(set), "\n<set>\n\tonly\n</set>\n");
}

TEST_F(GxPrettyPrinterTest, LongKeysAndDeepNestingAreNotCut) {
    const std::string key(5000, 'k');
    GxDictionary* dictionary = GxDictionary::create();
    dictionary->setObject(GxInteger::create(1), key);
    EXPECT_EQ(print(dictionary), "\n<dict>\n\t" + key + ": 1\n</dict>");

    GxArray* numbers = GxArray::createWithObjects(GxInteger::create(5), nullptr);
    const std::string deep = print(numbers, 60);
    // At level 60 the element line carries 61 tabs, one more than the tags.
    EXPECT_NE(deep.find(std::string(61, '\t') + "00: 5"), std::string::npos);

    GxArray* hundred = GxArray::create();
    for (int i = 0; i < 101; ++i) hundred->addObject(GxInteger::create(i));
    // Index 100 prints as three digits; the two-digit padding is only a minimum width.
    EXPECT_NE(print(hundred).find("\t100: 100\n"), std::string::npos);
}

TEST_F(GxPrettyPrinterTest, ClearEmptiesTheResult) {
    // A negative level writes no tabs, and one printer joins the results of its visits until clear
    // empties it.
    GxPrettyPrinter printer(-3);
    GxInteger::create(1)->acceptVisitor(printer);
    GxArray::create()->acceptVisitor(printer);
    EXPECT_EQ(printer.getResult(), "1\n<array>\n\n</array>");
    printer.clear();
    EXPECT_EQ(printer.getResult(), "");
}

}  // namespace
}  // namespace gx
