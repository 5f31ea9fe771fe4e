/*
 * Reads typed values from pugixml attributes and child elements, with each missing attribute or
 * child giving 0, false or "". Attributes are converted with strtod and strtol/strtoul (hex
 * allowed), and child texts with atof/atoi.
 */
#include "game/level/level_values.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// strtol/strtoul base: 16 when the text (after blanks and an optional sign) starts with 0x.
int integerBase(const char* text) {
    while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
    // Base 10 would stop at the x, so "0x1F" would read as 0; skipping the sign first lets "-0x10"
    // read as -16 in base 16.
    if (*text == '-' || *text == '+') ++text;
    return (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? 16 : 10;
}

}  // namespace

float attrFloat(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return 0.0f;
    return static_cast<float>(std::strtod(a.value(), nullptr));
}

int attrInt(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return 0;
    return static_cast<int>(std::strtol(a.value(), nullptr, integerBase(a.value())));
}

unsigned attrUnsigned(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return 0;
    return static_cast<unsigned>(std::strtoul(a.value(), nullptr, integerBase(a.value())));
}

bool attrBool(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return false;
    // Only the first character counts: "true", "Yes" and "1" are true, while "0", "no" and an
    // empty value are false.
    const char c = a.value()[0];
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

std::string attrText(const pugi::xml_node& node, const char* name) {
    return node.attribute(name).value();
}

bool hasAttr(const pugi::xml_node& node, const char* name) {
    return static_cast<bool>(node.attribute(name));
}

std::string childText(const pugi::xml_node& node, const char* name) {
    return node.child(name).text().get();
}

float childFloat(const pugi::xml_node& node, const char* name) {
    return static_cast<float>(std::atof(childText(node, name).c_str()));
}

int childInt(const pugi::xml_node& node, const char* name) {
    // atoi reads no hex and gives 0 for text that does not start with a number.
    return std::atoi(childText(node, name).c_str());
}

bool childBool(const pugi::xml_node& node, const char* name) {
    const std::string t = childText(node, name);
    // Unlike attrBool, any text other than "", "0" and "false" is true, so "no" or "False" reads
    // as true.
    return !(t.empty() || t == "0" || t == "false");
}
