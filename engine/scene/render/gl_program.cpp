// GL program with the engine's prelude and a per-location uniform value cache.
#include "engine/scene/render/gl_program.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/render/drawing.h"
#include "engine/scene/render/gl_matrix.h"

namespace gx {

namespace {

// Each compiled source starts with one of these; GLSL ES gives fragment shaders no default float
// precision.
constexpr const char* kVertexPrecision = "precision highp float;\n";
constexpr const char* kFragmentPrecision = "precision mediump float;\n";
// Placed between the precision line and the caller's source, so every shader can read the GX_*
// uniforms without declaring them, and must not declare them again.
constexpr const char* kBuiltinUniforms =
    "uniform mat4 GX_PMatrix;\n"
    "uniform mat4 GX_MVMatrix;\n"
    "uniform mat4 GX_MVPMatrix;\n"
    "uniform vec4 GX_Time;\n"
    "uniform vec4 GX_SinTime;\n"
    "uniform vec4 GX_CosTime;\n"
    "uniform vec4 GX_Random01;\n"
    "//GX INCLUDES END\n\n";

// Asks GL for the log length including its terminator, fills a buffer of that size, then trims at
// the first NUL: a length of 12 yields 11 characters.
std::string shaderInfoLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return std::string();
    std::string log(static_cast<size_t>(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, &log[0]);
    log.resize(std::strlen(log.c_str()));
    return log;
}

// Same steps as shaderInfoLog, for the link log.
std::string programInfoLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return std::string();
    std::string log(static_cast<size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, &log[0]);
    log.resize(std::strlen(log.c_str()));
    return log;
}

// glibc's rand() yields 0 .. 2^31 - 1, so this lies in [0, 1).
float random01() {
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
}

// Seconds of animation so far: the director's frame count times its frame interval.
float directorTime() {
    // 600 frames at an interval of 1/60 second give 10.0.
    GxDirector* director = GxDirector::sharedDirector();
    return static_cast<float>(director->getTotalFrames() * director->getAnimationInterval());
}

}  // namespace

GxGLProgram::GxGLProgram() {
    // 0 is a real GL location, so these placeholders must be replaced by updateUniforms before
    // setUniformsForBuiltins uses them.
    for (GLint& location : uniforms_) location = 0;
}

GxGLProgram::~GxGLProgram() {
    // Deleting through the state cache also clears its current-program record.
    if (program_) gxGLDeleteProgram(program_);
}

bool GxGLProgram::initWithVertexShaderByteArray(const GLchar* vShaderByteArray,
                                                const GLchar* fShaderByteArray) {
    uniformCache_.clear();
    // Without drawing, no GL objects are made and init still reports success with program_ left at
    // 0; link and updateUniforms return early the same way.
    if (!gxDrawingEnabled()) return true;
    program_ = glCreateProgram();
    // Zeroing first lets the attach steps and link tell a skipped stage from a compiled one.
    vertShader_ = fragShader_ = 0;
    if (vShaderByteArray && !compileShader(&vertShader_, GL_VERTEX_SHADER, vShaderByteArray)) return false;
    if (fShaderByteArray && !compileShader(&fragShader_, GL_FRAGMENT_SHADER, fShaderByteArray)) return false;
    if (vertShader_) glAttachShader(program_, vertShader_);
    if (fragShader_) glAttachShader(program_, fragShader_);
    uniformCache_.clear();
    return true;
}

bool GxGLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source) {
    if (!source) return false;
    // Three strings in order: precision, built-in declarations, caller's code; null lengths make
    // GL read each as NUL-terminated.
    const GLchar* sources[] = {type == GL_VERTEX_SHADER ? kVertexPrecision : kFragmentPrecision,
                               kBuiltinUniforms, source};
    *shader = glCreateShader(type);
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);

    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    // Failure aborts, so reaching the return means the compile status was non-zero.
    if (status == 0) {
        // A built-in source that does not compile is a defect of the build: say why, then stop.
        GxLog("ERROR: failed to compile %s shader:\n%s\n%s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
              shaderInfoLog(*shader).c_str(), source);
        std::abort();
    }
    return status == GL_TRUE;
}

void GxGLProgram::addAttribute(const char* attributeName, GLuint index) {
    // Bindings take effect at link time, so this must come between init and link.
    glBindAttribLocation(program_, index, attributeName);
}

bool GxGLProgram::link() {
    if (!gxDrawingEnabled()) return true;
    glLinkProgram(program_);
    // GL keeps attached shaders until the program goes; zeroing the names stops a second link from
    // deleting them again.
    if (vertShader_) glDeleteShader(vertShader_);
    if (fragShader_) glDeleteShader(fragShader_);
    vertShader_ = fragShader_ = 0;

    GLint status = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        GxLog("ERROR: failed to link program %u: %s", program_, programInfoLog(program_).c_str());
        // program_ is kept on failure; the destructor still deletes it.
        return false;
    }
    return true;
}

void GxGLProgram::updateUniforms() {
    if (!gxDrawingEnabled()) return;
    // Order must follow the kGxUniform slot enum, since the slot indexes both this array and
    // uniforms_.
    const char* names[kGxUniform_MAX] = {kGxUniformPMatrix_s,  kGxUniformMVMatrix_s, kGxUniformMVPMatrix_s,
                                         kGxUniformTime_s,     kGxUniformSinTime_s,  kGxUniformCosTime_s,
                                         kGxUniformRandom01_s, kGxUniformSampler_s};
    for (int slot = 0; slot < kGxUniform_MAX; ++slot)
        uniforms_[slot] = glGetUniformLocation(program_, names[slot]);
    // Lets setUniformsForBuiltins skip computing time values when none of the three time uniforms
    // exists.
    usesTime_ = uniforms_[kGxUniformTime] != -1 || uniforms_[kGxUniformSinTime] != -1 ||
                uniforms_[kGxUniformCosTime] != -1;
    // The program must be current for glUniform1i to reach it; a sampler location of -1 is skipped
    // by the cache.
    use();
    setUniformLocationWith1i(uniforms_[kGxUniformSampler], 0);
}

void GxGLProgram::use() {
    gxGLUseProgram(program_);
}

// Keyed by location per program object: the first value at a location is recorded and reported as
// changed; later ones compare size, then bytes. Sending 1.0f twice calls glUniform1f once.
bool GxGLProgram::updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes) {
    if (location < 0) return false;
    const auto* begin = static_cast<const unsigned char*>(data);
    auto found = uniformCache_.find(location);
    if (found == uniformCache_.end()) {
        uniformCache_.emplace(location, std::vector<unsigned char>(begin, begin + bytes));
        return true;
    }
    std::vector<unsigned char>& last = found->second;
    // A different byte count, such as two vec4s after one, counts as changed even when the first
    // bytes agree.
    if (last.size() == bytes && std::memcmp(last.data(), data, bytes) == 0) return false;
    last.assign(begin, begin + bytes);
    return true;
}

void GxGLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    if (updateUniformLocation(location, &i1, sizeof i1)) glUniform1i(location, i1);
}

void GxGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    if (updateUniformLocation(location, &f1, sizeof f1)) glUniform1f(location, f1);
}

void GxGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    const GLfloat floats[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof floats)) glUniform4f(location, f1, f2, f3, f4);
}

void GxGLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats,
                                            unsigned int numberOfArrays) {
    // 16 bytes per vec4: 3 arrays compare 48 bytes.
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * numberOfArrays))
        glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void GxGLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                  unsigned int numberOfMatrices) {
    // 64 bytes per matrix.
    if (updateUniformLocation(location, matrixArray, sizeof(GLfloat) * 16 * numberOfMatrices))
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

void GxGLProgram::setUniformsForBuiltins() {
    mxMat4 projection, modelView, mvp;
    mxGLGetMatrix(MX_GL_PROJECTION, &projection);
    mxGLGetMatrix(MX_GL_MODELVIEW, &modelView);
    // GX_MVPMatrix is projection x model-view, computed once here.
    mxMat4Multiply(&mvp, &projection, &modelView);

    // Uniforms the program lacks have location -1 and cost no GL call.
    setUniformLocationWithMatrix4fv(uniforms_[kGxUniformPMatrix], projection.mat, 1);
    setUniformLocationWithMatrix4fv(uniforms_[kGxUniformMVMatrix], modelView.mat, 1);
    setUniformLocationWithMatrix4fv(uniforms_[kGxUniformMVPMatrix], mvp.mat, 1);

    if (usesTime_) {
        const float time = directorTime();
        // At 8 seconds: GX_Time (0.8, 8, 16, 32), GX_SinTime (1, 2, 4, sin 8), GX_CosTime (1, 2,
        // 4, cos 8).
        setUniformLocationWith4f(uniforms_[kGxUniformTime], time / 10.0f, time, time * 2.0f, time * 4.0f);
        setUniformLocationWith4f(uniforms_[kGxUniformSinTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::sin(time));
        setUniformLocationWith4f(uniforms_[kGxUniformCosTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::cos(time));
    }

    // Fresh values at every call, so this uniform is resent unless all four repeat.
    if (uniforms_[kGxUniformRandom01] != -1) {
        // Separate statements keep the draw order x, y, z, w.
        const float x = random01();
        const float y = random01();
        const float z = random01();
        const float w = random01();
        setUniformLocationWith4f(uniforms_[kGxUniformRandom01], x, y, z, w);
    }
}

}  // namespace gx
