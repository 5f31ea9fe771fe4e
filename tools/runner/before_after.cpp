// krullex4_before_after: sets a picture of a fault as it was beside the same view as this build
// draws it, one PNG per fault, with the fault's caption above the two, so a person sees what a
// change mended.
//
//   krullex4_before_after LIST SOURCE AFTER_DIR OUT_DIR
//
// Each line of LIST names a fault: "NAME SOURCE BEFORE AFTER AREA CAPTION...", fields apart by
// spaces, the caption the rest of the line; blank lines and lines starting with # are skipped.
// BEFORE is a committed picture beside LIST, AFTER a picture this build drew, under AFTER_DIR;
// AREA is "-" for the whole view or "x,y,w,h", the part of it shown enlarged, in points of the
// 1024-point-wide screen (top left origin) whatever size the pictures are. The lines whose SOURCE
// is the one given are made into OUT_DIR/NAME.png. Exit status 0 when
// every picture was made, 3 when only pictures of this build were missing (they are drawn by
// other tests; the pair shows the gap), 1 when a committed picture was missing or unreadable,
// 2 on bad arguments, a bad line or a failed write.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr double kPanelWidth = 512;  // each picture is drawn this wide
constexpr double kGap = 6;
constexpr double kStrip = 30;          // the caption's strip above the pictures
constexpr double kScreenWidth = 1024;  // the screen's width in points

// The part of the view a pair shows, in screen points.
struct Area {
    double x = 0, y = 0, w = kScreenWidth, h = 0;  // h 0: the whole picture
};

// "-" leaves the whole view; "x,y,w,h" a part of it, of some width and height.
bool readArea(const std::string& text, Area* area) {
    if (text == "-") return true;
    std::istringstream in(text);
    char c1 = 0, c2 = 0, c3 = 0;
    in >> area->x >> c1 >> area->y >> c2 >> area->w >> c3 >> area->h;
    return in && in.peek() == EOF && c1 == ',' && c2 == ',' && c3 == ',' && area->w > 0 && area->h > 0;
}

cairo_surface_t* load(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(s) > 0) return s;
    cairo_surface_destroy(s);
    std::fprintf(stderr, "%s: missing or unreadable\n", path.c_str());
    return nullptr;
}

double panelHeight(cairo_surface_t* s, const Area& area) {
    if (!s) return 0;
    return kPanelWidth * (area.h > 0 ? area.h / area.w
                                     : static_cast<double>(cairo_image_surface_get_height(s)) /
                                           cairo_image_surface_get_width(s));
}

// The picture's area scaled to the panel's width at (x, y) with its tag in the corner, or the
// tag and "missing" where there is none.
void panel(cairo_t* cr, cairo_surface_t* s, const Area& area, double x, double y, const char* tag) {
    if (s) {
        const double points = cairo_image_surface_get_width(s) / kScreenWidth;  // pixels a point
        const double scale = kPanelWidth / (area.w * points);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, kPanelWidth, panelHeight(s, area));
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, s, -area.x * points, -area.y * points);
        // Enlarged, a pixel stays a square: a seam or a hole a pixel wide is what the pair shows.
        cairo_pattern_set_filter(cairo_get_source(cr),
                                 scale > 1.5 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    } else {
        cairo_set_source_rgb(cr, 0.8, 0.3, 0.3);
        cairo_move_to(cr, x + 12, y + 60);
        cairo_show_text(cr, "missing");
    }
    cairo_text_extents_t e;
    cairo_text_extents(cr, tag, &e);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_rectangle(cr, x, y, e.x_advance + 12, 22);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, x + 6, y + 16);
    cairo_show_text(cr, tag);
}

bool writePair(const std::string& out, cairo_surface_t* before, cairo_surface_t* after, const Area& area,
               const std::string& caption) {
    const double h = std::max({panelHeight(before, area), panelHeight(after, area), 100.0});
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(2 * kPanelWidth + 3 * kGap),
                                   static_cast<int>(kStrip + h + kGap + 0.5));
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.06, 0.07, 0.09);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 14);
    cairo_set_source_rgb(cr, 0.95, 0.9, 0.6);
    cairo_move_to(cr, kGap, 20);
    cairo_show_text(cr, caption.c_str());
    panel(cr, before, area, kGap, kStrip, "before");
    panel(cr, after, area, 2 * kGap + kPanelWidth, kStrip, "after");
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(sheet, out.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    if (!ok) std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
    return ok;
}

// The pairs of the list's lines of the source; the exit status.
int pairs(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s LIST SOURCE AFTER_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string list = argv[1], source = argv[2], afterDir = argv[3], outDir = argv[4];
    const std::string listDir = list.find('/') == std::string::npos ? "." : list.substr(0, list.rfind('/'));
    std::ifstream file(list);
    if (!file) {
        std::fprintf(stderr, "%s: cannot be read\n", list.c_str());
        return 2;
    }
    int status = 0, lineNumber = 0;
    for (std::string line; std::getline(file, line);) {
        ++lineNumber;
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        std::istringstream fields(line);
        std::string name, from, beforeFile, afterFile, areaText, caption;
        fields >> name >> from >> beforeFile >> afterFile >> areaText;
        std::getline(fields >> std::ws, caption);
        Area area;
        if (!readArea(areaText, &area)) caption.clear();
        if (caption.empty()) {
            std::fprintf(stderr, "%s:%d: needs NAME SOURCE BEFORE AFTER AREA (- or x,y,w,h) CAPTION\n",
                         list.c_str(), lineNumber);
            return 2;
        }
        if (from != source) continue;
        cairo_surface_t* before = load(listDir + "/" + beforeFile);
        cairo_surface_t* after = load(afterDir + "/" + afterFile);
        if (!before) status = 1;
        if (!after && status == 0) status = 3;
        std::error_code ignored;
        std::filesystem::create_directories(outDir, ignored);
        const bool written = writePair(outDir + "/" + name + ".png", before, after, area, caption);
        if (before) cairo_surface_destroy(before);
        if (after) cairo_surface_destroy(after);
        if (!written) return 2;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const int status = pairs(argc, argv);
    // The fonts' caches go, so a leak check at exit sees only what this program lost.
    cairo_debug_reset_static_data();
    FcFini();
    return status;
}
