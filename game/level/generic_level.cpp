/*
 * Reads a line-based level recipe into steps and builds a Level from them. parse checks each
 * line's form and arguments, and collects the entry names that certain object kinds will look up
 * into the requirements that Level's loader checks. The GenericLevel constructor then replays the
 * steps in order, keeps each object by name so later lines can name it as their switch, and adds
 * the joints once.
 */
#include "game/level/generic_level.h"

#include <sstream>

bool LevelRecipe::parse(const std::string& text, LevelRecipe* out, std::string* error) {
    LevelRecipe recipe;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream in(line);
        std::string form;
        // A line with no word or one starting with "#" is skipped without being a step; line
        // numbers still count it for error messages.
        if (!(in >> form) || form[0] == '#') continue;
        Step step;
        step.form = form;
        bool ok = true;
        if (form == "sb" || form == "s") {
            ok = static_cast<bool>(in >> step.name);
            // When no frame follows the name, the frame takes the name itself: "sb wall" uses
            // frame "wall".
            if (!(in >> step.frame)) step.frame = step.name;
        } else if (form == "b") {
            ok = static_cast<bool>(in >> step.name);
        } else if (form == "obj") {
            ok = static_cast<bool>(in >> step.kind >> step.name);
            in >> step.switchName;
            // "-" stands for no switch, so a number can still follow it: "obj Door door1 - 2"
            // gives no switch and number 2, and puts door1 into needs.sliders.
            if (step.switchName == "-") step.switchName.clear();
            in >> step.number;
            // What these kinds look up in the file is checked when it loads.
            if (step.kind == "Button" || step.kind == "Presser" || step.kind == "Door") {
                recipe.needs.sliders.push_back(step.name);
            } else if (step.kind == "Conveer") {
                recipe.needs.conveyors.push_back(step.name);
            }
        } else if (form != "joints") {
            ok = false;
        }
        if (!ok) {
            if (error) *error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        // The file is checked for what these kinds read without a test.
        if (step.kind == "LaserLine") recipe.needs.laserLines.push_back(step.name);
        if (step.kind == "Hammer") recipe.needs.hammers.push_back(step.name);
        if (step.kind == "Emitter") recipe.needs.emitters.push_back(step.name);
        recipe.steps.push_back(step);
    }
    *out = recipe;
    return true;
}

GenericLevel::GenericLevel(int levelNumber, const LevelRecipe& recipe) : Level(levelNumber, recipe.needs) {
    bool joints = false;
    for (const LevelRecipe::Step& step : recipe.steps) {
        if (step.form == "sb") {
            createSpriteWithBody(step.name, step.frame);
        } else if (step.form == "b") {
            createBody(step.name);
        } else if (step.form == "s") {
            createSprite(step.name, step.frame, false);
        } else if (step.form == "obj") {
            GameObject* control = nullptr;
            // The switch must come from an earlier line; a name not yet made gives a null control
            // rather than an error.
            if (!step.switchName.empty()) {
                auto it = objects.find(step.switchName);
                control = it == objects.end() ? nullptr : it->second;
            }
            // Kinds in this table are made as enemies worth the given points and ignore the switch
            // and number; other kinds go to makeObject.
            static const std::map<std::string, int> kEnemyPoints = {{"RollBox", 200},  {"TaranBox", 400},
                                                                    {"NinjaBox", 400}, {"BombBox", 400},
                                                                    {"AlienBox", 400}, {"BoomBox", 400}};
            auto enemy = kEnemyPoints.find(step.kind);
            objects[step.name] = enemy != kEnemyPoints.end()
                                     ? createEnemy(step.kind, step.name, enemy->second)
                                     : makeObject(step.kind, step.name, control, step.number);
        } else if (step.form == "joints") {
            createJoints();
            joints = true;
        }
    }
    // Joints come last when the recipe never asks for them, so they are always made exactly once
    // if the recipe has at most one "joints" line.
    if (!joints) createJoints();
}
