// Text rendered into an image: FreeType rasterises, fontconfig finds system fonts (a font file
// in the resource search paths wins when its bare name matches), HarfBuzz shapes and FriBiDi
// orders right-to-left runs. A character the chosen font lacks is drawn, run by run, with a font
// that has it (fontconfig's coverage query), so text in any script shows no empty boxes. Measuring, wrapping
// and placement follow the label rules: lines break at "\n" and wrap inside the constraint width at spaces or
// between characters of scripts written without spaces (a word too wide for a line is cut); the text box sits
// at the vertical alignment's start row, each line aligned horizontally within the box.
#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H
#include FT_GLYPH_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "engine/base/files/file_utils.h"
#include "engine/scene/render/image.h"
#include "engine/scene/render/text_coverage.h"
#include "engine/scene/render/unusable_file.h"

namespace gx {

namespace {

struct PlacedGlyph {
    int face;  // index into the engine's faces: 0 the asked-for font, then its stand-ins
    unsigned index;
    float x;  // pen position of the glyph origin, from the line start
    float y;  // offset from the baseline, down positive
};

std::string bareFontName(const char* fontName) {
    std::string name = fontName ? fontName : "";
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

// Fontconfig's process-wide state, set up once and torn down at exit.
bool fontconfigReady() {
    static const bool ready = [] {
        if (!FcInit()) return false;
        std::atexit(FcFini);
        return true;
    }();
    return ready;
}

std::string fontconfigFile(const std::string& pattern, std::string* family) {
    std::string result;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return result;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult status;
    FcPattern* match = FcFontMatch(nullptr, pat, &status);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* fam = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            result = reinterpret_cast<char*>(file);
        if (family && FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch) {
            *family = reinterpret_cast<char*>(fam);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return result;
}

bool sameName(std::string a, std::string b) {
    auto strip = [](std::string s) {
        std::string out;
        for (unsigned char c : s) {
            if (c != ' ' && c != '-' && c != '_') out.push_back(static_cast<char>(std::tolower(c)));
        }
        return out;
    };
    return strip(a) == strip(b);
}

// A bundle font by bare name first, then the system's font of that name, then the system font.
std::string findFontFile(const char* fontName) {
    std::string bare = bareFontName(fontName);
    GxFileUtils* files = GxFileUtils::sharedFileUtils();
    if (!bare.empty()) {
        for (const char* ext : {".ttf", ".otf", ".ttc"}) {
            std::string path = files->fullPathForFilename((bare + ext).c_str());
            if (!path.empty() && files->isFileExist(path)) return path;
        }
        if (fontconfigReady()) {
            std::string family;
            std::string file = fontconfigFile(bare, &family);
            if (!file.empty() && sameName(family, bare)) return file;
            // Fonts are also asked for by PostScript-style names ("Family-Style").
            if (!file.empty() && sameName(family, bare.substr(0, bare.find('-')))) return file;
        }
    }
    if (!fontconfigReady()) return {};
    return fontconfigFile("sans-serif", nullptr);
}

struct FontFile {
    std::string path;
    int index = 0;
};

// A system font that has a glyph for `c`, best match for a sans-serif face first; remembered
// per character, as the query walks every installed font.
FontFile fallbackFontFor(char32_t c) {
    static std::mutex lock;
    static std::map<char32_t, FontFile> known;
    std::lock_guard<std::mutex> guard(lock);
    auto it = known.find(c);
    if (it != known.end()) return it->second;
    FontFile found;
    if (fontconfigReady()) {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, static_cast<FcChar32>(c));
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
                !FcCharSetHasChar(has, static_cast<FcChar32>(c)) ||
                FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) {
                continue;
            }
            found.path = reinterpret_cast<char*>(file);
            int index = 0;
            if (FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index) == FcResultMatch)
                found.index = index;
            break;
        }
        if (fonts) FcFontSetDestroy(fonts);
        FcCharSetDestroy(wanted);
        FcPatternDestroy(pattern);
    }
    known[c] = found;
    return found;
}

// Characters that belong with the character before them (combining marks, joiners, variation
// selectors): they stay in its font so shaping sees the whole cluster.
bool joinsPrevious(char32_t c) {
    if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F)) return true;
    hb_unicode_general_category_t category = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

class TextEngine {
public:
    ~TextEngine() {
        for (Face& f : faces_) {
            if (f.hb) hb_font_destroy(f.hb);
            if (f.face) FT_Done_Face(f.face);
        }
        if (stroker_) FT_Stroker_Done(stroker_);
        if (library_) FT_Done_FreeType(library_);
    }

    bool open(const std::string& file, float size) {
        if (file.empty() || FT_Init_FreeType(&library_) != 0) return false;
        size_ = std::max(size, 1.0f);
        if (!addFace({file, 0})) {
            gxLogUnusableFile(file, "FreeType cannot read it as a scalable font (" + gxFileSizeText(file) +
                                        "); its texts are drawn in the system's font");
            // The text still shows, in the system's own sans-serif.
            const std::string fallback = fontconfigReady() ? fontconfigFile("sans-serif", nullptr) : "";
            if (fallback.empty() || fallback == file || !addFace({fallback, 0})) return false;
        }
        updateMetrics(faces_[0]);
        return true;
    }

    // Finds a font for every character of `text` the asked-for font lacks, before anything is
    // measured, so line height and ascender make room for every face the text uses.
    void prepare(const std::u32string& text) {
        int current = 0;
        for (char32_t c : text) current = faceFor(c, current);
    }

    float lineHeight() const { return lineHeight_; }
    float ascender() const { return ascender_; }

    // Glyphs of one line in visual order, and its advance width.
    float layout(const std::u32string& line, std::vector<PlacedGlyph>* glyphs) {
        if (glyphs) glyphs->clear();
        if (line.empty()) return 0.0f;
        std::vector<FriBidiLevel> levels(line.size());
        std::vector<FriBidiCharType> types(line.size());
        std::vector<FriBidiBracketType> brackets(line.size());
        const auto* chars = reinterpret_cast<const FriBidiChar*>(line.data());
        auto length = static_cast<FriBidiStrIndex>(line.size());
        fribidi_get_bidi_types(chars, length, types.data());
        fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
        FriBidiParType direction = FRIBIDI_PAR_ON;
        if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                                 levels.data())) {
            std::fill(levels.begin(), levels.end(), 0);
        }

        // Runs of one level and one font in logical order, then reordered for display (highest
        // levels first).
        std::vector<int> faceOf(line.size());
        int current = 0;
        for (size_t i = 0; i < line.size(); ++i) faceOf[i] = current = faceFor(line[i], current);
        struct Run {
            size_t start, end;
            FriBidiLevel level;
            int face;
        };
        std::vector<Run> runs;
        for (size_t i = 0; i < line.size();) {
            size_t j = i;
            while (j < line.size() && levels[j] == levels[i] && faceOf[j] == faceOf[i]) ++j;
            runs.push_back({i, j, levels[i], faceOf[i]});
            i = j;
        }
        // FriBidiLevel is a signed char: the bounds are ints so "no odd level yet" is not -1.
        int highest = 0, lowestOdd = INT_MAX;
        for (const Run& r : runs) {
            highest = std::max(highest, static_cast<int>(r.level));
            if (r.level % 2) lowestOdd = std::min(lowestOdd, static_cast<int>(r.level));
        }
        for (int level = highest; level >= lowestOdd && level > 0; --level) {
            for (size_t i = 0; i < runs.size();) {
                if (runs[i].level < level) {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < runs.size() && runs[j].level >= level) ++j;
                std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
                i = j;
            }
        }

        float pen = 0.0f;
        hb_buffer_t* buffer = hb_buffer_create();
        for (const Run& run : runs) {
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(line.data()),
                                static_cast<int>(line.size()), static_cast<unsigned>(run.start),
                                static_cast<int>(run.end - run.start));
            hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(faces_[static_cast<size_t>(run.face)].hb, buffer, nullptr, 0);
            unsigned count = 0;
            hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            for (unsigned i = 0; i < count; ++i) {
                if (glyphs) {
                    glyphs->push_back({run.face, info[i].codepoint, pen + pos[i].x_offset / 64.0f,
                                       -pos[i].y_offset / 64.0f});
                }
                pen += pos[i].x_advance / 64.0f;
            }
        }
        hb_buffer_destroy(buffer);
        return pen;
    }

    // Coverage of one glyph, outline filled or (with a stroke width) stroked, drawn with its
    // origin at (x, baseline) into an 8-bit mask of width * height, keeping the maximum.
    void drawGlyph(const PlacedGlyph& placed, float x, float baseline, float strokeWidth,
                   std::vector<uint8_t>& mask, int width, int height) {
        FT_Face face = faces_[static_cast<size_t>(placed.face)].face;
        if (FT_Load_Glyph(face, placed.index, FT_LOAD_NO_BITMAP) != 0) return;
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &glyph) != 0) return;
        if (strokeWidth > 0.0f && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (!stroker_) FT_Stroker_New(library_, &stroker_);
            FT_Stroker_Set(stroker_, static_cast<FT_Fixed>(strokeWidth * 32), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph_Stroke(&glyph, stroker_, 1);
        }
        FT_Vector origin{static_cast<FT_Pos>(std::lround((x - std::floor(x)) * 64)), 0};
        if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, &origin, 1) == 0) {
            auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
            const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
            int left = static_cast<int>(std::floor(x)) + bitmapGlyph->left;
            int top = static_cast<int>(std::lround(baseline)) - bitmapGlyph->top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                int y = top + static_cast<int>(row);
                if (y < 0 || y >= height) continue;
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    int px = left + static_cast<int>(col);
                    if (px < 0 || px >= width) continue;
                    uint8_t value = bitmap.buffer[row * bitmap.pitch + col];
                    uint8_t& dst = mask[static_cast<size_t>(y) * width + px];
                    dst = std::max(dst, value);
                }
            }
        }
        FT_Done_Glyph(glyph);
    }

private:
    struct Face {
        std::string path;
        int index = 0;
        FT_Face face = nullptr;
        hb_font_t* hb = nullptr;
    };

    bool addFace(const FontFile& file) {
        Face f;
        f.path = file.path;
        f.index = file.index;
        if (FT_New_Face(library_, file.path.c_str(), file.index, &f.face) != 0) return false;
        if (FT_Set_Char_Size(f.face, 0, static_cast<FT_F26Dot6>(std::lround(size_ * 64)), 72, 72) != 0) {
            // A bitmap-only face (colour emoji) has fixed sizes and cannot be scaled here.
            FT_Done_Face(f.face);
            return false;
        }
        f.hb = hb_ft_font_create_referenced(f.face);
        if (!f.hb) {
            FT_Done_Face(f.face);
            return false;
        }
        faces_.push_back(f);
        return true;
    }

    void updateMetrics(const Face& f) {
        ascender_ = std::max(ascender_, f.face->size->metrics.ascender / 64.0f);
        lineHeight_ = std::max(lineHeight_, std::ceil(f.face->size->metrics.height / 64.0f));
    }

    bool covers(size_t face, char32_t c) const { return FT_Get_Char_Index(faces_[face].face, c) != 0; }

    // The face that draws `c`: the asked-for font when it can (marks stay with their base
    // character's face), else a stand-in already open, else one fontconfig finds. A character
    // no installed font has stays with the asked-for font.
    int faceFor(char32_t c, int current) {
        if (joinsPrevious(c) && covers(static_cast<size_t>(current), c)) return current;
        if (c < 0x20 || covers(0, c)) return 0;
        if (covers(static_cast<size_t>(current), c)) return current;
        for (size_t i = 1; i < faces_.size(); ++i)
            if (covers(i, c)) return static_cast<int>(i);
        FontFile file = fallbackFontFor(c);
        if (file.path.empty()) return 0;
        for (size_t i = 0; i < faces_.size(); ++i) {
            // Already open but without this character in FreeType's view: keep the asked-for font.
            if (faces_[i].path == file.path && faces_[i].index == file.index) return 0;
        }
        if (!addFace(file) || !covers(faces_.size() - 1, c)) return 0;
        updateMetrics(faces_.back());
        return static_cast<int>(faces_.size() - 1);
    }

    FT_Library library_ = nullptr;
    FT_Stroker stroker_ = nullptr;
    std::vector<Face> faces_;
    float size_ = 1.0f;
    float ascender_ = 0.0f;
    float lineHeight_ = 0.0f;
};

std::u32string decodeUtf8(const char* text) {
    std::u32string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        char32_t c = *s;
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++s;
            continue;
        }
        c &= extra == 0 ? 0x7F : (0x3F >> extra);
        ++s;
        bool bad = false;
        for (int i = 0; i < extra; ++i) {
            if ((*s & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            c = (c << 6) | (*s & 0x3F);
            ++s;
        }
        out.push_back(bad ? 0xFFFD : c);
    }
    return out;
}

// Scripts written without spaces (Han, kana, fullwidth forms): a line may break before any of
// their characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FA1F);
}

// Punctuation that must not begin a line (closing marks and stops, East Asian and Latin).
bool staysWithPrevious(char32_t c) {
    static const std::u32string kClosing =
        U"\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF01\uFF1F\uFF09\u300D\u300F\u3011"
        U"\u30FC\u3005\u309D\u309E\u30FD\u30FE\u3063\u30C3\u3083\u30E3\u3085"
        U"\u30E5\u3087\u30E7\u3041\u30A1\u3043\u30A3\u3045\u30A5\u3047\u30A7"
        U"\u3049\u30A9.,:;!?)]}%";
    return kClosing.find(c) != std::u32string::npos;
}

// Breaks one paragraph into lines no wider than maxWidth: at spaces, before a character of a
// script written without spaces, and inside a word only when the word alone is too wide (a
// path after a slash). Spaces
// are kept as written except where a line breaks: a caption's trailing space is part of its width.
std::vector<std::u32string> wrap(TextEngine& engine, const std::u32string& paragraph, float maxWidth) {
    // Units that cannot be split, each with the spaces written before it.
    struct Unit {
        std::u32string text;
        std::u32string spaces;
    };
    std::vector<Unit> units;
    std::u32string spaces;
    for (char32_t c : paragraph) {
        if (c == U' ') {
            spaces += c;
            continue;
        }
        const bool glued =
            !units.empty() && spaces.empty() &&
            (staysWithPrevious(c) || !(breaksAnywhere(c) || breaksAnywhere(units.back().text.back())));
        if (glued)
            units.back().text += c;
        else
            units.push_back({std::u32string(1, c), spaces});
        spaces.clear();
    }
    std::vector<std::u32string> lines;
    std::u32string current;
    auto fits = [&](const std::u32string& text) { return engine.layout(text, nullptr) <= maxWidth; };
    for (size_t u = 0; u < units.size(); ++u) {
        const Unit& unit = units[u];
        // The paragraph's leading spaces stay; the spaces where a line breaks go.
        std::u32string candidate = (u == 0 ? std::u32string() : current) + unit.spaces + unit.text;
        if (u == 0 || fits(candidate)) {
            current = candidate;
        } else {
            lines.push_back(current);
            current = unit.text;
        }
        // A word wider than the whole line is cut where the line is full; a path (a folder's
        // name) after its last slash that fits, never inside a name.
        while (current.size() > 1 && !fits(current)) {
            size_t keep = current.size() - 1;
            while (keep > 1 && !fits(current.substr(0, keep))) --keep;
            const size_t slash = current.find_last_of(U'/', keep - 1);
            if (slash != std::u32string::npos) keep = slash + 1;
            lines.push_back(current.substr(0, keep));
            current = current.substr(keep);
        }
    }
    if (!spaces.empty() && fits(current + spaces)) current += spaces;
    lines.push_back(current);
    return lines;
}

}  // namespace

bool GxImage::initWithStringShadowStroke(const char* text, int width, int height, int alignment,
                                         const char* fontName, float fontSize, float fillR, float fillG,
                                         float fillB, bool shadow, float shadowOffsetX, float shadowOffsetY,
                                         float /*shadowOpacity*/, float shadowBlur, bool stroke,
                                         float strokeR, float strokeG, float strokeB, float strokeSize) {
    if (!text) return false;
    TextEngine engine;
    if (!engine.open(findFontFile(fontName), fontSize)) return false;

    // Measure: every "\n" paragraph wrapped inside the constraint box.
    const float boxWidth = width > 0 ? static_cast<float>(width) : static_cast<float>(INT_MAX);
    const float boxHeight = height > 0 ? static_cast<float>(height) : static_cast<float>(INT_MAX);
    std::u32string all = decodeUtf8(text);
    engine.prepare(all);
    std::vector<std::u32string> lines;
    float measuredW = 0.0f, measuredH = 0.0f;
    size_t start = 0;
    while (true) {
        size_t end = all.find(U'\n', start);
        std::u32string paragraph =
            all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        std::vector<std::u32string> wrapped = wrap(engine, paragraph, boxWidth);
        // A paragraph taller than the box keeps only the lines that fit (at least one).
        auto fit = static_cast<size_t>(std::max(1.0f, std::floor(boxHeight / engine.lineHeight())));
        if (wrapped.size() > fit) wrapped.resize(fit);
        for (const std::u32string& line : wrapped) {
            measuredW = std::max(measuredW, engine.layout(line, nullptr));
            measuredH += engine.lineHeight();
            lines.push_back(line);
        }
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    measuredW = std::ceil(measuredW);
    measuredH = std::ceil(measuredH);

    int vertical = (alignment >> 4) & 0x0F;
    int horizontal = alignment & 0x0F;
    int startH = 0;
    if (height > measuredH) {
        float spare = static_cast<float>(height) - measuredH;
        startH = vertical == 1 ? 0 : vertical == 3 ? static_cast<int>(spare * 0.5f) : static_cast<int>(spare);
    }
    if (width != 0 && width > measuredW) measuredW = static_cast<float>(width);
    if (height != 0 && height > measuredH) measuredH = static_cast<float>(height);

    float pad = stroke ? std::ceil(strokeSize) : 0.0f;
    float padX = shadow ? std::max(pad, std::fabs(shadowOffsetX)) : pad;
    float padY = shadow ? std::max(pad, std::fabs(shadowOffsetY)) : pad;
    float imageW = measuredW + padX, imageH = measuredH + padY;
    auto pixelsW = static_cast<int>(imageW), pixelsH = static_cast<int>(imageH);
    if (pixelsW <= 0 || pixelsH <= 0 || pixelsW > maxDecodedSize() || pixelsH > maxDecodedSize())
        return false;

    // The text box in buffer rows, top row first: the flipped origin lies padY below the top.
    float boxX = shadowOffsetX < 0 ? padX : 0.0f;
    float boxY = (shadowOffsetY > 0 ? static_cast<float>(startH) : startH - padY) + padY;
    float boxW = imageW - padX;

    size_t n = static_cast<size_t>(pixelsW) * pixelsH;
    std::vector<uint8_t> fill(n, 0), outline(stroke ? n : 0, 0);
    std::vector<PlacedGlyph> glyphs;
    for (size_t i = 0; i < lines.size(); ++i) {
        float lineW = engine.layout(lines[i], &glyphs);
        float x = boxX;
        if (horizontal == 2) x += boxW - lineW;
        if (horizontal == 3) x += (boxW - lineW) * 0.5f;
        float baseline = boxY + engine.ascender() + static_cast<float>(i) * engine.lineHeight();
        for (const PlacedGlyph& g : glyphs) {
            engine.drawGlyph(g, x + g.x, baseline + g.y, 0.0f, fill, pixelsW, pixelsH);
            if (stroke) engine.drawGlyph(g, x + g.x, baseline + g.y, strokeSize, outline, pixelsW, pixelsH);
        }
    }

    auto* pixels = new (std::nothrow) unsigned char[n * 4]();
    if (!pixels) return false;
    auto over = [](unsigned char* p, float r, float g, float b, float a) {
        // Premultiplied source over premultiplied destination.
        float keep = 1.0f - a;
        p[0] = static_cast<unsigned char>(std::lround(r * a * 255 + p[0] * keep));
        p[1] = static_cast<unsigned char>(std::lround(g * a * 255 + p[1] * keep));
        p[2] = static_cast<unsigned char>(std::lround(b * a * 255 + p[2] * keep));
        p[3] = static_cast<unsigned char>(std::lround(a * 255 + p[3] * keep));
    };

    if (shadow) {
        // The text's coverage, moved by the offset (y up), box-blurred, in translucent black.
        std::vector<float> cover(n, 0.0f);
        int dx = static_cast<int>(std::lround(shadowOffsetX)),
            dy = -static_cast<int>(std::lround(shadowOffsetY));
        for (int y = 0; y < pixelsH; ++y) {
            for (int x = 0; x < pixelsW; ++x) {
                int sx = x - dx, sy = y - dy;
                if (sx < 0 || sy < 0 || sx >= pixelsW || sy >= pixelsH) continue;
                size_t s = static_cast<size_t>(sy) * pixelsW + sx;
                cover[static_cast<size_t>(y) * pixelsW + x] =
                    std::max(fill[s], stroke ? outline[s] : uint8_t{0}) / 255.0f;
            }
        }
        int radius = static_cast<int>(std::lround(shadowBlur / 2));
        if (radius > 0) {
            std::vector<float> tmp(n);
            for (int pass = 0; pass < 2; ++pass) {
                for (int y = 0; y < pixelsH; ++y) {
                    for (int x = 0; x < pixelsW; ++x) {
                        float sum = 0.0f;
                        for (int k = -radius; k <= radius; ++k) {
                            int sx = pass == 0 ? x + k : x, sy = pass == 0 ? y : y + k;
                            if (sx >= 0 && sy >= 0 && sx < pixelsW && sy < pixelsH) {
                                sum += cover[static_cast<size_t>(sy) * pixelsW + sx];
                            }
                        }
                        tmp[static_cast<size_t>(y) * pixelsW + x] = sum / static_cast<float>(2 * radius + 1);
                    }
                }
                cover.swap(tmp);
            }
        }
        for (size_t i = 0; i < n; ++i) {
            if (cover[i] > 0.0f) over(pixels + i * 4, 0.0f, 0.0f, 0.0f, cover[i] / 3.0f);
        }
    }
    // The outline lies under the fill, as the game's bitmap title fonts draw theirs: half of it
    // shows round the glyphs and thin strokes keep their colour.
    for (size_t i = 0; i < n; ++i) {
        if (stroke && outline[i]) over(pixels + i * 4, strokeR, strokeG, strokeB, outline[i] / 255.0f);
        if (fill[i]) over(pixels + i * 4, fillR, fillG, fillB, fill[i] / 255.0f);
    }

    data_ = pixels;
    width_ = static_cast<uint16_t>(pixelsW);
    height_ = static_cast<uint16_t>(pixelsH);
    bitsPerComponent_ = 8;
    hasAlpha_ = true;
    preMulti_ = true;
    return true;
}

int gxMissingGlyphCount(const char* text, const char* fontName, float fontSize) {
    TextEngine engine;
    if (!text || !engine.open(findFontFile(fontName), fontSize)) return -1;
    std::u32string all = decodeUtf8(text);
    engine.prepare(all);
    int missing = 0;
    std::vector<PlacedGlyph> glyphs;
    size_t start = 0;
    while (true) {
        size_t end = all.find(U'\n', start);
        engine.layout(all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start),
                      &glyphs);
        for (const PlacedGlyph& g : glyphs) missing += g.index == 0 ? 1 : 0;
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return missing;
}

}  // namespace gx
