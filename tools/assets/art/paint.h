// Small cairo helpers shared by the recipes: colours from the palette, rounded shapes, the
// faces that give the ball, the boxes and the bosses their moods, and plain materials.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace kxart {

constexpr double kPi = 3.14159265358979323846;

// An animation frame's name: prefix + "_%04d".
std::string numbered(const std::string& prefix, int n);

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// A colour of the palette (assets/art/palette.txt) by name; magenta when it is missing.
Rgb colour(const std::string& name);
Rgb hex(std::uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb darker(Rgb c, double amount = 0.25);
Rgb lighter(Rgb c, double amount = 0.25);

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circlePath(cairo_t* cr, double x, double y, double r);
// Fills the current path, then strokes it with a darker edge.
void fillOutlined(cairo_t* cr, Rgb fill, double lineWidth, Rgb line);
void fillOutlined(cairo_t* cr, Rgb fill, double lineWidth);
// A vertical gradient fill of the current path.
void fillVertical(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom, bool preserve = false);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);
// Centred text with the bundled sans face; `size` in units of the context.
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Rgb c, bool bold = true);

// Faces: eyes looking towards (lookX, lookY) in -1..1; `open` 0 closes the lids.
struct Face {
    double lookX = 0, lookY = 0;
    double open = 1;
    double smile = 0.3;  // -1 frown .. 1 grin
    bool angry = false;  // slanted brows
    bool dizzy = false;  // spirals instead of pupils
    double dizzyTurn = 0;
    bool scared = false;  // small pupils, wide eyes
    bool teeth = false;
};
// Draws a face centred at (cx, cy) with the given width.
void face(cairo_t* cr, double cx, double cy, double width, const Face& f);

// Materials filling a rectangle.
void wood(cairo_t* cr, double x, double y, double w, double h, double seed = 0);
void stone(cairo_t* cr, double x, double y, double w, double h, double seed = 0);
void metal(cairo_t* cr, double x, double y, double w, double h);
void water(cairo_t* cr, double x, double y, double w, double h, double phase);

// A deterministic pseudo-random value in 0..1 from two integers.
double hash01(int a, int b);

}  // namespace kxart
