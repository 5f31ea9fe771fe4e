/*
 * Exercises the quad atlas end to end: the fixed index pattern built for its capacity, how
 * updateQuad, insertQuad and removeQuadAtIndex keep the quads in use as a prefix of the buffer,
 * capacity changes up to the 16-bit index limit, and drawing. The draw tests count GL calls
 * through GlCallCounter and read pixels back. That way they check both that uploads happen only
 * after a change and that what reaches the framebuffer matches the quads.
 */
#include "engine/scene/render/texture_atlas.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/render/gl_program.h"
#include "tests/engine/scene/render/sprite_gl_fixture.h"
#include "tests/support/gl_call_counter.h"

namespace gx {
namespace {

using kxtest::Rgba;

// Builds atlases over a 1 x 1 white texture and reads quads back by their tag, so expectations can
// name quads by letter.
class TextureAtlasTest : public kxtest::SpriteGlTest {
protected:
    // A white quad covering (x0, y0)-(x1, y1), tagged by its first vertex's z so tests can tell quads apart.
    static gxV3F_C4B_T2F_Quad quad(float x0, float y0, float x1, float y1, GLubyte tag = 0) {
        gxV3F_C4B_T2F_Quad q;
        const gxColor4B white{255, 255, 255, 255};
        q.bl = {{x0, y0, 0}, white, {0, 1}};
        q.br = {{x1, y0, 0}, white, {1, 1}};
        q.tl = {{x0, y1, 0}, white, {0, 0}};
        q.tr = {{x1, y1, 0}, white, {1, 0}};
        q.tl.colors.r = tag;
        return q;
    }

    // EXPECT_NE does not stop the test, so a failed create still hands nullptr back to the caller.
    GxTextureAtlas* atlas(uint32_t capacity) {
        GxTextureAtlas* a = GxTextureAtlas::createWithTexture(texture(1, 1,
                                                                      [](int, int) {
                                                                          return Rgba{255, 255, 255, 255};
                                                                      }),
                                                              capacity);
        EXPECT_NE(a, nullptr);
        return a;
    }

    // Only the first getTotalQuads() slots are read, so slots past the in-use prefix never show up
    // here.
    static std::vector<int> tags(GxTextureAtlas* a) {
        std::vector<int> out;
        const gxV3F_C4B_T2F_Quad* quads = a->getQuads();
        for (uint32_t i = 0; i < a->getTotalQuads(); ++i) out.push_back(quads[i].tl.colors.r);
        return out;
    }

    // Binds the position-texture-color program with its built-in matrices and turns blending into
    // a plain overwrite, so a white texel reads back as exactly 255 in every channel.
    void useProgram() {
        GxGLProgram* program =
            GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureColor);
        program->use();
        program->setUniformsForBuiltins();
        gxGLBlendFunc(GL_ONE, GL_ZERO);
    }
};

TEST_F(TextureAtlasTest, IndicesFormTwoTrianglesPerQuad) {
    GxTextureAtlas* a = atlas(3);
    // Quad i contributes 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1; for quad 1 that is 4, 5, 6, 7, 6, 5.
    // Every capacity slot is filled even while no quad is in use.
    const std::vector<GLushort> expected = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
    EXPECT_EQ(std::vector<GLushort>(a->getIndices(), a->getIndices() + 18), expected);
    EXPECT_EQ(a->getTotalQuads(), 0u);
    EXPECT_EQ(a->getCapacity(), 3u);
}

TEST_F(TextureAtlasTest, UpdateInsertAndRemoveKeepTheQuadPrefix) {
    GxTextureAtlas* a = atlas(10);
    const gxV3F_C4B_T2F_Quad qa = quad(0, 0, 1, 1, 'A'), qb = quad(0, 0, 1, 1, 'B'),
                             qn = quad(0, 0, 1, 1, 'N');
    a->updateQuad(&qa, 0);
    a->updateQuad(&qb, 1);
    // Clearing the flag first lets the next expectation show that insertQuad alone sets it.
    a->setDirty(false);

    a->insertQuad(&qn, 0);
    EXPECT_TRUE(a->isDirty());
    EXPECT_EQ(tags(a), (std::vector<int>{'N', 'A', 'B'}));
    // Removing index 1 moves 'B' down to slot 1 and shrinks the count to 2.
    a->removeQuadAtIndex(1);
    EXPECT_EQ(tags(a), (std::vector<int>{'N', 'B'}));

    // Writing past the end extends the prefix; the skipped slots keep what they held.
    a->updateQuad(&qa, 5);
    EXPECT_EQ(a->getTotalQuads(), 6u);
    EXPECT_EQ(a->getQuads()[5].tl.colors.r, 'A');
    EXPECT_EQ(a->getQuads()[2].tl.colors.r, 'B');  // left behind by the removal's block move

    a->removeAllQuads();
    EXPECT_EQ(a->getTotalQuads(), 0u);
    EXPECT_EQ(a->getCapacity(), 10u);
}

TEST_F(TextureAtlasTest, ResizeKeepsQuadsThatFitAndRefusesMoreThanSixteenBitIndicesReach) {
    GxTextureAtlas* a = atlas(10);
    const gxV3F_C4B_T2F_Quad q = quad(0, 0, 1, 1, 7);
    for (uint32_t i = 0; i < 7; ++i) a->updateQuad(&q, i);

    // Shrinking below the 7 quads in use truncates the count to the new capacity.
    EXPECT_TRUE(a->resizeCapacity(4));
    EXPECT_EQ(a->getCapacity(), 4u);
    EXPECT_EQ(a->getTotalQuads(), 4u);

    a->setDirty(false);
    // Resizing to the current capacity is accepted without marking the atlas dirty.
    EXPECT_TRUE(a->resizeCapacity(4));
    EXPECT_FALSE(a->isDirty());

    EXPECT_TRUE(a->resizeCapacity(GxTextureAtlas::kMaxQuads));
    // Entry 3 of the last quad's six indices is 4 * (kMaxQuads - 1) + 3, which equals 65535, the
    // largest GLushort, only when kMaxQuads is 16384.
    EXPECT_EQ(a->getIndices()[(GxTextureAtlas::kMaxQuads - 1) * 6 + 3], 65535);
    EXPECT_EQ(a->getQuads()[4].tl.colors.r, 0);  // new slots are zeroed

    // One more quad would need index 65536, so the resize is refused and capacity and count stay
    // as they were.
    EXPECT_FALSE(a->resizeCapacity(GxTextureAtlas::kMaxQuads + 1));
    EXPECT_EQ(a->getCapacity(), GxTextureAtlas::kMaxQuads);
    EXPECT_EQ(a->getTotalQuads(), 4u);
    // Creation with a null texture and an oversize capacity yields nullptr.
    EXPECT_EQ(GxTextureAtlas::createWithTexture(nullptr, GxTextureAtlas::kMaxQuads + 1), nullptr);
}

TEST_F(TextureAtlasTest, DrawingNothingTouchesNoGlState) {
    GxTextureAtlas* a = atlas(4);
    const unsigned long before = gxDrawCallCount;
    kxtest::GlCallCounter calls;
    // A zero count and an empty atlas both return before any GL call or draw-count increment.
    a->drawNumberOfQuads(0, 0);
    a->drawQuads();  // no quads in use
    EXPECT_EQ(calls.total(), 0);
    EXPECT_EQ(gxDrawCallCount, before);
}

TEST_F(TextureAtlasTest, UploadsOnlyAfterAChangeAndDrawsOneCall) {
    GxTextureAtlas* a = atlas(4);
    const gxV3F_C4B_T2F_Quad q = quad(10, 10, 20, 20);
    a->updateQuad(&q, 0);
    useProgram();

    const unsigned long before = gxDrawCallCount;
    kxtest::GlCallCounter calls;
    // The first draw uploads the quads that updateQuad dirtied; the second finds nothing changed,
    // hence one glBufferData and two glDrawElements.
    a->drawQuads();
    a->drawQuads();
    EXPECT_EQ(calls.count("glBufferData"), 1);
    EXPECT_EQ(calls.count("glDrawElements"), 2);
    EXPECT_EQ(gxDrawCallCount, before + 2);
    EXPECT_EQ(gl().pixel(15, 15), (Rgba{255, 255, 255, 255}));
    // The quad spans 10 to 20 on both axes, so (15, 15) is inside and (25, 15) keeps the cleared
    // colour.
    EXPECT_EQ(gl().pixel(25, 15), (Rgba{0, 0, 0, 0}));
}

// A short draw must not shrink the buffer: a longer draw that follows without a change reads
// every quad in use.
TEST_F(TextureAtlasTest, ShortDrawKeepsTheWholeBufferForALongerOne) {
    GxTextureAtlas* a = atlas(8);
    const gxV3F_C4B_T2F_Quad q0 = quad(0, 0, 10, 10), q1 = quad(30, 30, 40, 40);
    a->updateQuad(&q0, 0);
    a->updateQuad(&q1, 1);
    useProgram();

    {
        kxtest::GlCallCounter calls;
        a->drawNumberOfQuads(1, 0);
        bool orphanedWhole = false;
        for (const std::string& entry : calls.log()) {
            // 96 bytes is one quad: four vertices of 12 bytes position, 4 bytes colour and 8 bytes
            // texture coordinates, so 8 * 96 is the whole capacity, sent with a null pointer.
            if (entry == kxtest::glCall("glBufferData", static_cast<GLenum>(GL_ARRAY_BUFFER),
                                        static_cast<GLsizeiptr>(8 * 96), static_cast<const void*>(nullptr),
                                        static_cast<GLenum>(GL_DYNAMIC_DRAW))) {
                orphanedWhole = true;
            }
        }
        EXPECT_TRUE(orphanedWhole) << "the vertex buffer is orphaned at the capacity's size";
    }
    // Only the first quad was drawn, so the second quad's square stays clear.
    EXPECT_EQ(gl().pixel(35, 35), (Rgba{0, 0, 0, 0}));

    // Nothing changed since the short draw, so this draw must find both quads in the buffer.
    a->drawNumberOfQuads(2, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(gl().pixel(5, 5), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(gl().pixel(35, 35), (Rgba{255, 255, 255, 255}));
}

TEST_F(TextureAtlasTest, GrownAtlasDrawsItsNewQuads) {
    GxTextureAtlas* a = atlas(1);
    const gxV3F_C4B_T2F_Quad q0 = quad(0, 0, 10, 10), q1 = quad(30, 30, 40, 40);
    a->updateQuad(&q0, 0);
    useProgram();
    a->drawQuads();
    // The draw after growing must cover the second quad, which lies beyond the capacity the first
    // draw uploaded.
    ASSERT_TRUE(a->resizeCapacity(2));
    a->updateQuad(&q1, 1);
    a->drawQuads();
    EXPECT_EQ(gl().pixel(5, 5), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(gl().pixel(35, 35), (Rgba{255, 255, 255, 255}));
}

}  // namespace
}  // namespace gx
