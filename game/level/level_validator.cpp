#include "game/level/level_validator.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/core/game.h"
#include "game/level/level_values.h"

namespace {

constexpr int kMaxPolygonPoints = 150;
constexpr float kWeldDistance = 0.05f;

struct Point {
    double x, y;
};

std::string nameOf(const pugi::xml_node& n) {
    return n.name();
}

bool isNumberAttribute(const char* name) {
    static const char* const kNames[] = {"x",  "y",  "w",    "h",     "rot",   "den", "frc", "rst", "dx",
                                         "dy", "sx", "long", "lDamp", "aDamp", "f",   "z",   "sy"};
    for (const char* n : kNames) {
        if (std::strcmp(n, name) == 0) return true;
    }
    return false;
}

// Points of a polygon in metres, in the order the physics engine receives them (reversed).
std::vector<Point> polygonPoints(const pugi::xml_node& polygon) {
    std::vector<Point> pts;
    for (pugi::xml_node p = polygon.first_child(); p; p = p.next_sibling()) {
        if (p.type() != pugi::node_element) continue;
        pts.push_back({1.6 * attrFloat(p, "x") / kPointsPerMetre, -1.6 * attrFloat(p, "y") / kPointsPerMetre});
    }
    return {pts.rbegin(), pts.rend()};
}

// Convex in either winding, without coincident neighbours and without folding back.
std::string polygonFault(const std::vector<Point>& pts) {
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
    int sign = 0;
    double turn = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % n];
        const Point& c = pts[(i + 2) % n];
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::fabs(cross) < 1e-9) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return "polygon is not convex";
        sign = s;
        turn += std::atan2(cross, (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y));
    }
    if (sign == 0) return "polygon has no area";
    if (std::fabs(std::fabs(turn) - 2 * M_PI) > 1e-3)
        return "polygon is not convex (it winds more than once)";
    return "";
}

}  // namespace

void LevelValidator::checkNumbers(const pugi::xml_node& entry, std::vector<LevelFileProblem>* out) const {
    for (pugi::xml_node n = entry; n;) {
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            if (!isNumberAttribute(a.name())) continue;
            const double v = std::strtod(a.value(), nullptr);
            if (!std::isfinite(v) || std::fabs(v) > 1e7) {
                out->push_back({nameOf(entry), std::string("attribute \"") + a.name() +
                                                   "\" is not a usable number (\"" + a.value() + "\")"});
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
            if (!fault.empty()) out->push_back({name, "polygon " + std::to_string(polygons) + ": " + fault});
        }
        if (polygons == 0) out->push_back({name, "polygons (geom 2) without any polygon"});
    }
}

std::vector<LevelFileProblem> LevelValidator::check(const pugi::xml_node& root,
                                                    const LevelRequirements& needs) const {
    std::vector<LevelFileProblem> out;
    if (!root) {
        out.push_back({"", "the file has no root element"});
        return out;
    }
    const bool boss = level_ % 15 == 0;
    const int volume = Game::volumeOfLevel(level_);
    const char* const kRequired[] = {"frame", "frameLeft", "frameRight", "playerBall", "viewPoints"};
    for (const char* name : kRequired) {
        if (!root.child(name)) out.push_back({name, "required entry is missing"});
    }
    for (const std::string& name : needs.entries) {
        if (!root.child(name.c_str())) out.push_back({name, "entry the level uses is missing"});
    }
    if (pugi::xml_node vp = root.child("viewPoints");
        vp && !vp.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })) {
        out.push_back({"viewPoints", "has no view point (at least one is needed)"});
    }
    if (mode_ == 0) {
        pugi::xml_node cp = root.child("checkPoints");
        if (!cp || !cp.first_child()) out.push_back({"checkPoints", "normal mode needs the start point"});
    }
    if (pugi::xml_node fr = root.child("frame"); fr && !boss && volume <= 4) {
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
        left && !boss && volume <= 3 && attrFloat(left, "x") != 0) {
        // A restart at a check-point moves the wall by its origin, which must stay at x 0.
        out.push_back(
            {"frameLeft", "the left wall's origin must be at x 0 (its points at the frame's edge)"});
    }
    if (pugi::xml_node fr = root.child("frame"), right = root.child("frameRight"),
        ball = root.child("playerBall");
        fr && right && ball && !boss && volume != 4) {
        // The ball wins when its centre passes 35 points beyond the frame: the wall must let it.
        const double finish = 1.6 * (attrFloat(fr, "x") + attrFloat(fr, "w")) - 2 + 35;
        const double radius = 1.6 * std::atof(childText(ball, "radius").c_str()) / 2;
        const double origin = 1.6 * attrFloat(right, "x");
        for (pugi::xml_node p = right.first_child(); p; p = p.next_sibling()) {
            if (p.type() != pugi::node_element) continue;
            if (hasAttr(right, "geom") && attrInt(right, "geom") == 2) break;
            if (origin + 1.6 * attrFloat(p, "x") < finish + radius) {
                out.push_back(
                    {"frameRight", "the right wall stands before the finish line (the ball cannot pass it)"});
                break;
            }
        }
    }
    if (pugi::xml_node ball = root.child("playerBall"); ball) {
        const double d = std::atof(childText(ball, "radius").c_str());
        if (attrInt(ball, "type") != 2 || attrInt(ball, "geom") != 0 || !(d > 0)) {
            out.push_back(
                {"playerBall", "must be a dynamic (type 2) circle (geom 0) with a positive \"radius\""});
        }
    }
    for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element) continue;
        checkNumbers(e, &out);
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
            const std::string label =
                "joints/" + std::string(j.name()) + " (joint " + std::to_string(id) + ")";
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
    for (const std::string& name : needs.sliders) {
        bool found = false;
        for (pugi::xml_node j = root.child("joints").first_child(); j && !found; j = j.next_sibling()) {
            found = j.type() == pugi::node_element && attrInt(j, "type") == 2 && attrText(j, "bA") == name;
        }
        if (!root.child(name.c_str())) {
            out.push_back({name, "entry the level uses is missing"});
        } else if (!found) {
            out.push_back({name, "moves on a prismatic joint (type 2) whose \"bA\" is this entry, and none is listed"});
        }
    }
    for (const std::string& name : needs.conveyors) {
        pugi::xml_node e = root.child(name.c_str());
        const std::string body = attrText(e, "land") + "_" + name;
        if (!e) {
            out.push_back({name, "entry the level uses is missing"});
        } else if (!root.child(body.c_str())) {
            out.push_back({name, "conveyor's body entry \"" + body + "\" is missing"});
        }
    }
    for (const std::string& name : needs.emitters) {
        pugi::xml_node e = root.child(name.c_str());
        if (!e || !hasAttr(e, "to_0")) out.push_back({name, "emitter needs its first delay \"to_0\""});
    }
    return out;
}

std::string LevelValidator::describe(const std::string& file, const std::vector<LevelFileProblem>& problems) {
    std::string text;
    for (const LevelFileProblem& p : problems) {
        text += file + ": ";
        if (!p.entry.empty()) text += "entry \"" + p.entry + "\": ";
        text += p.rule + "\n";
    }
    return text;
}
