/*
 * Checks a parsed level file before the game builds it and returns every problem found as an entry
 * name and a broken rule, instead of stopping at the first. check tests the required entries, then
 * the frame, walls and ball against the mode_, width_ and frame_ settings. Next it tests every
 * top-level entry's numbers and shapes and the joints' references to bodies and to other joints.
 * Last come the level class's own needs from LevelRequirements. checkNumbers and checkBody handle
 * single entries using the range tables and polygon geometry, and describe turns the list into one
 * text line per problem.
 */
#include "game/level/level_validator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/level/level_values.h"

namespace {

constexpr int kMaxPolygonPoints = 150;
// Two polygon points closer than this are refused; distances are compared as squares, so no square
// root is taken.
constexpr float kWeldDistance = 0.05f;

// Doubles, so the convexity test is not thrown off by float rounding of map coordinates.
struct Point {
    double x, y;
};

std::string nameOf(const pugi::xml_node& n) {
    return n.name();
}

// The sane range of every number the level reads, by name. The physics engine takes what it is
// given: a radius, torque or position of 1e30 is finite, yet makes its impact search crawl, and
// a level never needs it. The ranges hold every shipped level with room to spare: places and
// lengths (map units) over ten times the longest level, a circle forty times the largest, motor
// torques and forces a hundred times the strongest, speeds two hundred times the fastest.
struct NumberRule {
    // Matched exactly against an attribute or child name, except the delay rule, which matches by
    // prefix.
    const char* name;
    double min;
    double max;
    // Goes into the message in parentheses, after the name.
    const char* what;
};

constexpr double kMaxPlace = 100000;
constexpr double kMaxLength = 100000;

// Attributes of an entry and of its points, polygons, view points and check-points.
constexpr NumberRule kAttributeRules[] = {
    {"x", -kMaxPlace, kMaxPlace, "position"},
    {"y", -kMaxPlace, kMaxPlace, "position"},
    {"w", 0, kMaxLength, "width"},
    {"h", -kMaxPlace, kMaxPlace, "height"},
    {"rot", -3600, 3600, "angle in degrees"},
    {"den", 0, 1000, "density"},
    {"frc", 0, 10, "friction"},
    {"rst", 0, 10, "restitution"},
    {"lDamp", 0, 1000, "linear damping"},
    {"aDamp", 0, 1000, "angular damping"},
    {"type", 0, 100, "kind"},
    {"geom", 0, 2, "shape kind"},
    {"category", 0, 65535, "collision category"},
    {"mask", 0, 65535, "collision mask"},
    {"dx", -100, 100, "anchor"},
    {"dy", -100, 100, "anchor"},
    {"sx", -100, 100, "scale"},
    {"sy", -100, 100, "scale"},
    {"z", -10000, 10000, "drawing order"},
    {"long", 0, kMaxLength, "strip length"},
    {"f", -100, 100, "camera factor"},
    {"speed", -1000, 1000, "speed"},
    {"maxSpeed", -1000, 1000, "speed"},
    {"limitA", -kMaxPlace, kMaxPlace, "limit"},
    {"limitB", -kMaxPlace, kMaxPlace, "limit"},
    {"x1", -kMaxPlace, kMaxPlace, "position"},
    {"x2", -kMaxPlace, kMaxPlace, "position"},
    {"delay", -3600, 3600, "time in seconds"},
    {"fullDelay", -3600, 3600, "time in seconds"},
    {"startDelay", -3600, 3600, "time in seconds"},
    {"phase", -1000, 1000, "phase"},
    {"orient", -1000, 1000, "orientation"},
    {"direct", -1000, 1000, "direction"},
    {"a", -kMaxPlace, kMaxPlace, "offset"},
    {"b", -kMaxPlace, kMaxPlace, "offset"},
    {"c", -kMaxPlace, kMaxPlace, "offset"},
    {"d", -kMaxPlace, kMaxPlace, "offset"},
};
// An emitter's delays "to_0", "to_1", ...
constexpr NumberRule kDelayRule = {"to_", -3600, 3600, "time in seconds"};

// Child texts: a circle's diameter and a joint's values.
constexpr NumberRule kTextRules[] = {
    {"radius", 0, 10000, "diameter"},
    {"limitA", -10000, 10000, "limit"},
    {"limitB", -10000, 10000, "limit"},
    {"speed", -1000, 1000, "motor speed"},
    {"torque", 0, 1e7, "motor torque"},
    {"force", 0, 1e7, "motor force"},
    {"maxLengthA", -kMaxLength, kMaxLength, "length"},
    {"maxLengthB", -kMaxLength, kMaxLength, "length"},
    {"maxL", 0, kMaxLength, "length"},
    {"ratio", -1000, 1000, "ratio"},
};

// Linear search with an exact match first. After that, any name starting with "to_" takes the
// delay rule, "to_" itself included. Names in neither place are not checked and give null.
const NumberRule* attributeRule(const char* name) {
    for (const NumberRule& r : kAttributeRules) {
        if (std::strcmp(r.name, name) == 0) return &r;
    }
    if (std::strncmp(name, kDelayRule.name, 3) == 0) return &kDelayRule;
    return nullptr;
}

// Exact names only. limitA, limitB and speed have separate ranges here and among the attributes:
// limitA as an attribute allows ±100000, but as a child text only ±10000.
const NumberRule* textRule(const char* name) {
    for (const NumberRule& r : kTextRules) {
        if (std::strcmp(r.name, name) == 0) return &r;
    }
    return nullptr;
}

// The third element under joints, named "rev", gives "joints/rev (joint 3)". Only element children
// are counted.
std::string jointLabel(const pugi::xml_node& joint, int id) {
    return "joints/" + std::string(joint.name()) + " (joint " + std::to_string(id) + ")";
}

// %g keeps the ranges short: 100000 prints as "100000" and 1e7 as "1e+07".
std::string numberText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// "" when the value is usable, else the rule it breaks.
std::string numberFault(const char* kind, const NumberRule& rule, double v, const char* text) {
    const std::string subject =
        std::string(kind) + " \"" + rule.name + (rule.name == kDelayRule.name ? "...\"" : "\"");
    // strtod yields infinity for "inf" or "1e999" and NaN for "nan"; text that is no number at all
    // yields 0 and is judged as 0.
    if (!std::isfinite(v)) return subject + " is not a usable number (\"" + text + "\")";
    // An attribute rot of "4000" gives: attribute "rot" (angle in degrees) is 4000, outside the
    // sane range -3600 to 3600.
    if (v < rule.min || v > rule.max) {
        return subject + " (" + rule.what + ") is " + numberText(v) + ", outside the sane range " +
               numberText(rule.min) + " to " + numberText(rule.max);
    }
    return "";
}

// Points of a polygon in metres, in the order the physics engine receives them (reversed).
std::vector<Point> polygonPoints(const pugi::xml_node& polygon) {
    // Each point is scaled by 1.6 into points, then into metres, with y negated. Non-element
    // children are skipped.
    std::vector<Point> pts;
    for (pugi::xml_node p = polygon.first_child(); p; p = p.next_sibling()) {
        if (p.type() != pugi::node_element) continue;
        pts.push_back(
            {1.6 * attrFloat(p, "x") / kPointsPerMetre, -1.6 * attrFloat(p, "y") / kPointsPerMetre});
    }
    return {pts.rbegin(), pts.rend()};
}

// Convex in either winding, without coincident neighbours and without folding back.
std::string polygonFault(const std::vector<Point>& pts) {
    // Order of tests: point count, then every pair closer than the weld distance, then the turn at
    // each corner. The pair test is quadratic, but at most 150 points reach it.
    const size_t n = pts.size();
    if (n < 3 || n > kMaxPolygonPoints) {
        return "polygon has " + std::to_string(n) + " points (3 to " + std::to_string(kMaxPolygonPoints) +
               " allowed)";
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            const double dx = pts[i].x - pts[j].x, dy = pts[i].y - pts[j].y;
            if (dx * dx + dy * dy < kWeldDistance * kWeldDistance) {
                return "polygon points " + std::to_string(i) + " and " + std::to_string(j) +
                       " are closer than 0.05 m";
            }
        }
    }
    // sign holds the side that every non-straight corner must turn to, and turn holds the sum of
    // the turning angles.
    int sign = 0;
    double turn = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % n];
        const Point& c = pts[(i + 2) % n];
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // Almost-straight corners are skipped, so collinear points along an edge do not break
        // convexity.
        if (std::fabs(cross) < 1e-9) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return "polygon is not convex";
        sign = s;
        // atan2(cross, dot) is the signed angle turned at b. A square turns π/2 four times,
        // summing to 2π. A five-pointed star also turns one way at every corner, but sums to 4π
        // and is caught below.
        turn += std::atan2(cross, (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y));
    }
    // Every corner was straight, so all points lie on one line.
    if (sign == 0) return "polygon has no area";
    if (std::fabs(std::fabs(turn) - 2 * M_PI) > 1e-3)
        return "polygon is not convex (it winds more than once)";
    return "";
}

}  // namespace

// Walks the entry and its descendants without recursion and stops at the first number out of
// range, reporting it under label.
void LevelValidator::checkNumbers(const pugi::xml_node& entry, const std::string& label,
                                  std::vector<LevelFileProblem>* out) const {
    // An entry's first fault is enough to refuse it; a file of ten thousand bad numbers should
    // not make ten thousand lines.
    for (pugi::xml_node n = entry; n;) {
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            const NumberRule* rule = attributeRule(a.name());
            if (!rule) continue;
            std::string fault = numberFault("attribute", *rule, std::strtod(a.value(), nullptr), a.value());
            if (!fault.empty()) {
                out->push_back({label, fault});
                return;
            }
        }
        // Text rules apply only to descendant elements; the entry's own text is not read.
        if (n != entry && n.type() == pugi::node_element) {
            // The game reads these with atof, which takes what strtod takes.
            if (const NumberRule* rule = textRule(n.name())) {
                const char* text = n.text().get();
                std::string fault = numberFault("value", *rule, std::strtod(text, nullptr), text);
                if (!fault.empty()) {
                    out->push_back({label, fault});
                    return;
                }
            }
        }
        // Depth-first through the entry's descendants.
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != entry && !n.next_sibling()) n = n.parent();
        if (n == entry) break;
        n = n.next_sibling();
    }
}

// Only entries with a geom attribute are checked. geom 1 needs at least one point element; geom 2
// needs at least one polygon, and each is checked. Other geom values pass here.
void LevelValidator::checkBody(const pugi::xml_node& entry, std::vector<LevelFileProblem>* out) const {
    if (!hasAttr(entry, "geom")) return;
    const int geom = attrInt(entry, "geom");
    const std::string name = nameOf(entry);
    if (geom == 1) {
        int points = 0;
        for (pugi::xml_node p = entry.first_child(); p; p = p.next_sibling()) {
            if (p.type() == pugi::node_element) ++points;
        }
        if (points == 0) out->push_back({name, "edge chain (geom 1) has no points"});
    } else if (geom == 2) {
        int polygons = 0;
        for (pugi::xml_node poly = entry.first_child(); poly; poly = poly.next_sibling()) {
            if (poly.type() != pugi::node_element) continue;
            ++polygons;
            const std::string fault = polygonFault(polygonPoints(poly));
            // Every bad polygon is reported, numbered from 1 among the element children.
            if (!fault.empty()) out->push_back({name, "polygon " + std::to_string(polygons) + ": " + fault});
        }
        if (polygons == 0) out->push_back({name, "polygons (geom 2) without any polygon"});
    }
}

// A null root gives one problem with an empty entry name and nothing else is tried. Every other
// test adds to the same list.
std::vector<LevelFileProblem> LevelValidator::check(const pugi::xml_node& root,
                                                    const LevelRequirements& needs) const {
    std::vector<LevelFileProblem> out;
    if (!root) {
        out.push_back({"", "the file has no root element"});
        return out;
    }
    const char* const kRequired[] = {"frame", "frameLeft", "frameRight", "playerBall", "viewPoints"};
    for (const char* name : kRequired) {
        if (!root.child(name)) out.push_back({name, "required entry is missing"});
    }
    for (const std::string& name : needs.entries) {
        if (!root.child(name.c_str())) out.push_back({name, "entry the level uses is missing"});
    }
    // Text or comment children do not count as view points; at least one element is needed.
    if (pugi::xml_node vp = root.child("viewPoints");
        vp && !vp.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })) {
        out.push_back({"viewPoints", "has no view point (at least one is needed)"});
    }
    if (mode_ == 0) {
        pugi::xml_node cp = root.child("checkPoints");
        if (!cp || !cp.first_child()) out.push_back({"checkPoints", "normal mode needs the start point"});
    }
    // The frame's w is scaled by 1.6 into points and must exceed the screen width by more than 2.
    // With width_ 480, w 301 gives 481.6, and 481.6 - 2 = 479.6 is not wider, so it is refused.
    if (pugi::xml_node fr = root.child("frame"); fr && frame_.scrolls) {
        const float w = static_cast<float>(1.6 * attrFloat(fr, "w"));
        if (w - 2 <= width_) {
            out.push_back({"frame", "frame width " + std::to_string(w) +
                                        " points is not wider than the screen (" + std::to_string(width_) +
                                        ")"});
        }
    }
    if (pugi::xml_node fr = root.child("frame"); fr && attrFloat(fr, "x") > 0) {
        // The backdrop scrolls by the frame's distance from the origin, taken as |x|.
        out.push_back({"frame", "frame x must not be positive"});
    }
    if (pugi::xml_node left = root.child("frameLeft");
        left && frame_.leftWallMoves && attrFloat(left, "x") != 0) {
        // A restart at a check-point moves the wall by its origin, which must stay at x 0.
        out.push_back(
            {"frameLeft", "the left wall's origin must be at x 0 (its points at the frame's edge)"});
    }
    // finish = 1.6 × (x + w) - 2 + 35. With x -100, w 600 and a radius text of 20, finish is 833
    // and the ball's half width is 16, so every wall point must stand at 849 or beyond.
    if (pugi::xml_node fr = root.child("frame"), right = root.child("frameRight"),
        ball = root.child("playerBall");
        fr && right && ball && frame_.finishPastRightEdge) {
        // The ball wins when its centre passes 35 points beyond the frame: the wall must let it.
        const double finish = 1.6 * (attrFloat(fr, "x") + attrFloat(fr, "w")) - 2 + 35;
        const double radius = 1.6 * std::atof(childText(ball, "radius").c_str()) / 2;
        const double origin = 1.6 * attrFloat(right, "x");
        for (pugi::xml_node p = right.first_child(); p; p = p.next_sibling()) {
            if (p.type() != pugi::node_element) continue;
            // A wall made of polygons (geom 2) has polygon elements, not points, so the test stops
            // at its first child.
            if (hasAttr(right, "geom") && attrInt(right, "geom") == 2) break;
            // Only the first point standing too early is reported.
            if (origin + 1.6 * attrFloat(p, "x") < finish + radius) {
                out.push_back(
                    {"frameRight", "the right wall stands before the finish line (the ball cannot pass it)"});
                break;
            }
        }
    }
    if (pugi::xml_node ball = root.child("playerBall"); ball) {
        const double d = std::atof(childText(ball, "radius").c_str());
        // atof of a missing radius gives 0; !(d > 0) refuses 0, negative values and NaN alike.
        if (attrInt(ball, "type") != 2 || attrInt(ball, "geom") != 0 || !(d > 0)) {
            out.push_back(
                {"playerBall", "must be a dynamic (type 2) circle (geom 0) with a positive \"radius\""});
        }
    }
    // Each element under joints is checked on its own, with a numbered label, while every other
    // top-level entry is checked whole. caveMask gets only a point count per polygon; everything
    // except joints and caveMask goes through checkBody.
    for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element) continue;
        if (std::strcmp(e.name(), "joints") == 0) {
            int k = 0;
            for (pugi::xml_node j = e.first_child(); j; j = j.next_sibling()) {
                if (j.type() != pugi::node_element) continue;
                ++k;
                checkNumbers(j, jointLabel(j, k), &out);
            }
        } else {
            checkNumbers(e, nameOf(e), &out);
        }
        if (std::strcmp(e.name(), "caveMask") == 0) {
            int k = 0;
            for (pugi::xml_node poly = e.first_child(); poly; poly = poly.next_sibling()) {
                if (poly.type() != pugi::node_element) continue;
                ++k;
                int n = 0;
                for (pugi::xml_node p = poly.first_child(); p; p = p.next_sibling())
                    n += p.type() == pugi::node_element;
                if (n < 3)
                    out.push_back({"caveMask", "polygon " + std::to_string(k) + " has fewer than 3 points"});
            }
        } else if (std::strcmp(e.name(), "joints") != 0) {
            checkBody(e, &out);
        }
    }

    // Joints the level class looks up by id.
    std::vector<int> types;
    if (pugi::xml_node joints = root.child("joints")) {
        for (pugi::xml_node j = joints.first_child(); j; j = j.next_sibling()) {
            if (j.type() != pugi::node_element) continue;
            types.push_back(attrInt(j, "type"));
            const int type = types.back();
            const int id = static_cast<int>(types.size());
            const std::string label = jointLabel(j, id);
            // For these types, bA and bB must each be "ground", "Player" or the name of a
            // top-level entry.
            if (type == 1 || type == 2 || type == 3 || type == 4 || type == 6 || type == 8 || type == 10) {
                for (const char* side : {"bA", "bB"}) {
                    const std::string body = attrText(j, side);
                    if (body.empty()) {
                        out.push_back({label, std::string("\"") + side + "\" names no body"});
                    } else if (body != "ground" && body != "Player" && !root.child(body.c_str())) {
                        out.push_back({label, std::string("\"") + side + "\" names \"" + body +
                                                  "\", which is not an entry of the file"});
                    }
                }
            }
            // Each ref is tested for range before indexing types, so a bad number cannot read past
            // the list. A gear that is joint 5 may couple only joints 1 to 4 of type 1 or 2.
            if (type == 6) {
                const int j1 = childInt(j, "j1"), j2 = childInt(j, "j2");
                for (int ref : {j1, j2}) {
                    if (ref < 1 || ref >= id || (types[ref - 1] != 1 && types[ref - 1] != 2)) {
                        out.push_back({label, "gear couples joint " + std::to_string(ref) +
                                                  ", which is not an earlier revolute or prismatic joint"});
                    }
                }
            }
        }
    }
    // An id must lie within the joints listed. A type of 0 in the requirement accepts any type.
    for (const LevelRequirements::Joint& need : needs.joints) {
        if (need.id < 1 || need.id > static_cast<int>(types.size())) {
            out.push_back({"joints", "joint " + std::to_string(need.id) +
                                         " is looked up but the list has only " +
                                         std::to_string(types.size())});
        } else if (need.type != 0 && types[need.id - 1] != need.type) {
            out.push_back({"joints", "joint " + std::to_string(need.id) + " must be of type " +
                                         std::to_string(need.type) + ", not " +
                                         std::to_string(types[need.id - 1])});
        }
    }
    // A laser line may have at most 15 element parts, and its body attribute must name a top-level
    // entry.
    for (const std::string& name : needs.laserLines) {
        pugi::xml_node e = root.child(name.c_str());
        if (!e) {
            out.push_back({name, "laser line entry is missing"});
            continue;
        }
        int parts = 0;
        for (pugi::xml_node p = e.first_child(); p; p = p.next_sibling())
            parts += p.type() == pugi::node_element;
        if (parts > 15)
            out.push_back({name, "laser line has " + std::to_string(parts) + " parts (15 at most)"});
        const std::string body = attrText(e, "body");
        if (body.empty() || !root.child(body.c_str())) {
            out.push_back({name, "laser line's \"body\" names no entry of the file"});
        }
    }
    // A missing entry and an empty patch both give the same "needs its patch" message.
    for (const std::string& name : needs.hammers) {
        pugi::xml_node e = root.child(name.c_str());
        const std::string patch = attrText(e, "patch");
        if (!e || patch.empty()) {
            out.push_back({name, "hammer needs its \"patch\""});
        } else if (!root.child(patch.c_str())) {
            out.push_back(
                {name, "hammer's \"patch\" names \"" + patch + "\", which is not an entry of the file"});
        }
    }
    // The search stops at the first type-2 joint whose bA is this name. A missing entry is
    // reported instead of a missing joint.
    for (const std::string& name : needs.sliders) {
        bool found = false;
        for (pugi::xml_node j = root.child("joints").first_child(); j && !found; j = j.next_sibling()) {
            found = j.type() == pugi::node_element && attrInt(j, "type") == 2 && attrText(j, "bA") == name;
        }
        if (!root.child(name.c_str())) {
            out.push_back({name, "entry the level uses is missing"});
        } else if (!found) {
            out.push_back(
                {name, "moves on a prismatic joint (type 2) whose \"bA\" is this entry, and none is listed"});
        }
    }
    // The body entry is named from the land attribute, an underscore and the conveyor's name: land
    // "belt" on "c1" looks for "belt_c1".
    for (const std::string& name : needs.conveyors) {
        pugi::xml_node e = root.child(name.c_str());
        const std::string body = attrText(e, "land") + "_" + name;
        if (!e) {
            out.push_back({name, "entry the level uses is missing"});
        } else if (!root.child(body.c_str())) {
            out.push_back({name, "conveyor's body entry \"" + body + "\" is missing"});
        }
    }
    // Only the first delay, to_0, is required. Any other to_ delays are range-checked by
    // checkNumbers.
    for (const std::string& name : needs.emitters) {
        pugi::xml_node e = root.child(name.c_str());
        if (!e || !hasAttr(e, "to_0")) out.push_back({name, "emitter needs its first delay \"to_0\""});
    }
    return out;
}

// One line per problem, as file: entry "name": rule. The entry part is left out when its name is
// empty, and an empty list gives an empty string.
std::string LevelValidator::describe(const std::string& file, const std::vector<LevelFileProblem>& problems) {
    std::string text;
    for (const LevelFileProblem& p : problems) {
        text += file + ": ";
        if (!p.entry.empty()) text += "entry \"" + p.entry + "\": ";
        text += p.rule + "\n";
    }
    return text;
}
