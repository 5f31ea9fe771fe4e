// The process-wide record of the engine's build facts and the GPU's capabilities: typed
// fields for the texture code and a dictionary of named values for lookups with defaults.
// The GPU part is filled once a GL context is current (the director reads it and hands it
// over when the GL view is installed).
#pragma once

#include <string>

#include "engine/base/dictionary.h"
#include "engine/base/object.h"

namespace gx {

// What the current GL context reports. The renderer reads it (gxReadGPUInfo in
// engine/scene/render/gpu_info.h); base only keeps it. The strings need only live for the call
// that takes them.
struct GxGPUInfo {
    const char* vendor = "";
    const char* renderer = "";
    const char* version = "";
    // Null when GL gave no extension list.
    const char* extensions = nullptr;
    int maxTextureSize = 0;
    int maxTextureUnits = 0;
    // 0 when the implementation does not know the limit.
    int maxSamples = 0;
};

// "gx 1.0.0"
const char* gxEngineVersion();

class GxConfiguration : public GxObject {
public:
    GxConfiguration() = default;
    ~GxConfiguration() override;

    static GxConfiguration* sharedConfiguration();
    // The next access creates a fresh configuration without GPU entries.
    static void purgeConfiguration();

    bool init();
    void gatherGPUInfo(const GxGPUInfo& gpu);
    void dumpInfo() const;

    int getMaxTextureSize() const { return maxTextureSize; }
    int getMaxSamplesAllowed() const { return maxSamplesAllowed; }
    int getMaxTextureUnits() const { return maxTextureUnits; }
    bool supportsNPOT() const { return supportsNPOT_; }
    bool supportsPVRTC() const { return supportsPVRTC_; }
    bool supportsBGRA8888() const { return supportsBGRA8888_; }
    bool supportsDiscardFramebuffer() const { return supportsDiscardFramebuffer_; }
    bool supportsShareableVAO() const { return supportsShareableVAO_; }

    // Each lookup yields the default when the key is absent or holds a value of an
    // unsuitable class.
    const char* getCString(const char* key, const char* defaultValue = "") const;
    bool getBool(const char* key, bool defaultValue = false) const;
    double getNumber(const char* key, double defaultValue = 0.0) const;

    GxDictionary* getValueDict() const { return valueDict; }

private:
    bool checkForGLExtension(const char* name) const;

    int maxTextureSize = 0;
    bool supportsPVRTC_ = false;
    bool supportsNPOT_ = false;
    bool supportsBGRA8888_ = false;
    bool supportsDiscardFramebuffer_ = false;
    bool supportsShareableVAO_ = false;
    int maxSamplesAllowed = 0;
    int maxTextureUnits = 0;
    // A copy of GL's extension list: GL's own string is only valid while its context lives.
    std::string glExtensions;
    bool hasGLExtensions = false;
    GxDictionary* valueDict = nullptr;
};

}  // namespace gx
