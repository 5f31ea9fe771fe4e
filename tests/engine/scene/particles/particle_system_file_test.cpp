// Particle property lists written into a bundle folder and loaded through the file utilities:
// every key lands in its field, mode-specific keys are read only in their mode, the texture is
// found beside the list or decoded from the embedded image, and broken files give no system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "engine/scene/particles/particle_system_quad.h"
#include "engine/scene/render/texture_cache.h"
#include "tests/engine/scene/particles/held_systems.h"
#include "tests/engine/scene/render/sprite_gl_fixture.h"
#include "tools/compression.h"
#include "tools/image_writer.h"
#include "tools/plist_writer.h"

namespace gx {
namespace {

using kxtest::Rgba;
using kxtools::PlistValue;
using Entries = std::vector<std::pair<std::string, PlistValue>>;

// The base fixture supplies the GL context, the temp folder and pixel reads. The resource variable
// is pointed at the bundle, so relative names passed to create resolve under it, as the
// getPlistFile check shows.
class ParticleFileTest : public kxtest::SpriteGlTest {
protected:
    void SetUp() override {
        SpriteGlTest::SetUp();
        ::setenv("KRULLEX4_RESOURCES", bundle().c_str(), 1);
        // Variances draw 0, so emitted particles match the written values exactly.
        held.begin();
    }

    void TearDown() override {
        // Held systems are released before the base tear-down runs.
        held.releaseAll();
        SpriteGlTest::TearDown();
    }

    std::string bundle() const { return temp.path() + "/bundle"; }

    // Writes an effect into the bundle; values are strings, as the effect editors write them.
    void writeEffect(const std::string& relative,
                     const std::vector<std::pair<std::string, std::string>>& values, Entries typed = {}) {
        // String values are written first, then typed entries, into a single dictionary.
        Entries entries;
        for (const auto& [key, text] : values) entries.emplace_back(key, PlistValue::string(text));
        for (auto& entry : typed) entries.push_back(std::move(entry));
        kxtools::writePlist(bundle() + "/" + relative, PlistValue::dict(std::move(entries)));
    }

    // Loaded through the factory and kept for the test.
    GxParticleSystemQuad* load(const char* relative) {
        // Only systems that loaded are retained and held. A null result is returned as it is, for
        // the caller to assert on.
        GxParticleSystemQuad* s = GxParticleSystemQuad::create(relative);
        if (s != nullptr) {
            s->retain();
            held.hold(s);
        }
        return s;
    }

    // Builds a solid-colour RGBA image, four bytes per pixel, w x h pixels.
    static std::string png(int w, int h, Rgba c) {
        kxtools::Pixels px;
        for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        return kxtools::pngFile(w, h, px);
    }

    kxtest::HeldParticleSystems held;
};

// Writes every gravity key and every radius key with emitterType 0, so the radius values written
// here must be ignored. The texture name and data are both empty.
const std::vector<std::pair<std::string, std::string>> kGravityEffect = {
    {"maxParticles", "100"},
    {"angle", "90"},
    {"angleVariance", "10"},
    {"duration", "-1"},
    {"blendFuncSource", "770"},
    {"blendFuncDestination", "1"},
    {"startColorRed", "1"},
    {"startColorGreen", "0.5"},
    {"startColorBlue", "0.25"},
    {"startColorAlpha", "1"},
    {"startColorVarianceRed", "0.1"},
    {"startColorVarianceGreen", "0.2"},
    {"startColorVarianceBlue", "0.3"},
    {"startColorVarianceAlpha", "0.4"},
    {"finishColorRed", "0"},
    {"finishColorGreen", "0.75"},
    {"finishColorBlue", "0.5"},
    {"finishColorAlpha", "0"},
    {"finishColorVarianceRed", "0.05"},
    {"finishColorVarianceGreen", "0"},
    {"finishColorVarianceBlue", "0"},
    {"finishColorVarianceAlpha", "0.5"},
    {"startParticleSize", "32"},
    {"startParticleSizeVariance", "4"},
    {"finishParticleSize", "-1"},
    {"finishParticleSizeVariance", "2"},
    {"sourcePositionx", "160"},
    {"sourcePositiony", "240"},
    {"sourcePositionVariancex", "7"},
    {"sourcePositionVariancey", "8"},
    {"rotationStart", "15"},
    {"rotationStartVariance", "5"},
    {"rotationEnd", "90"},
    {"rotationEndVariance", "6"},
    {"emitterType", "0"},
    {"gravityx", "1.5"},
    {"gravityy", "-9"},
    {"speed", "120"},
    {"speedVariance", "30"},
    {"radialAcceleration", "-3"},
    {"radialAccelVariance", "1"},
    {"tangentialAcceleration", "4"},
    {"tangentialAccelVariance", "2"},
    {"rotationIsDir", "true"},
    {"maxRadius", "99"},
    {"maxRadiusVariance", "9"},
    {"minRadius", "11"},
    {"rotatePerSecond", "45"},
    {"rotatePerSecondVariance", "3"},
    {"particleLifespan", "2"},
    {"particleLifespanVariance", "0.5"},
    {"textureFileName", ""},
    {"textureImageData", ""},
};

TEST_F(ParticleFileTest, GravityEffectFillsItsFields) {
    writeEffect("fire.plist", kGravityEffect);
    GxParticleSystemQuad* s = load("fire.plist");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPlistFile(), bundle() + "/fire.plist");
    EXPECT_EQ(s->getTotalParticles(), 100u);
    // The emission rate is particles divided by lifespan: 100 / 2 = 50.
    EXPECT_FLOAT_EQ(s->getEmissionRate(), 50) << "100 particles living 2 s";

    const std::pair<const char*, float> floats[] = {
        {"angle", s->getAngle()},
        {"angleVar", s->getAngleVar()},
        {"duration", s->getDuration()},
        {"startSize", s->getStartSize()},
        {"startSizeVar", s->getStartSizeVar()},
        {"endSize", s->getEndSize()},
        {"endSizeVar", s->getEndSizeVar()},
        {"startSpin", s->getStartSpin()},
        {"startSpinVar", s->getStartSpinVar()},
        {"endSpin", s->getEndSpin()},
        {"endSpinVar", s->getEndSpinVar()},
        {"speed", s->getSpeed()},
        {"speedVar", s->getSpeedVar()},
        {"radialAccel", s->getRadialAccel()},
        {"radialAccelVar", s->getRadialAccelVar()},
        {"tangentialAccel", s->getTangentialAccel()},
        {"tangentialAccelVar", s->getTangentialAccelVar()},
        {"life", s->getLife()},
        {"lifeVar", s->getLifeVar()},
        {"startRadius", s->getStartRadius()},
        {"endRadius", s->getEndRadius()},
        {"rotatePerSecond", s->getRotatePerSecond()},
    };
    // Matched to the list above by index. The start radius, end radius and rotatePerSecond read 0
    // although the file holds 99, 11 and 45, because emitterType 0 reads only gravity keys.
    const float expected[] = {90, 10, -1, 32, 4, -1, 2, 15, 5, 90, 6, 120, 30, -3, 1, 4, 2, 2, 0.5f, 0, 0, 0};
    for (size_t i = 0; i < std::size(floats); ++i) {
        EXPECT_FLOAT_EQ(floats[i].second, expected[i]) << floats[i].first;
    }
    EXPECT_EQ(s->getStartColor(), (gxColor4F{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(s->getStartColorVar(), (gxColor4F{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(s->getEndColor(), (gxColor4F{0, 0.75f, 0.5f, 0}));
    EXPECT_EQ(s->getEndColorVar(), (gxColor4F{0.05f, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(s->getGravity().x, 1.5f);
    EXPECT_FLOAT_EQ(s->getGravity().y, -9);
    EXPECT_TRUE(s->getRotationIsDir());
    EXPECT_EQ(s->getEmitterMode(), kGxParticleModeGravity);
    // The written values 770 and 1 are checked to read as GL_SRC_ALPHA and GL_ONE.
    EXPECT_EQ(s->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(s->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
    EXPECT_FLOAT_EQ(s->getPosVar().x, 7);
    EXPECT_FLOAT_EQ(s->getPosVar().y, 8);
    // The source position places the node; the emitter offset stays zero.
    EXPECT_FLOAT_EQ(s->getPosition().x, 160);
    EXPECT_FLOAT_EQ(s->getPosition().y, 240);
    EXPECT_FLOAT_EQ(s->getSourcePosition().x, 0);
    EXPECT_FLOAT_EQ(s->getSourcePosition().y, 0);
    // An empty name with empty data still loads, just with no texture.
    EXPECT_EQ(s->getTexture(), nullptr) << "no name and no embedded data";
}

// The gravity keys gravityx, speed and radialAcceleration are written but read as 0 in radius
// mode. rotationIsDir stays false even though it is written as true. minRadiusVariance is written
// as 12, yet the end radius variance reads 0.
TEST_F(ParticleFileTest, RadiusEffectReadsOnlyItsOwnKeysInAnyValueForm) {
    // Numbers as real, integer and boolean elements read the same as their text.
    writeEffect("swirl.plist",
                {{"emitterType", "1"}, {"gravityx", "5"}, {"speed", "100"}, {"radialAcceleration", "3"}},
                {{"maxParticles", PlistValue::integerValue(40)},
                 {"particleLifespan", PlistValue::realValue(4.0)},
                 {"maxRadius", PlistValue::realValue(80.5)},
                 {"maxRadiusVariance", PlistValue::integerValue(6)},
                 {"minRadius", PlistValue::integerValue(-1)},
                 {"minRadiusVariance", PlistValue::integerValue(12)},
                 {"rotatePerSecond", PlistValue::realValue(-30)},
                 {"rotatePerSecondVariance", PlistValue::integerValue(2)},
                 {"rotationIsDir", PlistValue::booleanValue(true)}});
    GxParticleSystemQuad* s = load("swirl.plist");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getEmitterMode(), kGxParticleModeRadius);
    EXPECT_EQ(s->getTotalParticles(), 40u);
    // 40 particles over a 4 s lifespan gives 10 a second.
    EXPECT_FLOAT_EQ(s->getEmissionRate(), 10);
    EXPECT_FLOAT_EQ(s->getStartRadius(), 80.5f);
    EXPECT_FLOAT_EQ(s->getStartRadiusVar(), 6);
    // A minRadius of -1 reads as the named start-equals-end constant.
    EXPECT_FLOAT_EQ(s->getEndRadius(), kGxParticleStartRadiusEqualToEndRadius);
    EXPECT_FLOAT_EQ(s->getEndRadiusVar(), 0);
    EXPECT_FLOAT_EQ(s->getRotatePerSecond(), -30);
    EXPECT_FLOAT_EQ(s->getRotatePerSecondVar(), 2);
    EXPECT_FLOAT_EQ(s->getGravity().x, 0);
    EXPECT_FLOAT_EQ(s->getSpeed(), 0);
    EXPECT_FLOAT_EQ(s->getRadialAccel(), 0);
    EXPECT_FALSE(s->getRotationIsDir());
}

TEST_F(ParticleFileTest, ParticleCountIsKeptToWhatCanBeDrawn) {
    struct Case {
        const char* text;
        uint32_t expected;
    };
    // Counts above 16384 drop to 16384. Zero, negative and empty counts become 1. With a 1 s life,
    // the emission rate equals the count.
    const Case cases[] = {{"100", 100}, {"16384", 16384}, {"20000", 16384}, {"0", 1}, {"-5", 1}, {"", 1}};
    for (const Case& c : cases) {
        // Each case writes to its own file, so no case loads another case's list.
        const std::string name = std::string("count") + c.text + ".plist";
        writeEffect(name, {{"maxParticles", c.text}, {"particleLifespan", "1"}});
        GxParticleSystemQuad* s = load(name.c_str());
        ASSERT_NE(s, nullptr) << c.text;
        EXPECT_EQ(s->getTotalParticles(), c.expected) << c.text;
        EXPECT_FLOAT_EQ(s->getEmissionRate(), static_cast<float>(c.expected)) << c.text;
    }
}

// A zero lifespan gives a rate of 0 rather than dividing by it, so a full second of updating emits
// nothing.
TEST_F(ParticleFileTest, NoLifespanMeansNoEmission) {
    writeEffect("still.plist", {{"maxParticles", "10"}, {"particleLifespan", "0"}});
    GxParticleSystemQuad* s = load("still.plist");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getEmissionRate(), 0);
    s->update(1.0f);
    EXPECT_EQ(s->getParticleCount(), 0u);
}

TEST_F(ParticleFileTest, BrokenFilesGiveNoSystem) {
    const std::string notGzip = kxtools::base64("plain bytes, not compressed");
    const std::string notImage = kxtools::base64(kxtools::gzipCompress("not an image file"));
    // Written raw rather than as a property list. Its case has no values, so the loop leaves this
    // file as it is.
    temp.write("bundle/garbage.plist", "this is not a property list");
    struct Case {
        const char* file;
        std::vector<std::pair<std::string, std::string>> values;
    };
    // The cases fail at different stages: a missing file, unparsable text, an emitterType other
    // than 0 or 1, bad base64, data that will not inflate, and inflated bytes that are not an
    // image.
    const Case cases[] = {
        {"missing.plist", {}},
        {"garbage.plist", {}},
        {"mode.plist", {{"maxParticles", "10"}, {"emitterType", "2"}}},
        {"base64.plist", {{"maxParticles", "10"}, {"textureImageData", "A==="}}},
        {"inflate.plist", {{"maxParticles", "10"}, {"textureImageData", notGzip}}},
        {"image.plist", {{"maxParticles", "10"}, {"textureImageData", notImage}}},
    };
    for (const Case& c : cases) {
        // Cases with no values are not written, which keeps missing.plist absent and garbage.plist
        // raw.
        if (!c.values.empty()) writeEffect(c.file, c.values);
        // create is called directly because a failed load gives nothing to hold.
        EXPECT_EQ(GxParticleSystemQuad::create(c.file), nullptr) << c.file;
    }
    // A load that failed after scheduling its update gives up the scheduler's reference too:
    // releasing everything the scheduler holds must touch only live objects.
    GxDirector::sharedDirector()->getScheduler()->unscheduleAll();
}

TEST_F(ParticleFileTest, TextureIsLookedUpBesideTheList) {
    // The two images differ in width, 4 at the bundle root and 8 in fx/, so the width shows which
    // file was used.
    temp.write("bundle/spark.png", png(4, 4, {255, 0, 0, 255}));
    temp.write("bundle/fx/spark.png", png(8, 8, {0, 255, 0, 255}));
    struct Case {
        const char* list;
        const char* textureName;
        unsigned expectedWidth;  // 4: the bundle's spark, 8: the one in fx/
    };
    const Case cases[] = {
        {"fx/inside.plist", "spark.png", 8},           // a bare name is taken from the list's folder
        {"fx/same.plist", "fx/spark.png", 8},          // the list's own folder is kept
        {"fx/other.plist", "elsewhere/spark.png", 8},  // another folder is replaced by the list's
        {"top.plist", "fx/spark.png", 4},              // a list without a folder drops the name's
    };
    for (const Case& c : cases) {
        // Each case writes its own list with only its texture name changed.
        writeEffect(c.list,
                    {{"maxParticles", "5"}, {"particleLifespan", "1"}, {"textureFileName", c.textureName}});
        GxParticleSystemQuad* s = load(c.list);
        ASSERT_NE(s, nullptr) << c.list;
        ASSERT_NE(s->getTexture(), nullptr) << c.list;
        EXPECT_EQ(s->getTexture()->getPixelsWide(), c.expectedWidth) << c.list;
    }
}

TEST_F(ParticleFileTest, EmbeddedImageIsDecodedAndDrawn) {
    const std::string image = png(4, 4, {255, 0, 0, 255});
    // The colours are white, so the texture's red shows through. The source position places the
    // node at (32, 32), and a 1 s life with 10 particles gives 10 a second.
    writeEffect("fx/embedded.plist", {{"maxParticles", "10"},
                                      {"particleLifespan", "1"},
                                      {"startParticleSize", "16"},
                                      {"finishParticleSize", "-1"},
                                      {"startColorRed", "1"},
                                      {"startColorGreen", "1"},
                                      {"startColorBlue", "1"},
                                      {"startColorAlpha", "1"},
                                      {"finishColorRed", "1"},
                                      {"finishColorGreen", "1"},
                                      {"finishColorBlue", "1"},
                                      {"finishColorAlpha", "1"},
                                      {"blendFuncSource", "1"},
                                      {"blendFuncDestination", "771"},
                                      {"sourcePositionx", "32"},
                                      {"sourcePositiony", "32"},
                                      {"textureFileName", "dot.png"},
                                      {"textureImageData", kxtools::base64(kxtools::gzipCompress(image))}});
    GxParticleSystemQuad* s = load("fx/embedded.plist");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 4u);
    // The named image is keyed under the list's folder plus the name.
    EXPECT_EQ(GxTextureCache::sharedTextureCache()->textureForKey("fx/dot.png"), s->getTexture())
        << "cached under the name it was meant to be loaded from";

    // 0.15 s at 10 a second is 1.5, which emits one particle.
    s->update(0.15f);  // ten a second: one particle
    ASSERT_EQ(s->getParticleIdx(), 1u);
    s->visit();
    // A near match allows for blending. Pixel (10, 10) lies more than a 16-point particle away
    // from (32, 32) on each axis, so it stays clear.
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(32, 32), Rgba{255, 0, 0, 255})) << gl().pixel(32, 32);
    EXPECT_EQ(gl().pixel(10, 10), (Rgba{0, 0, 0, 0}));

    // zlib data inflates as well as gzip.
    writeEffect("zlib.plist",
                {{"maxParticles", "1"},
                 {"particleLifespan", "1"},
                 {"textureFileName", "zlib.png"},
                 {"textureImageData", kxtools::base64(kxtools::zlibCompress(png(2, 2, {0, 0, 255, 255})))}});
    GxParticleSystemQuad* z = load("zlib.plist");
    ASSERT_NE(z, nullptr);
    ASSERT_NE(z->getTexture(), nullptr);
    EXPECT_EQ(z->getTexture()->getPixelsWide(), 2u);
}

TEST_F(ParticleFileTest, UnnamedEmbeddedImagesStayApart) {
    // Without a texture name there is no key to share: each list keeps its own image.
    for (const auto& [name, width] : {std::pair<const char*, int>{"fx/a.plist", 2}, {"fx/b.plist", 4}}) {
        writeEffect(name,
                    {{"maxParticles", "1"},
                     {"particleLifespan", "1"},
                     {"textureImageData",
                      kxtools::base64(kxtools::gzipCompress(png(width, width, {255, 255, 255, 255})))}});
    }
    GxParticleSystemQuad* a = load("fx/a.plist");
    GxParticleSystemQuad* b = load("fx/b.plist");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->getTexture(), nullptr);
    ASSERT_NE(b->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 2u);
    EXPECT_EQ(b->getTexture()->getPixelsWide(), 4u);
}

TEST_F(ParticleFileTest, MissingTextureLeavesASystemThatDrawsNothing) {
    writeEffect("fx/bare.plist",
                {{"maxParticles", "3"}, {"particleLifespan", "1"}, {"textureFileName", "gone.png"}});
    // A texture name that cannot be found still gives a system, only without a texture.
    GxParticleSystemQuad* s = load("fx/bare.plist");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    // Half a second at 3 a second is 1.5, so at least one particle exists.
    s->update(0.5f);
    EXPECT_GT(s->getParticleCount(), 0u);
    s->visit();
    // Updating still emits particles, but with no texture the drawn pixel stays fully transparent.
    EXPECT_EQ(gl().pixel(0, 0), (Rgba{0, 0, 0, 0}));
}

}  // namespace
}  // namespace gx
