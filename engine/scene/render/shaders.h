// Sources of the built-in shader programs. The engine's prelude (precision and the GX_*
// built-in uniforms) is prepended by GxGLProgram, so these sources use the built-ins without
// declaring them.
#pragma once

namespace gx {

// Shared by the textured-and-coloured programs (plain, alpha test, A8 and control switch).
extern const char* const gxPositionTextureColor_vert;
extern const char* const gxPositionTextureColor_frag;
extern const char* const gxPositionTextureColorAlphaTest_frag;
extern const char* const gxPositionTextureA8Color_frag;
extern const char* const gxControlSwitch_frag;

extern const char* const gxPositionColor_vert;
extern const char* const gxPositionColor_frag;

extern const char* const gxPositionTexture_vert;
extern const char* const gxPositionTexture_frag;
extern const char* const gxPositionTexture_uColor_vert;
extern const char* const gxPositionTexture_uColor_frag;

extern const char* const gxPosition_uColor_vert;
extern const char* const gxPosition_uColor_frag;

extern const char* const gxPositionLengthTextureColor_vert;
extern const char* const gxPositionLengthTextureColor_frag;

}  // namespace gx
