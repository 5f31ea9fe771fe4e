// Load-time checks of a level file: what would make the game crash or misbehave later is
// refused with the entry's name and the rule it breaks, instead of being read past. The level
// class says what it will read in depth (joint ids and kinds, laser lines, hammers, emitters) and
// the entries it looks up only later in play; entries it creates are checked as it creates them.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

struct LevelRequirements {
    struct Joint {
        int id = 0;
        int type = 0;  // 0 any kind
    };
    std::vector<Joint> joints;
    std::vector<std::string> laserLines;
    std::vector<std::string> hammers;
    std::vector<std::string> emitters;
    std::vector<std::string> entries;
    // Buttons, pressers and doors: each moves on a prismatic joint whose "bA" is its entry.
    std::vector<std::string> sliders;
    // Conveyor belts: each needs its body entry "<land>_<name>".
    std::vector<std::string> conveyors;
};

// What a level's rules ask of its frame.
struct LevelFrameRules {
    bool scrolls = true;              // the frame is wider than the screen
    bool leftWallMoves = true;        // a restart at a check-point moves the left wall by its origin
    bool finishPastRightEdge = true;  // the ball wins by rolling past the frame's right edge
};

struct LevelFileProblem {
    std::string entry;
    std::string rule;
};

class LevelValidator {
public:
    LevelValidator(const LevelFrameRules& frame, int mode, float designWidth, float designHeight)
        : frame_(frame), mode_(mode), width_(designWidth), height_(designHeight) {}

    std::vector<LevelFileProblem> check(const pugi::xml_node& root, const LevelRequirements& needs) const;

    // "file: entry "name": rule" lines.
    static std::string describe(const std::string& file, const std::vector<LevelFileProblem>& problems);

private:
    void checkBody(const pugi::xml_node& entry, std::vector<LevelFileProblem>* out) const;
    // Every number of the entry against its sane range; `label` names the entry in the refusal.
    void checkNumbers(const pugi::xml_node& entry, const std::string& label,
                      std::vector<LevelFileProblem>* out) const;

    LevelFrameRules frame_;
    int mode_;
    float width_;
    float height_;
};
