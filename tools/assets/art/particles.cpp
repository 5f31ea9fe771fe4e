// Particle property lists: each carries its small texture as gzip'd, base64'd PNG data, so the
// file stands alone wherever the bundle puts it.
#include <cairo.h>

#include <cmath>
#include <functional>

#include "tools/assets/art/fonts.h"
#include "tools/assets/art/paint.h"
#include "tools/assets/art/sheet.h"
#include "tools/compression.h"
#include "tools/image_writer.h"
#include "tools/plist_writer.h"

namespace kxart {
namespace {

using kxtools::PlistValue;

// An RGBA colour with each channel in 0..1, written out by emitterPlist as four separate Red,
// Green, Blue and Alpha keys.
struct Colour4 {
    double r, g, b, a;
};

// writeParticles fills the leading fields positionally from brace lists, so the declared order is
// the order of those numbers; the defaulted fields may be left off the end.
struct Emitter {
    const char* name;
    DrawFn texture;
    int maxParticles;
    double duration, lifespan, lifespanVar, angle, angleVar, speed, speedVar, gravityX, gravityY;
    double posVarX, posVarY, startSize, startSizeVar, finishSize;
    Colour4 start, finish;
    int emitterType = 0;  // 0 gravity, 1 radius
    double maxRadius = 0, minRadius = 0, rotatePerSecond = 0;
    int blendDst = 771;  // one minus source alpha; 1 makes it additive
};

// Draws the texture into a 32 by 32 frame marked samePixels, so the scale of 1 passed on cannot
// change its size. The straight-alpha pixels are then encoded as a PNG in memory.
std::string pngOf(const DrawFn& draw) {
    FrameRecipe frame{"t", 32, 32, true, draw};
    int w = 0, h = 0;
    std::vector<unsigned char> rgba = renderFrameRgba(frame, 1, &w, &h);
    return kxtools::pngFile(w, h, rgba);
}

PlistValue real(double v) {
    return PlistValue::realValue(v);
}

// Builds the dictionary in a fixed key order. Keys the Emitter does not carry get constants: zero
// radial and tangential acceleration, a zero source position, a variance of 180 on rotation start
// and end, and a start colour variance of 0.1 on red, green and blue.
PlistValue emitterPlist(const Emitter& e) {
    std::vector<std::pair<std::string, PlistValue>> d;
    // Appends the four channel keys under the prefix; for example "startColor" gives startColorRed
    // through startColorAlpha.
    auto colour4 = [&](const char* prefix, const Colour4& c) {
        d.emplace_back(std::string(prefix) + "Red", real(c.r));
        d.emplace_back(std::string(prefix) + "Green", real(c.g));
        d.emplace_back(std::string(prefix) + "Blue", real(c.b));
        d.emplace_back(std::string(prefix) + "Alpha", real(c.a));
    };
    d.emplace_back("maxParticles", PlistValue::integerValue(e.maxParticles));
    d.emplace_back("duration", real(e.duration));
    d.emplace_back("emitterType", PlistValue::integerValue(e.emitterType));
    d.emplace_back("particleLifespan", real(e.lifespan));
    d.emplace_back("particleLifespanVariance", real(e.lifespanVar));
    d.emplace_back("angle", real(e.angle));
    d.emplace_back("angleVariance", real(e.angleVar));
    d.emplace_back("speed", real(e.speed));
    d.emplace_back("speedVariance", real(e.speedVar));
    d.emplace_back("gravityx", real(e.gravityX));
    d.emplace_back("gravityy", real(e.gravityY));
    d.emplace_back("radialAcceleration", real(0));
    d.emplace_back("radialAccelVariance", real(0));
    d.emplace_back("tangentialAcceleration", real(0));
    d.emplace_back("tangentialAccelVariance", real(0));
    d.emplace_back("sourcePositionx", real(0));
    d.emplace_back("sourcePositiony", real(0));
    d.emplace_back("sourcePositionVariancex", real(e.posVarX));
    d.emplace_back("sourcePositionVariancey", real(e.posVarY));
    d.emplace_back("startParticleSize", real(e.startSize));
    d.emplace_back("startParticleSizeVariance", real(e.startSizeVar));
    d.emplace_back("finishParticleSize", real(e.finishSize));
    d.emplace_back("finishParticleSizeVariance", real(0));
    d.emplace_back("rotationStart", real(0));
    d.emplace_back("rotationStartVariance", real(180));
    d.emplace_back("rotationEnd", real(0));
    d.emplace_back("rotationEndVariance", real(180));
    d.emplace_back("maxRadius", real(e.maxRadius));
    d.emplace_back("maxRadiusVariance", real(0));
    d.emplace_back("minRadius", real(e.minRadius));
    d.emplace_back("rotatePerSecond", real(e.rotatePerSecond));
    d.emplace_back("rotatePerSecondVariance", real(0));
    colour4("startColor", e.start);
    colour4("startColorVariance", {0.1, 0.1, 0.1, 0});
    colour4("finishColor", e.finish);
    colour4("finishColorVariance", {0, 0, 0, 0});
    // The source blend factor is the same for every emitter; only the destination factor comes
    // from the Emitter.
    d.emplace_back("blendFuncSource", PlistValue::integerValue(770));
    d.emplace_back("blendFuncDestination", PlistValue::integerValue(e.blendDst));
    d.emplace_back("textureFileName", PlistValue::string(std::string(e.name) + ".png"));
    // The PNG is gzip-compressed at level 9 before base64, so the string holds text-encoded
    // compressed bytes. textureFileName names the same texture as <name>.png.
    d.emplace_back("textureImageData",
                   PlistValue::string(kxtools::base64(kxtools::gzipCompress(pngOf(e.texture), 9))));
    return PlistValue::dict(std::move(d));
}

void starTexture(cairo_t* cr, double w, double h) {
    star(cr, w / 2, h / 2, w * 0.48, w * 0.2, 5);
    setColour(cr, colour("white"));
    cairo_fill(cr);
}

// A faint disc at alpha 0.25 whose rim is stroked from the same preserved path, then a small
// opaque highlight up and left of centre.
void bubbleTexture(cairo_t* cr, double w, double h) {
    circlePath(cr, w / 2, h / 2, w * 0.42);
    setColour(cr, colour("white"), 0.25);
    cairo_fill_preserve(cr);
    setColour(cr, colour("white"), 0.9);
    cairo_set_line_width(cr, w * 0.07);
    cairo_stroke(cr);
    circlePath(cr, w * 0.36, h * 0.36, w * 0.08);
    setColour(cr, colour("white"));
    cairo_fill(cr);
}

// White at the centre fading to clear at radius w/2. cairo_paint covers the whole frame, and the
// default extend leaves the corners past the radius clear.
void glowTexture(cairo_t* cr, double w, double h) {
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

}  // namespace

std::string writeParticles(const std::string& dir) {
    // For stars the list reads: 30 particles, duration 0.2, lifespan 0.8 with variance 0.3, angle
    // 90 with variance 180, speed 160 with variance 60, gravity (0, -300), position variance 8 by
    // 8, size 24 with variance 8 finishing at 4. The beam's list runs on past the colours to
    // blendDst 1.
    std::vector<Emitter> emitters;
    // Stars burst out of a collected star.
    emitters.push_back({"stars",
                        starTexture,
                        30,
                        0.2,
                        0.8,
                        0.3,
                        90,
                        180,
                        160,
                        60,
                        0,
                        -300,
                        8,
                        8,
                        24,
                        8,
                        4,
                        {1, 0.85, 0.2, 1},
                        {1, 1, 0.6, 0}});
    // Bubbles rise from the ball under water.
    emitters.push_back({"bubbles",
                        bubbleTexture,
                        40,
                        -1,
                        1.6,
                        0.5,
                        90,
                        25,
                        60,
                        20,
                        0,
                        40,
                        12,
                        4,
                        14,
                        6,
                        20,
                        {0.8, 0.95, 1, 0.9},
                        {0.8, 0.95, 1, 0}});
    // A beam's sparks where it is cut.
    emitters.push_back(
        {"beam",           glowTexture,      60, 0.3, 0.6, 0.2, 90, 60, 220, 80, 0, -500, 4, 4, 16, 6, 2,
         {1, 0.7, 0.3, 1}, {1, 0.3, 0.1, 0}, 0,  0,   0,   0,   1});
    // Teleports: a swirl that gathers (in) or spreads (out).
    Emitter out{"teleportOut",    glowTexture,      80, -1, 1.2, 0.2, 0, 360, 0, 0, 0, 0, 0, 0, 18, 6, 4,
                {0.7, 0.4, 1, 1}, {0.4, 0.9, 1, 0}, 1,  10, 70,  180, 1};
    // teleportIn starts as a copy, so it keeps the radius emitter type, glow texture, counts,
    // timing and the blend destination of 1. Only the name, the radii (out 10 and 70, in 70 and
    // 5), the colours and the spin direction differ.
    Emitter in = out;
    in.name = "teleportIn";
    in.maxRadius = 70;
    in.minRadius = 5;
    in.start = {0.4, 1, 0.5, 1};
    in.finish = {1, 1, 0.6, 0};
    in.rotatePerSecond = -180;
    emitters.push_back(out);
    emitters.push_back(in);
    // Writes <name>.plist for the five emitters in list order. It returns the first exception's
    // message, and any files already written stay. An empty string means every file was written.
    for (const Emitter& e : emitters) {
        try {
            kxtools::writePlist(dir + "/" + e.name + ".plist", emitterPlist(e));
        } catch (const std::exception& ex) {
            return ex.what();
        }
    }
    return {};
}

}  // namespace kxart
