// Builds XML property lists for fixtures: a small value tree and its serialisation in the
// platform's XML property-list format (plist version 1.0).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kxtools {

struct PlistValue {
    enum class Kind { String, Integer, Real, Boolean, Date, Data, Array, Dict };

    Kind kind = Kind::String;
    std::string text;  // String: the text; Date: the ISO 8601 text; Data: the raw bytes
    long long integer = 0;
    double real = 0.0;
    bool boolean = false;
    std::vector<PlistValue> items;                            // Array
    std::vector<std::pair<std::string, PlistValue>> entries;  // Dict, in the order written

    static PlistValue string(std::string s);
    static PlistValue integerValue(long long v);
    static PlistValue realValue(double v);
    static PlistValue booleanValue(bool v);
    static PlistValue date(std::string iso8601);
    static PlistValue data(std::string bytes);
    static PlistValue array(std::vector<PlistValue> items);
    static PlistValue dict(std::vector<std::pair<std::string, PlistValue>> entries);
};

// The base64 text of `bytes` (standard alphabet, padded), as <data> elements carry it.
std::string base64(const std::string& bytes);

// The whole document: XML declaration, doctype, <plist version="1.0"> and the value.
std::string plistXml(const PlistValue& root);

// Writes plistXml(root) to `path`, creating its folder when missing; throws std::runtime_error when it
// cannot.
void writePlist(const std::string& path, const PlistValue& root);

}  // namespace kxtools
