// GLSL ES 1.00 sources of the built-in programs. Vertex shaders place the vertex by
// GX_MVPMatrix and hand their other attributes on; colours travel in lowp, texture
// coordinates in mediump.
#include "engine/scene/render/shaders.h"

namespace gx {

// Passes the vertex colour and texture coordinate through unchanged; the textured-colour,
// alpha-test, A8 and control-switch programs all share it.
const char* const gxPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Modulates: each channel is the vertex colour times the texel, so a white vertex colour shows the
// texture as it is.
const char* const gxPositionTextureColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
// A high-precision sampler: with the default low precision the software rasteriser's
// compiler narrows the texel to 16 bits, and that keeps the shader off its quick path for
// rectangles. The colours are 8 bits a channel either way.
#ifdef GL_FRAGMENT_PRECISION_HIGH
uniform highp sampler2D GX_Texture0;
#else
uniform sampler2D GX_Texture0;
#endif

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(GX_Texture0, v_texCoord);
}
)";

// A texel whose alpha is at or below GX_alpha_value is dropped: with a value of 0.5, a texel of
// alpha 0.5 is discarded and one of 0.51 is drawn, tinted by the vertex colour.
const char* const gxPositionTextureColorAlphaTest_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
uniform float GX_alpha_value;

void main()
{
    vec4 texColor = texture2D(GX_Texture0, v_texCoord);
    // Fully see-through texels must not write depth or stencil either.
    if (texColor.a <= GX_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// Only the texel's alpha is read: a vertex colour (1, 0, 0, 0.5) over a texel alpha of 0.6 gives
// (1, 0, 0, 0.3).
const char* const gxPositionTextureA8Color_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;

void main()
{
    // Alpha-only textures carry coverage; the colour comes from the vertex.
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(GX_Texture0, v_texCoord).a);
}
)";

// Both textures are read at the same coordinate, and only the mask's alpha is used: texture alpha
// 0.8 under mask alpha 0.5 gives 0.4 before the vertex colour scales it. Its samplers are
// u_texture and u_mask rather than GX_Texture0.
const char* const gxControlSwitch_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;

void main()
{
    vec4 texColor = texture2D(u_texture, v_texCoord);
    vec4 maskColor = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_fragmentColor * vec4(texColor.rgb, texColor.a * maskColor.a);
}
)";

// Colour-only vertices, with no texture coordinate.
const char* const gxPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// Outputs the interpolated colour with no texture.
const char* const gxPositionColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Texture coordinate only; the fragment colour comes from the texel or from a uniform.
const char* const gxPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const gxPositionTexture_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec2 v_texCoord;
// High precision for the quick rectangle path, as in gxPositionTextureColor_frag.
#ifdef GL_FRAGMENT_PRECISION_HIGH
uniform highp sampler2D GX_Texture0;
#else
uniform sampler2D GX_Texture0;
#endif

void main()
{
    gl_FragColor = texture2D(GX_Texture0, v_texCoord);
}
)";

// The uniform-colour variant needs only position and texture coordinate from its vertices, so it
// reuses that vertex shader.
const char* const gxPositionTexture_uColor_vert = gxPositionTexture_vert;

// Tints every texel by one uniform colour for the whole draw.
const char* const gxPositionTexture_uColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec4 u_color;
varying vec2 v_texCoord;
#ifdef GL_FRAGMENT_PRECISION_HIGH
uniform highp sampler2D GX_Texture0;
#else
uniform sampler2D GX_Texture0;
#endif

void main()
{
    gl_FragColor = texture2D(GX_Texture0, v_texCoord) * u_color;
}
)";

// The colour and point size come from uniforms, so one draw has a single colour; gl_PointSize only
// matters when points are drawn.
const char* const gxPosition_uColor_vert = R"(
attribute vec4 aVertex;
uniform vec4 u_color;
uniform float u_pointSize;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * aVertex;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// The uniform colour reaches the fragment stage through the same varying as a vertex colour.
const char* const gxPosition_uColor_frag = gxPositionColor_frag;

// Premultiplies the vertex colour by its alpha: a_color (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0,
// 0.5).
const char* const gxPositionLengthTextureColor_vert = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = GX_MVPMatrix * a_position;
}
)";

// No texture is sampled; the coordinate only locates the fragment. step gives 1 for a coordinate
// of length at most 1, so (0.6, 0.8) is drawn, while (0.8, 0.8), of length about 1.13, gives
// transparent black.
const char* const gxPositionLengthTextureColor_frag = R"(
#ifdef GL_ES
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    // Inside the unit circle of the texture coordinates only, with a hard edge.
    gl_FragColor = v_color * step(length(v_texcoord), 1.0);
}
)";

}  // namespace gx
