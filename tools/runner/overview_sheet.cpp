// krullex4_overview_sheet: puts the levels' overview pictures (written by krullex4_runner
// --overview) into one PNG, one row per level, labelled with the level's number, so a person sees
// every level in one picture.
//
//   krullex4_overview_sheet OUT.png DIR
//
// Reads DIR/level_01.png ... DIR/level_75.png; a missing picture leaves its row empty and named
// as missing. Exit status 0 when the sheet was written with every level, 1 when a picture was
// missing or unreadable (the sheet is still written), 2 on bad arguments or a failed write.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLevels = 75;
constexpr double kRowWidth = 1024;  // the picture's width in a row
constexpr double kLabelWidth = 72;  // the number's column
constexpr double kGap = 6;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT.png DIR\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1], dir = argv[2];
    std::vector<cairo_surface_t*> pictures(kLevels, nullptr);
    std::vector<double> heights(kLevels, 40);
    int missing = 0;
    for (int n = 1; n <= kLevels; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/level_%02d.png", n);
        cairo_surface_t* s = cairo_image_surface_create_from_png((dir + name).c_str());
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s) <= 0) {
            cairo_surface_destroy(s);
            std::fprintf(stderr, "%s%s: missing or unreadable\n", dir.c_str(), name);
            ++missing;
            continue;
        }
        pictures[static_cast<size_t>(n - 1)] = s;
        heights[static_cast<size_t>(n - 1)] =
            std::max(40.0, kRowWidth * cairo_image_surface_get_height(s) / cairo_image_surface_get_width(s));
    }
    double total = kGap;
    for (double h : heights) total += h + kGap;
    cairo_surface_t* sheet = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(kLabelWidth + kRowWidth + kGap), static_cast<int>(total + 0.5));
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.06, 0.07, 0.09);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 22);
    double y = kGap;
    for (int n = 1; n <= kLevels; ++n) {
        const double h = heights[static_cast<size_t>(n - 1)];
        char label[16];
        std::snprintf(label, sizeof label, "%d", n);
        cairo_set_source_rgb(cr, 0.95, 0.9, 0.6);
        cairo_move_to(cr, 10, y + std::min(h, 40.0) / 2 + 8);
        cairo_show_text(cr, label);
        if (cairo_surface_t* s = pictures[static_cast<size_t>(n - 1)]) {
            const double scale = kRowWidth / cairo_image_surface_get_width(s);
            cairo_save(cr);
            cairo_translate(cr, kLabelWidth, y);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(s);
        } else {
            cairo_set_source_rgb(cr, 0.8, 0.3, 0.3);
            cairo_move_to(cr, kLabelWidth, y + 28);
            cairo_show_text(cr, "missing");
        }
        y += h + kGap;
    }
    cairo_destroy(cr);
    const cairo_status_t written = cairo_surface_write_to_png(sheet, out.c_str());
    cairo_surface_destroy(sheet);
    if (written != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
        return 2;
    }
    return missing ? 1 : 0;
}
