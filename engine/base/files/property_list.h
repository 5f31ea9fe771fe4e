// XML property lists as engine containers. Reading turns dictionaries into GxDictionary,
// arrays into GxArray and every scalar (text, integer, real, boolean) into a GxString of its
// text form; dates and data are left out. Writing does the reverse for dictionaries, strings
// and arrays.
#pragma once

#include <string>

namespace gx {

class GxDictionary;
class GxObject;

// The root value of the property-list file at `path` (a GxDictionary or a GxArray, owned by
// the caller), or null when the file is missing, malformed or its root is a scalar.
GxObject* gxReadPropertyList(const std::string& path);

// The dictionary as a complete XML property-list document.
std::string gxPropertyListXml(GxDictionary* dict);

}  // namespace gx
