#include "engine/base/files/user_default.h"

#include <tinyxml2.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

#include "engine/base/files/file_io.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/files/file_utils_linux.h"
#include "engine/base/log.h"

namespace gx {

namespace {

GxUserDefault* sharedInstance = nullptr;
std::string legacyPath;
bool legacyPathInitialised = false;

// A stored number remembers how it was written; reading converts it the way the platform's
// number objects do.
struct Number {
    enum class Kind { Bool, Integer, Real } kind = Kind::Integer;
    long long integer = 0;
    double real = 0.0;

    bool boolValue() const { return kind == Kind::Real ? real != 0.0 : integer != 0; }
    int intValue() const {
        if (kind != Kind::Real) return static_cast<int>(integer);
        if (std::isnan(real)) return 0;
        if (real >= static_cast<double>(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (real <= static_cast<double>(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return static_cast<int>(real);
    }
    bool sameAs(const Number& other) const {
        if (kind != other.kind) return false;
        return kind == Kind::Real ? std::memcmp(&real, &other.real, sizeof real) == 0
                                  : integer == other.integer;
    }
    int64_t int64Value() const {
        if (kind != Kind::Real) return integer;
        if (std::isnan(real)) return 0;
        if (real >= 9.2e18) return std::numeric_limits<int64_t>::max();
        if (real <= -9.2e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(real);
    }
    float floatValue() const {
        return kind == Kind::Real ? static_cast<float>(real) : static_cast<float>(integer);
    }
};

// The process-wide number store behind the settings, a property list in the writable data
// directory, loaded on first use. Setters only change the values in memory; the file is
// rewritten whole (atomically) when the store is flushed: at the end of a main-loop pass
// that changed something, when the application goes to the background or quits, and when
// the store is dropped. A save of many keys therefore costs one write, not one per key.
class NumberStore {
public:
    static NumberStore& instance() {
        if (!current()) current().reset(new NumberStore());
        return *current();
    }
    static NumberStore* existing() { return current().get(); }
    // Flushes and forgets the store; the next use reads the file again.
    static void drop() { current().reset(); }

    ~NumberStore() { flush(); }

    const Number* find(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }

    void set(const std::string& key, const Number& value) {
        auto it = values_.find(key);
        // Settings are often stored again unchanged; that costs no disk write.
        if (it != values_.end() && it->second.sameAs(value)) return;
        values_[key] = value;
        dirty_ = true;
    }

    bool dirty() const { return dirty_; }

    bool flush() {
        if (!dirty_) return true;
        if (!gxWriteFileAtomically(path_, serialise())) {
            // Stays dirty: the next flush tries again.
            GxLog("cannot save the user defaults to %s", path_.c_str());
            return false;
        }
        dirty_ = false;
        return true;
    }

private:
    static std::unique_ptr<NumberStore>& current() {
        static std::unique_ptr<NumberStore> store;
        return store;
    }

    NumberStore() : path_(GxFileUtilsLinux::dataDirectory() + "UserDefaults.plist") {
        removeStaleTemporaries();
        load();
    }

    // A process killed while saving leaves its temporary file behind; nothing else would
    // ever remove it.
    void removeStaleTemporaries() const {
        const size_t slash = path_.find_last_of('/');
        const std::string dir = slash == std::string::npos ? "." : path_.substr(0, slash);
        const std::string prefix = path_.substr(slash + 1) + ".tmp-";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
            const std::string name = entry.path().filename().string();
            if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
                entry.is_regular_file(error)) {
                GxLog("removing %s left by an interrupted save", entry.path().c_str());
                std::filesystem::remove(entry.path(), error);
            }
        }
    }

    void load() {
        if (::access(path_.c_str(), F_OK) != 0) return;
        std::string bytes;
        pugi::xml_document doc;
        pugi::xml_node dict;
        if (gxReadRegularFile(path_, &bytes) && doc.load_buffer(bytes.data(), bytes.size()))
            dict = doc.child("plist").child("dict");
        if (!dict) {
            GxLog("the user defaults in %s cannot be read; starting empty", path_.c_str());
            return;
        }
        for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
            pugi::xml_node value = key.next_sibling();
            if (!value) break;
            Number number;
            std::string name = value.name();
            if (name == "true" || name == "false") {
                number.kind = Number::Kind::Bool;
                number.integer = name == "true";
            } else if (name == "integer") {
                number.kind = Number::Kind::Integer;
                number.integer = std::strtoll(value.text().get(), nullptr, 10);
            } else if (name == "real") {
                number.kind = Number::Kind::Real;
                number.real = std::strtod(value.text().get(), nullptr);
            } else {
                continue;
            }
            values_[key.text().get()] = number;
        }
    }

    std::string serialise() const {
        pugi::xml_document doc;
        pugi::xml_node decl = doc.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        pugi::xml_node plist = doc.append_child("plist");
        plist.append_attribute("version") = "1.0";
        pugi::xml_node dict = plist.append_child("dict");
        for (const auto& [key, number] : values_) {
            dict.append_child("key").text().set(key.c_str());
            switch (number.kind) {
                case Number::Kind::Bool:
                    dict.append_child(number.integer ? "true" : "false");
                    break;
                case Number::Kind::Integer:
                    dict.append_child("integer").text().set(std::to_string(number.integer).c_str());
                    break;
                case Number::Kind::Real: {
                    // Shortest text that reads back as the same value.
                    char buf[64];
                    auto res = std::to_chars(buf, buf + sizeof buf, number.real);
                    dict.append_child("real").text().set(std::string(buf, res.ptr).c_str());
                    break;
                }
            }
        }
        std::ostringstream out;
        doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
        return out.str();
    }

    std::string path_;
    std::map<std::string, Number> values_;
    bool dirty_ = false;
};

Number boolNumber(bool value) {
    Number n;
    n.kind = Number::Kind::Bool;
    n.integer = value ? 1 : 0;
    return n;
}

Number integerNumber(int value) {
    Number n;
    n.kind = Number::Kind::Integer;
    n.integer = value;
    return n;
}

Number integer64Number(int64_t value) {
    Number n;
    n.kind = Number::Kind::Integer;
    n.integer = value;
    return n;
}

Number realNumber(float value) {
    Number n;
    n.kind = Number::Kind::Real;
    n.real = value;
    return n;
}

}  // namespace

GxUserDefault* GxUserDefault::sharedUserDefault() {
    initXMLFilePath();
    if (!sharedInstance) sharedInstance = new GxUserDefault();
    return sharedInstance;
}

void GxUserDefault::purgeSharedUserDefault() {
    delete sharedInstance;
    sharedInstance = nullptr;
    // Pending changes are saved; the next use reads the file again, and finds the legacy file
    // from the caches directory then current.
    NumberStore::drop();
    legacyPathInitialised = false;
}

bool GxUserDefault::flush() {
    return NumberStore::instance().flush();
}

bool GxUserDefault::flushPendingChanges() {
    NumberStore* store = NumberStore::existing();
    return !store || !store->dirty() || store->flush();
}

void GxUserDefault::initXMLFilePath() {
    if (legacyPathInitialised) return;
    legacyPath = GxFileUtilsLinux::cachesDirectory() + "UserDefault.xml";
    legacyPathInitialised = true;
}

bool GxUserDefault::isXMLFileExist() {
    FILE* file = std::fopen(legacyPath.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

tinyxml2::XMLElement* GxUserDefault::getXMLNodeForKey(const char* key, tinyxml2::XMLDocument** doc) {
    *doc = nullptr;
    if (!key || !isXMLFileExist()) return nullptr;
    *doc = new tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);

    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(
        GxFileUtils::sharedFileUtils()->getFileData(legacyPath.c_str(), "rb", &size));
    if (!data) {
        GxLog("can not read xml file");
        return nullptr;
    }
    (*doc)->Parse(reinterpret_cast<const char*>(data.get()), size);
    tinyxml2::XMLElement* root = (*doc)->RootElement();
    if (!root) {
        GxLog("read root node error");
        return nullptr;
    }
    tinyxml2::XMLElement* node = root->FirstChildElement();
    if (!node) {
        // Every key has moved over: the legacy file has served its purpose.
        std::remove(legacyPath.c_str());
        return nullptr;
    }
    for (; node; node = node->NextSiblingElement())
        if (std::strcmp(node->Name(), key) == 0) return node;
    return nullptr;
}

void GxUserDefault::deleteNode(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* node) {
    if (node) {
        node->Parent()->DeleteChild(node);
        tinyxml2::XMLPrinter printer(nullptr, false);
        doc->Print(&printer);
        if (!gxWriteFileAtomically(legacyPath, std::string(printer.CStr(), printer.CStrSize() - 1)))
            GxLog("cannot save %s", legacyPath.c_str());
    }
    delete doc;
}

bool GxUserDefault::getBoolForKey(const char* key) {
    return getBoolForKey(key, false);
}

bool GxUserDefault::getBoolForKey(const char* key, bool defaultValue) {
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, &doc);
    if (node && node->FirstChild()) {
        const char* text = node->FirstChild()->Value();
        bool value = text && std::strcmp(text, "true") == 0;
        setBoolForKey(key, value);
        deleteNode(doc, node);
        return value;
    }
    deleteNode(doc, node);

    const Number* stored = key ? NumberStore::instance().find(key) : nullptr;
    return stored ? stored->boolValue() : defaultValue;
}

int GxUserDefault::getIntegerForKey(const char* key) {
    return getIntegerForKey(key, 0);
}

int GxUserDefault::getIntegerForKey(const char* key, int defaultValue) {
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, &doc);
    if (node && node->FirstChild()) {
        const char* text = node->FirstChild()->Value();
        int value = text ? std::atoi(text) : 0;
        setIntegerForKey(key, value);
        deleteNode(doc, node);
        return value;
    }
    deleteNode(doc, node);

    const Number* stored = key ? NumberStore::instance().find(key) : nullptr;
    return stored ? stored->intValue() : defaultValue;
}

float GxUserDefault::getFloatForKey(const char* key, float defaultValue) {
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, &doc);
    if (node && node->FirstChild()) {
        const char* text = node->FirstChild()->Value();
        float value = text ? static_cast<float>(std::atof(text)) : 0.0f;
        setFloatForKey(key, value);
        deleteNode(doc, node);
        return value;
    }
    deleteNode(doc, node);

    const Number* stored = key ? NumberStore::instance().find(key) : nullptr;
    return stored ? stored->floatValue() : defaultValue;
}

int64_t GxUserDefault::getInteger64ForKey(const char* key, int64_t defaultValue) {
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, &doc);
    if (node && node->FirstChild()) {
        const char* text = node->FirstChild()->Value();
        const int64_t value = text ? std::strtoll(text, nullptr, 10) : 0;
        setInteger64ForKey(key, value);
        deleteNode(doc, node);
        return value;
    }
    deleteNode(doc, node);

    const Number* stored = key ? NumberStore::instance().find(key) : nullptr;
    return stored ? stored->int64Value() : defaultValue;
}

void GxUserDefault::setInteger64ForKey(const char* key, int64_t value) {
    if (!key) return;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, &doc);
    deleteNode(doc, node);
    NumberStore::instance().set(key, integer64Number(value));
}

void GxUserDefault::setBoolForKey(const char* key, bool value) {
    if (!key) return;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, &doc);
    deleteNode(doc, node);
    NumberStore::instance().set(key, boolNumber(value));
}

void GxUserDefault::setIntegerForKey(const char* key, int value) {
    if (!key) return;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, &doc);
    deleteNode(doc, node);
    NumberStore::instance().set(key, integerNumber(value));
}

void GxUserDefault::setFloatForKey(const char* key, float value) {
    if (!key) return;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, &doc);
    deleteNode(doc, node);
    NumberStore::instance().set(key, realNumber(value));
}

}  // namespace gx
