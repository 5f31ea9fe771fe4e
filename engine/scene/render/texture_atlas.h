// A texture atlas: an array of textured quads sharing one texture, mirrored in a GL vertex
// buffer and drawn, any leading run of it, with one indexed draw call. Its users (sprite batch
// nodes, atlas nodes and labels) write quads by index and decide how many to draw.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/types.h"

namespace gx {

class GxTexture2D;

class GxTextureAtlas : public GxObject {
public:
    // Quad indices are 16-bit: 4 vertices per quad must stay below 65536.
    static constexpr uint32_t kMaxQuads = 16384;

    GxTextureAtlas();
    ~GxTextureAtlas() override;

    // Autoreleased; null when initialisation fails.
    static GxTextureAtlas* createWithTexture(GxTexture2D* texture, uint32_t capacity);

    // False when memory runs out or the capacity exceeds kMaxQuads.
    bool initWithTexture(GxTexture2D* texture, uint32_t capacity);

    virtual uint32_t getTotalQuads() const { return totalQuads_; }
    virtual uint32_t getCapacity() const { return capacity_; }
    virtual GxTexture2D* getTexture() const { return texture_; }
    virtual void setTexture(GxTexture2D* texture);
    // Whoever takes the array is assumed to change it, so the atlas is marked for upload.
    virtual gxV3F_C4B_T2F_Quad* getQuads();
    // Replaces the pointer only: nothing is copied or freed.
    virtual void setQuads(gxV3F_C4B_T2F_Quad* quads) { quads_ = quads; }

    bool isDirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }
    const GLushort* getIndices() const { return indices_; }

    // The index must be below the capacity (not checked).
    void updateQuad(const gxV3F_C4B_T2F_Quad* quad, uint32_t index);
    void insertQuad(const gxV3F_C4B_T2F_Quad* quad, uint32_t index);
    void removeQuadAtIndex(uint32_t index);
    void removeAllQuads() { totalQuads_ = 0; }
    void increaseTotalQuadsWith(uint32_t amount) { totalQuads_ += amount; }
    // False, leaving the atlas as it was, above kMaxQuads; false with an emptied atlas when
    // memory runs out.
    bool resizeCapacity(uint32_t newCapacity);

    void drawQuads();
    void drawNumberOfQuads(uint32_t n, uint32_t start);

private:
    void setupVBOandVAO();
    void mapBuffers();

    GLushort* indices_ = nullptr;
    GLuint vao_ = 0;
    GLuint buffers_[2] = {0, 0};
    bool dirty_ = false;
    uint32_t totalQuads_ = 0;
    uint32_t capacity_ = 0;
    GxTexture2D* texture_ = nullptr;
    gxV3F_C4B_T2F_Quad* quads_ = nullptr;
};

}  // namespace gx
