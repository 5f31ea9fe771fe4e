/*
 * Reads property-list XML through the file utilities into engine containers and writes containers
 * back the same way. Every scalar arrives as its text form in a GxString, dates and data are
 * dropped, and a dictionary keeps its keys in file order. Malformed or unreadable input gives a
 * null dictionary or an empty array, never a partial result. Nesting deeper than a fixed limit is
 * refused. Valid files come from the tools' plistXml writer, while broken ones are written by
 * hand.
 */
#include "engine/base/files/property_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/array.h"
#include "engine/base/dictionary.h"
#include "engine/base/integer.h"
#include "engine/base/string.h"
#include "tests/engine/base/files/files_fixture.h"
#include "tools/plist_writer.h"

using gx::GxArray;
using gx::GxDictionary;
using gx::GxString;
using kxtools::PlistValue;

namespace kxtest {
namespace {

// The wrappers autorelease what they read, so the fixture's pool purge frees it at teardown.
class PropertyListTest : public FilesTest {
protected:
    // Reads through the file utilities; the result is released with the pool.
    GxDictionary* readDict(const std::string& name) {
        GxDictionary* dict = files()->createGxDictionaryWithContentsOfFile(name);
        if (dict) dict->autorelease();
        return dict;
    }
    GxArray* readArray(const std::string& name) {
        // No null check here: every failing case below expects an empty array, which the test
        // reads straight away.
        GxArray* array = files()->createGxArrayWithContentsOfFile(name);
        array->autorelease();
        return array;
    }
    std::string text(GxDictionary* dict, const char* key) {
        // The cast tells strings from other objects; a marker is returned instead of crashing, so
        // a wrong type just fails the comparison.
        auto* s = dynamic_cast<GxString*>(dict->objectForKey(key));
        return s ? s->getString() : "<not a string>";
    }
};

TEST_F(PropertyListTest, ScalarsArriveAsTheirTextForm) {
    addResource("values.plist", kxtools::plistXml(PlistValue::dict({
                                    {"real", PlistValue::realValue(2.5)},
                                    {"whole real", PlistValue::realValue(3.0)},
                                    {"tenth", PlistValue::realValue(0.1)},
                                    {"yes", PlistValue::booleanValue(true)},
                                    {"no", PlistValue::booleanValue(false)},
                                    {"int", PlistValue::integerValue(-42)},
                                    {"big", PlistValue::integerValue(9007199254740993LL)},
                                    {"text", PlistValue::string("  <a & b>  ")},
                                    {"utf8", PlistValue::string("\xc3\xa9t\xc3\xa9")},
                                    {"when", PlistValue::date("2020-01-01T00:00:00Z")},
                                    {"blob", PlistValue::data("\x01\x02")},
                                })));
    GxDictionary* dict = readDict("values.plist");
    ASSERT_TRUE(dict);
    EXPECT_EQ(text(dict, "real"), "2.5");
    // Reals are written in their shortest form: 3.0 becomes "3" and 0.1 becomes "0.1", not a fixed
    // number of digits.
    EXPECT_EQ(text(dict, "whole real"), "3");
    EXPECT_EQ(text(dict, "tenth"), "0.1");
    EXPECT_EQ(text(dict, "yes"), "1");
    EXPECT_EQ(text(dict, "no"), "0");
    EXPECT_EQ(text(dict, "int"), "-42");
    // 9007199254740993 is 2^53 + 1, which no double holds exactly, so the exact text shows
    // integers are not read through a double.
    EXPECT_EQ(text(dict, "big"), "9007199254740993");
    // Leading and trailing spaces survive, and the escaped entities come back as the plain
    // characters.
    EXPECT_EQ(text(dict, "text"), "  <a & b>  ");
    EXPECT_EQ(text(dict, "utf8"), "\xc3\xa9t\xc3\xa9");
    // Dates and data are left out.
    EXPECT_EQ(dict->objectForKey("when"), nullptr);
    EXPECT_EQ(dict->objectForKey("blob"), nullptr);
    // Eleven entries were written and two were dropped, leaving 9.
    EXPECT_EQ(dict->count(), 9u);
}

TEST_F(PropertyListTest, NestedContainersKeepTheirOrder) {
    addResource(
        "sheet.plist",
        kxtools::plistXml(PlistValue::dict({
            {"frames", PlistValue::dict({{"b.png", PlistValue::dict({{"x", PlistValue::integerValue(1)}})},
                                         {"a.png", PlistValue::dict({{"x", PlistValue::integerValue(2)}})}})},
            {"list", PlistValue::array({PlistValue::string("one"), PlistValue::date("2020-01-01T00:00:00Z"),
                                        PlistValue::array({}), PlistValue::integerValue(3)})},
        })));
    GxDictionary* dict = readDict("sheet.plist");
    ASSERT_TRUE(dict);
    auto* frames = dynamic_cast<GxDictionary*>(dict->objectForKey("frames"));
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->count(), 2u);
    // elements is the first entry of the dictionary's linked list. It is "b.png" because file
    // order is kept rather than sorted.
    EXPECT_STREQ(frames->elements->getStrKey(), "b.png");
    EXPECT_STREQ(frames->elements->next()->getStrKey(), "a.png");
    EXPECT_EQ(text(dynamic_cast<GxDictionary*>(frames->objectForKey("a.png")), "x"), "2");

    auto* list = dynamic_cast<GxArray*>(dict->objectForKey("list"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3u);
    EXPECT_EQ(dynamic_cast<GxString*>(list->objectAtIndex(0))->getString(), "one");
    // The date inside the array is dropped too, so the four written items read back as three: the
    // empty array moves to index 1 and the integer to index 2.
    EXPECT_TRUE(dynamic_cast<GxArray*>(list->objectAtIndex(1)));
    EXPECT_EQ(dynamic_cast<GxString*>(list->objectAtIndex(2))->getString(), "3");
}

TEST_F(PropertyListTest, UnreadableFilesGiveNullDictionariesAndEmptyArrays) {
    addResource("array.plist",
                kxtools::plistXml(PlistValue::array({PlistValue::string("a"), PlistValue::string("b")})));
    addResource("dict.plist", kxtools::plistXml(PlistValue::dict({{"k", PlistValue::string("v")}})));
    addResource("scalar.plist", kxtools::plistXml(PlistValue::string("alone")));
    addResource("broken.plist", "<plist><dict><key>a</key><string>b</dict></plist>");
    addResource("bad-int.plist", "<plist><dict><key>a</key><integer>12x</integer></dict></plist>");
    addResource("no-value.plist", "<plist><dict><key>a</key></dict></plist>");
    addResource("unknown.plist", "<plist><array><thing/></array></plist>");
    std::filesystem::create_directories(bundle() + "/folder.plist");

    GxArray* array = readArray("array.plist");
    EXPECT_EQ(array->count(), 2u);
    // The root type must match the call: an array file read as a dictionary is null, and a
    // dictionary read as an array is empty.
    EXPECT_EQ(readDict("array.plist"), nullptr);
    EXPECT_EQ(readArray("dict.plist")->count(), 0u);
    // The failures are a missing file, a scalar root, an unclosed string, an integer with trailing
    // letters, a key without a value, an unknown element, and a directory.
    for (const char* name : {"missing.plist", "scalar.plist", "broken.plist", "bad-int.plist",
                             "no-value.plist", "unknown.plist", "folder.plist"}) {
        EXPECT_EQ(readDict(name), nullptr) << name;
        EXPECT_EQ(readArray(name)->count(), 0u) << name;
    }
}

TEST_F(PropertyListTest, WrittenDictionariesReadBackWithOnlyPropertyListTypes) {
    GxDictionary* inner = GxDictionary::create();
    inner->setObject(GxString::create("deep & <escaped>"), "leaf");
    GxArray* list = GxArray::create();
    list->addObject(GxString::create("first"));
    list->addObject(inner);
    // Dropped when written; the dictionary's GxInteger under "number" is dropped as well.
    list->addObject(gx::GxInteger::create(5));  // not a property-list type: left out
    GxDictionary* dict = GxDictionary::create();
    dict->setObject(list, "list");
    // inner is stored under "inner" and also inside list, so the same object is written out twice.
    dict->setObject(inner, "inner");
    dict->setObject(gx::GxInteger::create(7), "number");
    dict->setObject(GxString::create(""), "empty");
    // The round trip holds only if carriage returns are encoded when written, since an XML parser
    // turns a literal \r\n or \r into \n.
    dict->setObject(GxString::create("a\r\nb\rc\r"), "line ends");

    std::string path = temp.file("out.plist");
    ASSERT_TRUE(files()->writeToFile(dict, path));
    GxDictionary* back = readDict(path);
    ASSERT_TRUE(back);
    // Five keys were set and "number" is left out, leaving list, inner, empty and line ends.
    EXPECT_EQ(back->count(), 4u);
    EXPECT_EQ(back->objectForKey("number"), nullptr);
    EXPECT_EQ(text(back, "empty"), "");
    EXPECT_EQ(text(back, "line ends"), "a\r\nb\rc\r");
    EXPECT_EQ(text(dynamic_cast<GxDictionary*>(back->objectForKey("inner")), "leaf"), "deep & <escaped>");
    auto* backList = dynamic_cast<GxArray*>(back->objectForKey("list"));
    ASSERT_TRUE(backList);
    // Two items remain because the GxInteger was left out of the array.
    ASSERT_EQ(backList->count(), 2u);
    EXPECT_EQ(dynamic_cast<GxString*>(backList->objectAtIndex(0))->getString(), "first");
    EXPECT_TRUE(dynamic_cast<GxDictionary*>(backList->objectAtIndex(1)));
}

// Reading recurses per container: a file nested far deeper than any real one is refused
// instead of overflowing the stack, while ordinary depths still read.
TEST_F(PropertyListTest, NestingBeyondTheLimitIsRefused) {
    // Wraps a single string in depth levels of arrays.
    auto nested = [](int depth) {
        std::string xml = "<plist>";
        for (int i = 0; i < depth; ++i) xml += "<array>";
        xml += "<string>leaf</string>";
        for (int i = 0; i < depth; ++i) xml += "</array>";
        return xml + "</plist>";
    };
    addResource("fine.plist", nested(200));
    addResource("limit.plist", nested(257));
    // Each level adds "<array>" and "</array>", 15 bytes, so 20000 levels make about 300000 bytes.
    addResource("deep.plist", nested(20000));  // about 300 KB

    GxArray* fine = readArray("fine.plist");
    // Walks down through arrays whose only item is an array. It stops at the innermost one, which
    // holds the string, so a file read whole gives 200.
    int depth = 1;
    for (GxArray* a = fine; a->count() == 1 && dynamic_cast<GxArray*>(a->objectAtIndex(0)); ++depth)
        a = static_cast<GxArray*>(a->objectAtIndex(0));
    EXPECT_EQ(depth, 200);
    // 257 levels is already over the limit, so the whole file is refused, not just its deepest
    // part.
    EXPECT_EQ(readArray("limit.plist")->count(), 0u);
    EXPECT_EQ(readArray("deep.plist")->count(), 0u);
}

}  // namespace
}  // namespace kxtest
