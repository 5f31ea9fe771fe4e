// The process-wide owner of textures loaded from files, kept under the full path of each
// file so that every node naming the same file shares one GL texture. Textures made from
// in-memory images can be kept under a key of the caller's choosing. Nodes retain what they
// use, so removing or purging frees a texture only once nobody holds it. GL thread only.
#pragma once

#include "engine/base/object.h"

namespace gx {

class GxDictionary;
class GxImage;
class GxTexture2D;

class GxTextureCache : public GxObject {
public:
    GxTextureCache();
    ~GxTextureCache() override;

    static GxTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    // Owned by the cache; null when the file cannot be found, read, decoded or uploaded.
    GxTexture2D* addImage(const char* path);
    GxTexture2D* addPVRImage(const char* path);
    // ETC data cannot be loaded here: the cached texture or null.
    GxTexture2D* addETCImage(const char* path);
    // With a key the texture is cached under the key's full path and owned by the cache; with a
    // null key it is not cached and the caller owns the reference. Null when the upload fails.
    GxTexture2D* addUIImage(GxImage* image, const char* key);

    GxTexture2D* textureForKey(const char* key);
    void removeTextureForKey(const char* key);
    void dumpCachedTextureInfo();

private:
    // A texture loaded whole from a file by one of the texture's file initialisers, cached
    // under the name it was asked by.
    GxTexture2D* addFileImage(const char* path, bool (GxTexture2D::*init)(const char*));

    GxDictionary* textures_ = nullptr;
};

}  // namespace gx
