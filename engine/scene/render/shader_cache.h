// The process-wide cache of the engine's nine built-in shader programs, built on first use
// and handed out by key (kGxShader_* in gl_program.h). Nodes retain the program they draw
// with, so purging the cache frees a program only once no node holds it.
#pragma once

#include <string>

#include "engine/base/object.h"
#include "engine/scene/render/gl_program.h"

namespace gx {

class GxDictionary;

class GxShaderCache : public GxObject {
public:
    GxShaderCache();
    ~GxShaderCache() override;

    // Needs a current GL context the first time: it compiles and links every built-in program.
    static GxShaderCache* sharedShaderCache();
    static void purgeSharedShaderCache();

    bool init();
    void loadDefaultShaders();
    // Null for an unknown key.
    GxGLProgram* programForKey(const char* key);

private:
    // Index of the built-in program in the table behind loadDefaultShaders.
    void loadDefaultShader(GxGLProgram* program, int type);

    GxDictionary* programs_ = nullptr;
};

}  // namespace gx
