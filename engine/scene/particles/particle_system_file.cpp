// Loading a particle system from its property list: a dictionary of numbers kept as text
// (counts, angles, colours, sizes, accelerations, radii, lifetimes), the emitter type, and the
// texture, named as a file or embedded as a base64 text of a gzip- or zlib-compressed image
// file. The numbers convert the C way (atoi, atof); a missing key reads as 0.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/base/dictionary.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/files/zip_utils.h"
#include "engine/base/log.h"
#include "engine/base/string.h"
#include "engine/base/text_utils.h"
#include "engine/scene/particles/particle_system.h"
#include "engine/scene/render/image.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_cache.h"

namespace gx {

namespace {

// Read-only view of the property list's values; absent keys read as empty text.
class Values {
public:
    explicit Values(GxDictionary* dictionary) : dictionary_(dictionary) {}

    const char* text(const char* key) const {
        const auto* value = dynamic_cast<const GxString*>(dictionary_->objectForKey(key));
        return value != nullptr ? value->getCString() : "";
    }
    int integer(const char* key) const { return std::atoi(text(key)); }
    float real(const char* key) const { return static_cast<float>(std::atof(text(key))); }
    bool boolean(const char* key) const {
        const std::string t = text(key);
        return !(t.empty() || t == "0" || t == "false");
    }
    gxColor4F color(const char* prefix) const {
        const std::string p = prefix;
        return {real((p + "Red").c_str()), real((p + "Green").c_str()), real((p + "Blue").c_str()),
                real((p + "Alpha").c_str())};
    }

private:
    GxDictionary* dictionary_;
};

// Everything up to and including the last '/', or empty text.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool GxParticleSystem::initWithFile(const char* plistFile) {
    if (plistFile == nullptr) {
        GxLog("particle system: no property list named");
        return false;
    }
    plistFile_ = GxFileUtils::sharedFileUtils()->fullPathForFilename(plistFile);
    GxDictionary* dictionary = GxDictionary::createWithContentsOfFileThreadSafe(plistFile_.c_str());
    if (dictionary == nullptr) {
        GxLog("particle system: cannot read the property list \"%s\"", plistFile);
        return false;
    }
    const bool ok = initWithDictionary(dictionary, directoryOf(plistFile).c_str());
    dictionary->release();
    return ok;
}

bool GxParticleSystem::initWithDictionary(GxDictionary* dictionary, const char* directory) {
    if (dictionary == nullptr) return false;
    const Values v(dictionary);

    // Quads are addressed with 16-bit vertex indices, and a negative count would wrap to
    // billions: keep the file's count to what a system can draw.
    const int wanted = v.integer("maxParticles");
    const int count = std::clamp<int>(wanted, 1, static_cast<int>(kGxParticleMaxCount));
    if (count != wanted) {
        GxLog("particle system: maxParticles %d out of range, using %d", wanted, count);
    }
    if (!initWithTotalParticles(static_cast<uint32_t>(count))) return false;

    angle_ = v.real("angle");
    angleVar_ = v.real("angleVariance");
    duration_ = v.real("duration");
    blendFunc_.src = static_cast<GLenum>(v.integer("blendFuncSource"));
    blendFunc_.dst = static_cast<GLenum>(v.integer("blendFuncDestination"));

    startColor_ = v.color("startColor");
    startColorVar_ = v.color("startColorVariance");
    endColor_ = v.color("finishColor");
    endColorVar_ = v.color("finishColorVariance");

    startSize_ = v.real("startParticleSize");
    startSizeVar_ = v.real("startParticleSizeVariance");
    endSize_ = v.real("finishParticleSize");
    endSizeVar_ = v.real("finishParticleSizeVariance");

    // The emitter's place is the node's own position; sourcePosition stays an offset.
    setPosition(GxPoint(v.real("sourcePositionx"), v.real("sourcePositiony")));
    posVar_ = GxPoint(v.real("sourcePositionVariancex"), v.real("sourcePositionVariancey"));

    startSpin_ = v.real("rotationStart");
    startSpinVar_ = v.real("rotationStartVariance");
    endSpin_ = v.real("rotationEnd");
    endSpinVar_ = v.real("rotationEndVariance");

    emitterMode_ = v.integer("emitterType");
    if (emitterMode_ == kGxParticleModeGravity) {
        gravity_ = GxPoint(v.real("gravityx"), v.real("gravityy"));
        speed_ = v.real("speed");
        speedVar_ = v.real("speedVariance");
        radialAccel_ = v.real("radialAcceleration");
        radialAccelVar_ = v.real("radialAccelVariance");
        tangentialAccel_ = v.real("tangentialAcceleration");
        tangentialAccelVar_ = v.real("tangentialAccelVariance");
        rotationIsDir_ = v.boolean("rotationIsDir");
    } else if (emitterMode_ == kGxParticleModeRadius) {
        startRadius_ = v.real("maxRadius");
        startRadiusVar_ = v.real("maxRadiusVariance");
        endRadius_ = v.real("minRadius");
        endRadiusVar_ = 0.0f;
        rotatePerSecond_ = v.real("rotatePerSecond");
        rotatePerSecondVar_ = v.real("rotatePerSecondVariance");
    } else {
        GxLog("particle system: unknown emitterType %d", emitterMode_);
        return false;
    }

    life_ = v.real("particleLifespan");
    lifeVar_ = v.real("particleLifespanVariance");
    // Just as many particles are born per second as die, so the system stays full. Without a
    // positive lifespan there is no such rate; the system then emits nothing.
    if (life_ > 0.0f) {
        emissionRate_ = static_cast<float>(totalParticles_) / life_;
    } else {
        GxLog("particle system: particleLifespan %g gives no emission rate", static_cast<double>(life_));
        emissionRate_ = 0.0f;
    }

    return loadTexture(dictionary, directory != nullptr ? directory : "");
}

bool GxParticleSystem::loadTexture(GxDictionary* dictionary, const char* directory) {
    const Values v(dictionary);
    opacityModifyRGB_ = false;

    // The texture lives beside the property list: a name with its own directory keeps it only
    // when that is the list's directory.
    std::string name = v.text("textureFileName");
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
        name = directory + name;
    } else if (name.compare(0, slash + 1, directory) != 0) {
        name = directory + name.substr(slash + 1);
    }
    // A bare directory names no file.
    const bool named = !name.empty() && name.back() != '/';

    if (named) {
        GxFileUtils* files = GxFileUtils::sharedFileUtils();
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        GxTexture2D* texture = GxTextureCache::sharedTextureCache()->addImage(name.c_str());
        files->setPopupNotify(notify);
        if (texture != nullptr) {
            setTexture(texture);
            return true;
        }
    }

    const std::string data = v.text("textureImageData");
    if (data.empty()) {
        if (named) GxLog("particle system: texture \"%s\" not found", name.c_str());
        return true;
    }

    unsigned char* compressed = nullptr;
    const int compressedLength = base64Decode(reinterpret_cast<const unsigned char*>(data.data()),
                                              static_cast<unsigned int>(data.size()), &compressed);
    if (compressed == nullptr || compressedLength <= 0) {
        delete[] compressed;
        GxLog("particle system: textureImageData is not base64");
        return false;
    }
    unsigned char* bytes = nullptr;
    const unsigned int length =
        gxInflateMemory(compressed, static_cast<unsigned int>(compressedLength), &bytes);
    delete[] compressed;
    if (bytes == nullptr || length == 0) {
        delete[] bytes;
        GxLog("particle system: textureImageData does not inflate");
        return false;
    }
    auto* image = new GxImage();
    const bool decoded = image->initWithImageData(bytes, static_cast<int>(length));
    delete[] bytes;
    if (!decoded) {
        image->release();
        GxLog("particle system: textureImageData is not an image");
        return false;
    }

    // Cached under the texture's name; without a name every such texture would share the
    // key of the directory, so it stays private to this system.
    GxTexture2D* texture =
        GxTextureCache::sharedTextureCache()->addUIImage(image, named ? name.c_str() : nullptr);
    image->release();
    if (texture == nullptr) {
        GxLog("particle system: the embedded texture cannot be uploaded");
        return false;
    }
    setTexture(texture);
    if (!named) texture->release();
    return true;
}

}  // namespace gx
