// A decoded bitmap in memory: the stage between an image file (PNG, JPEG, TIFF, WebP, told
// apart by content), raw RGBA pixels or rendered text, and a texture. Whatever the source, the
// pixels are 8-bit r, g, b, a, top row first, without row padding.
#pragma once

#include <cstdint>

#include "engine/base/object.h"

namespace gx {

class GxImage : public GxObject {
public:
    enum EImageFormat {
        kFmtJpg = 0,
        kFmtPng = 1,
        kFmtTiff = 2,
        kFmtWebp = 3,
        kFmtRawData = 4,
        kFmtUnKnown = 5,
    };

    GxImage() = default;
    ~GxImage() override;

    virtual uint16_t getWidth() const { return width_; }
    virtual uint16_t getHeight() const { return height_; }
    virtual int getBitsPerComponent() const { return bitsPerComponent_; }
    unsigned char* getData() const { return data_; }
    bool hasAlpha() const { return hasAlpha_; }
    bool isPremultipliedAlpha() const { return preMulti_; }

    bool initWithImageFile(const char* path, EImageFormat format = kFmtPng);
    bool initWithImageData(const void* data, int length, EImageFormat format = kFmtUnKnown, int width = 0,
                           int height = 0, int bitsPerComponent = 8);
    bool initWithRawData(const void* pixels, int width, int height, int bitsPerComponent);
    bool initWithWebpData(const void* data, int length);
    // Alignment: high nibble vertical (1 top, 3 centre, 2 bottom), low nibble horizontal
    // (1 left, 3 centre, 2 right). Colours are 0..1; a width or height of 0 is unconstrained.
    bool initWithStringShadowStroke(const char* text, int width, int height, int alignment,
                                    const char* fontName, float fontSize, float fillR, float fillG,
                                    float fillB, bool shadow, float shadowOffsetX, float shadowOffsetY,
                                    float shadowOpacity, float shadowBlur, bool stroke, float strokeR,
                                    float strokeG, float strokeB, float strokeSize);

    // The largest width or height a decoder accepts: the GPU's maximum texture size when it is
    // known, never more than the 16-bit size fields hold.
    static int maxDecodedSize();

private:
    bool initWithPlatformData(const unsigned char* data, int length);
    bool decodePng(const unsigned char* data, int length);
    bool decodeJpeg(const unsigned char* data, int length);
    bool decodeTiff(const unsigned char* data, int length);
    // Takes over `pixels` (new[]) of a decoded image, premultiplying when it has alpha.
    void adoptDecoded(unsigned char* pixels, int width, int height, bool alpha, bool alreadyPremultiplied);

    uint16_t width_ = 0;
    uint16_t height_ = 0;
    int bitsPerComponent_ = 0;
    unsigned char* data_ = nullptr;
    bool hasAlpha_ = false;
    bool preMulti_ = false;
};

}  // namespace gx
