/*
 * Builds and serialises XML property lists with pugixml. Each static constructor sets the kind and
 * the one field that kind uses. append walks the value tree depth first and turns each kind into
 * its element. plistXml wraps the result in the declaration, the doctype and the <plist> root, and
 * writePlist saves that text to a file.
 */
#include "tools/plist_writer.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

namespace kxtools {

PlistValue PlistValue::string(std::string s) {
    // Only the kind and its matching field are set; the other fields keep their defaults and
    // append ignores them.
    PlistValue v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
}

PlistValue PlistValue::integerValue(long long i) {
    PlistValue v;
    v.kind = Kind::Integer;
    v.integer = i;
    return v;
}

PlistValue PlistValue::realValue(double r) {
    PlistValue v;
    v.kind = Kind::Real;
    v.real = r;
    return v;
}

PlistValue PlistValue::booleanValue(bool b) {
    PlistValue v;
    v.kind = Kind::Boolean;
    v.boolean = b;
    return v;
}

PlistValue PlistValue::date(std::string iso8601) {
    PlistValue v;
    v.kind = Kind::Date;
    v.text = std::move(iso8601);
    return v;
}

PlistValue PlistValue::data(std::string bytes) {
    PlistValue v;
    v.kind = Kind::Data;
    v.text = std::move(bytes);
    return v;
}

PlistValue PlistValue::array(std::vector<PlistValue> items) {
    PlistValue v;
    v.kind = Kind::Array;
    v.items = std::move(items);
    return v;
}

PlistValue PlistValue::dict(std::vector<std::pair<std::string, PlistValue>> entries) {
    PlistValue v;
    v.kind = Kind::Dict;
    v.entries = std::move(entries);
    return v;
}

// Every three bytes become four characters, and a final one or two bytes are padded with '=':
// "Man" gives "TWFu", "Ma" gives "TWE=", "M" gives "TQ==", and empty input gives empty text.
std::string base64(const std::string& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                     (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    if (i < bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        // With one byte left over, the third character is '=' as well, since it would carry only
        // padding bits.
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

namespace {

void append(pugi::xml_node parent, const PlistValue& value) {
    using Kind = PlistValue::Kind;
    switch (value.kind) {
        case Kind::String:
            parent.append_child("string").text().set(value.text.c_str());
            break;
        case Kind::Integer:
            parent.append_child("integer").text().set(std::to_string(value.integer).c_str());
            break;
        case Kind::Real: {
            char buf[64];
            // to_chars with no format writes the shortest text that reads back as the same double:
            // 0.1 becomes "0.1" and 2.0 becomes "2", with no decimal point.
            auto res = std::to_chars(buf, buf + sizeof buf, value.real);
            parent.append_child("real").text().set(std::string(buf, res.ptr).c_str());
            break;
        }
        case Kind::Boolean:
            // Booleans become empty <true/> or <false/> elements with no text.
            parent.append_child(value.boolean ? "true" : "false");
            break;
        case Kind::Date:
            parent.append_child("date").text().set(value.text.c_str());
            break;
        case Kind::Data:
            // Data bytes are stored as base64 text; the other text kinds go in as given, and
            // pugixml escapes characters such as '<' and '&' when it saves.
            parent.append_child("data").text().set(base64(value.text).c_str());
            break;
        case Kind::Array: {
            pugi::xml_node node = parent.append_child("array");
            for (const PlistValue& item : value.items) append(node, item);
            break;
        }
        case Kind::Dict: {
            pugi::xml_node node = parent.append_child("dict");
            // Each entry writes a <key> and then its value, in vector order; repeated keys are
            // written as given.
            for (const auto& [key, item] : value.entries) {
                node.append_child("key").text().set(key.c_str());
                append(node, item);
            }
            break;
        }
    }
}

}  // namespace

std::string plistXml(const PlistValue& root) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    doc.append_child(pugi::node_doctype)
        .set_value(
            "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    append(plist, root);
    std::ostringstream out;
    // Saves with tab indentation in UTF-8, so nested elements each sit on their own indented line.
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

void writePlist(const std::string& path, const PlistValue& root) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // create_directories throws std::filesystem::filesystem_error when it fails, not the
    // runtime_error below.
    if (!parent.empty()) std::filesystem::create_directories(parent);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string xml = plistXml(root);
    out.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    // A stream that failed to open or to write is left in a failed state, and that is reported
    // here after the write attempt.
    if (!out) throw std::runtime_error("cannot write property list " + path);
}

}  // namespace kxtools
