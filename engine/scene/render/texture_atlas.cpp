/*
 * Keeps an atlas's quads in a heap array and mirrors them in a GL vertex buffer, next to a fixed
 * index buffer that turns each quad into two triangles. Edits by index only change the array and
 * set dirty_; the next draw uploads the array once and issues a single glDrawElements over a run
 * of quads. initWithTexture must succeed before any draw, since it creates both buffers and the
 * vertex array object. resizeCapacity reallocates both arrays and gives both buffers the new size
 * through mapBuffers.
 */
#include "engine/scene/render/texture_atlas.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/render/gl_loader.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/quad_buffers.h"
#include "engine/scene/render/texture2d.h"

namespace gx {

namespace {
constexpr size_t kQuadBytes = sizeof(gxV3F_C4B_T2F_Quad);
// Six 16-bit indices per quad, two triangles over its four vertices: 12 bytes.
constexpr size_t kIndexBytes = 6 * sizeof(GLushort);
}  // namespace

GxTextureAtlas::GxTextureAtlas() = default;

GxTextureAtlas::~GxTextureAtlas() {
    std::free(quads_);
    std::free(indices_);
    // Both names go in one call; GL ignores a zero name, so one live buffer is enough.
    if (buffers_[0] != 0 || buffers_[1] != 0) glDeleteBuffers(2, buffers_);
    if (vao_ != 0) {
        gx::gl::DeleteVertexArraysOES(1, &vao_);
        gxGLBindVAO(0);
    }
    // Drops the reference kept since initWithTexture or setTexture.
    if (texture_ != nullptr) texture_->release();
}

GxTextureAtlas* GxTextureAtlas::createWithTexture(GxTexture2D* texture, uint32_t capacity) {
    auto* atlas = new GxTextureAtlas();
    if (atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    // A failed init has already freed its arrays and dropped its texture, so the destructor finds
    // nothing left to free.
    delete atlas;
    return nullptr;
}

bool GxTextureAtlas::initWithTexture(GxTexture2D* texture, uint32_t capacity) {
    // 16384 quads of 4 vertices use vertex numbers 0 to 65535, the last that a GLushort index can
    // hold.
    if (capacity > kMaxQuads) {
        GxLog("texture atlas: capacity %u exceeds %u quads", capacity, kMaxQuads);
        return false;
    }
    totalQuads_ = 0;
    capacity_ = capacity;
    gxRetainAssign(texture_, texture);

    // calloc: zeroed quads and indices, and a usable (non-null) block even for capacity 0.
    quads_ = static_cast<gxV3F_C4B_T2F_Quad*>(std::calloc(std::max<uint32_t>(capacity, 1), kQuadBytes));
    indices_ = static_cast<GLushort*>(std::calloc(std::max<uint32_t>(capacity, 1), kIndexBytes));
    // Either block missing undoes the whole init: both freed, texture dropped, capacity 0.
    if (quads_ == nullptr || indices_ == nullptr) {
        std::free(quads_);
        std::free(indices_);
        quads_ = nullptr;
        indices_ = nullptr;
        if (texture_ != nullptr) texture_->release();
        texture_ = nullptr;
        capacity_ = 0;
        return false;
    }
    // Indices are written for the whole capacity before the buffers are made from them.
    gxFillQuadIndices(indices_, capacity_);
    setupVBOandVAO();
    // Forces the first draw to upload the quads.
    dirty_ = true;
    return true;
}

void GxTextureAtlas::setTexture(GxTexture2D* texture) {
    gxRetainAssign(texture_, texture);
}

gxV3F_C4B_T2F_Quad* GxTextureAtlas::getQuads() {
    dirty_ = true;
    return quads_;
}

void GxTextureAtlas::setupVBOandVAO() {
    gxCreateQuadBuffers(buffers_, &vao_, quads_, capacity_ * kQuadBytes, indices_, capacity_ * kIndexBytes,
                        3);
}

// The vertex array is unbound first: the element buffer binding belongs to it, and unbinding that
// buffer below would otherwise detach the atlas's indices from it.
void GxTextureAtlas::mapBuffers() {
    gxGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * kQuadBytes), quads_, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * kIndexBytes), indices_,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void GxTextureAtlas::updateQuad(const gxV3F_C4B_T2F_Quad* quad, uint32_t index) {
    // Raises the count to cover the slot. With 3 quads in use and index 7 the count becomes 8, and
    // slots 3 to 6 keep whatever they held.
    totalQuads_ = std::max(totalQuads_, index + 1);
    quads_[index] = *quad;
    dirty_ = true;
}

void GxTextureAtlas::insertQuad(const gxV3F_C4B_T2F_Quad* quad, uint32_t index) {
    // The quad may live inside the array itself; copy it before the block moves.
    const gxV3F_C4B_T2F_Quad copy = *quad;
    // Needs a free slot and an index no higher than the count. Inserting at 1 with 4 in use moves
    // quads 1 to 3 up to 2 to 4.
    if (index < totalQuads_) {
        std::memmove(quads_ + index + 1, quads_ + index, (totalQuads_ - index) * kQuadBytes);
    }
    quads_[index] = copy;
    ++totalQuads_;
    dirty_ = true;
}

void GxTextureAtlas::removeQuadAtIndex(uint32_t index) {
    // Removing index 1 of 4 moves quads 2 and 3 down to 1 and 2. Removing the last quad only
    // lowers the count, and an empty atlas stays at 0.
    if (index + 1 < totalQuads_) {
        std::memmove(quads_ + index, quads_ + index + 1, (totalQuads_ - index - 1) * kQuadBytes);
    }
    if (totalQuads_ > 0) --totalQuads_;
    dirty_ = true;
}

bool GxTextureAtlas::resizeCapacity(uint32_t newCapacity) {
    if (newCapacity == capacity_) return true;
    if (newCapacity > kMaxQuads) {
        GxLog("texture atlas: cannot hold %u quads, at most %u", newCapacity, kMaxQuads);
        return false;
    }
    const uint32_t oldCapacity = capacity_;
    // Quads past a smaller capacity are dropped.
    totalQuads_ = std::min(totalQuads_, newCapacity);
    capacity_ = newCapacity;

    // At least one slot, so realloc never gets size 0 and a null result always means failure.
    const size_t slots = std::max<uint32_t>(newCapacity, 1);
    auto* quads = static_cast<gxV3F_C4B_T2F_Quad*>(std::realloc(quads_, slots * kQuadBytes));
    // Each pointer is replaced only when its realloc succeeded, so the failure path below frees
    // the block that is still valid.
    if (quads != nullptr) quads_ = quads;
    auto* indices = static_cast<GLushort*>(std::realloc(indices_, slots * kIndexBytes));
    if (indices != nullptr) indices_ = indices;

    if (quads == nullptr || indices == nullptr) {
        std::free(quads_);
        std::free(indices_);
        quads_ = nullptr;
        indices_ = nullptr;
        capacity_ = 0;
        totalQuads_ = 0;
        return false;
    }
    // realloc leaves new slots unset; they are zeroed as calloc did in init.
    if (newCapacity > oldCapacity)
        std::fill(quads_ + oldCapacity, quads_ + newCapacity, gxV3F_C4B_T2F_Quad{});
    gxFillQuadIndices(indices_, capacity_);
    // Both buffers must take the new size before the next draw copies up to capacity quads into
    // them.
    mapBuffers();
    dirty_ = true;
    return true;
}

void GxTextureAtlas::drawQuads() {
    drawNumberOfQuads(totalQuads_, 0);
}

void GxTextureAtlas::drawNumberOfQuads(uint32_t n, uint32_t start) {
    if (n == 0) return;
    // A null texture binds name 0.
    gxGLBindTexture2D(texture_ != nullptr ? texture_->getName() : 0);

    if (dirty_) {
        // The buffer keeps the capacity's size: orphaning it at the size of this draw would
        // leave a later, longer draw reading past its end. Every quad in use is refreshed, so
        // a later draw of a different run finds current data too.
        const uint32_t count = std::min(capacity_, std::max(totalQuads_, start + n));
        // With capacity 100, 10 quads in use and a draw of 5 from 20, 25 quads (25 × kQuadBytes)
        // are copied.
        const size_t bytes = count * kQuadBytes;
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * kQuadBytes), nullptr,
                     GL_DYNAMIC_DRAW);
        // When mapping yields null, the same bytes go up through glBufferSubData.
        void* mapped = bytes > 0 ? gx::gl::MapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES) : nullptr;
        if (mapped != nullptr) {
            std::memcpy(mapped, quads_, bytes);
            gx::gl::UnmapBufferOES(GL_ARRAY_BUFFER);
        } else if (bytes > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), quads_);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        dirty_ = false;
    }

    if (vao_ != 0) {
        gxGLBindVAO(vao_);
    } else {
        // No vertex array objects on this driver: point the attributes at the buffers each time.
        gxGLEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        gxPointQuadAttributes(3);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    }
    // The offset is in bytes into the index buffer: start 20 begins 240 bytes in.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const GLvoid*>(start * kIndexBytes));
    // With a vertex array the buffers stay bound; unbinding the element buffer would detach it
    // from the vertex array.
    if (vao_ == 0) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ++gxDrawCallCount;
}

}  // namespace gx
