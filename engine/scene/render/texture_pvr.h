// Loader for PVR texture files, version 2 and 3, plain or wrapped in gzip or GXZ: splits the
// pixel data into mipmap levels and uploads them into a new GL texture, compressed (PVRTC,
// where the GPU has it) or plain. GxTexture2D::initWithPVRFile adopts the texture it makes.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/render/texture2d.h"

namespace gx {

struct gxPVRTexturePixelFormatInfo {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    uint32_t bpp;
    bool compressed;
    bool alpha;
    GxTexturePixelFormat engineFormat;
};

struct gxPVRMipmap {
    const unsigned char* address;
    uint32_t len;
};

constexpr int kGxPVRMaxTableElements = 16;

class GxTexturePVR : public GxObject {
public:
    GxTexturePVR() = default;
    ~GxTexturePVR() override;

    // On failure the object releases itself: the caller must not touch it again.
    bool initWithContentsOfFile(const char* path);

    bool unpackPVRv2Data(const unsigned char* data, unsigned int length);
    bool unpackPVRv3Data(const unsigned char* data, unsigned int length);
    bool createGLTexture();

    GLuint getName() const { return name_; }
    unsigned int getWidth() const { return width_; }
    unsigned int getHeight() const { return height_; }
    GxTexturePixelFormat getFormat() const { return format_; }
    unsigned int getNumberOfMipmaps() const { return numberOfMipmaps_; }
    bool hasAlpha() const { return hasAlpha_; }
    bool hasPremultipliedAlpha() const { return hasPremultipliedAlpha_; }
    bool isForcePremultipliedAlpha() const { return forcePremultipliedAlpha_; }
    // While the levels are alive (during loading): level i's length in bytes.
    uint32_t getMipmapLength(unsigned int level) const { return mipmaps_[level].len; }
    void setRetainName(bool retainName) { retainName_ = retainName; }

private:
    // Without drawing: the description of a GXZ file's texture from its header alone.
    bool initDescriptionFromGXZ(const char* path);
    void reset();
    // Appends one level of `width` x `height` starting at `offset`, cut to the bytes left.
    // False when the table is full or a level would be empty.
    bool addLevel(const unsigned char* base, uint32_t offset, uint32_t available, uint32_t width,
                  uint32_t height, uint32_t* levelSize);

    gxPVRMipmap mipmaps_[kGxPVRMaxTableElements] = {};
    unsigned int numberOfMipmaps_ = 0;
    unsigned int width_ = 0;
    unsigned int height_ = 0;
    GLuint name_ = 0;
    bool hasAlpha_ = false;
    bool hasPremultipliedAlpha_ = false;
    bool forcePremultipliedAlpha_ = false;
    bool retainName_ = false;
    GxTexturePixelFormat format_ = kGxTexturePixelFormat_RGBA8888;
    const gxPVRTexturePixelFormatInfo* pixelFormatInfo_ = nullptr;
};

}  // namespace gx
