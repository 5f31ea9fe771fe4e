/*
 * Drives GxGLProgram and GxShaderCache against a real GL context. Programs are compiled and
 * linked, their built-in uniforms are fed from the matrix stacks, the director clock and rand, and
 * the results are read back as pixels, uniform values or counted GL calls. The fixture sets a
 * pixel-for-unit projection and owns the programs it builds. On teardown it releases them, purges
 * the shared shader cache and invalidates the GL state cache, so no test sees another's programs
 * or cached bindings. Helpers draw a coloured, textured rectangle at the engine's fixed attribute
 * indices and upload one-texel textures, and parameterised cases check each built-in fragment
 * rule.
 */
#include "engine/scene/render/gl_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "engine/scene/director.h"
#include "engine/scene/render/gl_matrix.h"
#include "engine/scene/render/shader_cache.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_context.h"

namespace gx {
namespace {

using kxtest::Rgba;

// GX_MVPMatrix is used without a declaration; build() expecting compilation to succeed shows that
// the program supplies it.
const char* const kPlainVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = GX_MVPMatrix * a_position; }
)";

const char* const kColorFragment = R"(
uniform vec4 u_color;
void main() { gl_FragColor = u_color; }
)";

// A 64 x 64 framebuffer with a pixel-for-unit projection: (0, 0) is the bottom-left corner.
class GLProgramTest : public kxtest::GlTest {
protected:
    void SetUp() override {
        kxtest::GlTest::SetUp();
        // Invalidation also frees the matrix stacks, so the loads below start from a fresh layer.
        gxGLInvalidateStateCache();
        mxGLMatrixMode(MX_GL_PROJECTION);
        mxMat4 ortho;
        mxGLLoadIdentity();
        // The projection helper returns its output pointer, which feeds the multiply directly.
        mxGLMultMatrix(mxMat4OrthographicProjection(&ortho, 0, 64, 0, 64, -1, 1));
        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadIdentity();
        gl().clear(0, 0, 0, 0);
    }
    void TearDown() override {
        // Only programs made by build() are released here; cache programs are freed by the purge
        // that follows.
        for (GxGLProgram* program : own_) program->release();
        GxShaderCache::purgeSharedShaderCache();
        gxGLInvalidateStateCache();
        kxtest::GlTest::TearDown();
    }

    // A linked program from the given sources with a_position at index 0; released at the end.
    GxGLProgram* build(const char* vertex, const char* fragment) {
        auto* program = new GxGLProgram();
        own_.push_back(program);
        EXPECT_TRUE(program->initWithVertexShaderByteArray(vertex, fragment));
        // Binding a_position to the engine's position index before linking is what lets drawRect's
        // pointers feed it.
        program->addAttribute(kGxAttributeNamePosition, kGxVertexAttrib_Position);
        EXPECT_TRUE(program->link());
        // Reads the built-in uniform locations after linking; getUniformLocation and usesTime
        // answer from these.
        program->updateUniforms();
        return program;
    }

    GxGLProgram* builtin(const char* key) {
        // The cache keeps ownership; the caller must not release the result.
        GxGLProgram* program = GxShaderCache::sharedShaderCache()->programForKey(key);
        EXPECT_NE(program, nullptr) << key;
        return program;
    }

    // Draws the rectangle (x0, y0)-(x1, y1) as two triangles with per-vertex colour and
    // texture coordinates (u0, v0)-(u1, v1).
    void drawRect(float x0, float y0, float x1, float y1, Rgba color, float u0 = 0, float v0 = 0,
                  float u1 = 1, float v1 = 1) {
        // Triangle-strip order: bottom-left, bottom-right, top-left, top-right.
        const GLfloat positions[] = {x0, y0, x1, y0, x0, y1, x1, y1};
        const GLubyte colors[] = {color.r, color.g, color.b, color.a, color.r, color.g, color.b, color.a,
                                  color.r, color.g, color.b, color.a, color.r, color.g, color.b, color.a};
        const GLfloat texCoords[] = {u0, v0, u1, v0, u0, v1, u1, v1};
        // Position, colour and texture coordinates are always enabled together, even for programs
        // that read only some of them.
        gxGLEnableVertexAttribs(kGxVertexAttribFlag_PosColorTex);
        glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
        // Normalised bytes: 255 reaches the shader as 1.0.
        glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colors);
        glVertexAttribPointer(kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    // A 1 x 1 texture of one texel on the given unit.
    GLuint texture(GLuint unit, Rgba texel, GLenum format = GL_RGBA) {
        GLuint name = 0;
        glGenTextures(1, &name);
        // Binding through the state cache also leaves `unit` active, so the upload below lands on
        // it.
        gxGLBindTexture2DN(unit, name);
        const GLubyte rgba[] = {texel.r, texel.g, texel.b, texel.a};
        const GLubyte alpha[] = {texel.a};
        // Alignment 1 lets the one-byte alpha row upload without padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, format, 1, 1, 0, format, GL_UNSIGNED_BYTE,
                     format == GL_ALPHA ? alpha : rgba);
        // Nearest filtering without mipmaps keeps the single-level texture complete; the default
        // minifying filter would need mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return name;
    }

    std::vector<GxGLProgram*> own_;
};

TEST_F(GLProgramTest, PositionColorProgramDrawsWhereTheMatrixStacksSay) {
    GxGLProgram* program = builtin(kGxShader_PositionColor);
    mxGLTranslatef(32, 16, 0);  // model-view moves the rectangle; the projection maps to pixels
    program->use();
    program->setUniformsForBuiltins();
    drawRect(0, 0, 8, 4, Rgba{255, 0, 0, 255});
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_EQ(gl().pixel(32, 16), (Rgba{255, 0, 0, 255}));
    // The 8 x 4 rect moved to (32, 16) covers pixels 32..39 by 16..19; the following checks sit
    // just past each edge.
    EXPECT_EQ(gl().pixel(39, 19), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(gl().pixel(40, 16), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(gl().pixel(32, 20), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(gl().pixel(31, 16), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(gl().pixel(0, 0), (Rgba{0, 0, 0, 0}));
}

TEST_F(GLProgramTest, MatrixUniformsAreTheStackTopsAndTheirProduct) {
    GxGLProgram* program = builtin(kGxShader_PositionTextureColor);
    mxGLTranslatef(3, 4, 0);
    program->use();
    program->setUniformsForBuiltins();
    mxMat4 p, mv, mvp;
    mxGLGetMatrix(MX_GL_PROJECTION, &p);
    mxGLGetMatrix(MX_GL_MODELVIEW, &mv);
    // Projection times model-view is the value GX_MVPMatrix must hold.
    mxMat4Multiply(&mvp, &p, &mv);
    GLfloat sent[16];
    glGetUniformfv(program->getProgram(), program->getUniformLocation(kGxUniformMVPMatrix), sent);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(sent[i], mvp.mat[i]) << i;
}

TEST_F(GLProgramTest, UniformCacheSendsOnlyChangedValues) {
    GxGLProgram* program = build(kPlainVertex, kColorFragment);
    const GLint color = glGetUniformLocation(program->getProgram(), "u_color");
    ASSERT_NE(color, -1);
    program->use();

    kxtest::GlCallCounter calls;
    program->setUniformLocationWith4f(color, 0, 1, 0, 1);
    // Identical values a second time are absorbed by the cache.
    program->setUniformLocationWith4f(color, 0, 1, 0, 1);
    EXPECT_EQ(calls.count("glUniform4f"), 1);
    const GLfloat blue[4] = {0, 0, 1, 1};
    program->setUniformLocationWith4fv(color, blue, 1);  // same location, new bytes
    program->setUniformLocationWith4fv(color, blue, 1);
    EXPECT_EQ(calls.count("glUniform4fv"), 1);
    // The cache now holds the blue bytes, so green differs and is sent again.
    program->setUniformLocationWith4f(color, 0, 1, 0, 1);
    EXPECT_EQ(calls.count("glUniform4f"), 2);

    // A missing uniform is skipped by every setter.
    calls.reset();
    const GLfloat matrix[16] = {};
    program->setUniformLocationWith1i(-1, 1);
    program->setUniformLocationWith1f(-1, 1);
    program->setUniformLocationWith4f(-1, 1, 1, 1, 1);
    program->setUniformLocationWith4fv(-1, blue, 1);
    program->setUniformLocationWithMatrix4fv(-1, matrix, 1);
    EXPECT_EQ(calls.total(), 0);
    // updateUniformLocation reports whether a value needs sending; for location -1 it is false.
    EXPECT_FALSE(program->updateUniformLocation(-1, blue, sizeof blue));

    // What the cache let through is what draws.
    calls.reset();
    program->setUniformsForBuiltins();
    program->setUniformsForBuiltins();                // unchanged matrices: nothing more
    EXPECT_EQ(calls.count("glUniformMatrix4fv"), 1);  // only GX_MVPMatrix is active
    // The vertex colour is unused by this program; u_color's green fills the frame.
    drawRect(0, 0, 64, 64, Rgba{});
    EXPECT_EQ(gl().pixel(10, 10), (Rgba{0, 255, 0, 255}));

    // Moving model-view changes the product, so exactly one matrix upload follows.
    mxGLTranslatef(1, 0, 0);
    calls.reset();
    program->setUniformsForBuiltins();
    EXPECT_EQ(calls.count("glUniformMatrix4fv"), 1);
}

TEST_F(GLProgramTest, UniformCacheIsPerProgram) {
    GxGLProgram* a = build(kPlainVertex, kColorFragment);
    GxGLProgram* b = build(kPlainVertex, kColorFragment);
    const GLint la = glGetUniformLocation(a->getProgram(), "u_color");
    const GLint lb = glGetUniformLocation(b->getProgram(), "u_color");
    kxtest::GlCallCounter calls;
    a->use();
    a->setUniformLocationWith4f(la, 1, 0, 0, 1);
    b->use();
    b->setUniformLocationWith4f(lb, 1, 0, 0, 1);
    // The same value set on two programs reaches GL twice, because each program caches its own
    // values.
    EXPECT_EQ(calls.count("glUniform4f"), 2);
}

TEST_F(GLProgramTest, FailedLinkIsReportedAndLogged) {
    // Both stages compile, but the fragment stage reads a varying no vertex stage writes.
    const char* fragment = "varying vec4 v_missing;\nvoid main() { gl_FragColor = v_missing; }\n";
    GxGLProgram program;
    ASSERT_TRUE(program.initWithVertexShaderByteArray(kPlainVertex, fragment));
    // The link log goes to standard output, so it is captured here.
    testing::internal::CaptureStdout();
    const bool linked = program.link();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(linked);
    EXPECT_NE(out.find("gx: "), std::string::npos);
    EXPECT_NE(out.find("link"), std::string::npos) << out;

    program.updateUniforms();  // the uniforms of a program that did not link read as absent
    EXPECT_EQ(program.getUniformLocation(kGxUniformMVPMatrix), -1);
    EXPECT_FALSE(program.usesTime());
}

TEST_F(GLProgramTest, CompileFailureLogsTheReasonBeforeAborting) {
    // The threadsafe style re-runs the test in a fresh child process, fixture included, instead of
    // forking the current GL state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The log goes to standard output; the death check reads standard error.
    EXPECT_DEATH(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            GxGLProgram program;
            program.initWithVertexShaderByteArray(kPlainVertex,
                                                  "void main() { gl_FragColor = undefined_name; }");
        },
        "gx: .*fragment.*undefined_name");
}

TEST_F(GLProgramTest, RandomUniformDrawsFromRandOnlyWhenTheProgramHasIt) {
    const char* withRandom =
        "uniform vec4 GX_Random01_unused;\nvoid main() { gl_FragColor = GX_Random01; }\n";
    GxGLProgram* random = build(kPlainVertex, withRandom);
    GxGLProgram* plain = build(kPlainVertex, kColorFragment);
    ASSERT_NE(random->getUniformLocation(kGxUniformRandom01), -1);
    ASSERT_EQ(plain->getUniformLocation(kGxUniformRandom01), -1);

    std::srand(1234);
    // Dividing by 2^31 maps each rand() value into [0, 1).
    const float expected[4] = {std::rand() / 2147483648.0f, std::rand() / 2147483648.0f,
                               std::rand() / 2147483648.0f, std::rand() / 2147483648.0f};
    // The fifth value tells how many draws the programs made.
    const int next = std::rand();

    // Reseeding replays the same sequence for the programs.
    std::srand(1234);
    plain->use();
    plain->setUniformsForBuiltins();
    // The plain program runs first so that any draw it made would shift the sequence and fail the
    // check.
    random->use();
    random->setUniformsForBuiltins();
    EXPECT_EQ(std::rand(), next) << "exactly four draws, all by the program that reads them";
    GLfloat sent[4];
    glGetUniformfv(random->getProgram(), random->getUniformLocation(kGxUniformRandom01), sent);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(sent[i], expected[i]) << i;
}

TEST_F(GLProgramTest, TimeUniformsFollowTheDirectorsFrames) {
    const char* withTime = "void main() { gl_FragColor = GX_Time + GX_SinTime + GX_CosTime; }\n";
    GxGLProgram* program = build(kPlainVertex, withTime);
    ASSERT_TRUE(program->usesTime());
    GxDirector* director = GxDirector::sharedDirector();
    // Thirty frames advance the director's clock by thirty animation intervals, which is what t
    // assumes.
    for (int i = 0; i < 30; ++i) director->drawScene();
    const float t = static_cast<float>(30 * director->getAnimationInterval());
    ASSERT_GT(t, 0.0f);

    program->use();
    program->setUniformsForBuiltins();
    const struct {
        int slot;
        float expected[4];
    } table[] = {{kGxUniformTime, {t / 10, t, t * 2, t * 4}},
                 {kGxUniformSinTime, {t / 8, t / 4, t / 2, std::sin(t)}},
                 {kGxUniformCosTime, {t / 8, t / 4, t / 2, std::cos(t)}}};
    for (const auto& row : table) {
        GLfloat sent[4];
        glGetUniformfv(program->getProgram(), program->getUniformLocation(row.slot), sent);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(sent[i], row.expected[i]) << "slot " << row.slot << " [" << i << "]";
    }
}

TEST_F(GLProgramTest, ShaderCacheBuildsEveryBuiltinProgram) {
    struct Expect {
        const char* key;
        bool sampler;
        const char* extraUniform;
    } table[] = {
        {kGxShader_PositionTextureColor, true, nullptr},
        {kGxShader_PositionTextureColorAlphaTest, true, kGxUniformAlphaTestValue},
        {kGxShader_PositionColor, false, nullptr},
        {kGxShader_PositionTexture, true, nullptr},
        {kGxShader_PositionTexture_uColor, true, "u_color"},
        {kGxShader_PositionTextureA8Color, true, nullptr},
        {kGxShader_Position_uColor, false, "u_pointSize"},
        {kGxShader_PositionLengthTextureColor, false, nullptr},
        {kGxShader_ControlSwitch, false, "u_mask"},
    };
    GxShaderCache* cache = GxShaderCache::sharedShaderCache();
    // Repeated calls return the same shared instance.
    EXPECT_EQ(GxShaderCache::sharedShaderCache(), cache);
    for (const Expect& e : table) {
        SCOPED_TRACE(e.key);
        GxGLProgram* program = cache->programForKey(e.key);
        ASSERT_NE(program, nullptr);
        GLint linked = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        EXPECT_NE(program->getUniformLocation(kGxUniformMVPMatrix), -1);
        EXPECT_EQ(program->getUniformLocation(kGxUniformSampler) != -1, e.sampler);
        // None of the built-in programs reads the time uniforms.
        EXPECT_FALSE(program->usesTime());
        if (e.extraUniform) {
            EXPECT_NE(glGetUniformLocation(program->getProgram(), e.extraUniform), -1);
        }
        // Active attributes sit at the engine's fixed indices.
        const struct {
            const char* name;
            GLint index;
        } attributes[] = {{"a_position", kGxVertexAttrib_Position},
                          {"aVertex", kGxVertexAttrib_Position},
                          {"a_color", kGxVertexAttrib_Color},
                          {"a_texCoord", kGxVertexAttrib_TexCoords},
                          {"a_texcoord", kGxVertexAttrib_TexCoords}};
        for (const auto& a : attributes) {
            const GLint location = glGetAttribLocation(program->getProgram(), a.name);
            // A name that a program does not use is skipped; both spellings of position and
            // texture coordinates are checked.
            if (location != -1) {
                EXPECT_EQ(location, a.index) << a.name;
            }
        }
    }
    EXPECT_EQ(cache->programForKey("ShaderNoSuchThing"), nullptr);
    // Unknown and null keys both yield null rather than a program.
    EXPECT_EQ(cache->programForKey(nullptr), nullptr);
    // At least this program must really have a_texcoord, so the loop's check is not vacuous.
    EXPECT_EQ(glGetAttribLocation(cache->programForKey(kGxShader_PositionLengthTextureColor)->getProgram(),
                                  "a_texcoord"),
              kGxVertexAttrib_TexCoords);
}

TEST_F(GLProgramTest, PurgedCacheKeepsProgramsThatAreStillHeld) {
    GxGLProgram* held = GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionColor);
    // Retaining keeps the program past the purge; its GL program is deleted only with the last
    // release.
    held->retain();
    const GLuint name = held->getProgram();
    GxShaderCache::purgeSharedShaderCache();
    EXPECT_TRUE(glIsProgram(name));
    held->release();
    EXPECT_FALSE(glIsProgram(name));

    // A new cache builds afresh.
    EXPECT_NE(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionColor), nullptr);
}

// One draw per built-in fragment rule: texel and vertex colour in, pixel out.
struct FragmentCase {
    const char* key;
    Rgba texel;
    Rgba vertexColor;
    Rgba expected;
    // GL_ALPHA uploads just the texel's alpha, as the A8 program expects.
    GLenum textureFormat = GL_RGBA;
};

// Gives gtest a readable description of each case in failure messages.
void PrintTo(const FragmentCase& c, std::ostream* os) {
    *os << c.key << " texel " << c.texel << " vertex " << c.vertexColor;
}

class BuiltinFragmentTest : public GLProgramTest, public testing::WithParamInterface<FragmentCase> {};

TEST_P(BuiltinFragmentTest, DrawsTheFragmentRule) {
    const FragmentCase& c = GetParam();
    GxGLProgram* program = builtin(c.key);
    // Unit 0; programs without a sampler ignore it.
    texture(0, c.texel, c.textureFormat);
    program->use();
    program->setUniformsForBuiltins();
    const GLint alphaValue = glGetUniformLocation(program->getProgram(), kGxUniformAlphaTestValue);
    // Set for every program: where the uniform is absent the location is -1 and the setter skips
    // it.
    program->setUniformLocationWith1f(alphaValue, 0.5f);
    const GLint uColor = glGetUniformLocation(program->getProgram(), "u_color");
    // u_color is (1, 0.5, 0, 1) for the programs that have it.
    program->setUniformLocationWith4f(uColor, 1.0f, 0.5f, 0.0f, 1.0f);
    drawRect(0, 0, 64, 64, c.vertexColor);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Rgba got = gl().pixel(20, 20);
    // Compared approximately, as the products below round.
    EXPECT_TRUE(kxtest::nearColor(got, c.expected)) << got << " expected " << c.expected;
}

// Expected pixels are the component-wise product of the inputs: texel (255, 128, 0, 255) times
// vertex (1, 1, 1, 0.5) gives (255, 128, 0, 128); texel 200 times u_color (1, 0.5, 0) gives (200,
// 100, 0); the A8 case takes alpha 128 from the texture and its colour from the vertex.
INSTANTIATE_TEST_SUITE_P(
    Builtins, BuiltinFragmentTest,
    testing::Values(
        FragmentCase{
            kGxShader_PositionTextureColor, {255, 128, 0, 255}, {255, 255, 255, 128}, {255, 128, 0, 128}},
        FragmentCase{
            kGxShader_PositionTextureColor, {255, 255, 255, 255}, {0, 64, 255, 255}, {0, 64, 255, 255}},
        // Alpha test at 0.5: a texel at 0.6 passes, one at 0.4 leaves the clear colour.
        FragmentCase{kGxShader_PositionTextureColorAlphaTest,
                     {200, 100, 50, 153},
                     {255, 255, 255, 255},
                     {200, 100, 50, 153}},
        FragmentCase{
            kGxShader_PositionTextureColorAlphaTest, {200, 100, 50, 102}, {255, 255, 255, 255}, {0, 0, 0, 0}},
        FragmentCase{kGxShader_PositionTexture, {10, 20, 30, 40}, {0, 0, 0, 0}, {10, 20, 30, 40}},
        FragmentCase{
            kGxShader_PositionTexture_uColor, {200, 200, 200, 255}, {0, 0, 0, 0}, {200, 100, 0, 255}},
        FragmentCase{kGxShader_PositionTextureA8Color,
                     {0, 0, 0, 128},
                     {255, 0, 64, 255},
                     {255, 0, 64, 128},
                     GL_ALPHA}),
    [](const testing::TestParamInfo<FragmentCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(GLProgramTest, LengthProgramFillsTheUnitCircleWithPremultipliedColour) {
    GxGLProgram* program = builtin(kGxShader_PositionLengthTextureColor);
    program->use();
    program->setUniformsForBuiltins();
    // Texture coordinates from -2 to 2: the unit circle is the middle half of the square.
    drawRect(0, 0, 64, 64, Rgba{255, 128, 0, 128}, -2, -2, 2, 2);
    // Premultiplied: the vertex alpha of 128 / 255 scales red 255 to about 128 and green 128 to
    // 64.
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(32, 32), Rgba{128, 64, 0, 128})) << gl().pixel(32, 32);
    // 16 pixels per texture unit around centre 32: pixel 46 is 14.5 away (0.91, inside), and pixel
    // 50 is 18.5 away (1.16, outside).
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(32, 46), Rgba{128, 64, 0, 128})) << gl().pixel(32, 46);
    EXPECT_EQ(gl().pixel(32, 50), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(gl().pixel(56, 56), (Rgba{0, 0, 0, 0}));
}

TEST_F(GLProgramTest, ControlSwitchTakesAlphaFromTheMask) {
    GxGLProgram* program = builtin(kGxShader_ControlSwitch);
    // The colour goes on unit 0 and the mask on unit 1; the sampler uniforms below point at these
    // units.
    texture(0, Rgba{255, 200, 100, 255});
    texture(1, Rgba{0, 0, 0, 128});
    program->use();
    program->setUniformLocationWith1i(glGetUniformLocation(program->getProgram(), "u_texture"), 0);
    program->setUniformLocationWith1i(glGetUniformLocation(program->getProgram(), "u_mask"), 1);
    program->setUniformsForBuiltins();
    drawRect(0, 0, 64, 64, Rgba{255, 255, 255, 255});
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(5, 5), Rgba{255, 200, 100, 128})) << gl().pixel(5, 5);
}

TEST_F(GLProgramTest, UniformColourProgramDrawsPointsOfTheGivenSize) {
    GxGLProgram* program = builtin(kGxShader_Position_uColor);
    program->use();
    program->setUniformsForBuiltins();
    program->setUniformLocationWith4f(glGetUniformLocation(program->getProgram(), "u_color"), 0, 0, 1, 1);
    program->setUniformLocationWith1f(glGetUniformLocation(program->getProgram(), "u_pointSize"), 6);
    const GLfloat point[] = {20, 30};
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_Position);
    glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, point);
    glDrawArrays(GL_POINTS, 0, 1);
    // A 6-pixel point centred on the corner at (20, 30) covers pixels 17..22, so (22, 32) is
    // inside and (24, 30) is outside.
    EXPECT_EQ(gl().pixel(20, 30), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(gl().pixel(22, 32), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(gl().pixel(24, 30), (Rgba{0, 0, 0, 0}));
}

}  // namespace
}  // namespace gx
