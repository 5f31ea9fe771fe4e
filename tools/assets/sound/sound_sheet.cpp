/*
 * Draws each entry's first channel as a spectrogram in its own cell of a cairo image, filling
 * cells left to right and then row by row, and saves the image as PNG. For each of kSteps columns,
 * `level` measures kBins log-spaced frequencies in a Hann-windowed stretch that starts at that
 * column's sample. Louder energy gives a brighter warm pixel. A label with the name and the length
 * in seconds sits in the band above each spectrogram.
 */
#include "tools/assets/sound/sound_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kxsynth {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kSteps = 160;  // columns of one spectrogram
constexpr int kBins = 64;    // rows: 50 Hz to 10 kHz
constexpr int kWindow = 512;
// Ten spare pixels separate cells across; downwards there are 14 rows for the label band plus 2
// spare.
constexpr int kCellWidth = kSteps + 10;
constexpr int kCellHeight = kBins + 16;

// Magnitude of the Hann-windowed signal at `hz` around `start`, squashed into 0..1. The
// analysing tone turns by a fixed rotation per sample instead of a sine and cosine each.
double level(const std::vector<float>& mono, const std::vector<double>& hann, size_t start, double hz) {
    const double stepCos = std::cos(kTwoPi * hz / kRate);
    const double stepSin = std::sin(kTwoPi * hz / kRate);
    double c = 1;
    double s = 0;
    double re = 0;
    double im = 0;
    // Near the end of the buffer the window is cut short, so the last columns sum fewer samples.
    const size_t end = std::min(mono.size(), start + static_cast<size_t>(kWindow));
    for (size_t i = start; i < end; ++i) {
        const double v = mono[i] * hann[i - start];
        re += v * c;
        im += v * s;
        // Angle addition: the new sine must use the old cosine, which is why nc is computed before
        // s changes and c is assigned last.
        const double nc = c * stepCos - s * stepSin;
        s = s * stepCos + c * stepSin;
        c = nc;
    }
    // Taking the square root of the magnitude compresses quiet parts upwards: a magnitude of 7.5
    // gives 0.5, and 30 or more saturates at 1.
    return std::min(1.0, std::sqrt(std::sqrt(re * re + im * im) / 30.0));
}

}  // namespace

bool writeSoundSheet(const std::string& path, const std::vector<SheetEntry>& entries, int columns) {
    // Rounds up, so 7 entries in 3 columns need 3 rows.
    const int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * kCellWidth, rows * kCellHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_size(cr, 10);
    std::vector<double> hann(kWindow);
    for (int i = 0; i < kWindow; ++i)
        hann[static_cast<size_t>(i)] = 0.5 - 0.5 * std::cos(kTwoPi * i / kWindow);
    for (size_t e = 0; e < entries.size(); ++e) {
        const SheetEntry& entry = entries[e];
        // Keeps only the first channel (sample i * channels of the interleaved buffer); a trailing
        // incomplete frame is dropped by the division.
        std::vector<float> mono(entry.samples.size() / static_cast<size_t>(entry.channels));
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = entry.samples[i * static_cast<size_t>(entry.channels)];
        const int x0 = static_cast<int>(e % static_cast<size_t>(columns)) * kCellWidth;
        const int y0 = static_cast<int>(e / static_cast<size_t>(columns)) * kCellHeight;
        for (int t = 0; t < kSteps; ++t) {
            // Columns spread evenly over the sound whatever its length: with 44100 frames, column
            // 80 starts at frame 22050.
            const size_t start = mono.size() * static_cast<size_t>(t) / kSteps;
            for (int b = 0; b < kBins; ++b) {
                const double v =
                    level(mono, hann, start, 50.0 * std::pow(200.0, static_cast<double>(b) / kBins));
                cairo_set_source_rgb(cr, v, v * 0.8, v * 0.3);
                // Flipped so that low frequencies sit at the bottom; the 14 rows above each
                // spectrogram hold the label.
                cairo_rectangle(cr, x0 + t, y0 + 14 + (kBins - 1 - b), 1, 1);
                cairo_fill(cr);
            }
        }
        char label[160];
        std::snprintf(label, sizeof label, "%s  %.2f s", entry.label.c_str(),
                      static_cast<double>(mono.size()) / kRate);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, x0 + 2, y0 + 11);
        cairo_show_text(cr, label);
    }
    // The context is released before writing, but the surface still holds everything drawn.
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace kxsynth
