/*
 * Draws every story clip with cairo as a pure function of the clip name and the time t, and builds
 * each clip's mono sound track from a music loop plus timed effects. drawClip splits a name into a
 * prefix and a trailing digit and passes it to intro or bossDefeat. These paint a volume backdrop,
 * then the ball, boxes and effects at positions computed from t alone, so frames need no shared
 * state and can be drawn in any order. Decorations that look random come from kxsynth::Random
 * re-seeded with a fixed value on every call, which keeps them in place from frame to frame.
 * clipSound picks the music and effect cues whose times match the moments drawn in the same clip.
 */
#include "tools/assets/video/scenes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/assets/sound/effects.h"
#include "tools/assets/sound/music.h"
#include "tools/assets/sound/synth.h"

namespace kxvideo {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Colour components run from 0 to 1, as cairo expects.
struct Rgb {
    double r, g, b;
};

// Fills and clears the current path; alpha defaults to opaque.
void fill(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
    cairo_fill(cr);
}

// Paints a full-width band from y0 to y1, fading from top to bottom; the pattern is released after
// the fill has used it.
void verticalGradient(cairo_t* cr, double w, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, y0, w, y1 - y0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The pupil has half the radius of the eye and is shifted by lookX times 0.4r, so for lookX in
// -1..1 it reaches at most 0.9r from the centre and stays inside the white.
void eye(cairo_t* cr, double x, double y, double r, double lookX) {
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    fill(cr, {1, 1, 1});
    cairo_arc(cr, x + lookX * r * 0.4, y, r * 0.5, 0, 2 * kPi);
    fill(cr, {0.05, 0.05, 0.1});
}

// The hero: a red ball whose stripe turns as it rolls and whose eyes look where it goes.
void ball(cairo_t* cr, double x, double y, double r, double angle, double look = 1) {
    // The gradient's inner circle is offset up and to the left of the centre, which places the
    // highlight there.
    cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.35, r * 0.1, x, y, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.55, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.75, 0.08, 0.08);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Clipping to the ball lets the stripe be drawn 2.4r long without showing past the rim.
    cairo_save(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_set_line_width(cr, r * 0.18);
    cairo_set_source_rgba(cr, 1, 0.9, 0.3, 0.8);
    // Callers pass x / r as the angle, so rolling a distance x turns the stripe by x / r radians,
    // as a ball rolling without slipping would.
    cairo_move_to(cr, x + std::cos(angle) * r * 1.2, y + std::sin(angle) * r * 1.2);
    cairo_line_to(cr, x - std::cos(angle) * r * 1.2, y - std::sin(angle) * r * 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Both eyes and the mouth sit on the side given by look; a look of -1 mirrors the face.
    eye(cr, x + look * r * 0.15, y - r * 0.25, r * 0.22, look);
    eye(cr, x + look * r * 0.55, y - r * 0.25, r * 0.2, look);
    cairo_set_line_width(cr, r * 0.06);
    cairo_set_source_rgb(cr, 0.2, 0, 0);
    // With y pointing down, the arc from 0.2π to 0.8π runs along the lower side of the circle.
    cairo_arc(cr, x + look * r * 0.35, y + r * 0.15, r * 0.3, 0.2 * kPi, 0.8 * kPi);
    cairo_stroke(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A new sub-path keeps the first arc from being joined to the previous current point; the four
    // arcs go clockwise from the top-right corner, so r must not exceed half of w or h.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

// A box with a face, centred at (x, y); `anger` 0..1 tilts the brows, `hurt` closes the eyes.
void box(cairo_t* cr, double x, double y, double size, double angle, Rgb colour, double anger, bool hurt) {
    // The box is drawn around the origin and rotated there; the restore at the end undoes the
    // transform for the caller.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    const double h = size / 2;
    roundedRect(cr, -h, -h, size, size, size * 0.08);
    fill(cr, colour);
    cairo_set_line_width(cr, size * 0.04);
    cairo_set_source_rgb(cr, colour.r * 0.55, colour.g * 0.55, colour.b * 0.55);
    // The path is added a second time because the fill has already used up the first one.
    roundedRect(cr, -h, -h, size, size, size * 0.08);
    cairo_stroke(cr);
    // Two lines across the box at 0.05 and 0.45 of its size below the centre, stroked in the
    // darker outline colour.
    for (double line : {-0.2, 0.2}) {
        cairo_move_to(cr, -h, line * size + size * 0.25);
        cairo_line_to(cr, h, line * size + size * 0.25);
    }
    cairo_stroke(cr);
    for (double side : {-1.0, 1.0}) {
        const double ex = side * size * 0.2;
        const double ey = -size * 0.12;
        if (hurt) {
            cairo_move_to(cr, ex - size * 0.08, ey - size * 0.06);
            cairo_line_to(cr, ex + size * 0.08, ey + size * 0.06);
            cairo_move_to(cr, ex - size * 0.08, ey + size * 0.06);
            cairo_line_to(cr, ex + size * 0.08, ey - size * 0.06);
            cairo_set_source_rgb(cr, 0.1, 0.05, 0.05);
            cairo_stroke(cr);
        } else {
            eye(cr, ex, ey, size * 0.09, -0.5);
            // Each brow's end nearer the centre rises by 0.06 × size × anger, while the outer end
            // stays at 0.14 × size above the eye.
            cairo_move_to(cr, ex - side * size * 0.12, ey - size * (0.14 + 0.06 * anger));
            cairo_line_to(cr, ex + side * size * 0.1, ey - size * 0.14);
            cairo_set_source_rgb(cr, 0.1, 0.05, 0.05);
            cairo_stroke(cr);
        }
    }
    cairo_move_to(cr, -size * 0.15, size * 0.12);
    // Both control points sit at (0.12 − 0.06(1 − 2·anger))·size: anger 0 gives 0.06, above the
    // ends at 0.12; anger 1 gives 0.18, below them; and 0.5 draws a straight line.
    cairo_curve_to(cr, -size * 0.05, size * (0.12 - 0.06 * (1 - 2 * anger)), size * 0.05,
                   size * (0.12 - 0.06 * (1 - 2 * anger)), size * 0.15, size * 0.12);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void stars(cairo_t* cr, double w, double h, double t, int count) {
    // A fresh generator with the same seed on every call gives each star the same position and
    // twinkle rate every frame, with only t changing its brightness; adding a draw inside the loop
    // would move every later star.
    kxsynth::Random random(99);
    for (int i = 0; i < count; ++i) {
        const double x = random.range(0, w);
        const double y = random.range(0, h);
        const double twinkle = 0.5 + 0.5 * std::sin(t * random.range(1, 4) + i);
        cairo_arc(cr, x, y, 0.6 + twinkle, 0, 2 * kPi);
        fill(cr, {1, 1, 0.9}, 0.4 + 0.6 * twinkle);
    }
}

void hills(cairo_t* cr, double w, double base, double height, double phase, Rgb colour) {
    cairo_move_to(cr, 0, base);
    // Samples every 8 px with 1.5 sine periods across the width; the height swings between 0.2 and
    // 1.0 of `height` above base.
    for (double x = 0; x <= w; x += 8)
        cairo_line_to(cr, x, base - height * (0.6 + 0.4 * std::sin(x / w * 2 * kPi * 1.5 + phase)));
    // The shape is closed 400 px below base, so the fill reaches past the bottom of the frame.
    cairo_line_to(cr, w, base + 400);
    cairo_line_to(cr, 0, base + 400);
    cairo_close_path(cr);
    fill(cr, colour);
}

// For the default 320 px height the ground lies at y = 249.6.
double groundY(double h) {
    return h * 0.78;
}

// Volume backdrops: 1 meadows, 2 woods, 3 factory, 4 moon, 5 caves.
void backdrop(cairo_t* cr, int volume, double t, double w, double h) {
    const double ground = groundY(h);
    switch (volume) {
        case 1: {
            verticalGradient(cr, w, 0, ground, {0.35, 0.65, 0.95}, {0.75, 0.9, 1.0});
            cairo_arc(cr, w * 0.82, h * 0.18, 30, 0, 2 * kPi);
            fill(cr, {1, 0.9, 0.4});
            for (int i = 0; i < 3; ++i) {
                // Clouds drift right at 12 px/s; wrapping over w + 120 and shifting by −60 keeps
                // cx between −60 and w + 60, so a cloud is off screen before it reappears.
                const double cx = std::fmod(i * 190 + t * 12, w + 120) - 60;
                for (int k = 0; k < 3; ++k) {
                    cairo_new_sub_path(cr);
                    // Three overlapping puffs per cloud, with the middle one 10 px higher; all
                    // three are filled together.
                    cairo_arc(cr, cx + k * 22, h * (0.14 + 0.05 * i) - (k == 1) * 10, 18, 0, 2 * kPi);
                }
                fill(cr, {1, 1, 1}, 0.9);
            }
            hills(cr, w, ground, 70, 0.5, {0.45, 0.7, 0.35});
            hills(cr, w, ground + 10, 35, 2.0, {0.3, 0.6, 0.25});
            cairo_rectangle(cr, 0, ground, w, h - ground);
            fill(cr, {0.45, 0.3, 0.15});
            cairo_rectangle(cr, 0, ground, w, 10);
            fill(cr, {0.3, 0.7, 0.2});
            break;
        }
        case 2: {
            verticalGradient(cr, w, 0, ground, {0.08, 0.2, 0.15}, {0.25, 0.45, 0.3});
            // Seven trunks 75 px apart, each under a round canopy; nothing here depends on t.
            for (int i = 0; i < 7; ++i) {
                const double x = i * 75 + 20;
                cairo_rectangle(cr, x, 0, 22 + (i % 3) * 6, ground);
                fill(cr, {0.2, 0.13, 0.08});
                cairo_arc(cr, x + 12, h * 0.12, 55, 0, 2 * kPi);
                fill(cr, {0.12, 0.35, 0.15}, 0.9);
            }
            cairo_rectangle(cr, 0, ground, w, h - ground);
            fill(cr, {0.3, 0.2, 0.1});
            break;
        }
        case 3: {
            verticalGradient(cr, w, 0, ground, {0.3, 0.32, 0.36}, {0.5, 0.5, 0.55});
            for (int i = 0; i < 3; ++i) {
                cairo_save(cr);
                cairo_translate(cr, 80 + i * 160, h * 0.3);
                // Neighbouring gears turn in opposite directions at 1 rad/s.
                cairo_rotate(cr, t * (i % 2 ? 1 : -1));
                // Each step adds π/4 to the rotation, so the eight teeth go all the way round;
                // teeth and disc are filled as one path.
                for (int k = 0; k < 8; ++k) {
                    cairo_rotate(cr, kPi / 4);
                    cairo_rectangle(cr, -8, -48, 16, 14);
                }
                cairo_arc(cr, 0, 0, 38, 0, 2 * kPi);
                fill(cr, {0.4, 0.42, 0.45});
                cairo_arc(cr, 0, 0, 10, 0, 2 * kPi);
                fill(cr, {0.25, 0.25, 0.28});
                cairo_restore(cr);
            }
            cairo_rectangle(cr, 0, ground, w, h - ground);
            fill(cr, {0.25, 0.25, 0.28});
            // Hazard stripes scroll left at 60 px/s; fmod of a negative value lies in (−40, 0], so
            // the first stripe always starts at or left of the edge.
            for (double x = std::fmod(-t * 60, 40); x < w; x += 40) {
                cairo_rectangle(cr, x, ground, 20, 8);
                fill(cr, {0.85, 0.7, 0.1});
            }
            break;
        }
        case 4: {
            verticalGradient(cr, w, 0, ground, {0.0, 0.0, 0.05}, {0.05, 0.05, 0.2});
            stars(cr, w, ground, t, 70);
            cairo_arc(cr, w * 0.78, h * 0.2, 36, 0, 2 * kPi);
            fill(cr, {0.2, 0.45, 0.9});
            cairo_arc(cr, w * 0.77, h * 0.19, 14, 0, 2 * kPi);
            fill(cr, {0.3, 0.7, 0.3});
            cairo_rectangle(cr, 0, ground, w, h - ground);
            fill(cr, {0.6, 0.6, 0.62});
            // A fixed seed keeps the eight craters in the same places on every frame.
            kxsynth::Random random(7);
            for (int i = 0; i < 8; ++i) {
                cairo_save(cr);
                cairo_translate(cr, random.range(0, w), random.range(ground + 12, h - 8));
                // The circle is squashed to 35 % height; the path outlives cairo_restore, so the
                // fill after it still uses the squashed shape.
                cairo_scale(cr, 1, 0.35);
                cairo_arc(cr, 0, 0, random.range(8, 22), 0, 2 * kPi);
                cairo_restore(cr);
                fill(cr, {0.45, 0.45, 0.48});
            }
            break;
        }
        default: {
            // This backdrop, used for volume 5 and any other number, shades the full height rather
            // than only the sky.
            verticalGradient(cr, w, 0, h, {0.05, 0.03, 0.03}, {0.18, 0.1, 0.07});
            for (int i = 0; i < 12; ++i) {
                const double x = i * 42 + 10;
                cairo_move_to(cr, x, 0);
                cairo_line_to(cr, x + 14, 40 + (i * 37) % 50);
                cairo_line_to(cr, x + 28, 0);
                fill(cr, {0.25, 0.15, 0.1});
            }
            cairo_rectangle(cr, 0, ground, w, h - ground);
            fill(cr, {0.22, 0.13, 0.09});
            for (double x = 250; x < w; x += 24) {
                cairo_move_to(cr, x, ground);
                cairo_line_to(cr, x + 12, ground - 22);
                cairo_line_to(cr, x + 24, ground);
                fill(cr, {0.7, 0.7, 0.75});
            }
            // The glow's inner alpha flickers between 0.3 and 0.7 at 9 rad/s and fades to clear at
            // 140 px.
            const double glow = 0.5 + 0.2 * std::sin(t * 9);
            cairo_pattern_t* p = cairo_pattern_create_radial(60, h * 0.4, 5, 60, h * 0.4, 140);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.7, 0.3, glow);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.5, 0.2, 0);
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            break;
        }
    }
}

// Height of a hop of `duration` seconds starting at `start`, 0 outside it.
double hop(double t, double start, double duration, double height) {
    const double u = (t - start) / duration;
    // A parabola that reaches its peak at the middle: hop(2.0, 1.6, 0.8, 90) gives u = 0.5 and
    // 4·90·0.25 = 90.
    return u <= 0 || u >= 1 ? 0 : 4 * height * u * (1 - u);
}

double clamp01(double v) {
    return std::max(0.0, std::min(1.0, v));
}

void sparkle(cairo_t* cr, double x, double y, double t, double start) {
    const double u = t - start;
    // The burst lasts 1.2 s from start: eight dots move out from 10 to 94 px while they shrink and
    // fade to nothing.
    if (u < 0 || u > 1.2) return;
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4 + u;
        const double d = 10 + u * 70;
        cairo_arc(cr, x + std::cos(a) * d, y + std::sin(a) * d, 4 * (1.2 - u), 0, 2 * kPi);
        fill(cr, {1, 0.95, 0.4}, 1.2 - u);
    }
}

void intro(int volume, cairo_t* cr, double t, double w, double h) {
    backdrop(cr, volume, t, w, h);
    const double ground = groundY(h);
    const double r = 26;
    if (volume == 1) {
        // The ball rolls in at 110 px/s and stops at x = 250 from about t = 2.55 s; it hops at 1.6
        // s (90 px) and 3.4 s (40 px), the times of the pl_jump cues in clipSound.
        const double x = std::min(-30 + t * 110, 250.0);
        const double y = ground - r - hop(t, 1.6, 0.8, 90) - hop(t, 3.4, 0.5, 40);
        ball(cr, x, y, r, x / r);
        // The box shakes after 3 s, and its anger ramps from 0 to 1 between 2.5 and 3.5 s.
        const double shake = t > 3.0 ? std::sin(t * 40) * 3 : 0;
        box(cr, 380 + shake, ground - 35, 70, 0, {0.8, 0.55, 0.25}, clamp01(t - 2.5), false);
    } else if (volume == 4) {
        // The teleport ring is a circle flattened to 30 % height, and its opacity pulses between
        // 0.2 and 1.
        const double ring = 0.6 + 0.4 * std::sin(t * 6);
        cairo_save(cr);
        cairo_translate(cr, 90, ground - 4);
        cairo_scale(cr, 1, 0.3);
        cairo_arc(cr, 0, 0, 50, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_set_line_width(cr, 6);
        cairo_set_source_rgba(cr, 0.3, 1, 0.9, ring);
        cairo_stroke(cr);
        // The ball grows from nothing between 0.5 and 1.2 s, matching the teleport_in cue at 0.5
        // s, moves right at 70 px/s after 1.5 s, and makes a two-second hop from 2.0 s.
        const double appear = clamp01((t - 0.5) / 0.7);
        if (appear > 0) {
            const double x = 90 + std::max(0.0, t - 1.5) * 70;
            const double y = ground - r * appear - hop(t, 2.0, 2.0, 120);
            ball(cr, x, y, r * appear, x / r);
        }
        sparkle(cr, 90, ground - 40, t, 0.5);
    } else {
        // The ball rolls in at 80 px/s and stops at x = 230; the key floats at x = 245 until 3.2
        // s, when the sparkle replaces it in time with the key_taken cue.
        const double x = std::min(-30 + t * 80, 230.0);
        ball(cr, x, ground - r - hop(t, 2.4, 0.6, 70), r, x / r);
        if (t < 3.2) {
            const double ky = ground - 120 + 8 * std::sin(t * 3);
            cairo_arc(cr, 245, ky, 12, 0, 2 * kPi);
            cairo_set_line_width(cr, 6);
            cairo_set_source_rgb(cr, 1, 0.8, 0.2);
            cairo_stroke(cr);
            cairo_rectangle(cr, 255, ky - 3, 30, 6);
            cairo_rectangle(cr, 275, ky, 5, 10);
            fill(cr, {1, 0.8, 0.2});
        }
        sparkle(cr, 245, ground - 120, t, 3.2);
    }
}

// Body colour of a boss and the number of the backdrop it is shown on.
struct BossLook {
    Rgb colour;
    int volume;
};

// Drawn relative to the top edge of the box; boss 5 and any other number get the crown.
void bossAccessory(cairo_t* cr, int boss, double x, double top, double size) {
    switch (boss) {
        case 1:  // a soldier's helmet
            cairo_arc(cr, x, top + 6, size * 0.45, kPi, 2 * kPi);
            fill(cr, {0.4, 0.45, 0.35});
            break;
        case 2:  // a ninja's headband with its tails
            cairo_rectangle(cr, x - size / 2, top + size * 0.12, size, size * 0.12);
            cairo_move_to(cr, x + size / 2, top + size * 0.15);
            cairo_line_to(cr, x + size * 0.75, top + size * 0.05);
            cairo_line_to(cr, x + size * 0.72, top + size * 0.25);
            fill(cr, {0.1, 0.1, 0.12});
            break;
        case 3:  // rivets on a steel plate
            for (double dx : {-0.4, 0.4})
                for (double dy : {0.08, 0.9}) {
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, x + dx * size, top + dy * size, 5, 0, 2 * kPi);
                }
            fill(cr, {0.85, 0.85, 0.9});
            break;
        case 4:  // antennae
            cairo_set_line_width(cr, 4);
            cairo_set_source_rgb(cr, 0.5, 0.9, 0.4);
            for (double dx : {-0.25, 0.25}) {
                cairo_move_to(cr, x + dx * size, top);
                cairo_line_to(cr, x + dx * size * 1.6, top - size * 0.35);
            }
            cairo_stroke(cr);
            for (double dx : {-0.25, 0.25}) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, x + dx * size * 1.6, top - size * 0.35, 8, 0, 2 * kPi);
            }
            fill(cr, {0.5, 0.9, 0.4});
            break;
        default:  // a crown
            cairo_move_to(cr, x - size * 0.35, top);
            for (int k = 0; k < 5; ++k) {
                cairo_line_to(cr, x - size * 0.35 + (k + 0.5) * size * 0.14,
                              top - size * (k % 2 ? 0.12 : 0.28));
                cairo_line_to(cr, x - size * 0.35 + (k + 1) * size * 0.14, top);
            }
            cairo_close_path(cr);
            fill(cr, {1, 0.8, 0.2});
            break;
    }
}

// The ball hops onto the boss twice; the boss breaks apart and the ball celebrates.
void bossDefeat(int boss, cairo_t* cr, double t, double w, double h) {
    const BossLook looks[] = {{{0.75, 0.5, 0.25}, 1},
                              {{0.3, 0.55, 0.3}, 2},
                              {{0.55, 0.58, 0.62}, 3},
                              {{0.6, 0.35, 0.75}, 4},
                              {{0.6, 0.18, 0.15}, 5}};
    // boss must be 1 to 5, since it indexes the five looks.
    const BossLook& look = looks[boss - 1];
    backdrop(cr, look.volume, t, w, h);
    const double ground = groundY(h);
    const double size = 130;
    const double bx = 330;
    const double breakAt = 2.6;
    if (t < breakAt) {
        // The boss looks hurt from 1.1 to 1.5 s and from 2.1 s until it breaks, around the
        // boss_damage cues at 1.2 and 2.2 s.
        const double hurt = (t > 1.1 && t < 1.5) || (t > 2.1 && t < breakAt);
        const double shake = hurt ? std::sin(t * 60) * 5 : 0;
        // During the first second the boss bounces 12 px twice, once every 0.5 s.
        const double bounce = t < 1.0 ? hop(std::fmod(t, 0.5), 0, 0.5, 12) : 0;
        const double by = ground - size / 2 - bounce;
        box(cr, bx + shake, by, size, 0, look.colour, 1.0, hurt);
        bossAccessory(cr, boss, bx + shake, by - size / 2, size);
    } else {
        const double u = t - breakAt;
        // The flash circle grows by 200 px/s and fades out over 0.5 s.
        const double flash = clamp01(1 - u * 2);
        cairo_arc(cr, bx, ground - size / 2, 40 + u * 200, 0, 2 * kPi);
        fill(cr, {1, 0.9, 0.5}, flash * 0.8);
        // Four 64 px pieces fly apart: odd k goes right and even k goes left, k / 2 picks the
        // upper or lower row, and the 300·u² term pulls each piece back down after its rise.
        for (int k = 0; k < 4; ++k) {
            const double dx = (k % 2 ? 1 : -1) * (60 + 40 * k) * u;
            const double dy = -(220 - 40 * k) * u + 300 * u * u;
            cairo_save(cr);
            cairo_translate(cr, bx + dx + (k % 2 ? 32 : -32), ground - size * 0.75 + (k / 2) * size / 2 + dy);
            cairo_rotate(cr, (k % 2 ? 1 : -1) * u * 5);
            cairo_rectangle(cr, -32, -32, 64, 64);
            cairo_restore(cr);
            fill(cr, look.colour);
        }
    }
    // The ball: rolls in, hops onto the boss at 0.9 s and 1.9 s, then cheers.
    const double r = 24;
    // The ball stops at x = 200 at t = 1.75 s; during each hop window it arcs toward the boss
    // instead, for example at t = 1.2 s, u = 0.5 puts it at x = 317 and 170 px above its resting
    // height.
    double x = std::min(60 + t * 80, 200.0);
    double y = ground - r;
    for (double start : {0.9, 1.9}) {
        const double u = (t - start) / 0.6;
        if (u > 0 && u < 1) {
            x = 200 + std::sin(u * kPi) * (bx - 200) * 0.9;
            y = ground - r - std::sin(u * kPi) * (size + 40);
        }
    }
    // From 3.2 s the ball hops 50 px every 0.7 s.
    if (t > breakAt + 0.6) y = ground - r - hop(std::fmod(t - breakAt - 0.6, 0.7), 0, 0.7, 50);
    ball(cr, x, y, r, x / r);
    if (t > breakAt + 0.4) {
        // Seeding by the boss number gives each boss its own fixed confetti; pieces fall at 40 to
        // 90 px/s and wrap at the bottom.
        kxsynth::Random random(static_cast<uint32_t>(boss));
        for (int k = 0; k < 30; ++k) {
            const double cx = random.range(0, w);
            const double cy = std::fmod(random.range(0, h) + (t - breakAt) * random.range(40, 90), h);
            cairo_rectangle(cr, cx, cy, 6, 4);
            fill(cr, {random.range(0.5, 1), random.range(0.3, 1), random.range(0.2, 1)});
        }
    }
}

// An effect name, its start in seconds and the gain it is mixed in with.
struct Cue {
    const char* effect;
    double at;
    double gain;
};

// Builds a mono track of `seconds` at kxsynth::kRate: the music is read as interleaved left and
// right pairs and mixed as 0.3 × (L + R), then each cue is added and the whole track is
// normalised.
std::vector<float> score(const char* music, double seconds, const std::vector<Cue>& cues) {
    // Four clips share the boss loop: render each loop once.
    static std::map<std::string, kxsynth::Samples> loops;
    auto found = loops.find(music);
    if (found == loops.end()) found = loops.emplace(music, kxsynth::renderMusic(music)).first;
    const kxsynth::Samples& stereo = found->second;
    const size_t n = static_cast<size_t>(seconds * kxsynth::kRate);
    std::vector<float> track(n, 0.0f);
    // If the loop is shorter than the clip, the rest of the track stays silent.
    for (size_t i = 0; i < n && 2 * i + 1 < stereo.size(); ++i) {
        const double t = static_cast<double>(i) / kxsynth::kRate;
        // Fades out over the last 0.8 s: with 5 s, the gain is 0.5 at t = 4.6 s.
        const double fade = std::min(1.0, (seconds - t) / 0.8);
        track[i] = static_cast<float>(0.3 * (stereo[2 * i] + stereo[2 * i + 1]) * fade);
    }
    for (const Cue& cue : cues) {
        kxsynth::Samples effect = kxsynth::renderEffect(cue.effect);
        const size_t at = static_cast<size_t>(cue.at * kxsynth::kRate);
        // Effects are cut to fit the track, and cues that start at or after its end are skipped.
        if (at < n) effect.resize(std::min(effect.size(), n - at));
        if (at < n) kxsynth::mixInto(track, effect, at, cue.gain);
    }
    kxsynth::normalise(track, 0.8);
    return track;
}

}  // namespace

const std::vector<std::string>& clipNames() {
    // This order sets both the order of encoding and the rows of the contact sheet; every name
    // must end in a single digit, which drawClip reads.
    static const std::vector<std::string> names = {"intro1", "intro4", "intro5", "boss1",
                                                   "boss2",  "boss3",  "boss4",  "boss5"};
    return names;
}

double clipSeconds(const std::string&) {
    // Every clip lasts 5 s whatever its name: 100 frames at 20 fps.
    return 5.0;
}

void drawClip(const std::string& name, cairo_t* cr, double t, int width, int height) {
    // The last character gives the volume or boss number, so "boss3" gives 3; any name without the
    // "intro" prefix is drawn as a boss defeat.
    const int number = name.back() - '0';
    if (name.compare(0, 5, "intro") == 0)
        intro(number, cr, t, width, height);
    else
        bossDefeat(number, cr, t, width, height);
}

std::vector<float> clipSound(const std::string& name) {
    const double seconds = clipSeconds(name);
    if (name == "intro1") return score("game1", seconds, {{"pl_jump1", 1.6, 0.5}, {"pl_jump2", 3.4, 0.4}});
    if (name == "intro4") return score("game4", seconds, {{"teleport_in", 0.5, 0.6}, {"pl_jump3", 2.0, 0.4}});
    if (name == "intro5") return score("game5", seconds, {{"pl_jump1", 2.4, 0.4}, {"key_taken", 3.2, 0.6}});
    // boss3 has a loop of its own, and the other four boss clips share "boss"; the cue times
    // follow bossDefeat: hops at 0.9 and 1.9 s, hits at 1.2 and 2.2 s, and the break at 2.6 s.
    return score(name == "boss3" ? "boss3" : "boss", seconds,
                 {{"pl_jump1", 0.9, 0.4},
                  {"boss_damage", 1.2, 0.6},
                  {"pl_jump2", 1.9, 0.4},
                  {"boss_damage", 2.2, 0.6},
                  {"boom", 2.6, 0.8},
                  {"get_medal", 3.3, 0.5}});
}

}  // namespace kxvideo
