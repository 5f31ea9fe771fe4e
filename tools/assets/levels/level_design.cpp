/*
 * Reads text level designs, checks them, and writes each one as the level XML the game loads.
 * parseLevelDesign walks the lines in order and hands shape, joint, cave, mask and child lines to
 * their readers. Those readers append to one LevelDesign and report errors as file:line through a
 * shared Reader. Shapes and entries must be defined before a later line refers to them, while the
 * names in gates, ambushes and joints are checked after the last line. cutTerrain splits terrain
 * into convex pieces, widestEmptyStretch measures the longest stretch with nothing in the ball's
 * way, and levelXml writes the parsed design out.
 */
#include "tools/assets/levels/level_design.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "game/core/game_tables.h"

namespace kxlevels {
namespace {

// Margin around a picture, in map units, so strokes at the outline are not cut.
constexpr double kPictureMargin = 2.0;

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Accepts only a string that strtod consumes to its end and that is finite: "12", "-3.5" and "1e2"
// pass, while "12px", "inf" and "nan" fail. The empty check is needed because strtod leaves end at
// the terminator for "", which would otherwise pass as 0. On failure *out is left as it was.
bool toDouble(const std::string& s, double* out) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Splits at the first comma, so "3,-4" gives (3,-4). "3" fails, and so does "1,2,3", because "2,3"
// is not a number. When only y fails, out->x has already been written.
bool toPoint(const std::string& s, Pt* out) {
    const size_t comma = s.find(',');
    return comma != std::string::npos && toDouble(s.substr(0, comma), &out->x) &&
           toDouble(s.substr(comma + 1), &out->y);
}

// The z component of (a-o)×(b-o). It is positive for a turn one way, negative for the other, and
// zero when the three points lie in a row. For example, o=(0,0), a=(1,0), b=(1,1) gives 1.
double cross(const Pt& o, const Pt& a, const Pt& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Strictly convex in one winding, with no three points in a row (the physics engine would drop them).
bool isConvex(const std::vector<Pt>& p) {
    // Checks the turn at every consecutive triple, wrapping around the end. Each turn must exceed
    // 1e-6 in size and have the same sign as the first one. A square passes; the same square with
    // a fifth point at the middle of a side fails on that zero turn.
    const size_t n = p.size();
    if (n < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        const double c = cross(p[i], p[(i + 1) % n], p[(i + 2) % n]);
        if (std::fabs(c) < 1e-6) return false;
        const int s = c > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    return true;
}

// Fills the shape's box from its outline, or for a circle from ±radius about the origin, and then
// widens each side by kPictureMargin. A circle of diameter 10 gets -7..7 on both axes.
void setBounds(Shape* s) {
    std::vector<Pt> pts = s->outline;
    if (s->kind == Shape::Kind::Circle) {
        const double r = s->diameter / 2;
        pts = {{-r, -r}, {r, r}};
    }
    s->minX = s->minY = 1e18;
    s->maxX = s->maxY = -1e18;
    for (const Pt& p : pts) {
        s->minX = std::min(s->minX, p.x);
        s->maxX = std::max(s->maxX, p.x);
        s->minY = std::min(s->minY, p.y);
        s->maxY = std::max(s->maxY, p.y);
    }
    s->minX -= kPictureMargin;
    s->minY -= kPictureMargin;
    s->maxX += kPictureMargin;
    s->maxY += kPictureMargin;
}

// Carries the file name and the current line into every reader, so each error reads "file:line:
// what". fail always returns false, which lets callers write return r.fail(...).
struct Reader {
    std::string file;
    // Advanced by parseLevelDesign for each line it reads. After the last line it is set back to a
    // gate's, ambush's or joint's own line, so late errors point at that line.
    int line = 0;
    // The caller's string; only fail writes it.
    std::string* error;

    bool fail(const std::string& what) const {
        *error = file + ":" + std::to_string(line) + ": " + what;
        return false;
    }
};

// Declared ahead because readShape calls it before its definition.
std::vector<std::vector<Pt>> cutCeiling(const std::vector<Pt>& bottom, double top);

bool readValues(std::istringstream& in, std::map<std::string, std::string>* values, const Reader& r) {
    std::string key, value;
    while (in >> key) {
        if (!(in >> value)) return r.fail("\"" + key + "\" has no value");
        if (key == "type") {
            if (value == "static")
                value = "0";
            else if (value == "kinematic")
                value = "1";
            else if (value == "dynamic")
                value = "2";
            else
                return r.fail("type must be static, kinematic or dynamic");
        } else if (key != "ach" && key != "image" && key != "land" && key != "patch" && key != "base" &&
                   key != "graph") {
            double v;
            if (!toDouble(value, &v)) return r.fail("\"" + key + "\" needs a number, not \"" + value + "\"");
        }
        (*values)[key] = value;
    }
    return true;
}

// Reads "shape NAME KIND ARGS... [style S] [sheet X]" into a new Shape appended to d->shapes, and
// rejects a name that is already defined. Every kind checks its own count of numbers and points,
// builds an outline and physics polygons, and fills in a default style.
bool readShape(std::istringstream& in, LevelDesign* d, const Reader& r) {
    Shape s;
    std::string kind;
    if (!(in >> s.name >> kind)) return r.fail("shape needs a name and a kind");
    if (d->shape(s.name)) return r.fail("shape \"" + s.name + "\" defined twice");
    std::vector<std::string> words;
    // All remaining words are gathered first so that the options can be picked out wherever they
    // stand.
    for (std::string w; in >> w;) words.push_back(w);
    // Options come last.
    auto option = [&](const char* key, std::string* into) {
        // Takes the first occurrence of key that has a word after it, copies that word and erases
        // both words, so the rest parses as shape arguments. A key as the very last word stays in
        // the list and later fails as unreadable.
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i] == key) {
                *into = words[i + 1];
                words.erase(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(i) + 2);
                return;
            }
        }
    };
    option("style", &s.style);
    option("sheet", &s.sheet);
    // An empty sheet means none was given and is allowed.
    if (!s.sheet.empty() && s.sheet != "a" && s.sheet != "b" && s.sheet != "w" && s.sheet != "main")
        return r.fail("sheet must be a, b, w or main");
    std::vector<double> nums;
    std::vector<Pt> pts;
    // A word is tried as a point first, so "5" counts as a number and "5,6" as a point.
    for (const std::string& w : words) {
        Pt p;
        double v;
        if (toPoint(w, &p))
            pts.push_back(p);
        else if (toDouble(w, &v))
            nums.push_back(v);
        else
            return r.fail("cannot read \"" + w + "\" in shape \"" + s.name + "\"");
    }
    // A box is centred on its origin, while water has its origin at its top-left corner. "box b 40
    // 20" gives corners at ±20, ±10, and "water w 40 20" spans 0..40 by 0..20. Water's style is
    // always "water", whatever option was given, and its sheet defaults to w.
    if (kind == "box" || kind == "water") {
        if (nums.size() != 2 || !pts.empty() || nums[0] <= 0 || nums[1] <= 0)
            return r.fail(kind + " needs a positive width and height");
        const double w = nums[0], h = nums[1];
        if (kind == "box") {
            s.kind = Shape::Kind::Box;
            s.outline = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
            if (s.style.empty()) s.style = "wood";
        } else {
            s.kind = Shape::Kind::Water;
            s.outline = {{0, 0}, {w, 0}, {w, h}, {0, h}};
            s.style = "water";
            if (s.sheet.empty()) s.sheet = "w";
        }
        s.polygons = {s.outline};
    } else if (kind == "circle") {
        // A circle gets no outline and no polygons; setBounds builds its box from the diameter.
        if (nums.size() != 1 || !pts.empty() || nums[0] <= 0)
            return r.fail("circle needs a positive diameter");
        s.kind = Shape::Kind::Circle;
        s.diameter = nums[0];
        if (s.style.empty()) s.style = "wheel";
    } else if (kind == "poly") {
        // The 3 to 150 points are used as they are, as the one polygon of a convex body.
        if (!nums.empty() || pts.size() < 3 || pts.size() > 150) return r.fail("poly needs 3 to 150 points");
        if (!isConvex(pts)) return r.fail("poly \"" + s.name + "\" is not convex");
        s.kind = Shape::Kind::Poly;
        s.outline = pts;
        s.polygons = {pts};
        if (s.style.empty()) s.style = "wood";
    } else if (kind == "ground") {
        // y grows downward, so every top point must lie at a smaller y than the depth line. The
        // outline is the top followed by the bottom-right and bottom-left corners: top
        // (0,0),(100,-20) with depth 50 gives (0,0),(100,-20),(100,50),(0,50).
        if (nums.size() != 1 || pts.size() < 2)
            return r.fail("ground needs a depth and at least two top points");
        for (size_t i = 1; i < pts.size(); ++i) {
            if (pts[i].x <= pts[i - 1].x) return r.fail("ground top must run left to right");
        }
        for (const Pt& p : pts) {
            if (p.y >= nums[0]) return r.fail("ground top must lie above its depth");
        }
        s.kind = Shape::Kind::Ground;
        s.polygons = cutTerrain(pts, nums[0]);
        s.outline = pts;
        s.outline.push_back({pts.back().x, nums[0]});
        s.outline.push_back({pts.front().x, nums[0]});
        if (s.style.empty()) s.style = "earth";
    } else if (kind == "ceiling") {
        // The mirror of ground: the bottom points must lie at a larger y than the top line. The
        // outline is the bottom followed by the two corners on the top line.
        if (nums.size() != 1 || pts.size() < 2)
            return r.fail("ceiling needs a top and at least two bottom points");
        for (size_t i = 1; i < pts.size(); ++i) {
            if (pts[i].x <= pts[i - 1].x) return r.fail("ceiling bottom must run left to right");
        }
        for (const Pt& p : pts) {
            if (p.y <= nums[0]) return r.fail("ceiling bottom must lie below its top");
        }
        s.kind = Shape::Kind::Ceiling;
        s.polygons = cutCeiling(pts, nums[0]);
        s.outline = pts;
        s.outline.push_back({pts.back().x, nums[0]});
        s.outline.push_back({pts.front().x, nums[0]});
        if (s.style.empty()) s.style = "rock";
    } else {
        return r.fail("unknown shape kind \"" + kind + "\"");
    }
    setBounds(&s);
    // The size is scaled by 1.6 into points and compared with the frame limit. A shape whose name
    // contains "land" is spared the width limit, but never the height limit.
    const double pointsWide = s.width() * 1.6, pointsHigh = s.height() * 1.6;
    const bool strip = s.name.find("land") != std::string::npos;
    if ((!strip && pointsWide > kMaxFramePoints) || pointsHigh > kMaxFramePoints)
        return r.fail("shape \"" + s.name + "\" is larger than a frame can be (2048 points)");
    d->shapes.push_back(std::move(s));
    return true;
}

// Rock hanging from `top` down to a bottom outline: the terrain cut of the outline seen upside down.
std::vector<std::vector<Pt>> cutCeiling(const std::vector<Pt>& bottom, double top) {
    // Mirroring y turns a ceiling's bottom, which lies below its top, into a top that lies above a
    // depth, which cutTerrain can cut. Mirroring the pieces back restores their place, with each
    // piece's turning sense reversed.
    std::vector<Pt> flipped;
    for (const Pt& p : bottom) flipped.push_back({p.x, -p.y});
    std::vector<std::vector<Pt>> pieces = cutTerrain(flipped, -top);
    for (auto& piece : pieces)
        for (Pt& p : piece) p.y = -p.y;
    return pieces;
}

// "cave N X,FLOOR,CEIL ...": the floor and ceiling rock as hidden bodies body_N and body_N+1, and
// the open passage between them as visible cave area, so what is seen open is what is free.
bool readCave(std::istringstream& in, LevelDesign* d, std::set<std::string>* names, const Reader& r) {
    // Only 0 to 99 is accepted, so the second body, body_N+1, is body_100 at most.
    int first = -1;
    if (!(in >> first) || first < 0 || first > 99) return r.fail("cave needs a body number 0 to 99");
    struct Column {
        double x, floor, ceil;
    };
    std::vector<Column> columns;
    for (std::string w; in >> w;) {
        Column c{};
        // The second comma is looked for only after a first one. With no comma at all, b stays
        // npos and the column fails.
        const size_t a = w.find(','), b = a == std::string::npos ? a : w.find(',', a + 1);
        if (b == std::string::npos || !toDouble(w.substr(0, a), &c.x) ||
            !toDouble(w.substr(a + 1, b - a - 1), &c.floor) || !toDouble(w.substr(b + 1), &c.ceil))
            return r.fail("cave column \"" + w + "\" must be X,FLOOR,CEIL");
        // The ceiling must have the smaller y, that is, lie above the floor.
        if (c.ceil >= c.floor)
            return r.fail("cave column \"" + w + "\" has its ceiling at or below its floor");
        if (!columns.empty() && c.x <= columns.back().x) return r.fail("cave columns must run left to right");
        columns.push_back(c);
    }
    if (columns.size() < 2) return r.fail("cave needs at least two columns");
    // The rock is a slab of kCaveRock units under the floor and over the ceiling, one quad per
    // stretch, so caves may pass above and below one another.
    constexpr double kCaveRock = 160;
    // Pass 0 builds the floor rock (body_N) and pass 1 the ceiling rock (body_N+1).
    for (int k = 0; k < 2; ++k) {
        Shape s;
        s.name = "body_" + std::to_string(first + k);
        if (d->shape(s.name)) return r.fail("shape \"" + s.name + "\" defined twice");
        s.style = "rock";
        s.kind = Shape::Kind::Poly;
        s.rock = k == 0 ? Shape::Rock::Floor : Shape::Rock::Ceiling;
        // The floor slab extends toward larger y, under the floor, and the ceiling slab toward
        // smaller y, over the ceiling.
        const double side = k == 0 ? kCaveRock : -kCaveRock;
        for (size_t i = 0; i + 1 < columns.size(); ++i) {
            const Column &a = columns[i], &b = columns[i + 1];
            const double ya = k == 0 ? a.floor : a.ceil, yb = k == 0 ? b.floor : b.ceil;
            // A sliver at a step (a unit wide, level on both sides) would weld into a line, which
            // the physics engine turns into a box; its neighbours meet close enough without it.
            if (b.x - a.x < 3 && std::fabs(ya - yb) < 3) continue;
            // Columns (0,100,20) and (50,110,30) give the floor quad
            // (0,100),(50,110),(50,270),(0,260).
            s.polygons.push_back({{a.x, ya}, {b.x, yb}, {b.x, yb + side}, {a.x, ya + side}});
            // The outline collects both ends of each kept column's slab edge, plus the last
            // column's below, so setBounds spans the whole slab.
            s.outline.push_back({a.x, ya});
            s.outline.push_back({a.x, ya + side});
        }
        const double last = k == 0 ? columns.back().floor : columns.back().ceil;
        s.outline.push_back({columns.back().x, last});
        s.outline.push_back({columns.back().x, last + side});
        setBounds(&s);
        // Each rock body is also placed as a hidden entry named after its shape. It is registered
        // in names, so a later entry with the same name fails.
        Entry e;
        e.name = s.name;
        e.form = Entry::Form::Hidden;
        e.shape = s.name;
        e.line = r.line;
        if (!names->insert(e.name).second) return r.fail("entry \"" + e.name + "\" placed twice");
        d->shapes.push_back(std::move(s));
        d->entries.push_back(std::move(e));
    }
    // The open passage gets one quad per stretch, from the ceiling down to the floor; slivers that
    // the rock skipped are included here.
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
        const Column &a = columns[i], &b = columns[i + 1];
        d->caveMask.push_back({{a.x, a.ceil}, {b.x, b.ceil}, {b.x, b.floor}, {a.x, a.floor}});
    }
    return true;
}

// Appends one convex polygon of X,Y points to the cave mask, next to the quads that readCave adds.
// Any word that is not a point fails.
bool readMask(std::istringstream& in, LevelDesign* d, const Reader& r) {
    std::vector<Pt> pts;
    for (std::string w; in >> w;) {
        Pt p;
        if (!toPoint(w, &p)) return r.fail("cannot read \"" + w + "\" in a mask");
        pts.push_back(p);
    }
    if (pts.size() < 3 || !isConvex(pts)) return r.fail("mask needs one convex polygon of at least 3 points");
    d->caveMask.push_back(std::move(pts));
    return true;
}

// Reads "joint TYPE A B NUMBERS... [motor SPEED POWER [off]] [limit A B] [col]" into a Joint
// appended to d->joints. A joint's place in that list, counted from 1, is the number a gear uses
// to refer to it. "none" takes nothing more and only fills a place in the numbering.
bool readJoint(std::istringstream& in, LevelDesign* d, const Reader& r) {
    Joint j;
    j.line = r.line;
    if (!(in >> j.type)) return r.fail("joint needs a type");
    if (j.type == "none") {
        d->joints.push_back(j);
        return true;
    }
    if (!(in >> j.a >> j.b)) return r.fail("joint needs two body names");
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    size_t i = 0;
    // Reads the next word as a number and advances i even when the word fails. It returns false
    // once the words run out.
    auto num = [&](double* v) { return i < words.size() && toDouble(words[i++], v); };
    bool ok = true;
    if (j.type == "revolute" || j.type == "weld") {
        ok = num(&j.anchor.x) && num(&j.anchor.y);
    } else if (j.type == "prismatic") {
        ok = num(&j.anchor.x) && num(&j.anchor.y) && num(&j.axis.x) && num(&j.axis.y);
    } else if (j.type == "distance") {
        ok = num(&j.anchor.x) && num(&j.anchor.y) && num(&j.anchorB.x) && num(&j.anchorB.y);
    } else if (j.type == "gear") {
        // The joint numbers are read as numbers and cut to integers, so "2.7" names joint 2. id is
        // this gear's own number: with three joints before it, the gear is 4 and may couple joints
        // 1 to 3.
        double j1 = 0, j2 = 0;
        ok = num(&j1) && num(&j2) && num(&j.ratio);
        j.joint1 = static_cast<int>(j1);
        j.joint2 = static_cast<int>(j2);
        const int id = static_cast<int>(d->joints.size()) + 1;
        if (ok && (j.joint1 < 1 || j.joint1 >= id || j.joint2 < 1 || j.joint2 >= id))
            return r.fail("a gear couples two earlier joints");
    } else if (j.type == "rope") {
        ok = num(&j.anchor.x) && num(&j.anchor.y) && num(&j.anchorB.x) && num(&j.anchorB.y) &&
             num(&j.maxLength);
    } else {
        return r.fail("unknown joint type \"" + j.type + "\"");
    }
    if (!ok) return r.fail(j.type + " joint: missing or bad numbers");
    // Whatever follows the required numbers must be an option. motor and limit are accepted only
    // for revolute and prismatic joints, and any other word, including an extra number, fails.
    while (i < words.size()) {
        const std::string w = words[i++];
        if (w == "motor" && (j.type == "revolute" || j.type == "prismatic")) {
            j.motor = true;
            if (!num(&j.speed) || !num(&j.power)) return r.fail("motor needs a speed and a torque or force");
            // "off" is optional; with it, the motor's values are written but it is not switched
            // on.
            if (i < words.size() && words[i] == "off") {
                j.motorOff = true;
                ++i;
            }
        } else if (w == "limit" && (j.type == "revolute" || j.type == "prismatic")) {
            j.limit = true;
            if (!num(&j.limitA) || !num(&j.limitB)) return r.fail("limit needs two numbers");
        } else if (w == "col") {
            j.collide = true;
        } else {
            return r.fail("cannot read \"" + w + "\" in a joint");
        }
    }
    d->joints.push_back(j);
    return true;
}

// "child NAME PATH [KEY VALUE ...]": the path's leading elements are shared with earlier
// children of the same entry, its last element is always new.
bool readChild(std::istringstream& in, LevelDesign* d, const Reader& r) {
    std::string name, path;
    if (!(in >> name >> path)) return r.fail("child needs an entry name and an element path");
    // Only entries from earlier lines are searched, so the entry must be placed before its
    // children.
    Entry* owner = nullptr;
    for (Entry& e : d->entries)
        if (e.name == name) owner = &e;
    if (!owner) return r.fail("child names \"" + name + "\", which is not placed (yet)");
    std::vector<Child>* level = &owner->children;
    // Walks the path one slash-separated element at a time. Every element but the last is found by
    // name among the current level's children, or added empty if missing. The last element is
    // always appended with the line's values, so "a/b/c" after "a/b/d" reuses a and b and adds c
    // next to d.
    for (size_t from = 0;;) {
        const size_t slash = path.find('/', from);
        const std::string part =
            path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        // Catches "a//b", a leading "/" and a trailing "/".
        if (part.empty()) return r.fail("child path \"" + path + "\" has an empty element name");
        if (slash == std::string::npos) {
            Child c;
            c.name = part;
            if (!readValues(in, &c.values, r)) return false;
            level->push_back(std::move(c));
            return true;
        }
        auto it = std::find_if(level->begin(), level->end(), [&](const Child& c) { return c.name == part; });
        if (it == level->end()) {
            level->push_back(Child{part, {}, {}});
            it = level->end() - 1;
        }
        level = &it->children;
        from = slash + 1;
    }
}

// Writes a child as an element whose values become attributes in key order, as std::map keeps
// them. It is self-closed when it has no children; otherwise its children are written inside it,
// recursively.
void childXml(std::ostringstream& o, const Child& c) {
    o << "<" << c.name;
    for (const auto& [k, v] : c.values) o << " " << k << "=\"" << v << "\"";
    if (c.children.empty()) {
        o << "/>";
        return;
    }
    o << ">";
    for (const Child& k : c.children) childXml(o, k);
    o << "</" << c.name << ">";
}

// Writes one polygon as <p> holding a <t x y/> for each point.
void polygonXml(std::ostringstream& o, const std::vector<Pt>& pts) {
    o << "<p>";
    // The reader reverses the points; writing them reversed hands the engine the designed order.
    for (auto it = pts.rbegin(); it != pts.rend(); ++it)
        o << "<t x=\"" << number(it->x) << "\" y=\"" << number(it->y) << "\"/>";
    o << "</p>";
}

// A laser line: the line entry lists its parts (emitters at the ends, "splash" reflectors
// between) and names its killing body, a thin sensor along each segment.
void laserXml(std::ostringstream& o, const Entry& e) {
    const std::vector<Pt>& pts = e.points;
    std::vector<std::string> parts;
    // For four points and the name L, the parts are L_from, L_splash1, L_splash2 and L_to. These
    // are the same names that parseLevelDesign registers for the line.
    for (size_t k = 0; k < pts.size(); ++k) {
        parts.push_back(k == 0                ? e.name + "_from"
                        : k + 1 == pts.size() ? e.name + "_to"
                                              : e.name + "_splash" + std::to_string(k));
    }
    // The line element stands at its first point, names its body, carries the design's values, and
    // lists its parts as empty children.
    o << "  <" << e.name << " x=\"" << number(e.x) << "\" y=\"" << number(e.y) << "\" body=\"" << e.body
      << "\"";
    for (const auto& [k, v] : e.values) o << " " << k << "=\"" << v << "\"";
    o << ">";
    for (const std::string& part : parts) o << "<" << part << "/>";
    o << "</" << e.name << ">\n";
    for (size_t k = 0; k < pts.size(); ++k) {
        o << "  <" << parts[k] << " x=\"" << number(pts[k].x) << "\" y=\"" << number(pts[k].y) << "\"";
        if (k == 0 || k + 1 == pts.size()) {
            // An emitter faces its neighbour: the right-facing picture has its lens at the right,
            // the left-facing one at the left; the lens sits on the point.
            const Pt& to = pts[k == 0 ? 1 : k - 1];
            const double deg = std::atan2(to.y - pts[k].y, to.x - pts[k].x) * 180 / 3.14159265358979323846;
            // A neighbour that is not to the left counts as right, with a tolerance so that
            // straight up or down uses the right-facing picture. The left-facing picture is turned
            // by deg-180. A neighbour at (-10,0) gives deg 180, left, rot 0; a neighbour at
            // (-10,-10) gives deg -135, left, rot -315+360 = 45.
            const bool right = std::cos(deg * 3.14159265358979323846 / 180) > -1e-9;
            double rot = right ? deg : deg - 180;
            if (rot <= -180) rot += 360;
            o << " dx=\"" << (right ? "0.75" : "0.25") << "\" dy=\"0.5\" rot=\""
              << number(std::fabs(rot) < 1e-9 ? 0 : rot) << "\" z=\"9\"";
        } else {
            o << " dx=\"0.5\" dy=\"0.5\" z=\"9\"";
        }
        o << "/>\n";
    }
    // The body's origin is the level's origin: a boss that slides the line sideways sets the
    // body's x to the line's displacement.
    o << "  <" << e.body << " x=\"0\" y=\"0\" type=\"0\" sens=\"1\" geom=\"2\">";
    // Each segment's sensor is 6 units across, 3 on each side.
    constexpr double kHalfWidth = 3;
    for (size_t k = 1; k < pts.size(); ++k) {
        const Pt& a = pts[k - 1];
        const Pt& b = pts[k];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        // (nx, ny) is the segment's normal scaled to kHalfWidth. From a=(0,0) to b=(10,0) it is
        // (0,3), which gives the quad (0,-3),(10,-3),(10,3),(0,3). len is never zero, because the
        // parser keeps the points at least 1 apart.
        const double nx = -(b.y - a.y) / len * kHalfWidth, ny = (b.x - a.x) / len * kHalfWidth;
        polygonXml(o,
                   {{a.x - nx, a.y - ny}, {b.x - nx, b.y - ny}, {b.x + nx, b.y + ny}, {a.x + nx, a.y + ny}});
    }
    o << "</" << e.body << ">\n";
}

}  // namespace

// The frames that a piece line may name, built once on the first call.
const std::vector<SharedPiece>& sharedPieces() {
    // Volume 4: the space station's hull plates, blocks and masts.
    static const std::vector<SharedPiece> pieces = {
        {"deck1", 4, 80, 20},    {"deck2", 4, 160, 20}, {"deck3", 4, 320, 20},
        {"deck4", 4, 640, 20},   {"block1", 4, 40, 40}, {"block2", 4, 80, 80},
        {"block3", 4, 160, 160}, {"mast1", 4, 20, 160}, {"mast2", 4, 20, 320},
    };
    return pieces;
}

// Searches the list in order and returns null for an unknown frame. The pointer stays valid
// because the list is static.
const SharedPiece* sharedPiece(const std::string& frame) {
    for (const SharedPiece& p : sharedPieces())
        if (frame == p.frame) return &p;
    return nullptr;
}

// True for levels below 46 other than 30, and for 75. So 29 and 75 give true, while 30 and 46 give
// false.
bool levelHasOwnSheet(int level) {
    return (level < 46 && level != 30) || level == 75;
}

// All three flags are false for boss levels. Otherwise the first holds through volume 4, the
// second through volume 3, and the third for every volume except 4.
LevelFrameRules levelFrameRules(int level) {
    const bool boss = isBossLevelNumber(level);
    const int volume = volumeOfLevelNumber(level);
    return {!boss && volume <= 4, !boss && volume <= 3, !boss && volume != 4};
}

// Returns the first shape of that name, or null when there is none; the readers rely on null to
// catch duplicates and undefined names. The pointer lasts only until shapes next grows.
const Shape* LevelDesign::shape(const std::string& name) const {
    for (const Shape& s : shapes)
        if (s.name == name) return &s;
    return nullptr;
}

// Splits the region under a left-to-right top line, down to the depth line, into convex pieces of
// at most maxPoints points each. Neighbouring pieces share the column where one ends and the next
// starts.
std::vector<std::vector<Pt>> cutTerrain(const std::vector<Pt>& top, double depth, size_t maxPoints) {
    std::vector<std::vector<Pt>> pieces;
    // Grow each piece along the outline while the top, closed by the two bottom corners, stays convex.
    size_t start = 0;
    while (start + 1 < top.size()) {
        size_t end = start + 1;
        // A piece is the bottom-left corner, the bottom-right corner, and then the top points from
        // right to left. A peak such as (0,0),(10,-5),(20,0) over depth 30 stays one convex
        // pentagon, while a valley (0,0),(10,5),(20,0) is cut into two quads.
        auto piece = [&](size_t from, size_t to) {
            std::vector<Pt> p;
            p.push_back({top[from].x, depth});
            p.push_back({top[to].x, depth});
            for (size_t k = to + 1; k-- > from;) p.push_back(top[k]);
            // Points in a row on the top are merged away.
            std::vector<Pt> clean;
            // Each point is tested against its neighbours in the uncleaned list.
            for (size_t k = 0; k < p.size(); ++k) {
                const Pt& a = p[(k + p.size() - 1) % p.size()];
                const Pt& c = p[(k + 1) % p.size()];
                if (std::fabs(cross(a, p[k], c)) > 1e-6) clean.push_back(p[k]);
            }
            return clean;
        };
        // A piece grows by one top point only while it stays within maxPoints, counting its top
        // points plus the two corners, and the grown piece is still convex. Reaching end 3 from
        // start 0 needs 4+2 = 6 ≤ maxPoints. A piece with two top points is always kept.
        while (end + 1 < top.size() && (end + 1 - start + 1) + 2 <= maxPoints &&
               isConvex(piece(start, end + 1)))
            ++end;
        pieces.push_back(piece(start, end));
        start = end;
    }
    return pieces;
}

// Parses a whole design. *out is written only on success; on the first failure, *error holds
// "file:line: message" and false is returned. Every line loses everything from '#' onward before
// its first word picks the command.
bool parseLevelDesign(const std::string& text, const std::string& file, LevelDesign* out,
                      std::string* error) {
    LevelDesign d;
    Reader r{file, 0, error};
    std::istringstream lines(text);
    std::string line;
    std::set<std::string> names;
    // Stars and pits number their automatic names from 1. numberedBodies hands out body_0, body_1
    // and so on to pieces and lasers, in file order. A clash with a cave's explicitly numbered
    // body is caught through names.
    int stars = 0, pits = 0, numberedBodies = 0;
    std::string comment;  // of the line just above, for a gate
    while (std::getline(lines, line)) {
        ++r.line;
        std::string said;
        // The comment text is kept in said, without its leading spaces and tabs.
        if (const size_t hash = line.find('#'); hash != std::string::npos) {
            said = line.substr(hash + 1);
            said.erase(0, said.find_first_not_of(" \t"));
            line.erase(hash);
        }
        std::istringstream in(line);
        std::string word;
        // A line with no command passes its comment to the next command line; a blank line without
        // a comment clears it. So the comment a gate or ambush needs must stand directly above it.
        if (!(in >> word)) {
            comment = said;
            continue;
        }
        // The comment is taken and cleared at once, so only the command right below it sees it.
        const std::string above = comment;
        comment.clear();
        if (word == "gate") {
            LevelDesign::Gate g;
            g.line = r.line;
            g.blocks = above;
            for (std::string name; in >> name;) g.entries.push_back(name);
            if (g.entries.empty()) return r.fail("gate needs the entries it holds shut");
            if (g.blocks.empty()) return r.fail("gate needs a comment line above it saying what it blocks");
            d.gates.push_back(std::move(g));
        } else if (word == "ambush") {
            LevelDesign::Ambush a;
            a.line = r.line;
            a.why = above;
            // Start 0 is the level's beginning, and N is check-point N. Only one ambush is allowed
            // for each start.
            if (!(in >> a.start) || a.start < 0)
                return r.fail("ambush needs a start: 0 or a check-point's number");
            for (std::string name; in >> name;) a.enemies.push_back(name);
            if (a.enemies.empty()) return r.fail("ambush needs the enemies that threaten the idle ball");
            if (a.why.empty()) return r.fail("ambush needs a comment line above it saying why");
            for (const LevelDesign::Ambush& other : d.ambushes)
                if (other.start == a.start)
                    return r.fail("a second ambush at start " + std::to_string(a.start));
            d.ambushes.push_back(std::move(a));
        } else if (word == "level") {
            if (!(in >> d.number) || d.number < 1 || d.number > 75)
                return r.fail("level needs a number 1 to 75");
        } else if (word == "frame") {
            if (!(in >> d.frameX >> d.frameY >> d.frameW >> d.frameH) || d.frameW <= 0 || d.frameH <= 0)
                return r.fail("frame needs x, y and a positive width and height");
        } else if (word == "start") {
            if (!(in >> d.startY)) return r.fail("start needs the ball's height");
        } else if (word == "check") {
            Pt p;
            if (!(in >> p.x >> p.y)) return r.fail("check needs x and y");
            d.checks.push_back(p);
        } else if (word == "view") {
            LevelDesign::View v{};
            if (!(in >> v.x >> v.f >> v.h)) return r.fail("view needs x, fraction and height");
            d.views.push_back(v);
        } else if (word == "shape") {
            if (!readShape(in, &d, r)) return false;
        } else if (word == "joint") {
            if (!readJoint(in, &d, r)) return false;
        } else if (word == "cave") {
            if (!readCave(in, &d, &names, r)) return false;
        } else if (word == "mask") {
            if (!readMask(in, &d, r)) return false;
        } else if (word == "child") {
            if (!readChild(in, &d, r)) return false;
        } else if (word == "body" || word == "hidden" || word == "sprite" || word == "enemy" ||
                   word == "star" || word == "pit" || word == "place" || word == "piece" || word == "laser") {
            Entry e;
            e.line = r.line;
            if (word == "piece" || word == "laser") {
                // The count is tested before it is used, so body_0 to body_100 can be handed out.
                // Once 101 are taken, the count is 101 and the next piece or laser fails.
                if (numberedBodies > 100) return r.fail("more than 101 numbered bodies (body_0 to body_100)");
                if (word == "piece") {
                    e.form = Entry::Form::Piece;
                    e.name = "body_" + std::to_string(numberedBodies++);
                    if (!(in >> e.frame)) return r.fail("piece needs a shared frame");
                    if (!sharedPiece(e.frame)) return r.fail("\"" + e.frame + "\" is not a shared piece");
                } else {
                    e.form = Entry::Form::Laser;
                    if (!(in >> e.name)) return r.fail("laser needs a name");
                    e.body = "body_" + std::to_string(numberedBodies++);
                    std::string w;
                    // Reads words while they are points and remembers the position after the last
                    // one. Clearing the stream and seeking back lets readValues start at the first
                    // word that is not a point.
                    std::streampos at = in.tellg();
                    for (Pt p; in >> w && toPoint(w, &p); at = in.tellg()) e.points.push_back(p);
                    in.clear();
                    in.seekg(at);
                    if (e.points.size() < 2 || e.points.size() > 15)
                        return r.fail("a laser line needs 2 to 15 points");
                    // Neighbouring points must be at least 1 apart, which also keeps laserXml's
                    // segment lengths above zero.
                    for (size_t k = 1; k < e.points.size(); ++k) {
                        if (std::hypot(e.points[k].x - e.points[k - 1].x, e.points[k].y - e.points[k - 1].y) <
                            1)
                            return r.fail("a laser line's points must lie apart");
                    }
                    // The line's own position is its first point.
                    e.x = e.points[0].x;
                    e.y = e.points[0].y;
                    if (!readValues(in, &e.values, r)) return false;
                    // The line, its body and its parts are all entries of the file.
                    std::vector<std::string> written = {e.name, e.body, e.name + "_from", e.name + "_to"};
                    for (size_t k = 1; k + 1 < e.points.size(); ++k)
                        written.push_back(e.name + "_splash" + std::to_string(k));
                    for (const std::string& name : written)
                        if (!names.insert(name).second) return r.fail("entry \"" + name + "\" placed twice");
                    d.entries.push_back(std::move(e));
                    continue;
                }
            } else if (word == "star") {
                e.form = Entry::Form::Star;
                e.name = "star" + std::to_string(++stars);
            } else if (word == "pit") {
                e.form = Entry::Form::Pit;
                e.name = "precipice" + std::to_string(++pits);
            } else {
                // Body, hidden and sprite entries need a shape defined on an earlier line; place
                // and enemy entries take none.
                if (!(in >> e.name)) return r.fail(word + " needs a name");
                e.form = word == "body"     ? Entry::Form::Body
                         : word == "hidden" ? Entry::Form::Hidden
                         : word == "sprite" ? Entry::Form::Sprite
                         : word == "place"  ? Entry::Form::Place
                                            : Entry::Form::Enemy;
                if (e.form != Entry::Form::Enemy && e.form != Entry::Form::Place) {
                    if (!(in >> e.shape)) return r.fail(word + " needs a shape");
                    if (!d.shape(e.shape)) return r.fail("shape \"" + e.shape + "\" is not defined (yet)");
                }
            }
            if (!(in >> e.x >> e.y)) return r.fail(word + " needs x and y");
            // A pit's width and height are stored as the values w and h, which levelXml and
            // widestEmptyStretch read back.
            if (e.form == Entry::Form::Pit) {
                double w, h;
                if (!(in >> w >> h) || w <= 0 || h <= 0) return r.fail("pit needs a width and a height");
                e.values["w"] = number(w);
                e.values["h"] = number(h);
            } else if (!readValues(in, &e.values, r)) {
                return false;
            }
            if (!names.insert(e.name).second) return r.fail("entry \"" + e.name + "\" placed twice");
            // These names are elements that levelXml writes itself, so an entry must not take
            // them.
            for (const char* reserved :
                 {"frame", "frameLeft", "frameRight", "playerBall", "checkPoints", "viewPoints", "joints"})
                if (e.name == reserved)
                    return r.fail("\"" + e.name + "\" is written by the generator itself");
            d.entries.push_back(std::move(e));
        } else {
            return r.fail("unknown line \"" + word + "\"");
        }
        std::string rest;
        // Commands with a fixed set of arguments reject any word left over.
        if ((word == "level" || word == "frame" || word == "start" || word == "check" || word == "view") &&
            (in >> rest))
            return r.fail("unexpected \"" + rest + "\"");
    }
    if (d.number == 0) return r.fail("no level number");
    // A frame line always has a positive width, so a width still at or below 0 means no frame line
    // was given.
    if (d.frameW <= 0) return r.fail("no frame");
    if (d.views.empty()) return r.fail("no view point");
    // The camera holds the first view point's values left of it and the last one's right of it:
    // together they must reach from the frame's left edge to beyond the finish line (35 points).
    if (d.views.front().x > d.frameX)
        return r.fail("the first view point lies right of the frame's left edge");
    // With frameX 0 and frameW 1000, the last view point needs x ≥ 1000 + 35/1.6 = 1021.875.
    if (d.views.back().x * 1.6 < (d.frameX + d.frameW) * 1.6 + 35)
        return r.fail("the last view point lies before the finish line");
    // Gates are checked after the last line, so they may name entries placed below them.
    for (const LevelDesign::Gate& g : d.gates) {
        for (const std::string& name : g.entries) {
            if (!names.count(name)) {
                r.line = g.line;
                return r.fail("gate names \"" + name + "\", which is not placed");
            }
        }
    }
    for (const LevelDesign::Ambush& a : d.ambushes) {
        r.line = a.line;
        // A boss hall's check-points are its fight's two phases, not lines of its source.
        const int checks = d.number % 15 == 0 ? 2 : static_cast<int>(d.checks.size());
        // A level with 3 check points allows starts 0 to 3; a boss hall allows 0 to 2.
        if (a.start > checks)
            return r.fail("ambush at check-point " + std::to_string(a.start) + ", but the level has " +
                          std::to_string(checks));
        for (const std::string& name : a.enemies) {
            const auto e = std::find_if(d.entries.begin(), d.entries.end(),
                                        [&name](const Entry& x) { return x.name == name; });
            if (e == d.entries.end()) return r.fail("ambush names \"" + name + "\", which is not placed");
            // A boss or a body the level's class sets on the ball is placed as a body; a picture, a
            // star, a pit or a marker threatens nothing.
            if (e->form == Entry::Form::Sprite || e->form == Entry::Form::Star ||
                e->form == Entry::Form::Pit || e->form == Entry::Form::Place)
                return r.fail("ambush names \"" + name + "\", which threatens nothing");
        }
    }
    // Joints are also checked last, so they may name bodies placed below them. "ground" and
    // "Player" are always accepted.
    for (const Joint& j : d.joints) {
        if (j.type == "none") continue;
        for (const std::string& b : {j.a, j.b}) {
            if (b != "ground" && b != "Player" && !names.count(b)) {
                r.line = j.line;
                return r.fail("joint names \"" + b + "\", which is not placed");
            }
        }
    }
    *out = std::move(d);
    return true;
}

// Returns the ambush for that start, or null; the parser allows at most one per start.
const LevelDesign::Ambush* LevelDesign::ambushAt(int start) const {
    for (const Ambush& a : ambushes)
        if (a.start == start) return &a;
    return nullptr;
}

bool loadLevelDesigns(const std::string& dir, std::vector<LevelDesign>* out, std::string* error) {
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            int n = 0;
            char tail[8] = {};
            // %2d takes up to two digits and %3s up to three letters. A name this lets through
            // that differs from the zero-padded form, such as "level_7.lvl", fails the name check
            // below.
            if (std::sscanf(e->d_name, "level_%2d.%3s", &n, tail) == 2 && std::string(tail) == "lvl")
                files.push_back(e->d_name);
        }
        closedir(d);
    } else {
        *error = dir + ": cannot open the folder of level designs";
        return false;
    }
    // Sorting the names makes the designs come out in level order.
    std::sort(files.begin(), files.end());
    std::set<int> numbers;
    for (const std::string& name : files) {
        const std::string path = dir + "/" + name;
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        LevelDesign d;
        // On the first file that cannot be read or parsed, the function stops. Designs parsed
        // before it stay appended to *out.
        if (!file || !parseLevelDesign(bytes.str(), path, &d, error)) {
            if (!file) *error = path + ": cannot be read";
            return false;
        }
        char expected[32];
        // Level 7 must be in level_07.lvl.
        std::snprintf(expected, sizeof expected, "level_%02d.lvl", d.number);
        if (name != expected) {
            *error = path + ": describes level " + std::to_string(d.number) + " but is named " + name;
            return false;
        }
        out->push_back(std::move(d));
    }
    return true;
}

// Finds the widest stretch of x, from the ball's start to the finish line, with nothing in the
// ball's way. It looks first across the whole level and then along each floor that lies above or
// below another, and returns the widest of these. Entries become either things in the way or
// floors; ceilings and drawn-only entries are ignored.
EmptyStretch widestEmptyStretch(const LevelDesign& d) {
    // Something on the way: its stretch along x, its height, and the floor it belongs to (-1: the
    // floor beneath it); a floor's end belongs to the floor beneath it as well, since the ball
    // gets onto it or off it from there.
    struct Thing {
        // The x range covered and the height, where y grows downward.
        double from, to, y;
        int top = -1;
        // Marks a floor's end, which is also handed to the floors beneath it; holes keep this
        // false.
        bool end = false;
    };
    std::vector<Thing> things;
    struct Top {
        std::vector<Pt> points;  // in map units, left to right
        bool ground = false;     // terrain: solid all the way down from its top
    };
    std::vector<Top> tops;
    // Half a screen: a static body this wide is ground to roll on, not something in the way.
    constexpr double kFloorWidth = 320;
    // The widest hole in a floor that counts as a pit to leap rather than a drop to a lower floor.
    constexpr double kHoleWidth = 400;
    // Any body in a joint can move, so it never counts as a floor.
    std::set<std::string> jointed;
    for (const Joint& j : d.joints) {
        jointed.insert(j.a);
        jointed.insert(j.b);
    }
    auto addFlatTop = [&](double from, double to, double y) { tops.push_back({{{from, y}, {to, y}}}); };
    for (const Entry& e : d.entries) {
        // A body that collides with nothing is drawn only: the ball passes through it.
        if (const auto mask = e.values.find("mask");
            mask != e.values.end() && std::atof(mask->second.c_str()) == 0)
            continue;
        switch (e.form) {
            case Entry::Form::Sprite:
            case Entry::Form::Place:
                continue;  // drawn only, or a sign
            case Entry::Form::Star:
            case Entry::Form::Enemy: {
                // Stars and enemies cover 40 units about their x, widened to x1..x2 when both are
                // given. An enemy at 500 with x1 300 and x2 700 covers 300..700.
                double from = e.x - 20, to = e.x + 20;
                if (auto a = e.values.find("x1"), b = e.values.find("x2");
                    a != e.values.end() && b != e.values.end()) {
                    from = std::min(from, std::atof(a->second.c_str()));
                    to = std::max(to, std::atof(b->second.c_str()));
                }
                things.push_back({from, to, e.y});
                continue;
            }
            case Entry::Form::Pit:
                // A pit covers x to x+w, since its shape starts at its origin.
                things.push_back({e.x, e.x + std::atof(e.values.at("w").c_str()), e.y});
                continue;
            case Entry::Form::Laser:
                for (const Pt& p : e.points) things.push_back({p.x - 10, p.x + 10, p.y});
                continue;
            case Entry::Form::Piece:
                // A piece at least kFloorWidth wide and in no joint is a floor whose top lies half
                // its height above its centre; any other piece is in the way.
                if (const SharedPiece* piece = sharedPiece(e.frame)) {
                    if (piece->w >= kFloorWidth && !jointed.count(e.name))
                        addFlatTop(e.x - piece->w / 2, e.x + piece->w / 2, e.y - piece->h / 2);
                    else
                        things.push_back({e.x - piece->w / 2, e.x + piece->w / 2, e.y});
                }
                continue;
            case Entry::Form::Body:
            case Entry::Form::Hidden:
                break;
        }
        const Shape* s = d.shape(e.shape);
        // Ceilings and ceiling rock hang overhead and never stand in the way.
        if (!s || s->kind == Shape::Kind::Ceiling || s->rock == Shape::Rock::Ceiling) continue;
        if (s->kind == Shape::Kind::Ground) {
            Top top;
            // A terrain's outline, its top followed by its bottom corners, is moved to the entry's
            // position.
            for (const Pt& p : s->outline) top.points.push_back({e.x + p.x, e.y + p.y});
            top.ground = true;
            tops.push_back(top);
            continue;
        }
        if (s->rock == Shape::Rock::Floor) {
            // Each slab piece's first two corners are its top edge, left to right.
            Top top;
            for (const std::vector<Pt>& piece : s->polygons) {
                for (size_t k = 0; k < 2 && k < piece.size(); ++k) {
                    Pt p{e.x + piece[k].x, e.y + piece[k].y};
                    // A point not to the right of the previous one is skipped if it is level with
                    // it, as a shared corner. Otherwise it is nudged 1e-6 to the right so x keeps
                    // rising: slabs meeting at x 50 at heights 100 and 140 give
                    // (50,100),(50.000001,140).
                    if (!top.points.empty() && p.x <= top.points.back().x) {
                        if (std::fabs(p.y - top.points.back().y) < 1e-9) continue;
                        p.x = top.points.back().x + 1e-6;  // a sheer step
                    }
                    top.points.push_back(p);
                }
            }
            tops.push_back(top);
            continue;
        }
        const auto rot = e.values.find("rot");
        const bool turned = rot != e.values.end() && std::atof(rot->second.c_str()) != 0;
        const auto type = e.values.find("type");
        // A body stays still only if it is static (no type, or type 0), is no sensor and is in no
        // joint.
        const bool still = (type == e.values.end() || type->second == "0") && !e.values.count("sens") &&
                           !jointed.count(e.name);
        if (still && !turned && s->kind == Shape::Kind::Box && s->width() >= kFloorWidth) {
            addFlatTop(e.x + s->minX, e.x + s->maxX, e.y + s->minY);
            continue;
        }
        double from = e.x + s->minX, to = e.x + s->maxX;
        // A turned body may point any way, so it covers its largest bound on both sides of x.
        // Bounds of -22..22 by -12..12 give x-22..x+22.
        if (turned) {
            const double r =
                std::max({std::fabs(s->minX), std::fabs(s->maxX), std::fabs(s->minY), std::fabs(s->maxY)});
            from = e.x - r;
            to = e.x + r;
        }
        things.push_back({from, to, e.y});
    }
    // A floor's top runs left to right over its outline's first points (then come its bottom
    // corners).
    auto topEnd = [](const Top& t) {
        // Counts the leading points whose x keeps rising. A terrain outline
        // (0,0),(100,-20),(100,50),(0,50) stops at 2, because the bottom-right corner shares the
        // last top point's x.
        size_t end = 1;
        while (end < t.points.size() && t.points[end].x > t.points[end - 1].x) ++end;
        return end;
    };
    auto spans = [&](const Top& t, double x) {
        // True when the floor's top reaches x, within 2 units at either end.
        return t.points.size() >= 2 && t.points.front().x <= x + 2 && t.points[topEnd(t) - 1].x >= x - 2;
    };
    // The height of a floor's top at x (its end's height beyond its ends).
    auto heightAt = [&](const Top& t, double x) {
        const size_t end = topEnd(t);
        // Beyond the ends, the nearest end's height is used.
        double y = x <= t.points.front().x ? t.points.front().y : t.points[end - 1].y;
        for (size_t k = 1; k < end; ++k) {
            const Pt &a = t.points[k - 1], &b = t.points[k];
            // Interpolates along the segment, so (0,0)-(100,-20) at x 25 gives -5.
            if (a.x <= x && x <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : a.y;
        }
        return y;
    };
    // Its ends and its steps stand in the way unless another floor carries on there at about
    // the same height.
    auto carriedOn = [&](const Pt& at, const Top* except) {
        // Another floor carries on if its top is within 20 of this point's height there, or if one
        // of its ends lies within 2 of this point's x.
        for (const Top& t : tops) {
            if (&t == except || !spans(t, at.x)) continue;
            const size_t end = topEnd(t);
            // At another height it carries on only from a seam: a step.
            const bool seam =
                std::fabs(t.points.front().x - at.x) <= 2 || std::fabs(t.points[end - 1].x - at.x) <= 2;
            if (std::fabs(heightAt(t, at.x) - at.y) < 20 || seam) return true;
        }
        return false;
    };
    for (size_t i = 0; i < tops.size(); ++i) {
        const Top& t = tops[i];
        if (t.points.size() < 2) continue;
        const size_t end = topEnd(t);
        const int self = static_cast<int>(i);
        // An end that no floor carries on covers 10 units either side and belongs to its own
        // floor.
        if (!carriedOn(t.points.front(), &t))
            things.push_back(
                {t.points.front().x - 10, t.points.front().x + 10, t.points.front().y, self, true});
        if (!carriedOn(t.points[end - 1], &t))
            things.push_back(
                {t.points[end - 1].x - 10, t.points[end - 1].x + 10, t.points[end - 1].y, self, true});
        // A step up or down the ball rolls or drops over with nothing to do; a hole (a sheer drop
        // whose floor comes back up as high within a hop's width) is a pit to leap.
        auto sheer = [&](size_t k) {
            // Sheer means a rise or drop of at least 20 that is steeper than it is wide: dx 1e-6
            // with dy 40 is sheer, dx 30 with dy 25 is not.
            const double dx = t.points[k].x - t.points[k - 1].x, dy = t.points[k].y - t.points[k - 1].y;
            return std::fabs(dy) >= 20 && std::fabs(dy) > dx;
        };
        for (size_t k = 1; k < end; ++k) {
            // Only sheer drops, to larger y, can open a hole. The hole runs to the first sheer
            // rise within kHoleWidth that comes back to the lip's height. A lip at (100,200)
            // dropping to 260 and rising to 200 at x 300 gives a hole from 100 to 300.
            if (!sheer(k) || t.points[k].y < t.points[k - 1].y) continue;
            const double lip = t.points[k - 1].y;
            for (size_t m = k + 1; m < end && t.points[m].x - t.points[k].x <= kHoleWidth; ++m) {
                if (t.points[m].y <= lip + 1e-9 && sheer(m)) {
                    things.push_back({t.points[k - 1].x, t.points[m].x, lip, self});
                    break;
                }
            }
        }
    }
    // The stretch is measured from the ball's start to the frame's right edge.
    const double start = d.ballX(), finish = d.frameX + d.frameW;
    // The widest stretch from `from` to `to` that no thing of the list covers.
    auto widestGap = [](std::vector<Thing> list, double from, double to) {
        // Sweeps the things in order of from, with reached as the furthest x covered so far. From
        // 0 to 1000, things 100..200, 150..400 and 700..800 leave gaps of 100, 300 and 200, so
        // 400..700 is returned. Things left of from only move reached.
        std::sort(list.begin(), list.end(), [](const Thing& a, const Thing& b) { return a.from < b.from; });
        EmptyStretch widest{from, from};
        double reached = from;
        for (const Thing& t : list) {
            if (t.from > reached && std::min(t.from, to) - reached > widest.width())
                widest = {reached, std::min(t.from, to)};
            reached = std::max(reached, t.to);
            if (reached >= to) break;
        }
        if (to - reached > widest.width()) widest = {reached, to};
        return widest;
    };
    // Along x, whatever floor the ball is on ...
    EmptyStretch widest = widestGap(things, start, finish);
    // ... and along each floor where floors lie one above another: there a thing belongs to the
    // floor beneath it (to every floor when none lies beneath it), so that a gallery stays empty
    // however much the floor below it holds.
    // How far below a thing's centre a floor may lie to carry it (it may be sunk into its floor).
    constexpr double kSunk = 20;
    // held[i] lists the things that stand in the way along floor i.
    std::vector<std::vector<Thing>> held(tops.size());
    for (const Thing& thing : things) {
        // A floor's own holes and ends stay with it; holes go no further, while ends and free
        // things are also handed to the floors beneath them.
        if (thing.top >= 0) held[static_cast<size_t>(thing.top)].push_back(thing);
        if (thing.top >= 0 && !thing.end) continue;
        // The floors it spans and how far beneath its centre each lies there.
        std::vector<std::pair<size_t, double>> depths;
        double nearest = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < tops.size(); ++i) {
            const Top& t = tops[i];
            if (t.points.size() < 2 || static_cast<int>(i) == thing.top) continue;
            const double a = t.points.front().x, b = t.points[topEnd(t) - 1].x;
            if (thing.to < a - 2 || thing.from > b + 2) continue;
            // The depth is the floor's height at the thing's centre, clamped to the floor's ends,
            // minus the thing's height; it is positive when the floor lies lower. Floors more than
            // kSunk above the centre are left out.
            const double depth = heightAt(t, std::clamp((thing.from + thing.to) / 2, a, b)) - thing.y;
            if (depth < -kSunk) continue;
            depths.push_back({i, depth});
            nearest = std::min(nearest, depth);
        }
        // Floors side by side beneath it at about one height (a seam) both hold it.
        std::vector<size_t> under;
        // With depths of 10, 25 and 50, the first two floors hold the thing and the third does
        // not.
        for (const auto& [i, depth] : depths)
            if (depth < nearest + 20) under.push_back(i);
        // A free thing with no floor beneath it is held by every floor. A floor's end with nothing
        // beneath it stays only with its own floor.
        if (under.empty() && thing.top < 0) {
            for (size_t i = 0; i < tops.size(); ++i) held[i].push_back(thing);
        } else {
            for (size_t i : under) held[i].push_back(thing);
        }
    }
    for (size_t i = 0; i < tops.size(); ++i) {
        const Top& t = tops[i];
        if (t.points.size() < 2) continue;
        // Each floor is measured only where it lies between the start and the finish.
        const double a = std::max(t.points.front().x, start), b = std::min(t.points[topEnd(t) - 1].x, finish);
        if (b <= a) continue;
        // Where floors lie one above another; a floor beneath a terrain's top is buried in it.
        bool stacked = false, buried = false;
        for (const Top& other : tops) {
            if (&other == &t || other.points.size() < 2) continue;
            const double oa = std::max(a, other.points.front().x),
                         ob = std::min(b, other.points[topEnd(other) - 1].x);
            if (ob <= oa + 2) continue;
            // above is positive when this floor is the lower one. A difference of 20 or more makes
            // the floors stacked. Lying more than 1 below a terrain's top buries this floor in it.
            const double above = heightAt(t, (oa + ob) / 2) - heightAt(other, (oa + ob) / 2);
            stacked = stacked || std::fabs(above) >= 20;
            buried = buried || (other.ground && above > 1);
        }
        if (!stacked || buried) continue;
        const EmptyStretch along = widestGap(held[i], a, b);
        if (along.width() > widest.width()) widest = along;
    }
    return widest;
}

// Gives offsets in points: 0, plus one for every full 2048 points of width, spaced 2046.5 apart. A
// width of 5000 gives 0, 2046.5 and 4093. Level 11's land1 always gets two more, the second moved
// back by 1024, giving 0, 2046.5 and 3069.
std::vector<double> stripPieceOffsets(int level, const std::string& entry, double widthPoints) {
    std::vector<double> offsets{0};
    const int pieces = (level == 11 && entry == "land1") ? 2 : static_cast<int>(widthPoints / 2048.0);
    for (int k = 0; k < pieces; ++k) {
        double at = (k + 1) * 2046.5;
        if (level == 11 && k == 1) at -= 1024;
        offsets.push_back(at);
    }
    return offsets;
}

// Writes the design as one <level> element: the frame and its two walls, the ball, the check and
// view points, the cave mask, the entries in file order, and the joints in file order. Because
// joints keep their order, each one's position matches the numbers that gears refer to.
std::string levelXml(const LevelDesign& d) {
    std::ostringstream o;
    const double right = d.frameX + d.frameW;
    // The walls of the boss halls of levels 30 and 45 are of category 2: the saws, the boss and its
    // bombs (whose masks leave that bit out) leave the hall and come back along the floor, while
    // the ball stays in, as in every level.
    const bool bossHall = d.number == 30 || d.number == 45;
    const char* wallCategory = bossHall ? " category=\"2\"" : "";
    // The walls reach 640 above the frame's top and 320 below its bottom.
    const double top = d.frameY - 640, bottom = d.frameY + d.frameH + 320;
    o << "<level number=\"" << d.number << "\">\n";
    o << "  <frame x=\"" << number(d.frameX) << "\" y=\"" << number(d.frameY) << "\" w=\"" << number(d.frameW)
      << "\" h=\"" << number(d.frameH) << "\"/>\n";
    // The left wall's origin stays at x 0, so a restart can move it to a check-point; the right
    // wall stands clear of the finish line.
    o << "  <frameLeft x=\"0\" y=\"0\" type=\"0\" frc=\"0\" geom=\"1\"" << wallCategory << "><p x=\""
      << number(d.frameX) << "\" y=\"" << number(top) << "\"/><p x=\"" << number(d.frameX) << "\" y=\""
      << number(bottom) << "\"/></frameLeft>\n";
    // A boss room keeps the ball on its one screen.
    const bool boss = isBossLevelNumber(d.number);
    o << "  <frameRight x=\"" << number(boss ? right : right + 100)
      << "\" y=\"0\" type=\"0\" frc=\"0\" geom=\"1\"" << wallCategory << "><p x=\"0\" y=\"" << number(top)
      << "\"/><p x=\"0\" y=\"" << number(bottom) << "\"/></frameRight>\n";
    o << "  <playerBall x=\"" << number(d.ballX()) << "\" y=\"" << number(d.startY)
      << "\" dx=\"0.5\" dy=\"0.5\" z=\"10\" type=\"2\" den=\"1\" frc=\"0.6\" "
         "geom=\"0\"><radius>36</radius></playerBall>\n";
    // The first check point is the start, 50 right of the frame's left edge; the designed check
    // points follow it.
    o << "  <checkPoints><c x=\"" << number(d.frameX + 50) << "\" y=\"" << number(d.startY + 3.125) << "\"/>";
    for (const Pt& c : d.checks) o << "<c x=\"" << number(c.x) << "\" y=\"" << number(c.y) << "\"/>";
    o << "</checkPoints>\n";
    o << "  <viewPoints>";
    for (const LevelDesign::View& v : d.views)
        o << "<v x=\"" << number(v.x) << "\" f=\"" << number(v.f) << "\" h=\"" << number(v.h) << "\"/>";
    o << "</viewPoints>\n";
    if (!d.caveMask.empty()) {
        o << "  <caveMask>";
        // Mask points are written in their own order, not reversed as polygonXml does.
        for (const auto& poly : d.caveMask) {
            o << "<p>";
            for (const Pt& p : poly) o << "<t x=\"" << number(p.x) << "\" y=\"" << number(p.y) << "\"/>";
            o << "</p>";
        }
        o << "</caveMask>\n";
    }

    // Only levels 47 to 59 get the start teleport.
    if (d.number >= 47 && d.number <= 59) {
        // The start teleport stands where the ball appears.
        o << "  <beginTeleport x=\"" << number(d.ballX()) << "\" y=\"" << number(d.startY)
          << "\" dx=\"0.5\" dy=\"0.5\" z=\"9\"/>\n";
    }

    for (const Entry& e : d.entries) {
        if (e.form == Entry::Form::Laser) {
            laserXml(o, e);
            continue;
        }
        // emplace never replaces a key the design gave, so the design's values win over the
        // defaults below. Only water's sens is forced.
        std::map<std::string, std::string> a = e.values;
        if (e.form == Entry::Form::Place) {
            // A shared sheet's picture, placed by its centre unless the design says otherwise.
            a.emplace("dx", "0.5");
            a.emplace("dy", "0.5");
            o << "  <" << e.name << " x=\"" << number(e.x) << "\" y=\"" << number(e.y) << "\"";
            for (const auto& [k, v] : a) o << " " << k << "=\"" << v << "\"";
            o << "/>\n";
            continue;
        }
        // Pieces, enemies, stars and pits have no shape of their own, so a local shape stands in
        // for each below.
        const Shape* s = d.shape(e.shape);
        Shape pieceBox;
        if (e.form == Entry::Form::Piece) {
            const SharedPiece* piece = sharedPiece(e.frame);
            const double w = piece->w, h = piece->h;
            pieceBox.outline = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
            pieceBox.polygons = {pieceBox.outline};
            s = &pieceBox;
            a.emplace("image", e.frame);
            a.emplace("dx", "0.5");
            a.emplace("dy", "0.5");
        }
        Shape enemyBox, starShape, pitShape;
        if (e.form == Entry::Form::Enemy) {
            // The boxes' pictures are 72 points with the box filling 84 percent.
            enemyBox.outline = {{-19, -19}, {19, -19}, {19, 19}, {-19, 19}};
            enemyBox.polygons = {enemyBox.outline};
            s = &enemyBox;
            a.emplace("type", "2");
            a.emplace("den", "1");
            a.emplace("frc", "0.6");
            a.emplace("dx", "0.5");
            a.emplace("dy", "0.5");
            a.emplace("z", "9");
        } else if (e.form == Entry::Form::Star) {
            starShape.kind = Shape::Kind::Circle;
            starShape.diameter = 34;
            s = &starShape;
            a.emplace("sens", "1");
            a.emplace("dx", "0.5");
            a.emplace("dy", "0.5");
            a.emplace("z", "8");
        } else if (e.form == Entry::Form::Pit) {
            // The pit's size goes into its box and is kept out of the attributes.
            const double w = std::atof(a["w"].c_str()), h = std::atof(a["h"].c_str());
            a.erase("w");
            a.erase("h");
            pitShape.outline = {{0, 0}, {w, 0}, {w, h}, {0, h}};
            pitShape.polygons = {pitShape.outline};
            s = &pitShape;
            a.emplace("sens", "1");
        } else if (e.form != Entry::Form::Piece) {
            // The picture's anchor is the body's origin.
            a.emplace("dx", number(-s->minX / s->width()));
            a.emplace("dy", number(s->maxY / s->height()));
            // "long" gives the width of a shape wider than a frame, such as a land strip.
            if (s->width() * 1.6 > kMaxFramePoints) a.emplace("long", number(s->width()));
        }
        // Every entry except a sprite is a body, static unless the design says otherwise, with
        // friction 0.6 and density 1. Water is always a sensor.
        if (e.form != Entry::Form::Sprite) {
            a.emplace("type", "0");
            a.emplace("frc", "0.6");
            a.emplace("den", "1");
            if (s->kind == Shape::Kind::Water) {
                a["sens"] = "1";
                a.emplace("z", "6");
            }
        }
        o << "  <" << e.name << " x=\"" << number(e.x) << "\" y=\"" << number(e.y) << "\"";
        if (e.form != Entry::Form::Sprite) {
            // geom 0 marks a circle and 2 a set of polygons.
            o << " geom=\"" << (s->kind == Shape::Kind::Circle ? 0 : 2) << "\"";
        }
        for (const auto& [k, v] : a) o << " " << k << "=\"" << v << "\"";
        // A sprite gets no geometry, only its children.
        if (e.form == Entry::Form::Sprite) {
            if (e.children.empty()) {
                o << "/>\n";
                continue;
            }
            o << ">";
            for (const Child& c : e.children) childXml(o, c);
            o << "</" << e.name << ">\n";
            continue;
        }
        o << ">";
        if (s->kind == Shape::Kind::Circle) {
            o << "<radius>" << number(s->diameter) << "</radius>";
        } else {
            for (const auto& poly : s->polygons) polygonXml(o, poly);
        }
        for (const Child& c : e.children) childXml(o, c);
        o << "</" << e.name << ">\n";
    }

    o << "  <joints>\n";
    for (const Joint& j : d.joints) {
        static const std::map<std::string, int> kTypes = {{"revolute", 1}, {"prismatic", 2}, {"distance", 3},
                                                          {"gear", 6},     {"weld", 8},      {"rope", 10},
                                                          {"none", 0}};
        // at() finds every type, because readJoint accepts no others.
        o << "    <j type=\"" << kTypes.at(j.type) << "\"";
        if (j.type == "none") {
            // Named bodies the reader always finds, so a kept number reports nothing missing.
            o << " bA=\"ground\" bB=\"ground\"/>\n";
            continue;
        }
        o << " bA=\"" << j.a << "\" bB=\"" << j.b << "\" col=\"" << (j.collide ? 1 : 0) << "\">";
        auto point = [&](const char* name, const Pt& p) {
            o << "<" << name << " x=\"" << number(p.x) << "\" y=\"" << number(p.y) << "\"/>";
        };
        auto value = [&](const char* name, double v) {
            o << "<" << name << ">" << number(v) << "</" << name << ">";
        };
        // Distance and rope joints write the same two anchors as anchorA and anchorB.
        if (j.type == "revolute" || j.type == "weld" || j.type == "prismatic") point("anchor", j.anchor);
        if (j.type == "prismatic") point("axis", j.axis);
        if (j.type == "distance" || j.type == "rope") {
            point("anchorA", j.anchor);
            point("anchorB", j.anchorB);
        }
        if (j.type == "rope") value("maxL", j.maxLength);
        if (j.type == "gear") {
            // These are positions in the joint list counted from 1, none placeholders included.
            value("j1", j.joint1);
            value("j2", j.joint2);
            value("ratio", j.ratio);
        }
        if (j.limit) {
            value("isLimit", 1);
            value("limitA", j.limitA);
            value("limitB", j.limitB);
        }
        if (j.motor) {
            // With "off", the motor's speed and power are written but isMotor is 0.
            value("isMotor", j.motorOff ? 0 : 1);
            value("speed", j.speed);
            // A revolute motor takes a torque and a prismatic one a force.
            value(j.type == "revolute" ? "torque" : "force", j.power);
        }
        o << "</j>\n";
    }
    o << "  </joints>\n";
    o << "</level>\n";
    return o.str();
}

}  // namespace kxlevels
