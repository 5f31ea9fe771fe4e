#include "engine/base/configuration.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/base/autorelease_pool.h"
#include "engine/base/bool.h"
#include "engine/base/double.h"
#include "engine/base/float.h"
#include "engine/base/integer.h"
#include "engine/base/string.h"
#include "engine/scene/render/gpu_info.h"
#include "tests/support/gl_context.h"

namespace gx {
namespace {

class ConfigurationTest : public ::testing::Test {
protected:
    void TearDown() override {
        GxConfiguration::purgeConfiguration();
        GxPoolManager::sharedPoolManager()->pop();
    }
    GxConfiguration* config = GxConfiguration::sharedConfiguration();
};

TEST_F(ConfigurationTest, StartsWithBuildFactsAndNoGpuCapabilities) {
    EXPECT_STREQ(config->getCString("gx.version", "?"), "gx 1.0.0");
    EXPECT_FALSE(config->getBool("gx.compiled_with_profiler", true));
    EXPECT_TRUE(config->getBool("gx.compiled_with_gl_state_cache", false));
    EXPECT_EQ(config->getValueDict()->count(), 3u);

    EXPECT_EQ(config->getMaxTextureSize(), 0);
    EXPECT_FALSE(config->supportsNPOT());
    EXPECT_FALSE(config->supportsPVRTC());
    EXPECT_FALSE(config->supportsBGRA8888());

    // The director's keys are not among the entries, so their defaults apply.
    EXPECT_DOUBLE_EQ(config->getNumber("gx.fps", 60.0), 60.0);
    EXPECT_STREQ(config->getCString("gx.gl.projection", "3d"), "3d");
    EXPECT_FALSE(config->getBool("gx.display_fps", false));
}

TEST_F(ConfigurationTest, TypedLookupsFallBackToTheDefaultForUnsuitableClasses) {
    GxDictionary* values = config->getValueDict();
    values->setObject(GxDouble::create(2.5), "double");
    values->setObject(GxInteger::create(-7), "integer");
    GxFloat* single = new GxFloat(1.5f);
    values->setObject(single, "float");
    single->release();
    values->setObject(GxBool::create(true), "bool");
    values->setObject(GxString::create("12.5 units"), "text");
    values->setObject(GxString::create("false"), "falseText");
    values->setObject(GxString::create(""), "emptyText");

    struct Case {
        const char* key;
        double number;
        int boolean;  // 0, 1, or -1 for "the default" (passed as true here)
        const char* text;
    };
    const Case cases[] = {
        {"double", 2.5, -1, "default"}, {"integer", -7.0, -1, "default"}, {"float", 99.0, -1, "default"},
        {"bool", 99.0, 1, "default"},   {"text", 12.5, 1, "12.5 units"},  {"falseText", 0.0, 0, "false"},
        {"emptyText", 0.0, 0, ""},      {"absent", 99.0, -1, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_DOUBLE_EQ(config->getNumber(c.key, 99.0), c.number);
        EXPECT_EQ(config->getBool(c.key, true), c.boolean != 0);
        if (c.boolean == -1) {
            EXPECT_FALSE(config->getBool(c.key, false)) << "the default, not a value";
        }
        EXPECT_STREQ(config->getCString(c.key, "default"), c.text);
    }
    EXPECT_DOUBLE_EQ(config->getNumber(nullptr, 4.0), 4.0);
}

TEST_F(ConfigurationTest, PurgeForgetsGatheredEntries) {
    config->getValueDict()->setObject(GxInteger::create(1), "gl.max_texture_size");
    GxConfiguration::purgeConfiguration();
    GxConfiguration* fresh = GxConfiguration::sharedConfiguration();
    EXPECT_DOUBLE_EQ(fresh->getNumber("gl.max_texture_size", -1.0), -1.0);
    config = fresh;
}

// Without a current context GL answers every string with null and every limit with nothing:
// the strings read as "", and no extension is supported.
TEST_F(ConfigurationTest, AbsentGlStringsReadAsEmpty) {
    config->gatherGPUInfo(gxReadGPUInfo());
    EXPECT_STREQ(config->getCString("gl.vendor", "?"), "");
    EXPECT_STREQ(config->getCString("gl.renderer", "?"), "");
    EXPECT_STREQ(config->getCString("gl.version", "?"), "");
    EXPECT_FALSE(config->getBool("gl.vendor", true));
    EXPECT_TRUE(config->supportsNPOT());
    EXPECT_FALSE(config->supportsPVRTC());
    EXPECT_FALSE(config->supportsBGRA8888());
    EXPECT_FALSE(config->supportsDiscardFramebuffer());
    EXPECT_FALSE(config->supportsShareableVAO());
    EXPECT_EQ(config->getMaxTextureSize(), 0);
    config->dumpInfo();
}

class ConfigurationGlTest : public kxtest::GlTest {
protected:
    void TearDown() override {
        GxConfiguration::purgeConfiguration();
        GxPoolManager::sharedPoolManager()->pop();
        kxtest::GlTest::TearDown();
    }
};

TEST_F(ConfigurationGlTest, GathersTheContextsLimitsAndStrings) {
    GxConfiguration* config = GxConfiguration::sharedConfiguration();
    config->gatherGPUInfo(gxReadGPUInfo());

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    EXPECT_EQ(config->getMaxTextureSize(), maxSize);
    EXPECT_DOUBLE_EQ(config->getNumber("gl.max_texture_size", -1.0), static_cast<double>(maxSize));
    EXPECT_GT(config->getNumber("gl.max_texture_units", -1.0), 0.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "gathering leaves no GL error behind";

    const std::string vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    EXPECT_EQ(config->getCString("gl.vendor", "?"), vendor);
    EXPECT_EQ(config->getBool("gl.vendor", false), vendor != "" && vendor != "0" && vendor != "false");
    EXPECT_STREQ(config->getCString("gl.supports_NPOT", "not text"), "not text");
    EXPECT_TRUE(config->getBool("gl.supports_NPOT", false));

    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    EXPECT_EQ(config->supportsShareableVAO(), extensions.find("vertex_array_object") != std::string::npos);
    EXPECT_EQ(config->getBool("gl.supports_vertex_array_object", !config->supportsShareableVAO()),
              config->supportsShareableVAO());
    config->dumpInfo();
}

}  // namespace
}  // namespace gx
