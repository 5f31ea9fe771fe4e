// The drawn particle system on a real offscreen GL context: quad corners, colours and
// texture coordinates, the one upload and one draw call per frame, the blend function chosen
// for the texture, growing and shrinking, and the pixels that end up in the framebuffer.
#include "engine/scene/particles/particle_system_quad.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/director.h"
#include "tests/engine/scene/particles/held_systems.h"
#include "tests/engine/scene/render/sprite_gl_fixture.h"
#include "tests/support/gl_call_counter.h"

namespace gx {
namespace {

using kxtest::Rgba;

// Fixture that runs each test on the base sprite fixture's offscreen GL context; every system
// built by make is kept in held.
class ParticleSystemQuadTest : public kxtest::SpriteGlTest {
protected:
    void SetUp() override {
        SpriteGlTest::SetUp();
        // Starts collecting systems before any test body calls make.
        held.begin();
    }

    void TearDown() override {
        // Releases the held systems before the base fixture tears down, so they are freed while
        // its state still exists.
        held.releaseAll();
        SpriteGlTest::TearDown();
    }

    // Particles that stand still and live long, born 1000 per second.
    GxParticleSystemQuad* make(uint32_t capacity) {
        // Life 100 means no particle dies during a test, and the size sentinel keeps the size
        // constant. A rate of 1000 per second gives one birth per millisecond owed.
        auto* s = new GxParticleSystemQuad();
        EXPECT_TRUE(s->initWithTotalParticles(capacity));
        s->setEmissionRate(1000);
        s->setLife(100);
        s->setDuration(kGxParticleDurationInfinity);
        s->setEndSize(kGxParticleStartSizeEqualToEndSize);
        held.hold(s);
        return s;
    }

    // An opaque white 8 by 8 texture with straight alpha.
    static GxTexture2D* white() {
        return texture(8, 8, [](int, int) { return Rgba{255, 255, 255, 255}; });
    }

    kxtest::HeldParticleSystems held;
};

// Slot k uses vertices 4k to 4k+3 as two triangles, (4k, 4k+1, 4k+2) and (4k+3, 4k+2, 4k+1). Three
// slots give 18 indices.
TEST_F(ParticleSystemQuadTest, IndicesAndTextureCoordinatesCoverEverySlot) {
    GxParticleSystemQuad* s = make(3);
    const std::vector<GLushort> indices(s->getIndices(), s->getIndices() + 18);
    EXPECT_EQ(indices, (std::vector<GLushort>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9}));

    // On a 64 by 32 texture, rect x 16 to 32 gives u from 16/64 = 0.25 to 32/64 = 0.5. Rect y 0 to
    // 16 gives v from 0 to 16/32 = 0.5. The bottom corners take the larger v. Every slot gets the
    // same coordinates.
    s->setTextureWithRect(texture(64, 32, quadrants(64, 32)), GxRect(16, 0, 16, 16));
    for (int i = 0; i < 3; ++i) {
        const gxV3F_C4B_T2F_Quad& q = s->getQuads()[i];
        EXPECT_FLOAT_EQ(q.bl.texCoords.u, 0.25f);
        EXPECT_FLOAT_EQ(q.bl.texCoords.v, 0.5f);
        EXPECT_FLOAT_EQ(q.tr.texCoords.u, 0.5f);
        EXPECT_FLOAT_EQ(q.tr.texCoords.v, 0.0f);
        EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0.25f);
        EXPECT_FLOAT_EQ(q.br.texCoords.v, 0.5f);
    }

    // The rectangle is in points: at content scale 2 it covers twice the pixels.
    GxDirector::sharedDirector()->setContentScaleFactor(2);
    // At scale 2, the 8-point rect covers pixels 16 to 32, so it yields the same 0.25 to 0.5 span
    // as before.
    s->setTextureWithRect(texture(64, 32, quadrants(64, 32)), GxRect(8, 0, 8, 8));
    EXPECT_FLOAT_EQ(s->getQuads()[0].bl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(s->getQuads()[0].br.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(s->getQuads()[0].bl.texCoords.v, 0.5f);
}

TEST_F(ParticleSystemQuadTest, QuadCornersAndColourFollowTheParticle) {
    GxParticleSystemQuad* s = make(1);
    // Value-initialised, so rotation starts at 0.
    tGxParticle p{};
    p.size = 10;
    p.color = {1, 1, 1, 0.5f};

    // Size is the full width, so the corners sit at 100 ± 5 and 50 ± 5. Alpha 0.5 times 255 is
    // 127.5, which truncates to 127.
    s->updateQuadWithParticle(&p, GxPoint(100, 50));
    const gxV3F_C4B_T2F_Quad& q = s->getQuads()[0];
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 95);
    EXPECT_FLOAT_EQ(q.bl.vertices.y, 45);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 105);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 55);
    EXPECT_EQ(q.tl.colors, (gxColor4B{255, 255, 255, 127}));

    // Turned 90 degrees clockwise, the bottom-left corner goes to the top-left.
    p.rotation = 90;
    // With opacity modifying RGB, each channel is scaled by alpha, so 255 becomes 127.
    s->setOpacityModifyRGB(true);
    s->updateQuadWithParticle(&p, GxPoint(100, 50));
    // Rotating clockwise by 90 maps a corner offset (x, y) to (y, -x). So bl (-5, -5) becomes (-5,
    // 5), and br (5, -5) becomes (-5, -5).
    EXPECT_NEAR(q.bl.vertices.x, 95, 1e-4);
    EXPECT_NEAR(q.bl.vertices.y, 55, 1e-4);
    EXPECT_NEAR(q.tr.vertices.x, 105, 1e-4);
    EXPECT_NEAR(q.tr.vertices.y, 45, 1e-4);
    EXPECT_NEAR(q.br.vertices.x, 95, 1e-4);
    EXPECT_NEAR(q.br.vertices.y, 45, 1e-4);
    for (const gxV3F_C4B_T2F* corner : {&q.bl, &q.br, &q.tl, &q.tr}) {
        EXPECT_EQ(corner->colors, (gxColor4B{127, 127, 127, 127}));
    }

    // A colour that rounds past 1 stays white instead of wrapping to black.
    p.color = {1.001f, 1, 1, 1};
    s->setOpacityModifyRGB(false);
    // Placed at the origin; only the clamped red channel is checked.
    s->updateQuadWithParticle(&p, GxPoint());
    EXPECT_EQ(q.bl.colors.r, 255);
}

TEST_F(ParticleSystemQuadTest, UploadsEverySlotAndDrawsTheLiveOnesInOneCall) {
    // The upload covers all 150 slots. Each quad is 4 vertices of 24 bytes (12 for position, 4 for
    // colour, 8 for texture coordinates), so 150 × 96 bytes.
    GxParticleSystemQuad* s = make(150);
    s->setTexture(white());
    // At 100 per second the interval is 0.01 s, and 0.105 s owed yields ten births with 0.005 s
    // left over.
    s->setEmissionRate(100);
    {
        kxtest::GlCallCounter calls;
        s->update(0.105f);  // ten particles
        ASSERT_EQ(s->getParticleCount(), 10u);
        EXPECT_EQ(calls.count("glBufferSubData"), 1);
        // The upload is the second logged call. It starts at offset 0 regardless of how many
        // particles are live.
        EXPECT_EQ(calls.log()[1], kxtest::glCall("glBufferSubData", GL_ARRAY_BUFFER, 0L, 150L * 96, "p"));
    }
    kxtest::GlCallCounter calls;
    const unsigned long before = gxDrawCallCount;
    s->draw();
    // Only the ten live quads are drawn, at 6 indices each, giving 60.
    EXPECT_EQ(calls.count("glDrawElements"), 1);
    EXPECT_EQ(gxDrawCallCount, before + 1);
    bool found = false;
    for (const std::string& entry : calls.log()) {
        // rfind at position 0 tests whether the entry starts with the prefix.
        if (entry.rfind("glDrawElements", 0) == 0) {
            EXPECT_EQ(entry, kxtest::glCall("glDrawElements", GL_TRIANGLES, 60, GL_UNSIGNED_SHORT, "p"));
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ParticleSystemQuadTest, WithoutTextureItSimulatesButDrawsNothing) {
    GxParticleSystemQuad* s = make(10);
    // Owed 0.0055 s at one birth per 0.001 s gives five particles.
    s->update(0.0055f);
    EXPECT_EQ(s->getParticleCount(), 5u);
    kxtest::GlCallCounter calls;
    const unsigned long before = gxDrawCallCount;
    // With no texture, visit issues no glDrawElements and leaves the global draw counter
    // unchanged.
    s->visit();
    EXPECT_EQ(calls.count("glDrawElements"), 0);
    EXPECT_EQ(gxDrawCallCount, before);

    // Taking the texture away again is allowed and leaves the same state.
    s->setTexture(white());
    s->setTexture(nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
}

TEST_F(ParticleSystemQuadTest, BlendFunctionFollowsTheTexture) {
    GxTexture2D* straight = white();
    // The asserts guard the premultiplied cases below against a loader that does not mark the
    // texture.
    GxTexture2D* premultiplied = premultipliedTexture("white.png", 8, 8, [](int, int) {
        return Rgba{255, 255, 255, 255};
    });
    ASSERT_NE(premultiplied, nullptr);
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());

    struct Case {
        const char* name;
        GxTexture2D* texture;
        gxBlendFunc before;  // set before the texture
        GLenum src, dst;
        bool opacityModifyRGB;
    };
    const Case cases[] = {
        {"straight alpha blends by alpha",
         straight,
         {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
         GL_SRC_ALPHA,
         GL_ONE_MINUS_SRC_ALPHA,
         false},
        {"premultiplied keeps one and scales colours",
         premultiplied,
         {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
         GL_ONE,
         GL_ONE_MINUS_SRC_ALPHA,
         true},
        {"a chosen function stays", premultiplied, {GL_SRC_ALPHA, GL_ONE}, GL_SRC_ALPHA, GL_ONE, false},
    };
    // Each case sets opacity-modify to true and a blend function before the texture. The default
    // function is then replaced by the texture's own: SRC_ALPHA with opacity-modify off for
    // straight alpha, and ONE with it on for premultiplied. A non-default function is kept, and
    // opacity-modify ends up false.
    for (const Case& c : cases) {
        GxParticleSystemQuad* s = make(1);
        s->setOpacityModifyRGB(true);
        s->setBlendFunc(c.before);
        s->setTexture(c.texture);
        EXPECT_EQ(s->getBlendFunc().src, c.src) << c.name;
        EXPECT_EQ(s->getBlendFunc().dst, c.dst) << c.name;
        EXPECT_EQ(s->isOpacityModifyRGB(), c.opacityModifyRGB) << c.name;
    }

    struct Additive {
        GxTexture2D* texture;
        bool additive;
        GLenum src, dst;
    };
    const Additive additive[] = {
        {straight, true, GL_SRC_ALPHA, GL_ONE},
        {straight, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {premultiplied, false, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {nullptr, false, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
    };
    // Additive on straight alpha gives SRC_ALPHA, ONE. Turning additive off falls back to the
    // texture's default, or to ONE, ONE_MINUS_SRC_ALPHA when there is no texture.
    for (const Additive& c : additive) {
        GxParticleSystemQuad* s = make(1);
        s->setTexture(c.texture);
        s->setBlendAdditive(c.additive);
        EXPECT_EQ(s->getBlendFunc().src, c.src);
        EXPECT_EQ(s->getBlendFunc().dst, c.dst);
        EXPECT_EQ(s->isBlendAdditive(), c.additive);
    }
}

TEST_F(ParticleSystemQuadTest, DrawsColouredBlendedSquares) {
    GxTexture2D* straight = white();
    GxTexture2D* premultiplied = premultipliedTexture("white.png", 8, 8, [](int, int) {
        return Rgba{255, 255, 255, 255};
    });
    struct Case {
        const char* name;
        GxTexture2D* texture;
        bool additive;
        gxColor4F color;
        Rgba expected;  // over a blue background
    };
    // For half-alpha green, g = 255 × 0.5 ≈ 128, b = 255 × 0.5 ≈ 128, and a = 0.5 × 0.5 + 1 × 0.5
    // = 0.75 ≈ 191. For additive, blue stays 255. For premultiplied, the vertex green is 127 under
    // source factor ONE, and blue is 255 × 0.5.
    const Case cases[] = {
        {"opaque", straight, false, {1, 0, 0, 1}, {255, 0, 0, 255}},
        {"half alpha", straight, false, {0, 1, 0, 0.5f}, {0, 128, 128, 191}},
        {"additive", straight, true, {1, 0, 0, 0.5f}, {128, 0, 255, 255}},
        {"premultiplied", premultiplied, false, {0, 1, 0, 0.5f}, {0, 127, 128, 255}},
    };
    for (const Case& c : cases) {
        // Each case starts over an opaque blue background.
        gl().clear(0, 0, 1, 1);
        GxParticleSystemQuad* s = make(1);
        s->setTexture(c.texture);
        s->setBlendAdditive(c.additive);
        s->setStartColor(c.color);
        s->setEndColor(c.color);
        s->setStartSize(16);
        s->setPosition(GxPoint(32, 32));
        // Capacity 1 caps emission at a single particle, however much time is owed.
        s->update(0.01f);
        ASSERT_EQ(s->getParticleIdx(), 1u);
        s->visit();
        // A 16-point square centred on the emitter.
        EXPECT_TRUE(kxtest::nearColor(gl().pixel(32, 32), c.expected))
            << c.name << ": " << gl().pixel(32, 32);
        // The square spans 24 to 40 on each axis. (25, 38) lies just inside it, while (22, 32) and
        // (32, 42) lie outside and stay blue.
        EXPECT_TRUE(kxtest::nearColor(gl().pixel(25, 38), c.expected))
            << c.name << ": " << gl().pixel(25, 38);
        EXPECT_EQ(gl().pixel(22, 32), (Rgba{0, 0, 255, 255})) << c.name;
        EXPECT_EQ(gl().pixel(32, 42), (Rgba{0, 0, 255, 255})) << c.name;
    }
}

TEST_F(ParticleSystemQuadTest, GrowingReallocatesAndShrinkingOnlyLowersTheLimit) {
    GxParticleSystemQuad* s = make(10);
    s->setTexture(white());
    s->update(0.02f);
    ASSERT_EQ(s->getParticleCount(), 10u);

    // Emission paused around each change, so the next update shows only the deaths.
    s->setEmissionRate(0);
    // Growing reallocates the arrays. In slot 19, the last index is 4 × 19 + 1 = 77.
    s->setTotalParticles(20);
    EXPECT_EQ(s->getTotalParticles(), 20u);
    EXPECT_EQ(s->getIndices()[19 * 6 + 5], 77);
    EXPECT_FLOAT_EQ(s->getQuads()[0].tr.texCoords.u, 0.0f) << "coordinates are cleared until set again";
    s->update(0.0f);
    EXPECT_EQ(s->getParticleCount(), 0u) << "growing restarts the system";
    s->setEmissionRate(1000);
    // 0.03 s owes thirty intervals, but emission stops once all 20 slots are full.
    s->update(0.03f);
    EXPECT_EQ(s->getParticleCount(), 20u);

    s->setEmissionRate(0);
    // Shrinking only lowers the limit. The old index array stays and the live particles are
    // cleared.
    s->setTotalParticles(5);
    EXPECT_EQ(s->getTotalParticles(), 5u);
    EXPECT_EQ(s->getIndices()[19 * 6 + 5], 77) << "shrinking keeps the arrays";
    s->update(0.0f);
    EXPECT_EQ(s->getParticleCount(), 0u);
    s->setEmissionRate(1000);
    s->update(0.03f);
    EXPECT_EQ(s->getParticleCount(), 5u);

    // 16-bit indices address at most 16384 quads.
    s->setTotalParticles(kGxParticleMaxCount + 1);
    EXPECT_EQ(s->getTotalParticles(), kGxParticleMaxCount);
    EXPECT_EQ(s->getIndices()[(kGxParticleMaxCount - 1) * 6 + 3], 65535);
    // Built outside make, so it is released by hand here.
    auto* tooMany = new GxParticleSystemQuad();
    EXPECT_FALSE(tooMany->initWithTotalParticles(kGxParticleMaxCount + 1));
    tooMany->release();
}

}  // namespace
}  // namespace gx
