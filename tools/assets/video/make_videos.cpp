// Draws and encodes the story clips ("intro1.3gp", "boss1.3gp", ...) into the folder given on
// the command line: the root of the resource bundle, where the game finds them by bare name.
// With a second argument it also writes a contact sheet of stills from every clip to that PNG
// file, for a person to look at.
#include <cairo.h>
extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <string>

#include "tools/assets/video/encoder.h"
#include "tools/assets/video/scenes.h"

// Exits with 2 on wrong arguments, 1 if any clip or the contact sheet fails, and 0 otherwise;
// after the first failing clip, the remaining clips are skipped.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [STILLS.png]\n", argv[0]);
        return 2;
    }
    // Keeps libav's informational output off stderr, so only errors are printed.
    av_log_set_level(AV_LOG_ERROR);
    constexpr int kStills = 5;
    const size_t clipCount = kxvideo::clipNames().size();
    // The sheet holds kStills half-size stills per row and one row per clip; the 480 by 320
    // literals equal the ClipFormat defaults the stills are drawn at.
    cairo_surface_t* sheet = argc == 3 ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, 480 / 2 * kStills,
                                                                    320 / 2 * static_cast<int>(clipCount))
                                       : nullptr;
    cairo_t* sheetCr = sheet ? cairo_create(sheet) : nullptr;
    int row = 0;
    const std::string dir = std::string(argv[1]) + "/";
    kxvideo::ClipFormat format;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, format.width, format.height);
    cairo_t* cr = cairo_create(surface);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    for (const std::string& name : kxvideo::clipNames()) {
        if (!ok) break;
        kxvideo::ClipEncoder encoder;
        ok = encoder.open(dir + name + ".3gp", format) && encoder.addSound(kxvideo::clipSound(name));
        // With the defaults, 5 s at 20 fps gives 100 frames.
        const int frames = static_cast<int>(kxvideo::clipSeconds(name) * format.fps);
        for (int i = 0; ok && i < frames; ++i) {
            // Each frame starts from black, and drawClip runs between save and restore, so
            // transforms and sources it sets never carry into the next frame.
            cairo_save(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            kxvideo::drawClip(name, cr, static_cast<double>(i) / format.fps, format.width, format.height);
            cairo_restore(cr);
            // Flushes before cairo's pixel buffer is handed to the encoder, so all drawing has
            // landed in it.
            cairo_surface_flush(surface);
            ok = encoder.addFrame(cairo_image_surface_get_data(surface),
                                  cairo_image_surface_get_stride(surface));
            // Picks the first frame of each fifth of the clip: with 100 frames, the stills come
            // from frames 0, 20, 40, 60 and 80.
            const int still = i * kStills / frames;
            if (sheetCr && i == still * frames / kStills) {
                cairo_save(sheetCr);
                cairo_translate(sheetCr, still * format.width / 2, row * format.height / 2);
                cairo_scale(sheetCr, 0.5, 0.5);
                cairo_set_source_surface(sheetCr, surface, 0, 0);
                cairo_paint(sheetCr);
                cairo_restore(sheetCr);
            }
        }
        // The row advances even when a clip fails, so rows stay matched to the order of clipNames.
        ++row;
        ok = ok && encoder.finish();
        if (!ok) std::fprintf(stderr, "make_videos: %s failed\n", name.c_str());
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (sheet) {
        cairo_destroy(sheetCr);
        // The PNG is written only when every clip succeeded.
        if (ok && cairo_surface_write_to_png(sheet, argv[2]) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "make_videos: cannot write %s\n", argv[2]);
            ok = false;
        }
        cairo_surface_destroy(sheet);
    }
    return ok ? 0 : 1;
}
