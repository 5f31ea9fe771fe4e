// One linked GL program built from the engine's shader prelude (a precision line and the
// built-in uniforms GX_PMatrix ... GX_Random01) plus the caller's source. It finds the
// built-in uniforms after linking, fills them from the matrix stacks and the director's clock
// at each draw, and remembers the last bytes sent to every uniform location so unchanged
// values are not sent again.
#pragma once

#include <GLES2/gl2.h>

#include <unordered_map>
#include <vector>

#include "engine/base/object.h"
#include "engine/scene/render/gl_state_cache.h"

namespace gx {

// Slots of GxGLProgram::uniforms.
enum {
    kGxUniformPMatrix = 0,
    kGxUniformMVMatrix,
    kGxUniformMVPMatrix,
    kGxUniformTime,
    kGxUniformSinTime,
    kGxUniformCosTime,
    kGxUniformRandom01,
    kGxUniformSampler,
    kGxUniform_MAX,
};

// Keys of the built-in programs in the shader cache.
constexpr const char* kGxShader_PositionTextureColor = "ShaderPositionTextureColor";
constexpr const char* kGxShader_PositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
constexpr const char* kGxShader_PositionColor = "ShaderPositionColor";
constexpr const char* kGxShader_PositionTexture = "ShaderPositionTexture";
constexpr const char* kGxShader_PositionTexture_uColor = "ShaderPositionTexture_uColor";
constexpr const char* kGxShader_PositionTextureA8Color = "ShaderPositionTextureA8Color";
constexpr const char* kGxShader_Position_uColor = "ShaderPosition_uColor";
constexpr const char* kGxShader_PositionLengthTextureColor = "ShaderPositionLengthTextureColor";
constexpr const char* kGxShader_ControlSwitch = "Shader_ControlSwitch";

// Names of the built-in uniforms, in slot order.
constexpr const char* kGxUniformPMatrix_s = "GX_PMatrix";
constexpr const char* kGxUniformMVMatrix_s = "GX_MVMatrix";
constexpr const char* kGxUniformMVPMatrix_s = "GX_MVPMatrix";
constexpr const char* kGxUniformTime_s = "GX_Time";
constexpr const char* kGxUniformSinTime_s = "GX_SinTime";
constexpr const char* kGxUniformCosTime_s = "GX_CosTime";
constexpr const char* kGxUniformRandom01_s = "GX_Random01";
constexpr const char* kGxUniformSampler_s = "GX_Texture0";
constexpr const char* kGxUniformAlphaTestValue = "GX_alpha_value";

// Attribute names of the built-in programs.
constexpr const char* kGxAttributeNameColor = "a_color";
constexpr const char* kGxAttributeNamePosition = "a_position";
constexpr const char* kGxAttributeNameTexCoord = "a_texCoord";

class GxGLProgram : public GxObject {
public:
    GxGLProgram();
    // Deletes the GL program.
    ~GxGLProgram() override;

    // Compiles the given stages (a null source skips its stage) and attaches them to a new
    // program. False when a stage does not compile.
    bool initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
    // Takes effect at the next link.
    void addAttribute(const char* attributeName, GLuint index);
    // Links and drops the shader objects. False (with the info log written to the log) when
    // the program does not link.
    bool link();
    // Finds the built-in uniforms, then uses the program and points its sampler at unit 0.
    void updateUniforms();
    void use();

    // Each setter sends the value only when it differs from the last one sent to the location;
    // location -1 is skipped.
    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                         unsigned int numberOfMatrices);
    // Projection, model-view and their product from the matrix stacks; time and random
    // values when the program reads them.
    void setUniformsForBuiltins();

    // True when the bytes differ from those last recorded for the location (and records
    // them); false for a negative location or an unchanged value.
    bool updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes);

    GLuint getProgram() const { return program_; }
    bool usesTime() const { return usesTime_; }
    // Location of a built-in uniform slot, -1 when the program lacks it.
    GLint getUniformLocation(int slot) const { return uniforms_[slot]; }

private:
    // Aborts the process when the source does not compile: the built-in sources always do.
    bool compileShader(GLuint* shader, GLenum type, const GLchar* source);

    GLuint program_ = 0;
    GLuint vertShader_ = 0;
    GLuint fragShader_ = 0;
    GLint uniforms_[kGxUniform_MAX];
    std::unordered_map<GLint, std::vector<unsigned char>> uniformCache_;
    bool usesTime_ = false;
};

}  // namespace gx
