// The key/value pairs of a saved store (a property list), read straight from its file, for the
// tests and the stress bench that check what a save left on disk.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>

namespace kxtest {

// Fills `values` with every pair of the store at `path` (true and false as 1 and 0); false when
// the file does not parse as a property list (a torn or damaged file).
template <typename Value>
bool readStorePairs(const std::string& path, std::map<std::string, Value>* values) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return false;
    pugi::xml_node dict = doc.child("plist").child("dict");
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node value = key.next_sibling();
        const std::string type = value.name();
        (*values)[key.text().get()] = type == "true"    ? 1
                                      : type == "false" ? 0
                                                        : static_cast<Value>(value.text().as_llong());
    }
    return static_cast<bool>(dict);
}

}  // namespace kxtest
