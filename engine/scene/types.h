// Colour and blending records shared by the scene graph and the renderer.
// Plain values, copied by value; the byte records are what vertex colours carry to GL.
#pragma once

#include <GLES2/gl2.h>

namespace gx {

struct gxColor3B {
    GLubyte r = 0;
    GLubyte g = 0;
    GLubyte b = 0;

    bool operator==(const gxColor3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const gxColor3B& o) const { return !(*this == o); }
};

struct gxColor4B {
    GLubyte r = 0;
    GLubyte g = 0;
    GLubyte b = 0;
    GLubyte a = 0;

    bool operator==(const gxColor4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const gxColor4B& o) const { return !(*this == o); }
};

struct gxColor4F {
    GLfloat r = 0.0f;
    GLfloat g = 0.0f;
    GLfloat b = 0.0f;
    GLfloat a = 0.0f;

    bool operator==(const gxColor4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const gxColor4F& o) const { return !(*this == o); }
};

// Source and destination GL blend factors; (GL_ONE, GL_ZERO) switches blending off.
struct gxBlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ZERO;
};

// Vertex records. They are uploaded to GL byte for byte, so field order and widths are fixed.
struct gxVertex2F {
    GLfloat x = 0.0f;
    GLfloat y = 0.0f;
};

struct gxVertex3F {
    GLfloat x = 0.0f;
    GLfloat y = 0.0f;
    GLfloat z = 0.0f;
};

struct gxTex2F {
    GLfloat u = 0.0f;
    GLfloat v = 0.0f;
};

// 24 bytes: position at 0, colour at 12, texture coordinates at 16.
struct gxV3F_C4B_T2F {
    gxVertex3F vertices;
    gxColor4B colors;
    gxTex2F texCoords;
};

// Corners top-left, bottom-left, top-right, bottom-right.
struct gxV3F_C4B_T2F_Quad {
    gxV3F_C4B_T2F tl;
    gxV3F_C4B_T2F bl;
    gxV3F_C4B_T2F tr;
    gxV3F_C4B_T2F br;
};

// 20 bytes: position at 0, colour at 8, texture coordinates at 12.
struct gxV2F_C4B_T2F {
    gxVertex2F vertices;
    gxColor4B colors;
    gxTex2F texCoords;
};

struct gxV2F_C4B_T2F_Triangle {
    gxV2F_C4B_T2F a;
    gxV2F_C4B_T2F b;
    gxV2F_C4B_T2F c;
};

static_assert(sizeof(gxV3F_C4B_T2F) == 24, "GL reads this layout");
static_assert(sizeof(gxV3F_C4B_T2F_Quad) == 96, "GL reads this layout");
static_assert(sizeof(gxV2F_C4B_T2F) == 20, "GL reads this layout");

}  // namespace gx
