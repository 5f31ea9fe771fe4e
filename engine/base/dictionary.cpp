/*
 * Keeps a uthash table of GxDictElement nodes keyed either by the bytes of a std::string or by the
 * bytes of an intptr_t, the kind being fixed in dictType by the first successful setObject. Each
 * stored object carries one retain taken in setObjectUnSafe and given back in removeElement, which
 * is the only way out of the table and serves replacement, key removal, removeAllObjects and the
 * destructor. Lookups check dictType first, so a key of the other kind finds nothing. Copies and
 * key lists are built by walking the insertion-ordered next() chain.
 */
#include "engine/base/dictionary.h"

#include "engine/base/array.h"
#include "engine/base/data_visitor.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/integer.h"
#include "engine/base/log.h"
#include "engine/base/string.h"

namespace gx {

// Only one key field is meaningful per element; the other stays empty or 0.
GxDictElement::GxDictElement(const std::string& key, GxObject* value)
    : strKey(key), intKey(0), object(value), hh() {}

GxDictElement::GxDictElement(intptr_t key, GxObject* value) : intKey(key), object(value), hh() {}

GxDictionary::GxDictionary() : elements(nullptr), dictType(kDictUnknown) {}

GxDictionary::~GxDictionary() {
    removeAllObjects();
}

GxDictionary* GxDictionary::create() {
    GxDictionary* dictionary = new GxDictionary();
    dictionary->autorelease();
    return dictionary;
}

// The thread-safe variant returns an owned dictionary, and autoreleasing it here gives the
// autoreleased form; a null result passes through unchanged.
GxDictionary* GxDictionary::createWithContentsOfFile(const char* path) {
    GxDictionary* dictionary = createWithContentsOfFileThreadSafe(path);
    if (dictionary != nullptr) {
        dictionary->autorelease();
    }
    return dictionary;
}

GxDictionary* GxDictionary::createWithContentsOfFileThreadSafe(const char* path) {
    // A null path becomes an empty string; the file utility's result is returned as is.
    return GxFileUtils::sharedFileUtils()->createGxDictionaryWithContentsOfFile(path != nullptr ? path : "");
}

uint32_t GxDictionary::count() const {
    return HASH_COUNT(elements);
}

GxDictElement* GxDictionary::findString(const std::string& key) const {
    if (dictType != kDictStr || elements == nullptr) {
        return nullptr;
    }
    GxDictElement* found = nullptr;
    HASH_FIND(hh, elements, key.data(), static_cast<unsigned>(key.size()), found);
    return found;
}

GxDictElement* GxDictionary::findInt(intptr_t key) const {
    if (dictType != kDictInt || elements == nullptr) {
        return nullptr;
    }
    GxDictElement* found = nullptr;
    HASH_FIND(hh, elements, &key, static_cast<unsigned>(sizeof(key)), found);
    return found;
}

void GxDictionary::setObjectUnSafe(GxObject* object, const std::string& key) {
    object->retain();
    GxDictElement* element = new GxDictElement(key, object);
    // The table keeps a pointer into the element's own strKey rather than a copy, so those bytes
    // must not change while the element is in the table; removeElement deletes the element only
    // after HASH_DEL.
    HASH_ADD_KEYPTR(hh, elements, element->strKey.data(), static_cast<unsigned>(element->strKey.size()),
                    element);
}

void GxDictionary::setObjectUnSafe(GxObject* object, intptr_t key) {
    object->retain();
    GxDictElement* element = new GxDictElement(key, object);
    // Hashes the sizeof(intptr_t) raw bytes of intKey, the same width findInt passes.
    HASH_ADD_KEYPTR(hh, elements, &element->intKey, static_cast<unsigned>(sizeof(element->intKey)), element);
}

void GxDictionary::setObject(GxObject* object, const std::string& key) {
    if (object == nullptr) {
        GxLog("GxDictionary: no object to store under \"%s\"", key.c_str());
        return;
    }
    // The first string insertion fixes the kind; from then on integer keys are logged and refused.
    if (dictType == kDictUnknown) {
        dictType = kDictStr;
    }
    if (dictType != kDictStr) {
        GxLog("GxDictionary: string key \"%s\" in a dictionary of integer keys", key.c_str());
        return;
    }
    GxDictElement* element = findString(key);
    // Storing the same object again under its key changes nothing: no extra retain and no move to
    // the end.
    if (element == nullptr) {
        setObjectUnSafe(object, key);
    } else if (element->object != object) {
        // The old object may be what keeps the new one alive; hold it until the new one is in.
        GxObject* old = element->object;
        old->retain();
        removeElement(element);
        setObjectUnSafe(object, key);
        old->release();
    }
}

void GxDictionary::setObject(GxObject* object, intptr_t key) {
    if (object == nullptr) {
        GxLog("GxDictionary: no object to store under %ld", static_cast<long>(key));
        return;
    }
    if (dictType == kDictUnknown) {
        dictType = kDictInt;
    }
    if (dictType != kDictInt) {
        GxLog("GxDictionary: integer key %ld in a dictionary of string keys", static_cast<long>(key));
        return;
    }
    GxDictElement* element = findInt(key);
    if (element == nullptr) {
        setObjectUnSafe(object, key);
    } else if (element->object != object) {
        GxObject* old = element->object;
        old->retain();
        removeElement(element);
        setObjectUnSafe(object, key);
        old->release();
    }
}

GxObject* GxDictionary::objectForKey(const std::string& key) const {
    GxDictElement* element = findString(key);
    return element != nullptr ? element->object : nullptr;
}

GxObject* GxDictionary::objectForKey(intptr_t key) const {
    GxDictElement* element = findInt(key);
    return element != nullptr ? element->object : nullptr;
}

const GxString* GxDictionary::valueForKey(const std::string& key) const {
    GxString* value = dynamic_cast<GxString*>(objectForKey(key));
    if (value == nullptr) {
        // The empty string is autoreleased, so a caller keeping it past the pool's clear must
        // retain it.
        value = GxString::create("");
    }
    return value;
}

void GxDictionary::removeElement(GxDictElement* element) {
    HASH_DEL(elements, element);
    // The element has left the table before its object is released, so a destructor that
    // looks at this dictionary does not find it.
    GxObject* object = element->object;
    delete element;
    object->release();
}

void GxDictionary::removeObjectForKey(const std::string& key) {
    GxDictElement* element = findString(key);
    if (element != nullptr) {
        removeElement(element);
    }
}

void GxDictionary::removeObjectForKey(intptr_t key) {
    GxDictElement* element = findInt(key);
    if (element != nullptr) {
        removeElement(element);
    }
}

void GxDictionary::removeObjectsForKeys(GxArray* keys) {
    if (keys == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < keys->count(); ++i) {
        GxString* key = dynamic_cast<GxString*>(keys->data->arr[i]);
        if (key == nullptr) {
            // Stops at the first element that is not a GxString; later keys stay in the
            // dictionary.
            break;
        }
        removeObjectForKey(key->getString());
    }
}

void GxDictionary::removeAllObjects() {
    while (elements != nullptr) {
        // HASH_DEL moves elements on to the next entry, so removing the head repeatedly empties
        // the table.
        removeElement(elements);
    }
}

GxArray* GxDictionary::allKeys() const {
    uint32_t total = count();
    if (total == 0) {
        return nullptr;
    }
    GxArray* keys = GxArray::createWithCapacity(total);
    for (GxDictElement* element = elements; element != nullptr; element = element->next()) {
        GxObject* key;
        if (dictType == kDictStr) {
            // Each key starts with one reference, addObject gives the array its own, and the
            // release below leaves the array holding the only one.
            key = new GxString(element->strKey);
        } else {
            key = new GxInteger(static_cast<int32_t>(element->intKey));
        }
        keys->addObject(key);
        key->release();
    }
    return keys;
}

GxObject* GxDictionary::copyWithZone(GxZone*) {
    GxDictionary* copied = new GxDictionary();
    // dictType is copied first so that even a copy with no copyable values keeps the source's key
    // kind.
    copied->dictType = dictType;
    for (GxDictElement* element = elements; element != nullptr; element = element->next()) {
        // copy hands back a reference owned here; it is released once setObject has taken its own.
        GxObject* value = element->object->copy();
        if (value == nullptr) {
            GxLog("GxDictionary: a value cannot be copied");
            continue;
        }
        if (dictType == kDictStr) {
            copied->setObject(value, element->strKey);
        } else {
            copied->setObject(value, element->intKey);
        }
        value->release();
    }
    // Returned without autorelease: the caller owns this reference.
    return copied;
}

void GxDictionary::acceptVisitor(GxDataVisitor& visitor) {
    visitor.visit(this);
}

}  // namespace gx
