// GxDictionary maps string keys or integer keys (one kind per dictionary, fixed by the first
// insertion) to retained objects, in a uthash table that remembers insertion order. It is
// the in-memory form of property-list dictionaries and the configuration's value store.
#pragma once

#include <uthash.h>

#include <cstdint>
#include <string>

#include "engine/base/object.h"

namespace gx {

class GxArray;
class GxString;

// One entry. Walk a dictionary in insertion order with GX_DICT_FOREACH, or from
// dictionary->elements along next().
struct GxDictElement {
    GxDictElement(const std::string& key, GxObject* value);
    GxDictElement(intptr_t key, GxObject* value);

    const char* getStrKey() const { return strKey.c_str(); }
    intptr_t getIntKey() const { return intKey; }
    GxObject* getObject() const { return object; }
    GxDictElement* next() const { return static_cast<GxDictElement*>(hh.next); }

    // The full key is kept, however long: an entry is always found again under the key it
    // was stored with.
    std::string strKey;
    intptr_t intKey;
    GxObject* object;
    UT_hash_handle hh;
};

class GxDictionary : public GxObject {
public:
    enum DictType : int32_t { kDictUnknown = 0, kDictStr = 1, kDictInt = 2 };

    GxDictionary();
    ~GxDictionary() override;

    static GxDictionary* create();
    // Autoreleased; null when the file cannot be read as a property-list dictionary.
    static GxDictionary* createWithContentsOfFile(const char* path);
    // The same, owned by the caller.
    static GxDictionary* createWithContentsOfFileThreadSafe(const char* path);

    uint32_t count() const;

    // Replacing a key's object moves the key to the end of the iteration order. A key of the
    // other kind than the dictionary holds is refused.
    void setObject(GxObject* object, const std::string& key);
    void setObject(GxObject* object, intptr_t key);

    // Null when absent or when the key is of the other kind.
    GxObject* objectForKey(const std::string& key) const;
    GxObject* objectForKey(intptr_t key) const;
    // The GxString under the key, or a new empty string when there is none.
    const GxString* valueForKey(const std::string& key) const;

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    // Removes the string key held by each element of the array.
    void removeObjectsForKeys(GxArray* keys);
    void removeAllObjects();

    // Null when empty; else GxString or GxInteger keys in insertion order, autoreleased.
    GxArray* allKeys() const;

    GxObject* copyWithZone(GxZone* zone) override;
    void acceptVisitor(GxDataVisitor& visitor) override;

    // First element in insertion order, null when empty.
    GxDictElement* elements;
    int32_t dictType;

private:
    // Retain and append without looking for an existing element.
    void setObjectUnSafe(GxObject* object, const std::string& key);
    void setObjectUnSafe(GxObject* object, intptr_t key);
    void removeElement(GxDictElement* element);
    GxDictElement* findString(const std::string& key) const;
    GxDictElement* findInt(intptr_t key) const;
};

// Walks the elements in insertion order; the loop body may remove the current element.
#define GX_DICT_FOREACH(dictionary, element)                                                            \
    for (::gx::GxDictElement* element = (dictionary)->elements,                                         \
                              *gx_dict_next_##element = element != nullptr ? element->next() : nullptr; \
         element != nullptr; element = gx_dict_next_##element,                                          \
                              gx_dict_next_##element = element != nullptr ? element->next() : nullptr)

}  // namespace gx
