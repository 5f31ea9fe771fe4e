// GxUserDefault is the process-wide key-value settings store: typed getters with defaults and
// typed setters over a number store kept in a property list in the writable data directory.
// Every change is written through atomically, so a value once set survives a crash. Keys
// still held in the legacy "UserDefault.xml" (in the caches directory) move over one by one
// the first time they are read, and are dropped from it the first time they are written.
#pragma once

#include <cstdint>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace gx {

class GxUserDefault {
public:
    static GxUserDefault* sharedUserDefault();
    // Forgets the instance; the values stay in the store.
    static void purgeSharedUserDefault();

    bool getBoolForKey(const char* key);
    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key);
    int getIntegerForKey(const char* key, int defaultValue);
    float getFloatForKey(const char* key, float defaultValue);
    // Integers too wide for 32 bits, such as times in seconds since the epoch.
    int64_t getInteger64ForKey(const char* key, int64_t defaultValue);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setInteger64ForKey(const char* key, int64_t value);

private:
    GxUserDefault() = default;

    static void initXMLFilePath();
    static bool isXMLFileExist();
    // The legacy element named `key`, handing out the parsed document (the caller passes it
    // on to deleteNode); null when the file or the key is missing. An empty file is deleted.
    static tinyxml2::XMLElement* getXMLNodeForKey(const char* key, tinyxml2::XMLDocument** doc);
    // Removes the element and saves the document; discards the document in any case.
    static void deleteNode(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* node);
};

}  // namespace gx
