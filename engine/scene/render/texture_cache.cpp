/*
 * Keeps textures in a dictionary keyed mostly by each file's resolved full path, behind a shared
 * instance made on first use. addImage resolves the path, returns a cached texture, sends PVR and
 * ETC names to whole-file loaders, and otherwise decodes the file into an image and uploads it.
 * Files that cannot be used are logged. Every texture a caller receives is held by the dictionary,
 * except one from addUIImage with no key.
 */
#include "engine/scene/render/texture_cache.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/base/dictionary.h"
#include "engine/base/files/file_utils.h"
#include "engine/scene/render/image.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/unusable_file.h"

namespace gx {

namespace {

GxTextureCache* gSharedTextureCache = nullptr;

// addImage gives up when this yields an empty string.
std::string fullPath(const char* name) {
    return GxFileUtils::sharedFileUtils()->fullPathForFilename(name);
}

// A substring test, not a suffix test: "tiles.pvr.gz" counts as PVR, and a directory named with
// ".png" makes any file in it PNG.
bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

GxTextureCache::GxTextureCache() : textures_(new GxDictionary()) {}

GxTextureCache::~GxTextureCache() {
    if (textures_) textures_->release();
}

GxTextureCache* GxTextureCache::sharedTextureCache() {
    // Made on first use; purgeSharedTextureCache clears the pointer, so the next call builds a
    // fresh cache.
    if (!gSharedTextureCache) gSharedTextureCache = new GxTextureCache();
    return gSharedTextureCache;
}

void GxTextureCache::purgeSharedTextureCache() {
    GxTextureCache* cache = gSharedTextureCache;
    gSharedTextureCache = nullptr;
    if (cache) cache->release();
}

GxTexture2D* GxTextureCache::addImage(const char* path) {
    if (!path) return nullptr;
    std::string key = fullPath(path);
    if (key.empty()) return nullptr;
    // Returned without a new reference; the dictionary keeps owning it.
    if (auto* cached = static_cast<GxTexture2D*>(textures_->objectForKey(key))) return cached;

    std::string lower = key;
    // Lowercased only for matching, so "A.PNG" is found. The original key is what gets cached.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // These tests run before the decoded formats, so ".pvr" anywhere in the path wins.
    if (contains(lower, ".pvr")) return addPVRImage(key.c_str());
    if (contains(lower, ".pkm")) return addETCImage(key.c_str());

    // Other extensions go to the decoder as kFmtUnKnown.
    GxImage::EImageFormat format = GxImage::kFmtUnKnown;
    if (contains(lower, ".png")) {
        format = GxImage::kFmtPng;
    } else if (contains(lower, ".jpg") || contains(lower, ".jpeg")) {
        format = GxImage::kFmtJpg;
    } else if (contains(lower, ".tif") || contains(lower, ".tiff")) {
        format = GxImage::kFmtTiff;
    } else if (contains(lower, ".webp")) {
        format = GxImage::kFmtWebp;
    }

    auto* image = new GxImage();
    GxTexture2D* result = nullptr;
    if (image->initWithImageFile(key.c_str(), format)) {
        auto* texture = new GxTexture2D();
        if (texture->initWithImage(image)) {
            textures_->setObject(texture, key);
            result = texture;
        } else {
            gxLogUnusableFile(key, "its image could not be made a texture");
        }
        texture->release();  // the dictionary holds it now, or it is gone
    } else if (GxFileUtils::sharedFileUtils()->isFileExist(key)) {
        // Only a file that is there is damaged: a particle file names one it also carries inside.
        gxLogUnusableFile(key, "it is not an image that can be decoded (" + gxFileSizeText(key) + ")");
    }
    // The decoded image is not kept, whether or not the upload worked.
    image->release();
    return result;
}

GxTexture2D* GxTextureCache::addPVRImage(const char* path) {
    return addFileImage(path, &GxTexture2D::initWithPVRFile);
}

GxTexture2D* GxTextureCache::addETCImage(const char* path) {
    return addFileImage(path, &GxTexture2D::initWithETCFile);
}

GxTexture2D* GxTextureCache::addFileImage(const char* path, bool (GxTexture2D::*init)(const char*)) {
    if (!path) return nullptr;
    // Cached under the name as passed. From addImage that name is already a full path.
    if (auto* cached = static_cast<GxTexture2D*>(textures_->objectForKey(path))) return cached;
    auto* texture = new GxTexture2D();
    if (!(texture->*init)(fullPath(path).c_str())) {
        texture->release();
        return nullptr;
    }
    textures_->setObject(texture, path);
    // Autoreleased rather than released, so it still belongs to the cache once the pool drains.
    texture->autorelease();
    return texture;
}

GxTexture2D* GxTextureCache::addUIImage(GxImage* image, const char* key) {
    std::string fullKey;
    if (key) {
        fullKey = fullPath(key);
        if (auto* cached = static_cast<GxTexture2D*>(textures_->objectForKey(fullKey))) return cached;
    }
    auto* texture = new GxTexture2D();
    // A failed upload leaves a texture without a GL name: keeping it would hand every later
    // caller of this key a texture that draws nothing.
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    // With no key the reference from new goes to the caller.
    if (key) {
        textures_->setObject(texture, fullKey);
        texture->release();
    }
    return texture;
}

GxTexture2D* GxTextureCache::textureForKey(const char* key) {
    if (!key) return nullptr;
    return static_cast<GxTexture2D*>(textures_->objectForKey(fullPath(key)));
}

void GxTextureCache::removeTextureForKey(const char* key) {
    if (!key) return;
    textures_->removeObjectForKey(fullPath(key));
}

void GxTextureCache::dumpCachedTextureInfo() {
    // The walk reads every texture and reports nothing: callers only use it as a probe.
    unsigned long bytes = 0;
    GX_DICT_FOREACH(textures_, element) {
        auto* texture = static_cast<GxTexture2D*>(element->object);
        // A 512 × 256 RGBA8888 texture at 32 bits per pixel adds 512 × 256 × 32 / 8 = 524288
        // bytes.
        bytes += static_cast<unsigned long>(texture->getPixelsWide()) * texture->getPixelsHigh() *
                 GxTexture2D::bitsPerPixelForFormat(texture->getPixelFormat()) / 8;
    }
    (void)bytes;
}

}  // namespace gx
