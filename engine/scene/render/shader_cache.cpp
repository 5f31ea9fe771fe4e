// Built-in shader programs by key.
#include "engine/scene/render/shader_cache.h"

#include <utility>

#include "engine/base/dictionary.h"
#include "engine/scene/render/shaders.h"

namespace gx {

namespace {

// One attribute name with the fixed location assigned to it before linking.
struct Attribute {
    const char* name;
    GLuint index;
};

// Only the first attributeCount entries of attributes are meaningful; the rest are zero-filled.
struct BuiltinProgram {
    const char* key;
    const char* vertexSource;
    const char* fragmentSource;
    Attribute attributes[3];
    int attributeCount;
};

// type indexes the table directly with no range check, so it must lie in 0 to kBuiltinCount - 1;
// the order of the rows is the order in which the programs are built.
const BuiltinProgram& builtin(int type) {
    static const BuiltinProgram table[] = {
        {kGxShader_PositionTextureColor,
         gxPositionTextureColor_vert,
         gxPositionTextureColor_frag,
         {{kGxAttributeNamePosition, kGxVertexAttrib_Position},
          {kGxAttributeNameColor, kGxVertexAttrib_Color},
          {kGxAttributeNameTexCoord, kGxVertexAttrib_TexCoords}},
         3},
        {kGxShader_PositionTextureColorAlphaTest,
         gxPositionTextureColor_vert,
         gxPositionTextureColorAlphaTest_frag,
         {{kGxAttributeNamePosition, kGxVertexAttrib_Position},
          {kGxAttributeNameColor, kGxVertexAttrib_Color},
          {kGxAttributeNameTexCoord, kGxVertexAttrib_TexCoords}},
         3},
        {kGxShader_PositionColor,
         gxPositionColor_vert,
         gxPositionColor_frag,
         {{kGxAttributeNamePosition, kGxVertexAttrib_Position},
          {kGxAttributeNameColor, kGxVertexAttrib_Color}},
         2},
        {kGxShader_PositionTexture,
         gxPositionTexture_vert,
         gxPositionTexture_frag,
         {{kGxAttributeNamePosition, kGxVertexAttrib_Position},
          {kGxAttributeNameTexCoord, kGxVertexAttrib_TexCoords}},
         2},
        {kGxShader_PositionTexture_uColor,
         gxPositionTexture_uColor_vert,
         gxPositionTexture_uColor_frag,
         {{kGxAttributeNamePosition, kGxVertexAttrib_Position},
          {kGxAttributeNameTexCoord, kGxVertexAttrib_TexCoords}},
         2},
        {kGxShader_PositionTextureA8Color,
         gxPositionTextureColor_vert,
         gxPositionTextureA8Color_frag,
         {{kGxAttributeNamePosition, kGxVertexAttrib_Position},
          {kGxAttributeNameColor, kGxVertexAttrib_Color},
          {kGxAttributeNameTexCoord, kGxVertexAttrib_TexCoords}},
         3},
        {kGxShader_Position_uColor,
         gxPosition_uColor_vert,
         gxPosition_uColor_frag,
         {{"aVertex", kGxVertexAttrib_Position}},
         1},
        // The draw node feeds position, colour and texture coordinate at 0, 1 and 2; this
        // shader spells its coordinate attribute with a lower-case c.
        {kGxShader_PositionLengthTextureColor,
         gxPositionLengthTextureColor_vert,
         gxPositionLengthTextureColor_frag,
         {{kGxAttributeNamePosition, kGxVertexAttrib_Position},
          {kGxAttributeNameColor, kGxVertexAttrib_Color},
          {"a_texcoord", kGxVertexAttrib_TexCoords}},
         3},
        {kGxShader_ControlSwitch,
         gxPositionTextureColor_vert,
         gxControlSwitch_frag,
         {{kGxAttributeNamePosition, kGxVertexAttrib_Position},
          {kGxAttributeNameColor, kGxVertexAttrib_Color},
          {kGxAttributeNameTexCoord, kGxVertexAttrib_TexCoords}},
         3},
    };
    // Keeps the table in step with kBuiltinCount, which bounds the loop in loadDefaultShaders.
    static_assert(sizeof table / sizeof table[0] == 9, "nine built-in programs");
    return table[type];
}

constexpr int kBuiltinCount = 9;

// The single shared instance, created by sharedShaderCache and cleared by purgeSharedShaderCache.
GxShaderCache* sharedCache = nullptr;

}  // namespace

GxShaderCache::GxShaderCache() = default;

GxShaderCache::~GxShaderCache() {
    // Releasing the dictionary drops the cache's hold on every program it stores.
    if (programs_) programs_->release();
}

GxShaderCache* GxShaderCache::sharedShaderCache() {
    // Created on the first request; later calls return the same instance until a purge.
    if (!sharedCache) {
        sharedCache = new GxShaderCache();
        sharedCache->init();
    }
    return sharedCache;
}

void GxShaderCache::purgeSharedShaderCache() {
    // The pointer is cleared before release, so a later sharedShaderCache call builds a fresh
    // cache rather than returning the released one.
    GxShaderCache* cache = std::exchange(sharedCache, nullptr);
    if (cache) cache->release();
}

bool GxShaderCache::init() {
    // init may be called again: the old dictionary is released and every program is compiled anew.
    if (programs_) programs_->release();
    programs_ = new GxDictionary();
    loadDefaultShaders();
    return true;
}

void GxShaderCache::loadDefaultShaders() {
    for (int type = 0; type < kBuiltinCount; ++type) {
        auto* program = new GxGLProgram();
        loadDefaultShader(program, type);
        // The key comes from the table row, so each program is stored under its kGxShader_* name;
        // the loop's own reference is dropped once the dictionary holds the program.
        programs_->setObject(program, builtin(type).key);
        program->release();
    }
}

void GxShaderCache::loadDefaultShader(GxGLProgram* program, int type) {
    const BuiltinProgram& entry = builtin(type);
    program->initWithVertexShaderByteArray(entry.vertexSource, entry.fragmentSource);
    // Locations are assigned before link, and uniforms are looked up afterwards on the linked
    // program.
    for (int i = 0; i < entry.attributeCount; ++i)
        program->addAttribute(entry.attributes[i].name, entry.attributes[i].index);
    program->link();
    program->updateUniforms();
}

GxGLProgram* GxShaderCache::programForKey(const char* key) {
    // Also null before init has built the dictionary.
    if (!key || !programs_) return nullptr;
    // The key is copied into a std::string for the dictionary lookup.
    return static_cast<GxGLProgram*>(programs_->objectForKey(std::string(key)));
}

}  // namespace gx
