// Immediate drawing of untextured shapes with one process-wide colour, from inside a node's
// draw: lines, dashed lines, rectangle outlines, filled rectangles and polygons. Each call is
// one draw call with the current model-view and projection matrices.
#pragma once

#include <GLES2/gl2.h>

#include "engine/base/geometry.h"
#include "engine/scene/types.h"

namespace gx {

class GxEGLViewProtocol;

void gxDrawInit();
// Releases the program; the next drawing call takes it again.
void gxDrawFree();

void gxDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
void gxDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a);

void gxDrawLine(const GxPoint& origin, const GxPoint& destination);
// Dashes and gaps of dashLength each, starting with a dash at origin; nothing for a length
// that is not positive or a segment of zero length.
void gxDrawDashedLine(const GxPoint& origin, const GxPoint& destination, float dashLength);
void gxDrawRect(const GxPoint& origin, const GxPoint& destination);
void gxDrawSolidRect(const GxPoint& origin, const GxPoint& destination, const gxColor4F& color);
// Leaves the current colour unchanged.
void gxDrawSolidPoly(const GxPoint* points, unsigned int count, const gxColor4F& color);
void gxDrawPoly(const GxPoint* points, unsigned int count, bool closed);

// The width in pixels of the lines drawn from now on (GL keeps it: set it back to 1 after).
void gxDrawLineWidth(float width);
// Clears a rectangle in the view's design points to the colour through the scissor box; the
// scissor test is left as it was, the scissor box on the rectangle.
void gxClearRectInPoints(GxEGLViewProtocol* view, float x, float y, float w, float h, const gxColor4F& color);

}  // namespace gx
