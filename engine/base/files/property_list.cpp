/*
 * Converts XML property lists into engine containers and writes a dictionary back as XML. Reading
 * loads the file with gxReadRegularFile, parses it with pugixml and walks it recursively through
 * convert, convertDict and convertArray. Every scalar becomes a GxString, in a canonical text for
 * numbers and "1"/"0" for booleans. Any bad value throws, which unwinds the recursion; each
 * container level releases what it built, and the entry point turns the exception into null.
 * Writing walks dictionaries, arrays and strings only, and escapes carriage returns so that they
 * survive a later read.
 */
#include "engine/base/files/property_list.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "engine/base/array.h"
#include "engine/base/dictionary.h"
#include "engine/base/files/file_io.h"
#include "engine/base/log.h"
#include "engine/base/string.h"

namespace gx {

namespace {

// Property lists are strict: one malformed value makes the whole file unreadable.
struct Malformed {};
// Conversion recurses once per nested container; a file nested deeper than any real one is
// refused before it can exhaust the stack.
struct TooDeep {};
// The root is converted at depth 0 and a container at depth 256 is refused, so exactly 256 nested
// levels are accepted.
constexpr int kMaxNesting = 256;

// Only direct text and CDATA children are joined, so "a<![CDATA[b]]>c" gives "abc"; text inside
// child elements is ignored.
std::string textOf(pugi::xml_node node) {
    std::string text;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

std::string trimmed(const std::string& text) {
    // Only space, tab, CR and LF are trimmed, and all-space text becomes empty, which the number
    // parsers refuse.
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Returns the value as plain decimal text. For example, " -0x1F " trims to "-0x1F", takes base 16
// from index 3, reads 31 and returns "-31"; "-0" returns "0". "0x" alone or "+ 5" fails the digit
// check.
std::string integerText(const std::string& raw) {
    std::string text = trimmed(raw);
    if (text.empty()) throw Malformed{};
    bool negative = text[0] == '-';
    size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    int base = 10;
    if (text.compare(start, 2, "0x") == 0 || text.compare(start, 2, "0X") == 0) {
        base = 16;
        start += 2;
    }
    if (start >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[start]))) throw Malformed{};
    unsigned long long magnitude = 0;
    auto res = std::from_chars(text.data() + start, text.data() + text.size(), magnitude, base);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) throw Malformed{};
    if (!negative) return std::to_string(magnitude);
    // 9223372036854775808 is the magnitude of the most negative signed 64-bit value, the largest
    // that a negative number may have.
    if (magnitude > 9223372036854775808ull) throw Malformed{};
    return magnitude == 0 ? "0" : "-" + std::to_string(magnitude);
}

std::string realText(const std::string& raw) {
    std::string text = trimmed(raw);
    if (text.empty()) throw Malformed{};
    errno = 0;
    char* end = nullptr;
    // The whole trimmed text must be consumed. to_chars then writes the shortest text that reads
    // back to the same double, so "1.50" becomes "1.5".
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) throw Malformed{};
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// A new object (reference count 1) for the value element, or null for a value that is
// left out (dates and data).
GxObject* convert(pugi::xml_node node, int depth);

GxDictionary* convertDict(pugi::xml_node node, int depth) {
    GxDictionary* dict = new GxDictionary();
    try {
        // Elements must alternate key then value; whitespace and comments between them are
        // skipped. A key with no following element, or a value where a key should be, makes the
        // file malformed.
        pugi::xml_node child = node.first_child();
        for (;; child = child.next_sibling()) {
            while (child && child.type() != pugi::node_element) child = child.next_sibling();
            if (!child) break;
            if (std::strcmp(child.name(), "key") != 0) throw Malformed{};
            std::string key = textOf(child);
            pugi::xml_node value = child.next_sibling();
            while (value && value.type() != pugi::node_element) value = value.next_sibling();
            if (!value) throw Malformed{};
            GxObject* object = convert(value, depth + 1);
            // A date or data value yields null, so its key is dropped from the dictionary.
            if (object) {
                dict->setObject(object, key);
                object->release();
            }
            // The loop's next_sibling then moves past the value to the next key candidate.
            child = value;
        }
    } catch (...) {
        // The half-built dictionary is released before the exception travels up, so each level
        // frees only its own container.
        dict->release();
        throw;
    }
    return dict;
}

GxArray* convertArray(pugi::xml_node node, int depth) {
    GxArray* array = new GxArray();
    try {
        for (pugi::xml_node child : node.children()) {
            // Text between elements is skipped. Dropped date and data elements leave no gap, so
            // later elements move down an index.
            if (child.type() != pugi::node_element) continue;
            GxObject* object = convert(child, depth + 1);
            if (object) {
                array->addObject(object);
                object->release();
            }
        }
    } catch (...) {
        array->release();
        throw;
    }
    return array;
}

GxObject* convert(pugi::xml_node node, int depth) {
    const char* name = node.name();
    bool container = std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0;
    // The depth is checked before recursing, so the limit holds no matter which container kind
    // nests.
    if (container && depth >= kMaxNesting) throw TooDeep{};
    if (std::strcmp(name, "dict") == 0) return convertDict(node, depth);
    if (std::strcmp(name, "array") == 0) return convertArray(node, depth);
    if (std::strcmp(name, "string") == 0) return new GxString(textOf(node));
    if (std::strcmp(name, "integer") == 0) return new GxString(integerText(textOf(node)));
    if (std::strcmp(name, "real") == 0) return new GxString(realText(textOf(node)));
    // Booleans are stored as "1" and "0", like every other scalar, as strings.
    if (std::strcmp(name, "true") == 0) return new GxString("1");
    if (std::strcmp(name, "false") == 0) return new GxString("0");
    if (std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) return nullptr;
    // An unknown element name throws rather than being skipped, so a file with one unexpected
    // value is refused whole.
    throw Malformed{};
}

void appendValue(pugi::xml_node parent, GxObject* object);

void appendDict(pugi::xml_node parent, GxDictionary* dict) {
    pugi::xml_node node = parent.append_child("dict");
    GX_DICT_FOREACH(dict, element) {
        GxObject* value = element->getObject();
        // Values of any other type are skipped along with their key, so they are absent after a
        // round trip.
        if (!dynamic_cast<GxDictionary*>(value) && !dynamic_cast<GxString*>(value) &&
            !dynamic_cast<GxArray*>(value))
            continue;
        // Integer keys are written as decimal text and come back as string keys when the file is
        // read.
        std::string key =
            dict->dictType == GxDictionary::kDictInt ? std::to_string(element->getIntKey()) : element->strKey;
        node.append_child("key").text().set(key.c_str());
        appendValue(node, value);
    }
}

void appendValue(pugi::xml_node parent, GxObject* object) {
    if (auto* dict = dynamic_cast<GxDictionary*>(object)) {
        appendDict(parent, dict);
    } else if (auto* string = dynamic_cast<GxString*>(object)) {
        parent.append_child("string").text().set(string->getCString());
    } else if (auto* array = dynamic_cast<GxArray*>(object)) {
        pugi::xml_node node = parent.append_child("array");
        for (uint32_t i = 0; i < array->count(); ++i) {
            GxObject* element = array->objectAtIndex(i);
            // Writing stops at the first null element, so any later elements are not written.
            if (!element) break;
            appendValue(node, element);
        }
    }
}

}  // namespace

// A missing or unparsable file, a root other than dict or array, or a malformed value gives null
// silently; only too-deep nesting is logged. The root may sit inside a <plist> wrapper or stand
// alone.
GxObject* gxReadPropertyList(const std::string& path) {
    std::string bytes;
    if (!gxReadRegularFile(path, &bytes)) return nullptr;
    pugi::xml_document doc;
    // Whitespace-only text is kept so that a <string> of spaces reads back as it was written.
    if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata))
        return nullptr;
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "plist") == 0) {
        root = root.first_child();
        while (root && root.type() != pugi::node_element) root = root.next_sibling();
    }
    if (!root) return nullptr;
    if (std::strcmp(root.name(), "dict") != 0 && std::strcmp(root.name(), "array") != 0) return nullptr;
    try {
        return convert(root, 0);
    } catch (const Malformed&) {
        return nullptr;
    } catch (const TooDeep&) {
        GxLog("property list %s nests arrays and dictionaries deeper than %d levels", path.c_str(),
              kMaxNesting);
        return nullptr;
    }
}

std::string gxPropertyListXml(GxDictionary* dict) {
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
    appendDict(plist, dict);
    std::ostringstream out;
    // The document is serialised first, and carriage returns are escaped on the finished text.
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    // A reader normalises every raw carriage return in XML text to a line feed; only a
    // character reference reads back as CR. The writer itself puts none into the document.
    std::string xml = out.str();
    std::string escaped;
    escaped.reserve(xml.size());
    for (char c : xml) {
        // For example, a string "a\rb" is written as "a&#13;b" and reads back with its carriage
        // return.
        if (c == '\r')
            escaped += "&#13;";
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace gx
