/*
 * Keeps one process-wide program, its colour uniform location and a current colour, and sends
 * every shape through drawPoints: it takes the program on first use, sets the colour uniform,
 * points the position attribute at the caller's array in client memory and issues one draw. If the
 * cache has no program, lazyInit leaves primitivesReady false and tries again on the next call,
 * while drawing does nothing. gxDrawFree drops the reference so the following draw looks the
 * program up again.
 */
#include "engine/scene/render/draw_primitives.h"

#include <cmath>

#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/render/gl_program.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/shader_cache.h"

namespace gx {

namespace {

bool primitivesReady = false;
GxGLProgram* shader = nullptr;
GLint colorLocation = -1;
GLint pointSizeLocation = -1;
gxColor4F currentColor{1.0f, 1.0f, 1.0f, 1.0f};

void lazyInit() {
    if (primitivesReady) return;
    shader = GxShaderCache::sharedShaderCache()->programForKey(kGxShader_Position_uColor);
    if (shader == nullptr) return;
    // Retained so that gxDrawFree has a reference of its own to release.
    shader->retain();
    colorLocation = glGetUniformLocation(shader->getProgram(), "u_color");
    pointSizeLocation = glGetUniformLocation(shader->getProgram(), "u_pointSize");
    primitivesReady = true;
}

// GxPoint is two floats, so point arrays go to GL as they lie in memory.
static_assert(sizeof(GxPoint) == 2 * sizeof(GLfloat), "points are passed to GL unconverted");

void drawPoints(GLenum mode, const GxPoint* points, unsigned int count, const gxColor4F& color) {
    lazyInit();
    if (shader == nullptr || count == 0) return;
    shader->use();
    shader->setUniformsForBuiltins();
    shader->setUniformLocationWith4fv(colorLocation, &color.r, 1);
    gxGLEnableVertexAttribs(kGxVertexAttribFlag_Position);
    glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    ++gxDrawCallCount;
}

}  // namespace

void gxDrawInit() {
    lazyInit();
}

void gxDrawFree() {
    if (shader != nullptr) shader->release();
    shader = nullptr;
    primitivesReady = false;
}

void gxDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    // 255 gives 1.0 and 128 about 0.502.
    currentColor = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void gxDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    currentColor = {r, g, b, a};
}

void gxDrawLine(const GxPoint& origin, const GxPoint& destination) {
    const GxPoint points[2] = {origin, destination};
    drawPoints(GL_LINES, points, 2, currentColor);
}

void gxDrawDashedLine(const GxPoint& origin, const GxPoint& destination, float dashLength) {
    // A non-positive dash would never advance (or walk backwards) and a zero-length segment
    // has no direction: both draw nothing.
    if (!(dashLength > 0.0f)) return;
    const GxPoint d = destination - origin;
    const auto length = static_cast<float>(std::sqrt(d.x * d.x + d.y * d.y));
    if (!(length > 0.0f)) return;
    // The number of dash-and-gap pairs; the loop draws floor(n) + 1 dashes, each of full length. A
    // length of 10 with dashes of 2 gives n = 2.5 and dashes over 0-2, 4-6 and 8-10; a length of 9
    // gives n = 2.25 and the same three, the last ending one unit past destination.
    const double n = (static_cast<double>(length) / dashLength) * 0.5;
    const GxPoint step = d / length * dashLength;

    GxPoint current = origin;
    for (float i = 0.0f; n >= i; i += 1.0f) {
        gxDrawLine(current, current + step);
        current.x = static_cast<float>(current.x + 2.0 * step.x);
        current.y = static_cast<float>(current.y + 2.0 * step.y);
    }
}

void gxDrawRect(const GxPoint& origin, const GxPoint& destination) {
    gxDrawLine(GxPoint(origin.x, origin.y), GxPoint(destination.x, origin.y));
    gxDrawLine(GxPoint(destination.x, origin.y), GxPoint(destination.x, destination.y));
    gxDrawLine(GxPoint(destination.x, destination.y), GxPoint(origin.x, destination.y));
    gxDrawLine(GxPoint(origin.x, destination.y), GxPoint(origin.x, origin.y));
}

// Corners in order around the rectangle, as the fan needs.
void gxDrawSolidRect(const GxPoint& origin, const GxPoint& destination, const gxColor4F& color) {
    const GxPoint points[4] = {origin, GxPoint(destination.x, origin.y), destination,
                               GxPoint(origin.x, destination.y)};
    gxDrawSolidPoly(points, 4, color);
}

void gxDrawSolidPoly(const GxPoint* points, unsigned int count, const gxColor4F& color) {
    if (points == nullptr) return;
    // A fan from points[0], exact for convex point lists; fewer than three points make no
    // triangle.
    drawPoints(GL_TRIANGLE_FAN, points, count, color);
}

void gxDrawPoly(const GxPoint* points, unsigned int count, bool closed) {
    if (points == nullptr) return;
    // A loop also joins the last point back to the first.
    drawPoints(closed ? GL_LINE_LOOP : GL_LINE_STRIP, points, count, currentColor);
}

void gxDrawLineWidth(float width) {
    glLineWidth(width);
}

void gxClearRectInPoints(GxEGLViewProtocol* view, float x, float y, float w, float h,
                         const gxColor4F& color) {
    // glClear is clipped to the scissor box only while the test is on, so it is forced on here and
    // turned off again after if it was off.
    const GLboolean scissorWasOn = glIsEnabled(GL_SCISSOR_TEST);
    glEnable(GL_SCISSOR_TEST);
    view->setScissorInPoints(x, y, w, h);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!scissorWasOn) glDisable(GL_SCISSOR_TEST);
}

}  // namespace gx
