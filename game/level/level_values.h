// Reading a level file's values and converting its map units. Attributes follow the file's own
// conversion rules (strtod, strtol with 0x, first-character booleans); child texts follow the
// looser rules of the string object (atof, atoi, "", "0" and "false" are false). Map units run
// y downward from the top of the screen; the level layer works in points, the world in metres.
#pragma once

#include <pugixml.hpp>
#include <string>

float attrFloat(const pugi::xml_node& node, const char* name);
int attrInt(const pugi::xml_node& node, const char* name);
unsigned attrUnsigned(const pugi::xml_node& node, const char* name);
bool attrBool(const pugi::xml_node& node, const char* name);
std::string attrText(const pugi::xml_node& node, const char* name);
bool hasAttr(const pugi::xml_node& node, const char* name);

// The text of the child element `name` ("" when missing).
std::string childText(const pugi::xml_node& node, const char* name);
float childFloat(const pugi::xml_node& node, const char* name);
int childInt(const pugi::xml_node& node, const char* name);
bool childBool(const pugi::xml_node& node, const char* name);

inline constexpr double kMapScale = 1.6;
// Float: in float and in double arithmetic alike it gives what the number 48 gives.
inline constexpr float kPointsPerMetre = 48.0f;
inline constexpr float kDegreesToBodyAngle = -0.017453292f;
// Width over height of a 16:9 screen; a wider one shows more of a level at the sides.
inline constexpr float kWideScreen = 1.7777777777777777f;

// Conversions for a design height H (points). Computed in double, stored as float.
struct MapUnits {
    double height = 768.0;

    float xPoints(float x) const { return static_cast<float>(kMapScale * x); }
    float yPoints(float y) const { return static_cast<float>(height - kMapScale * y); }
    float xMetres(float x) const { return static_cast<float>(kMapScale * x / kPointsPerMetre); }
    float yMetres(float y) const { return static_cast<float>((height - kMapScale * y) / kPointsPerMetre); }
    // A shape vertex relative to its body.
    float vertexX(float x) const { return static_cast<float>(kMapScale * x / kPointsPerMetre); }
    float vertexY(float y) const { return static_cast<float>(-kMapScale * y / kPointsPerMetre); }
    float lengthPoints(float v) const { return static_cast<float>(kMapScale * v); }
    float lengthMetres(float v) const { return static_cast<float>(kMapScale * v / kPointsPerMetre); }
    static float angle(float rot) { return rot * kDegreesToBodyAngle; }
};
