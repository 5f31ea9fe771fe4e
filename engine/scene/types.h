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

}  // namespace gx
