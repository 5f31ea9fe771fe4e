// Build facts, GPU limits and extension checks, and the typed lookups of named values.
#include "engine/base/configuration.h"

#include "engine/base/bool.h"
#include "engine/base/double.h"
#include "engine/base/integer.h"
#include "engine/base/pretty_printer.h"
#include "engine/base/string.h"

namespace gx {

namespace {
// Created on the first call to sharedConfiguration and reset to null by purgeConfiguration.
GxConfiguration* sharedConfig = nullptr;
}  // namespace

const char* gxEngineVersion() {
    return "gx 1.0.0";
}

GxConfiguration::~GxConfiguration() {
    if (valueDict != nullptr) valueDict->release();
}

GxConfiguration* GxConfiguration::sharedConfiguration() {
    // The first caller gets a configuration holding only the build entries; the gl. entries appear
    // once gatherGPUInfo has run.
    if (sharedConfig == nullptr) {
        sharedConfig = new GxConfiguration();
        sharedConfig->init();
    }
    return sharedConfig;
}

void GxConfiguration::purgeConfiguration() {
    if (sharedConfig == nullptr) return;
    GxConfiguration* config = sharedConfig;
    // The global is cleared before the release, so anything that asks for the configuration during
    // or after the release gets a new one.
    sharedConfig = nullptr;
    config->release();
}

bool GxConfiguration::init() {
    // init may run again: the old dictionary, and with it every stored value, is released before
    // the build entries are stored anew.
    if (valueDict != nullptr) valueDict->release();
    valueDict = new GxDictionary();
    // The boxed values are autoreleased; the dictionary's retain is what keeps them past the
    // pool's clear.
    valueDict->setObject(GxString::create(gxEngineVersion()), "gx.version");
    valueDict->setObject(GxBool::create(false), "gx.compiled_with_profiler");
    valueDict->setObject(GxBool::create(true), "gx.compiled_with_gl_state_cache");
    return true;
}

bool GxConfiguration::checkForGLExtension(const char* name) const {
    // A plain substring search in the copied list: with no list every check is false, and a name
    // also matches when it appears inside a longer extension name.
    return hasGLExtensions && glExtensions.find(name) != std::string::npos;
}

void GxConfiguration::gatherGPUInfo(const GxGPUInfo& gpu) {
    valueDict->setObject(GxString::create(gpu.vendor), "gl.vendor");
    valueDict->setObject(GxString::create(gpu.renderer), "gl.renderer");
    valueDict->setObject(GxString::create(gpu.version), "gl.version");

    hasGLExtensions = gpu.extensions != nullptr;
    glExtensions = hasGLExtensions ? gpu.extensions : "";

    // Each typed field is mirrored under a gl. key so that dumpInfo and the typed lookups report
    // the same value; a second call replaces each entry.
    maxTextureSize = gpu.maxTextureSize;
    valueDict->setObject(GxInteger::create(maxTextureSize), "gl.max_texture_size");

    maxTextureUnits = gpu.maxTextureUnits;
    valueDict->setObject(GxInteger::create(maxTextureUnits), "gl.max_texture_units");

    maxSamplesAllowed = gpu.maxSamples;
    valueDict->setObject(GxInteger::create(maxSamplesAllowed), "gl.max_samples_allowed");

    supportsPVRTC_ = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    valueDict->setObject(GxBool::create(supportsPVRTC_), "gl.supports_PVRTC");

    // NPOT support is reported as true without any extension check.
    supportsNPOT_ = true;
    valueDict->setObject(GxBool::create(supportsNPOT_), "gl.supports_NPOT");

    supportsBGRA8888_ = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    valueDict->setObject(GxBool::create(supportsBGRA8888_), "gl.supports_BGRA8888");

    supportsDiscardFramebuffer_ = checkForGLExtension("GL_EXT_discard_framebuffer");
    valueDict->setObject(GxBool::create(supportsDiscardFramebuffer_), "gl.supports_discard_framebuffer");

    // Only a name fragment is searched for, so any extension whose name contains it counts.
    supportsShareableVAO_ = checkForGLExtension("vertex_array_object");
    valueDict->setObject(GxBool::create(supportsShareableVAO_), "gl.supports_vertex_array_object");
}

void GxConfiguration::dumpInfo() const {
    GxPrettyPrinter printer(0);
    valueDict->acceptVisitor(printer);
}

const char* GxConfiguration::getCString(const char* key, const char* defaultValue) const {
    if (key == nullptr) return defaultValue;
    // The pointer points into the string held by the dictionary and stays valid only while that
    // entry is neither replaced nor removed.
    auto* text = dynamic_cast<GxString*>(valueDict->objectForKey(key));
    return text != nullptr ? text->getCString() : defaultValue;
}

bool GxConfiguration::getBool(const char* key, bool defaultValue) const {
    if (key == nullptr) return defaultValue;
    GxObject* value = valueDict->objectForKey(key);
    if (auto* flag = dynamic_cast<GxBool*>(value)) return flag->getValue();
    // A string value is turned into a flag by the string's own boolValue.
    if (auto* text = dynamic_cast<GxString*>(value)) return text->boolValue();
    return defaultValue;
}

double GxConfiguration::getNumber(const char* key, double defaultValue) const {
    if (key == nullptr) return defaultValue;
    GxObject* value = valueDict->objectForKey(key);
    // Tried in the order double, integer, string; any other class under the key, a GxBool
    // included, yields the default.
    if (auto* number = dynamic_cast<GxDouble*>(value)) return number->getValue();
    if (auto* integer = dynamic_cast<GxInteger*>(value)) return static_cast<double>(integer->getValue());
    if (auto* text = dynamic_cast<GxString*>(value)) return text->doubleValue();
    return defaultValue;
}

}  // namespace gx
