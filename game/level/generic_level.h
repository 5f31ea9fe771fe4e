// The common shape of the level classes, driven by a recipe instead of code: which entries
// become which kind of thing, in order, then the joints. The runner and the tests build fixture
// levels with it; the level classes of the game specialise Level the same way.
//
// Recipe lines (blank lines and "#" comments ignored):
//   sb NAME [FRAME]        sprite + body (frame defaults to the name)
//   b NAME                 body only
//   s NAME [FRAME]         sprite only
//   obj KIND NAME [SWITCH] [NUMBER]
//                          a game object of that kind, switched by an object made earlier ("-"
//                          for none), with its number (a flow speed, a door index)
//   joints                 the joint list (added at the end when the recipe has no such line)
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/level/level.h"

struct LevelRecipe {
    struct Step {
        std::string form;
        std::string kind;
        std::string name;
        std::string frame;
        std::string switchName;
        float number = 0.0f;
    };
    std::vector<Step> steps;
    LevelRequirements needs;

    static bool parse(const std::string& text, LevelRecipe* out, std::string* error);
};

class GenericLevel : public Level {
public:
    GenericLevel(int levelNumber, const LevelRecipe& recipe);
    bool refusesMissedLookups() const override { return false; }

    std::map<std::string, GameObject*> objects;
};
