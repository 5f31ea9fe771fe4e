// Counting forwarders for every OpenGL ES 2.0 entry point and for the OES functions handed out
// by eglGetProcAddress. See gl_call_counter.h for how a test uses them.
#include "tests/support/gl_call_counter.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kxtest {
namespace {

// The process-wide list of every GlCallCounter now alive. It is a function-local static, so it
// exists on first use even when a forwarder runs before other statics are built. The constructor
// adds each counter once, the destructor takes it out, and recording() is true while the list
// holds any.
std::vector<GlCallCounter*>& activeCounters() {
    static std::vector<GlCallCounter*> counters;
    return counters;
}

// This file defines every GL entry point, so a linker that drops the libraries it sees no use
// for (--as-needed, as release builds link) leaves libGLESv2 out of the executable; then the
// real functions come from the libraries loaded by name.
void* loadedSymbol(const char* name) {
    // Each library is opened once, on the first lookup that reaches here, and kept open. A handle
    // is null when its library cannot be loaded, and the lookups below then skip it. RTLD_GLOBAL
    // lets symbols from these libraries satisfy later lookups by other loaded code.
    static void* const gles = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_GLOBAL);
    static void* const egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    // libGLESv2 is searched first for the GL entry points. libEGL is searched second, which is
    // where a lookup such as eglGetProcAddress is found when the GLES library does not export it.
    void* fn = gles ? dlsym(gles, name) : nullptr;
    if (!fn && egl) fn = dlsym(egl, name);
    return fn;
}

// RTLD_NEXT searches the objects loaded after this one. That finds the library's definition of a
// name instead of the forwarder defined here; a plain lookup by name would return the forwarder
// itself, and calling it would recurse. When the next object has no such symbol, for example
// because the linker dropped the libraries, the names are looked up in the libraries loaded by
// hand.
void* realSymbol(const char* name) {
    void* fn = dlsym(RTLD_NEXT, name);
    if (!fn) fn = loadedSymbol(name);
    // There is no sensible fallback when a real function is missing, because the forwarder would
    // then call through a null pointer. The process stops at once instead, naming the function.
    // This happens on the first call to that entry point, since each forwarder resolves its target
    // only once.
    if (!fn) {
        std::fprintf(stderr,
                     "gl_call_counter: no real %s after the test executable nor in libGLESv2/libEGL\n", name);
        std::abort();
    }
    return fn;
}

// Lets the forwarder macro turn its parenthesised argument list into a log entry.
struct Named {
    // The name is the literal GL function name taken from the macro argument. It is used as the
    // start of every entry recorded for that function.
    const char* name;
    // Args are taken by value, so pointers are passed as pointers, and glCall formats the values
    // it is given. The pointed-to data is not copied into the entry by this code.
    template <typename... Args>
    std::string operator()(Args... args) const {
        // The forwarder macro writes Named{"glClear"} followed by the call's own parenthesised
        // argument list, for example (mask). That expression becomes a call to this operator. It
        // returns the string that glCall builds from the name and the argument values.
        return glCall(name, args...);
    }
};

}  // namespace

// From now on, every GL call made anywhere in the process is added to this counter's log. This
// includes calls made while other counters are also alive, and each of those counters receives its
// own copy of the entry.
GlCallCounter::GlCallCounter() {
    activeCounters().push_back(this);
}

// Erase-remove drops this counter's pointer from the list, so record() never writes into a
// destroyed object. When no counter is left, recording() turns false and the forwarders stop
// formatting entries.
GlCallCounter::~GlCallCounter() {
    auto& all = activeCounters();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// An entry counts only when it begins with the name followed directly by "(". For example,
// count("glUniform1") looks for "glUniform1(", so "glUniform1f(...)" and "glUniform1i(...)" are
// not counted, while count("glUniform1f") matches only the float form. When the log is empty, the
// result is 0.
long GlCallCounter::count(const std::string& name) const {
    const std::string prefix = name + "(";
    return static_cast<long>(std::count_if(log_.begin(), log_.end(), [&](const std::string& entry) {
        return entry.compare(0, prefix.size(), prefix) == 0;
    }));
}

// Every forwarder checks this before it builds a log entry, so no strings are formatted while no
// counter exists. resetEngineState also uses it to report a counter that a test left alive.
bool GlCallCounter::recording() {
    return !activeCounters().empty();
}

// The entry is appended to the log of each live counter. With two counters alive, both logs get
// the same string, and each one counts it independently. With no counter alive, the loop does
// nothing.
void GlCallCounter::record(std::string entry) {
    for (GlCallCounter* counter : activeCounters()) counter->log_.push_back(entry);
}

}  // namespace kxtest

// Each forwarder resolves the real function once, records the call while a counter is alive,
// and forwards.
#define KX_GL_FORWARD(ret, name, params, args)                                                            \
    extern "C" ret GL_APIENTRY name params {                                                              \
        using Fn = ret(GL_APIENTRY*) params;                                                              \
        static const Fn real = reinterpret_cast<Fn>(kxtest::realSymbol(#name));                           \
        if (kxtest::GlCallCounter::recording()) kxtest::GlCallCounter::record(kxtest::Named{#name} args); \
        return real args;                                                                                 \
    }

// Each expansion defines an extern "C" function with the exact GL name and the GL calling
// convention. Because the executable defines these names, the engine's GL calls reach these
// forwarders first. Each forwarder finds its real target on its first call through realSymbol. The
// call is recorded before it is forwarded, so it appears in the log even if the driver rejects it.
// The `return real args;` form also works for void functions, because returning a void expression
// is allowed.
KX_GL_FORWARD(void, glActiveTexture, (GLenum texture), (texture))
KX_GL_FORWARD(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))
KX_GL_FORWARD(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name),
              (program, index, name))
KX_GL_FORWARD(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
KX_GL_FORWARD(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))
KX_GL_FORWARD(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))
KX_GL_FORWARD(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
KX_GL_FORWARD(void, glBlendColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
              (red, green, blue, alpha))
KX_GL_FORWARD(void, glBlendEquation, (GLenum mode), (mode))
KX_GL_FORWARD(void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha))
KX_GL_FORWARD(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
KX_GL_FORWARD(void, glBlendFuncSeparate,
              (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha),
              (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha))
KX_GL_FORWARD(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
              (target, size, data, usage))
KX_GL_FORWARD(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),
              (target, offset, size, data))
KX_GL_FORWARD(GLenum, glCheckFramebufferStatus, (GLenum target), (target))
KX_GL_FORWARD(void, glClear, (GLbitfield mask), (mask))
KX_GL_FORWARD(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
              (red, green, blue, alpha))
KX_GL_FORWARD(void, glClearDepthf, (GLfloat d), (d))
KX_GL_FORWARD(void, glClearStencil, (GLint s), (s))
KX_GL_FORWARD(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),
              (red, green, blue, alpha))
KX_GL_FORWARD(void, glCompileShader, (GLuint shader), (shader))
KX_GL_FORWARD(void, glCompressedTexImage2D,
              (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border,
               GLsizei imageSize, const void* data),
              (target, level, internalformat, width, height, border, imageSize, data))
KX_GL_FORWARD(void, glCompressedTexSubImage2D,
              (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
               GLenum format, GLsizei imageSize, const void* data),
              (target, level, xoffset, yoffset, width, height, format, imageSize, data))
KX_GL_FORWARD(void, glCopyTexImage2D,
              (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,
               GLsizei height, GLint border),
              (target, level, internalformat, x, y, width, height, border))
KX_GL_FORWARD(void, glCopyTexSubImage2D,
              (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
               GLsizei height),
              (target, level, xoffset, yoffset, x, y, width, height))
KX_GL_FORWARD(GLuint, glCreateProgram, (), ())
KX_GL_FORWARD(GLuint, glCreateShader, (GLenum type), (type))
KX_GL_FORWARD(void, glCullFace, (GLenum mode), (mode))
KX_GL_FORWARD(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))
KX_GL_FORWARD(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))
KX_GL_FORWARD(void, glDeleteProgram, (GLuint program), (program))
KX_GL_FORWARD(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))
KX_GL_FORWARD(void, glDeleteShader, (GLuint shader), (shader))
KX_GL_FORWARD(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
KX_GL_FORWARD(void, glDepthFunc, (GLenum func), (func))
KX_GL_FORWARD(void, glDepthMask, (GLboolean flag), (flag))
KX_GL_FORWARD(void, glDepthRangef, (GLfloat n, GLfloat f), (n, f))
KX_GL_FORWARD(void, glDetachShader, (GLuint program, GLuint shader), (program, shader))
KX_GL_FORWARD(void, glDisable, (GLenum cap), (cap))
KX_GL_FORWARD(void, glDisableVertexAttribArray, (GLuint index), (index))
KX_GL_FORWARD(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
KX_GL_FORWARD(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
              (mode, count, type, indices))
KX_GL_FORWARD(void, glEnable, (GLenum cap), (cap))
KX_GL_FORWARD(void, glEnableVertexAttribArray, (GLuint index), (index))
KX_GL_FORWARD(void, glFinish, (), ())
KX_GL_FORWARD(void, glFlush, (), ())
KX_GL_FORWARD(void, glFramebufferRenderbuffer,
              (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),
              (target, attachment, renderbuffertarget, renderbuffer))
KX_GL_FORWARD(void, glFramebufferTexture2D,
              (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),
              (target, attachment, textarget, texture, level))
KX_GL_FORWARD(void, glFrontFace, (GLenum mode), (mode))
KX_GL_FORWARD(void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))
KX_GL_FORWARD(void, glGenerateMipmap, (GLenum target), (target))
KX_GL_FORWARD(void, glGenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))
KX_GL_FORWARD(void, glGenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))
KX_GL_FORWARD(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures))
KX_GL_FORWARD(void, glGetActiveAttrib,
              (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
               GLchar* name),
              (program, index, bufSize, length, size, type, name))
KX_GL_FORWARD(void, glGetActiveUniform,
              (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
               GLchar* name),
              (program, index, bufSize, length, size, type, name))
KX_GL_FORWARD(void, glGetAttachedShaders, (GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders),
              (program, maxCount, count, shaders))
KX_GL_FORWARD(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name))
KX_GL_FORWARD(void, glGetBooleanv, (GLenum pname, GLboolean* data), (pname, data))
KX_GL_FORWARD(void, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint* params),
              (target, pname, params))
KX_GL_FORWARD(GLenum, glGetError, (), ())
KX_GL_FORWARD(void, glGetFloatv, (GLenum pname, GLfloat* data), (pname, data))
KX_GL_FORWARD(void, glGetFramebufferAttachmentParameteriv,
              (GLenum target, GLenum attachment, GLenum pname, GLint* params),
              (target, attachment, pname, params))
KX_GL_FORWARD(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data))
KX_GL_FORWARD(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params))
KX_GL_FORWARD(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
              (program, bufSize, length, infoLog))
KX_GL_FORWARD(void, glGetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint* params),
              (target, pname, params))
KX_GL_FORWARD(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params))
KX_GL_FORWARD(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
              (shader, bufSize, length, infoLog))
KX_GL_FORWARD(void, glGetShaderPrecisionFormat,
              (GLenum shadertype, GLenum precisiontype, GLint* range, GLint* precision),
              (shadertype, precisiontype, range, precision))
KX_GL_FORWARD(void, glGetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source),
              (shader, bufSize, length, source))
KX_GL_FORWARD(const GLubyte*, glGetString, (GLenum name), (name))
KX_GL_FORWARD(void, glGetTexParameterfv, (GLenum target, GLenum pname, GLfloat* params),
              (target, pname, params))
KX_GL_FORWARD(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint* params),
              (target, pname, params))
KX_GL_FORWARD(void, glGetUniformfv, (GLuint program, GLint location, GLfloat* params),
              (program, location, params))
KX_GL_FORWARD(void, glGetUniformiv, (GLuint program, GLint location, GLint* params),
              (program, location, params))
KX_GL_FORWARD(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))
KX_GL_FORWARD(void, glGetVertexAttribfv, (GLuint index, GLenum pname, GLfloat* params),
              (index, pname, params))
KX_GL_FORWARD(void, glGetVertexAttribiv, (GLuint index, GLenum pname, GLint* params), (index, pname, params))
KX_GL_FORWARD(void, glGetVertexAttribPointerv, (GLuint index, GLenum pname, void** pointer),
              (index, pname, pointer))
KX_GL_FORWARD(void, glHint, (GLenum target, GLenum mode), (target, mode))
KX_GL_FORWARD(GLboolean, glIsBuffer, (GLuint buffer), (buffer))
KX_GL_FORWARD(GLboolean, glIsEnabled, (GLenum cap), (cap))
KX_GL_FORWARD(GLboolean, glIsFramebuffer, (GLuint framebuffer), (framebuffer))
KX_GL_FORWARD(GLboolean, glIsProgram, (GLuint program), (program))
KX_GL_FORWARD(GLboolean, glIsRenderbuffer, (GLuint renderbuffer), (renderbuffer))
KX_GL_FORWARD(GLboolean, glIsShader, (GLuint shader), (shader))
KX_GL_FORWARD(GLboolean, glIsTexture, (GLuint texture), (texture))
KX_GL_FORWARD(void, glLineWidth, (GLfloat width), (width))
KX_GL_FORWARD(void, glLinkProgram, (GLuint program), (program))
KX_GL_FORWARD(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
KX_GL_FORWARD(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))
KX_GL_FORWARD(void, glReadPixels,
              (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),
              (x, y, width, height, format, type, pixels))
KX_GL_FORWARD(void, glReleaseShaderCompiler, (), ())
KX_GL_FORWARD(void, glRenderbufferStorage,
              (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),
              (target, internalformat, width, height))
KX_GL_FORWARD(void, glSampleCoverage, (GLfloat value, GLboolean invert), (value, invert))
KX_GL_FORWARD(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
KX_GL_FORWARD(void, glShaderBinary,
              (GLsizei count, const GLuint* shaders, GLenum binaryFormat, const void* binary, GLsizei length),
              (count, shaders, binaryFormat, binary, length))
KX_GL_FORWARD(void, glShaderSource,
              (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),
              (shader, count, string, length))
KX_GL_FORWARD(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))
KX_GL_FORWARD(void, glStencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask),
              (face, func, ref, mask))
KX_GL_FORWARD(void, glStencilMask, (GLuint mask), (mask))
KX_GL_FORWARD(void, glStencilMaskSeparate, (GLenum face, GLuint mask), (face, mask))
KX_GL_FORWARD(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))
KX_GL_FORWARD(void, glStencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass),
              (face, sfail, dpfail, dppass))
KX_GL_FORWARD(void, glTexImage2D,
              (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
               GLenum format, GLenum type, const void* pixels),
              (target, level, internalformat, width, height, border, format, type, pixels))
KX_GL_FORWARD(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))
KX_GL_FORWARD(void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat* params),
              (target, pname, params))
KX_GL_FORWARD(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
KX_GL_FORWARD(void, glTexParameteriv, (GLenum target, GLenum pname, const GLint* params),
              (target, pname, params))
KX_GL_FORWARD(void, glTexSubImage2D,
              (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
               GLenum format, GLenum type, const void* pixels),
              (target, level, xoffset, yoffset, width, height, format, type, pixels))
KX_GL_FORWARD(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))
KX_GL_FORWARD(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value),
              (location, count, value))
KX_GL_FORWARD(void, glUniform1i, (GLint location, GLint v0), (location, v0))
KX_GL_FORWARD(void, glUniform1iv, (GLint location, GLsizei count, const GLint* value),
              (location, count, value))
KX_GL_FORWARD(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))
KX_GL_FORWARD(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* value),
              (location, count, value))
KX_GL_FORWARD(void, glUniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1))
KX_GL_FORWARD(void, glUniform2iv, (GLint location, GLsizei count, const GLint* value),
              (location, count, value))
KX_GL_FORWARD(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2))
KX_GL_FORWARD(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value),
              (location, count, value))
KX_GL_FORWARD(void, glUniform3i, (GLint location, GLint v0, GLint v1, GLint v2), (location, v0, v1, v2))
KX_GL_FORWARD(void, glUniform3iv, (GLint location, GLsizei count, const GLint* value),
              (location, count, value))
KX_GL_FORWARD(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),
              (location, v0, v1, v2, v3))
KX_GL_FORWARD(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value),
              (location, count, value))
KX_GL_FORWARD(void, glUniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3),
              (location, v0, v1, v2, v3))
KX_GL_FORWARD(void, glUniform4iv, (GLint location, GLsizei count, const GLint* value),
              (location, count, value))
KX_GL_FORWARD(void, glUniformMatrix2fv,
              (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
              (location, count, transpose, value))
KX_GL_FORWARD(void, glUniformMatrix3fv,
              (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
              (location, count, transpose, value))
KX_GL_FORWARD(void, glUniformMatrix4fv,
              (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
              (location, count, transpose, value))
KX_GL_FORWARD(void, glUseProgram, (GLuint program), (program))
KX_GL_FORWARD(void, glValidateProgram, (GLuint program), (program))
KX_GL_FORWARD(void, glVertexAttrib1f, (GLuint index, GLfloat x), (index, x))
KX_GL_FORWARD(void, glVertexAttrib1fv, (GLuint index, const GLfloat* v), (index, v))
KX_GL_FORWARD(void, glVertexAttrib2f, (GLuint index, GLfloat x, GLfloat y), (index, x, y))
KX_GL_FORWARD(void, glVertexAttrib2fv, (GLuint index, const GLfloat* v), (index, v))
KX_GL_FORWARD(void, glVertexAttrib3f, (GLuint index, GLfloat x, GLfloat y, GLfloat z), (index, x, y, z))
KX_GL_FORWARD(void, glVertexAttrib3fv, (GLuint index, const GLfloat* v), (index, v))
KX_GL_FORWARD(void, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w),
              (index, x, y, z, w))
KX_GL_FORWARD(void, glVertexAttrib4fv, (GLuint index, const GLfloat* v), (index, v))
KX_GL_FORWARD(void, glVertexAttribPointer,
              (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
               const void* pointer),
              (index, size, type, normalized, stride, pointer))
KX_GL_FORWARD(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

// The OES functions come from eglGetProcAddress, so they are wrapped at the lookup: the real
// pointer is kept and a counting wrapper returned in its place.
namespace {

// These functions are not linked directly; the engine only gets them as pointers from
// eglGetProcAddress. So each name gets two parts: a real_ pointer, which is null until a lookup
// fills it, and a counting_ function that records the call and then calls through that pointer. A
// caller can only obtain counting_ from the wrapped lookup below, and that lookup sets real_
// before handing counting_ out.
#define KX_GL_EXT_WRAPPER(ret, name, params, args)                                                        \
    ret(GL_APIENTRY* real_##name) params = nullptr;                                                       \
    ret GL_APIENTRY counting_##name params {                                                              \
        if (kxtest::GlCallCounter::recording()) kxtest::GlCallCounter::record(kxtest::Named{#name} args); \
        return real_##name args;                                                                          \
    }

// This list must match the names checked in eglGetProcAddress below. A wrapper added here without
// a matching check is never handed out, so calls through that function are not counted.
KX_GL_EXT_WRAPPER(void, glBindVertexArrayOES, (GLuint array), (array))
KX_GL_EXT_WRAPPER(void, glDeleteVertexArraysOES, (GLsizei n, const GLuint* arrays), (n, arrays))
KX_GL_EXT_WRAPPER(void, glGenVertexArraysOES, (GLsizei n, GLuint* arrays), (n, arrays))
KX_GL_EXT_WRAPPER(GLboolean, glIsVertexArrayOES, (GLuint array), (array))
KX_GL_EXT_WRAPPER(void*, glMapBufferOES, (GLenum target, GLenum access), (target, access))
KX_GL_EXT_WRAPPER(GLboolean, glUnmapBufferOES, (GLenum target), (target))
KX_GL_EXT_WRAPPER(void, glGetBufferPointervOES, (GLenum target, GLenum pname, void** params),
                  (target, pname, params))

template <typename Fn>
__eglMustCastToProperFunctionPointerType wrap(Fn& real, Fn counting,
                                              __eglMustCastToProperFunctionPointerType found) {
    // When the driver does not provide the extension, null is returned unchanged and real stays as
    // it was. The engine then sees the extension as missing, just as it would without the wrapper.
    if (!found) return nullptr;
    // The driver's pointer is kept for the counting wrapper to forward to. A later lookup of the
    // same name overwrites it with whatever pointer that lookup returned.
    real = reinterpret_cast<Fn>(found);
    // The caller receives the counting wrapper in place of the driver's function. It casts the
    // pointer back to the extension's own type, as it would with the real one.
    return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(counting);
}

}  // namespace

// This defines eglGetProcAddress itself, so the engine's lookups of extension functions pass
// through here. The real lookup is always performed first. Only the names listed below are swapped
// for counting wrappers; every other result is returned exactly as the driver gave it.
extern "C" __eglMustCastToProperFunctionPointerType EGLAPIENTRY eglGetProcAddress(const char* procname) {
    using Fn = __eglMustCastToProperFunctionPointerType(EGLAPIENTRY*)(const char*);
    // The real eglGetProcAddress is resolved on the first lookup, by the same RTLD_NEXT route and
    // library fallback used by the forwarders. Without it, the lookup would call this function
    // again and recurse.
    static const Fn real = reinterpret_cast<Fn>(kxtest::realSymbol("eglGetProcAddress"));
    __eglMustCastToProperFunctionPointerType found = real(procname);
    // A null name is passed to the real lookup as it is, so its result is whatever the driver
    // returns for null. The name must not reach strcmp below, because strcmp cannot take a null
    // pointer.
    if (!procname) return found;
// Each check compares the requested name with one wrapped function. On a match, it records the
// driver's pointer in real_ and returns counting_ through wrap(), which keeps a null result as
// null.
#define KX_WRAP_IF(name) \
    if (std::strcmp(procname, #name) == 0) return wrap(real_##name, counting_##name, found);
    // The checks run in order, and the first match returns. A name that matches none of them falls
    // through to the final return, which hands back the driver's pointer unwrapped.
    KX_WRAP_IF(glBindVertexArrayOES)
    KX_WRAP_IF(glDeleteVertexArraysOES)
    KX_WRAP_IF(glGenVertexArraysOES)
    KX_WRAP_IF(glIsVertexArrayOES)
    KX_WRAP_IF(glMapBufferOES)
    KX_WRAP_IF(glUnmapBufferOES)
    KX_WRAP_IF(glGetBufferPointervOES)
#undef KX_WRAP_IF
    return found;
}
