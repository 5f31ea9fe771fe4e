// The kinds of game object a level can make by name. Each kind is one registration in
// registerObjectKinds (object_kinds.cpp): a function that constructs the object for a level from
// its map name, its switch object and one number (a flow speed, an index). The level's
// factories and the generic level build through it.
#pragma once

#include <functional>
#include <string>
#include <vector>

class Level;
class GameObject;

struct ObjectArgs {
    std::string name;
    GameObject* switchObject = nullptr;
    float number = 0.0f;
};

using ObjectMaker = std::function<GameObject*(Level& level, const ObjectArgs& args)>;

void registerObjectKind(const std::string& kind, ObjectMaker maker);
// Null when the kind is unknown.
const ObjectMaker* findObjectKind(const std::string& kind);
std::vector<std::string> objectKindNames();
