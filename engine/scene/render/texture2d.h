// A GL texture and its description: pixel format, size in pixels, the part that holds content,
// premultiplied alpha and mipmaps. Made from decoded images, raw pixels, rendered text or PVR
// files. Two process-wide settings steer how later textures are made: the pixel format for
// images with alpha and whether PVR textures count as premultiplied.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/scene/types.h"

namespace gx {

class GxGLProgram;
class GxImage;

enum GxTexturePixelFormat : int32_t {
    kGxTexturePixelFormat_RGBA8888 = 0,
    kGxTexturePixelFormat_RGB888 = 1,
    kGxTexturePixelFormat_RGB565 = 2,
    kGxTexturePixelFormat_A8 = 3,
    kGxTexturePixelFormat_I8 = 4,
    kGxTexturePixelFormat_AI88 = 5,
    kGxTexturePixelFormat_RGBA4444 = 6,
    kGxTexturePixelFormat_RGB5A1 = 7,
    kGxTexturePixelFormat_PVRTC4 = 8,
    kGxTexturePixelFormat_PVRTC2 = 9,
    kGxTexturePixelFormat_Default = kGxTexturePixelFormat_RGBA8888,
};

enum GxTextAlignment : int32_t {
    kGxTextAlignmentLeft = 0,
    kGxTextAlignmentCenter = 1,
    kGxTextAlignmentRight = 2,
};

enum GxVerticalTextAlignment : int32_t {
    kGxVerticalTextAlignmentTop = 0,
    kGxVerticalTextAlignmentCenter = 1,
    kGxVerticalTextAlignmentBottom = 2,
};

struct gxFontShadow {
    bool shadowEnabled = false;
    GxSize shadowOffset;
    float shadowBlur = 0.0f;
    float shadowOpacity = 0.0f;
};

struct gxFontStroke {
    bool strokeEnabled = false;
    gxColor3B strokeColor;
    float strokeSize = 0.0f;
};

// What the TrueType label hands to GxTexture2D::initWithString.
struct gxFontDefinition {
    std::string fontName;
    int32_t fontSize = 0;
    int32_t alignment = kGxTextAlignmentCenter;
    int32_t vertAlignment = kGxVerticalTextAlignmentTop;
    GxSize dimensions;  // 0 = unconstrained
    gxColor3B fontFillColor{255, 255, 255};
    gxFontShadow shadow;
    gxFontStroke stroke;
};

class GxTexture2D : public GxObject {
public:
    GxTexture2D() = default;
    ~GxTexture2D() override;

    virtual GxTexturePixelFormat getPixelFormat() const { return pixelFormat_; }
    virtual unsigned int getPixelsWide() const { return pixelsWide_; }
    virtual unsigned int getPixelsHigh() const { return pixelsHigh_; }
    virtual GLuint getName() const { return name_; }
    virtual float getMaxS() const { return maxS_; }
    virtual void setMaxS(float maxS) { maxS_ = maxS; }
    virtual float getMaxT() const { return maxT_; }
    virtual void setMaxT(float maxT) { maxT_ = maxT; }
    // In points: the content size in pixels divided by the director's content scale factor.
    virtual GxSize getContentSize() const;
    virtual GxGLProgram* getShaderProgram() const { return shaderProgram_; }
    virtual void setShaderProgram(GxGLProgram* program);

    const GxSize& getContentSizeInPixels() const { return contentSize_; }
    bool hasPremultipliedAlpha() const { return hasPremultipliedAlpha_; }
    bool hasMipmaps() const { return hasMipmaps_; }

    // Always true; PVRTC formats and unknown values upload nothing.
    bool initWithData(const void* data, GxTexturePixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const GxSize& contentSize);
    // Replaces every pixel of an RGBA8888 texture made by initWithData with tightly packed rows
    // of the same size (a video's next picture).
    void updatePixels(const void* rgba);
    // False for a null image or one larger than the GPU's maximum texture size.
    bool initWithImage(GxImage* image);
    bool initWithString(const char* text, const gxFontDefinition& definition);
    bool initWithPVRFile(const char* path);
    // ETC data cannot be loaded here: always false.
    bool initWithETCFile(const char* path);

    static void setDefaultAlphaPixelFormat(GxTexturePixelFormat format);
    static GxTexturePixelFormat defaultAlphaPixelFormat();
    static void PVRImagesHavePremultipliedAlpha(bool havePremultipliedAlpha);

    // Copies a rectangle of texels (x, y from the top-left, rows top first) as 8-bit RGBA into
    // `rgba`, through a framebuffer of its own; the bound framebuffer is kept. False when the
    // rectangle leaves the texture or the driver cannot draw into its format.
    bool readPixels(int x, int y, int width, int height, std::vector<unsigned char>* rgba) const;

    // Bits per pixel of an upload in `format`; 255 for values beyond the table.
    static unsigned int bitsPerPixelForFormat(GxTexturePixelFormat format);

private:
    bool initPremultipliedATextureWithImage(GxImage* image, unsigned int width, unsigned int height);

    GxTexturePixelFormat pixelFormat_ = kGxTexturePixelFormat_RGBA8888;
    unsigned int pixelsWide_ = 0;
    unsigned int pixelsHigh_ = 0;
    GLuint name_ = 0;
    float maxS_ = 0.0f;
    float maxT_ = 0.0f;
    GxSize contentSize_;
    bool hasPremultipliedAlpha_ = false;
    bool hasMipmaps_ = false;
    GxGLProgram* shaderProgram_ = nullptr;
};

// Uploads tightly packed RGBA8888 texels to the bound texture. Where the driver takes BGRA
// textures the texels go up as BGRA: the software rasteriser samples only BGRA textures on
// its quick path for axis-aligned rectangles, several times quicker than its general one.
// Reading such a texture back in RGBA, or drawing it, gives the same colours either way.
void gxTexImageRGBA8888(GLint level, GLsizei width, GLsizei height, const void* rgba);
// Replaces texels of a texture made by gxTexImageRGBA8888; rows tightly packed.
void gxTexSubImageRGBA8888(GLsizei width, GLsizei height, const void* rgba);

}  // namespace gx
