// A node that collects filled polygons with optional outlines into one growing vertex buffer
// and draws them all in one call each frame. Edges are softened by a one-unit band whose
// texture coordinates carry the distance across the edge to the program.
#pragma once

#include <cstdint>

#include "engine/scene/node.h"
#include "engine/scene/types.h"

namespace gx {

class GxDrawNode : public GxNode {
public:
    GxDrawNode();
    ~GxDrawNode() override;

    // Autoreleased; null when init fails.
    static GxDrawNode* create();
    bool init() override;
    void draw() override;

    // Points in order; polygons of fewer than 3 points are ignored. Shapes accumulate for the
    // node's lifetime.
    void drawPolygon(const GxPoint* points, unsigned int count, const gxColor4F& fillColor, float borderWidth,
                     const gxColor4F& borderColor);

    void setBlendFunc(const gxBlendFunc& blendFunc) { blendFunc_ = blendFunc; }
    const gxBlendFunc& getBlendFunc() const { return blendFunc_; }
    uint32_t getBufferCapacity() const { return bufferCapacity_; }
    uint32_t getBufferCount() const { return bufferCount_; }
    const gxV2F_C4B_T2F* getBuffer() const { return buffer_; }

private:
    void ensureCapacity(uint32_t count);
    void render();

    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    uint32_t bufferCapacity_ = 0;
    uint32_t bufferCount_ = 0;
    gxV2F_C4B_T2F* buffer_ = nullptr;
    gxBlendFunc blendFunc_{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    bool dirty_ = false;
};

}  // namespace gx
