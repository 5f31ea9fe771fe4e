/*
 * Creates and manages GL 2D textures from raw texel data, decoded images, rendered text and PVR
 * files. Image data is converted in initPremultipliedATextureWithImage to the chosen pixel format
 * and passed to initWithData. That call sets unpack alignment, creates the GL name with linear
 * filtering and edge clamping, uploads, and records size and texture-coordinate limits. RGBA8888
 * uploads go through gxTexImageRGBA8888, which sends texels in BGRA order when the driver lists
 * the BGRA extension. Two file-level settings, the default format for images with alpha and
 * whether PVR files are premultiplied, affect only later initialisations.
 */
#include "engine/scene/render/texture2d.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/base/configuration.h"
#include "engine/scene/director.h"
#include "engine/scene/render/drawing.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/image.h"
#include "engine/scene/render/shader_cache.h"
#include "engine/scene/render/texture_pvr.h"

namespace gx {

namespace {

// Format chosen for images with alpha; set through setDefaultAlphaPixelFormat and read at each
// image upload.
GxTexturePixelFormat gDefaultAlphaPixelFormat = kGxTexturePixelFormat_Default;
// Premultiplied flag given to every texture later loaded from a PVR file.
bool gPVRHavePremultipliedAlpha = false;

// GL format and type pair used to upload one pixel format.
struct UploadFormat {
    GLenum format;
    GLenum type;
};

// Formats 0 to 7 in enum order.
constexpr UploadFormat kUploadFormats[] = {
    {GL_RGBA, GL_UNSIGNED_BYTE},          {GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},    {GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE, GL_UNSIGNED_BYTE},     {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}, {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
};

constexpr GLenum kGLBGRA = 0x80E1;

// Reads the extension list once per process on first use, which needs a current GL context;
// padding both ends with spaces makes the search match whole names only, so a longer extension
// that merely starts the same does not count.
bool driverTakesBGRA() {
    static const bool takes = [] {
        const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (!list) return false;
        const std::string extensions = std::string(" ") + list + " ";
        return extensions.find(" GL_EXT_texture_format_BGRA8888 ") != std::string::npos;
    }();
    return takes;
}

// Red and blue swapped, for a BGRA upload; null stays null (storage without texels).
std::unique_ptr<unsigned char[]> swappedRedBlue(const void* rgba, size_t texels) {
    if (!rgba) return nullptr;
    // Four bytes per texel; callers pass width * height as size_t so large textures do not
    // overflow int.
    std::unique_ptr<unsigned char[]> bgra(new unsigned char[texels * 4]);
    const auto* in = static_cast<const unsigned char*>(rgba);
    unsigned char* out = bgra.get();
    // A texel at a time as one word, which the compiler turns into vector shuffles: a menu's
    // sheets are several megabytes, swapped at every launch.
    for (size_t i = 0; i < texels * 4; i += 4) {
        uint32_t texel;
        std::memcpy(&texel, in + i, 4);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // On little-endian the word holds R in the low byte and B in byte 2; keeping A and G and
        // exchanging those two bytes leaves the memory order B, G, R, A.
        texel = (texel & 0xFF00FF00u) | ((texel >> 16) & 0xFFu) | ((texel & 0xFFu) << 16);
#else
        // On big-endian R is the top byte and B byte 1, so the masks and shifts differ while
        // producing the same B, G, R, A bytes.
        texel = (texel & 0x00FF00FFu) | ((texel >> 16) & 0xFF00u) | ((texel & 0xFF00u) << 16);
#endif
        std::memcpy(out + i, &texel, 4);
    }
    return bgra;
}

}  // namespace

// Uploads one mip level of RGBA8888 data to the bound texture, as BGRA when the driver takes it; a
// null pointer gives storage only on either path.
void gxTexImageRGBA8888(GLint level, GLsizei width, GLsizei height, const void* rgba) {
    if (!driverTakesBGRA()) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return;
    }
    const auto bgra = swappedRedBlue(rgba, static_cast<size_t>(width) * static_cast<size_t>(height));
    glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(kGLBGRA), width, height, 0, kGLBGRA,
                 GL_UNSIGNED_BYTE, bgra.get());
}

// Replaces the whole level-0 image of the bound texture from its origin, with the same BGRA choice
// as the full upload.
void gxTexSubImageRGBA8888(GLsizei width, GLsizei height, const void* rgba) {
    if (!driverTakesBGRA()) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return;
    }
    const auto bgra = swappedRedBlue(rgba, static_cast<size_t>(width) * static_cast<size_t>(height));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, kGLBGRA, GL_UNSIGNED_BYTE, bgra.get());
}

// A GL name of 0 means no texture was created, for instance with drawing off, so there is nothing
// to delete.
GxTexture2D::~GxTexture2D() {
    if (shaderProgram_) shaderProgram_->release();
    if (name_) gxGLDeleteTexture(name_);
}

GxSize GxTexture2D::getContentSize() const {
    // Pixels over the current content scale factor: a 128-pixel-wide texture at factor 2 reports
    // 64 points.
    float scale = GxDirector::sharedDirector()->getContentScaleFactor();
    return GxSize(contentSize_.width / scale, contentSize_.height / scale);
}

void GxTexture2D::setShaderProgram(GxGLProgram* program) {
    gxRetainAssign(shaderProgram_, program);
}

// Bits of one texel per format; the PVRTC formats are compressed below a byte per texel, and an
// unknown format gives 255.
unsigned int GxTexture2D::bitsPerPixelForFormat(GxTexturePixelFormat format) {
    switch (format) {
        case kGxTexturePixelFormat_RGBA8888:
            return 32;
        case kGxTexturePixelFormat_RGB888:
            return 24;
        case kGxTexturePixelFormat_RGB565:
        case kGxTexturePixelFormat_AI88:
        case kGxTexturePixelFormat_RGBA4444:
        case kGxTexturePixelFormat_RGB5A1:
            return 16;
        case kGxTexturePixelFormat_A8:
        case kGxTexturePixelFormat_I8:
            return 8;
        case kGxTexturePixelFormat_PVRTC4:
            return 4;
        case kGxTexturePixelFormat_PVRTC2:
            return 2;
        default:
            return 255;
    }
}

bool GxTexture2D::initWithData(const void* data, GxTexturePixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const GxSize& contentSize) {
    // Without drawing the texture is only its description.
    if (gxDrawingEnabled()) {
        // The unpack alignment is the largest of 8, 4, 2 and 1 that divides a row's bytes: 30
        // RGB888 texels give 90 bytes, which takes 2.
        unsigned int rowBytes = pixelsWide * bitsPerPixelForFormat(pixelFormat) / 8;
        GLint alignment = rowBytes % 8 == 0 ? 8 : rowBytes % 4 == 0 ? 4 : rowBytes % 2 == 0 ? 2 : 1;
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

        glGenTextures(1, &name_);
        gxGLBindTexture2D(name_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

        // Only formats with an entry in kUploadFormats are uploaded; for any other the GL name
        // exists with no image.
        if (pixelFormat >= kGxTexturePixelFormat_RGBA8888 && pixelFormat <= kGxTexturePixelFormat_RGB5A1) {
            const UploadFormat& f = kUploadFormats[pixelFormat];
            // RGBA8888 takes the BGRA-aware path, so its table entry goes unused.
            if (pixelFormat == kGxTexturePixelFormat_RGBA8888)
                gxTexImageRGBA8888(0, static_cast<GLsizei>(pixelsWide), static_cast<GLsizei>(pixelsHigh),
                                   data);
            else
                glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.format), static_cast<GLsizei>(pixelsWide),
                             static_cast<GLsizei>(pixelsHigh), 0, f.format, f.type, data);
        }
    }

    contentSize_ = contentSize;
    pixelFormat_ = pixelFormat;
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    // maxS and maxT are the share of the texture the content covers: content 100 wide in 128
    // pixels gives 0.78125.
    maxS_ = contentSize.width / static_cast<float>(pixelsWide);
    maxT_ = contentSize.height / static_cast<float>(pixelsHigh);
    // Premultiplication is cleared here; initPremultipliedATextureWithImage sets it from the image
    // after this returns.
    hasPremultipliedAlpha_ = false;
    hasMipmaps_ = false;
    setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTexture));
    return true;
}

void GxTexture2D::updatePixels(const void* rgba) {
    // Needs a created texture; the data must be pixelsWide by pixelsHigh RGBA8888 texels, and
    // 4-byte texels always fit alignment 4.
    if (name_ == 0) return;
    gxGLBindTexture2D(name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gxTexSubImageRGBA8888(static_cast<GLsizei>(pixelsWide_), static_cast<GLsizei>(pixelsHigh_), rgba);
}

bool GxTexture2D::initWithImage(GxImage* image) {
    if (!image) return false;
    unsigned int width = image->getWidth();
    unsigned int height = image->getHeight();
    int maxSize = GxConfiguration::sharedConfiguration()->getMaxTextureSize();
    // A configuration that has not asked the GPU yet knows no limit; the decoders keep
    // images within 65535 pixels either way.
    if (maxSize > 0 && (width > static_cast<unsigned>(maxSize) || height > static_cast<unsigned>(maxSize))) {
        return false;
    }
    // An image with no pixel data or a zero side makes no texture.
    if (!image->getData() || width == 0 || height == 0) return false;
    return initPremultipliedATextureWithImage(image, width, height);
}

bool GxTexture2D::initPremultipliedATextureWithImage(GxImage* image, unsigned int width,
                                                     unsigned int height) {
    // Alpha images take the process default format; opaque ones take RGB888 at 8 or more bits per
    // component and RGB565 below that.
    bool hasAlpha = image->hasAlpha();
    GxTexturePixelFormat format;
    if (hasAlpha) {
        format = gDefaultAlphaPixelFormat;
    } else {
        format =
            image->getBitsPerComponent() >= 8 ? kGxTexturePixelFormat_RGB888 : kGxTexturePixelFormat_RGB565;
    }
    // The converter below only knows these; anything else (I8, AI88, PVRTC) would hand RGBA
    // bytes to GL under a format that reads them wrongly, or upload nothing at all.
    switch (format) {
        case kGxTexturePixelFormat_RGBA8888:
        case kGxTexturePixelFormat_RGB888:
        case kGxTexturePixelFormat_RGB565:
        case kGxTexturePixelFormat_A8:
        case kGxTexturePixelFormat_RGBA4444:
        case kGxTexturePixelFormat_RGB5A1:
            break;
        default:
            format = kGxTexturePixelFormat_RGBA8888;
            break;
    }

    // Image data is read as packed 8-bit components, 4 per texel with alpha and 3 without; only
    // converted formats get a new buffer, while RGBA8888 and opaque RGB888 upload the image bytes
    // as they are.
    const unsigned char* src = image->getData();
    size_t n = static_cast<size_t>(width) * height;
    std::unique_ptr<unsigned char[]> converted;
    const void* upload = src;
    // Packs every texel to 16 bits with the given function, taking a missing alpha as 255, and
    // points the upload at the new buffer.
    auto make16 = [&](auto pack) {
        converted.reset(new unsigned char[n * 2]);
        auto* out = reinterpret_cast<uint16_t*>(converted.get());
        size_t stride = hasAlpha ? 4 : 3;
        for (size_t i = 0; i < n; ++i) {
            const unsigned char* p = src + i * stride;
            out[i] = pack(p[0], p[1], p[2], hasAlpha ? p[3] : 255);
        }
        upload = converted.get();
    };
    switch (format) {
        case kGxTexturePixelFormat_RGB888:
            // An RGB888 target from an alpha image drops every fourth byte.
            if (hasAlpha) {
                converted.reset(new unsigned char[n * 3]);
                for (size_t i = 0; i < n; ++i) std::memcpy(converted.get() + i * 3, src + i * 4, 3);
                upload = converted.get();
            }
            break;
        case kGxTexturePixelFormat_RGB565:
            // Keeps the top 5, 6 and 5 bits: red 255, green 128, blue 0 pack to (31 << 11) | (32
            // << 5) | 0 = 64512.
            make16([](unsigned r, unsigned g, unsigned b, unsigned) {
                return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            });
            break;
        case kGxTexturePixelFormat_A8:
            converted.reset(new unsigned char[n]);
            // Only alpha survives; an opaque source becomes all 255.
            for (size_t i = 0; i < n; ++i) converted[i] = hasAlpha ? src[i * 4 + 3] : 255;
            upload = converted.get();
            break;
        case kGxTexturePixelFormat_RGBA4444:
            // Top 4 bits of each component, red in the highest nibble.
            make16([](unsigned r, unsigned g, unsigned b, unsigned a) {
                return static_cast<uint16_t>(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
            });
            break;
        case kGxTexturePixelFormat_RGB5A1:
            make16([](unsigned r, unsigned g, unsigned b, unsigned a) {
                // Top 5 bits of each colour and the top bit of alpha, so alpha 128 or more becomes
                // opaque.
                return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7));
            });
            break;
        default:
            break;
    }

    // initWithData returns true on every path, and the premultiplied flag it clears is set from
    // the image right after.
    initWithData(upload, format, width, height,
                 GxSize(static_cast<float>(width), static_cast<float>(height)));
    hasPremultipliedAlpha_ = image->isPremultipliedAlpha();
    return true;
}

bool GxTexture2D::initWithString(const char* text, const gxFontDefinition& definition) {
    int vertical;
    // Maps the vertical alignment to its flag value; an unknown alignment makes no texture.
    switch (definition.vertAlignment) {
        case kGxVerticalTextAlignmentTop:
            vertical = 0x10;
            break;
        case kGxVerticalTextAlignmentCenter:
            vertical = 0x30;
            break;
        case kGxVerticalTextAlignmentBottom:
            vertical = 0x20;
            break;
        default:
            return false;
    }
    // Horizontal centre, left and anything else map to 3, 1 and 2, ORed with the vertical value
    // into one alignment argument.
    int horizontal = definition.alignment == kGxTextAlignmentCenter ? 3
                     : definition.alignment == kGxTextAlignmentLeft ? 1
                                                                    : 2;

    const gxFontShadow& shadow = definition.shadow;
    const gxFontStroke& stroke = definition.stroke;
    // A disabled shadow or stroke passes zeros instead of its settings; colours are scaled from
    // 0-255 to 0-1.
    float shadowX = shadow.shadowEnabled ? shadow.shadowOffset.width : 0.0f;
    float shadowY = shadow.shadowEnabled ? shadow.shadowOffset.height : 0.0f;
    float shadowBlur = shadow.shadowEnabled ? shadow.shadowBlur : 0.0f;
    float shadowOpacity = shadow.shadowEnabled ? shadow.shadowOpacity : 0.0f;
    float strokeR = stroke.strokeEnabled ? stroke.strokeColor.r / 255.0f : 0.0f;
    float strokeG = stroke.strokeEnabled ? stroke.strokeColor.g / 255.0f : 0.0f;
    float strokeB = stroke.strokeEnabled ? stroke.strokeColor.b / 255.0f : 0.0f;
    float strokeSize = stroke.strokeEnabled ? stroke.strokeSize : 0.0f;

    auto* image = new GxImage();
    bool ok = image->initWithStringShadowStroke(
        text, static_cast<int>(definition.dimensions.width), static_cast<int>(definition.dimensions.height),
        vertical | horizontal, definition.fontName.c_str(), static_cast<float>(definition.fontSize),
        definition.fontFillColor.r / 255.0f, definition.fontFillColor.g / 255.0f,
        definition.fontFillColor.b / 255.0f, shadow.shadowEnabled, shadowX, shadowY, shadowOpacity,
        shadowBlur, stroke.strokeEnabled, strokeR, strokeG, strokeB, strokeSize);
    // The rendered image goes through the same size check and format conversion as any other
    // image, and is released whether or not that worked.
    if (ok) ok = initWithImage(image);
    image->release();
    return ok;
}

bool GxTexture2D::initWithPVRFile(const char* path) {
    auto* pvr = new GxTexturePVR();
    if (!pvr->initWithContentsOfFile(path)) return false;  // the PVR object has released itself
    // The PVR object's GL name becomes this texture's, and the destructor deletes it.
    pvr->setRetainName(true);
    name_ = pvr->getName();
    pixelsWide_ = pvr->getWidth();
    pixelsHigh_ = pvr->getHeight();
    pixelFormat_ = pvr->getFormat();
    // The PVR image fills its texture, so coordinates run to 1 and the content size equals the
    // pixel size.
    maxS_ = 1.0f;
    maxT_ = 1.0f;
    contentSize_ = GxSize(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
    hasPremultipliedAlpha_ = gPVRHavePremultipliedAlpha;
    // Mipmaps are recorded only when the file holds more than one level.
    hasMipmaps_ = pvr->getNumberOfMipmaps() > 1;
    setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTexture));
    pvr->release();
    return true;
}

// ETC files always fail to load.
bool GxTexture2D::initWithETCFile(const char*) {
    return false;
}

// Affects images uploaded after this call; textures already made keep their format.
void GxTexture2D::setDefaultAlphaPixelFormat(GxTexturePixelFormat format) {
    gDefaultAlphaPixelFormat = format;
}

GxTexturePixelFormat GxTexture2D::defaultAlphaPixelFormat() {
    return gDefaultAlphaPixelFormat;
}

// Applies to PVR textures loaded afterwards.
void GxTexture2D::PVRImagesHavePremultipliedAlpha(bool havePremultipliedAlpha) {
    gPVRHavePremultipliedAlpha = havePremultipliedAlpha;
}

bool GxTexture2D::readPixels(int x, int y, int width, int height, std::vector<unsigned char>* rgba) const {
    // The rectangle must lie wholly inside the texture, and the texture must have a GL name.
    if (name_ == 0 || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        static_cast<unsigned int>(x + width) > pixelsWide_ ||
        static_cast<unsigned int>(y + height) > pixelsHigh_)
        return false;
    GLint previous = 0;
    // The current framebuffer binding is saved so it is restored after the temporary one, complete
    // or not.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Attaching the texture to a temporary framebuffer lets glReadPixels read it as a colour
    // buffer.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // The output is sized and zeroed only when reading can go ahead; an incomplete framebuffer
        // leaves it untouched.
        rgba->assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        // Pack alignment 1 keeps rows tight at width * 4 bytes, matching the buffer size.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Texel rows were uploaded top first, so the framebuffer's first row is the top one.
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
    // Any pending GL error makes the call report failure even when the framebuffer was complete.
    return complete && glGetError() == GL_NO_ERROR;
}

}  // namespace gx
