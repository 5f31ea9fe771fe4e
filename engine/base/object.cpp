#include "engine/base/object.h"

#include <cctype>

#include "engine/base/autorelease_pool.h"
#include "engine/base/data_visitor.h"

namespace gx {

namespace {
uint32_t s_objectCount = 0;
}

uint32_t gxTypeNameHash(const char* name) {
    uint32_t hash = 0;
    for (const char* c = name; c != nullptr && *c != '\0'; ++c)
        hash = (hash * 16777619u) ^ static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(*c)));
    return hash;
}

GxObject* GxCopying::copyWithZone(GxZone*) {
    return nullptr;
}

GxObject::GxObject() : uniqueId(++s_objectCount), scriptId(0), referenceCount(1), autoreleaseCount(0) {}

GxObject::~GxObject() {
    // An object that dies while pooled must leave the pool, or the pool would release a
    // dangling pointer at the end of the frame.
    if (autoreleaseCount != 0) {
        GxPoolManager::sharedPoolManager()->removeObject(this);
    }
}

void GxObject::retain() {
    ++referenceCount;
}

void GxObject::release() {
    --referenceCount;
    if (referenceCount == 0) {
        delete this;
    }
}

GxObject* GxObject::autorelease() {
    GxPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

GxObject* GxObject::copy() {
    return copyWithZone(nullptr);
}

bool GxObject::isEqual(const GxObject* object) {
    return this == object;
}

void GxObject::acceptVisitor(GxDataVisitor& visitor) {
    visitor.visitObject(this);
}

void GxObject::update(float) {}

}  // namespace gx
