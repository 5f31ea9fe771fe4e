/*
 * Checks that plistXml writes data values as base64 and date values exactly as given, inside a
 * plist whose version attribute is 1.0. Each case wraps one data and one date value in an array,
 * parses the output with pugixml and reads the array's data and date children.
 */
#include "tools/plist_writer.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

using kxtools::PlistValue;

namespace {

// Data and dates are not read back by the engine, so their encoding is checked here.
TEST(PlistWriterTest, DataIsBase64AndDatesAreWrittenAsGiven) {
    // Byte counts zero to four cover empty data, two, one and no padding characters, and bytes
    // with the high bit set or zero.
    const struct {
        const char* bytes;
        size_t size;
        const char* base64;
    } cases[] = {
        {"", 0, ""},
        {"\x01", 1, "AQ=="},
        {"\x01\x02", 2, "AQI="},
        {"\x01\x02\x03", 3, "AQID"},
        {"\xff\xfe\x00\x7f", 4, "//4Afw=="},
    };
    for (const auto& c : cases) {
        // Building the string from pointer and size keeps the embedded zero byte of the last case.
        std::string xml = kxtools::plistXml(PlistValue::array(
            {PlistValue::data(std::string(c.bytes, c.size)), PlistValue::date("2021-02-03T04:05:06Z")}));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        pugi::xml_node array = doc.child("plist").child("array");
        EXPECT_STREQ(doc.child("plist").attribute("version").value(), "1.0");
        EXPECT_STREQ(array.child("data").text().get(), c.base64);
        EXPECT_STREQ(array.child("date").text().get(), "2021-02-03T04:05:06Z");
    }
}

}  // namespace
