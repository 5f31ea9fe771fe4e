// The level's object factories: every object kind is made through the kind table; enemies
// also add their points to the level's maximum and honour the check-point rule.
#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/level/object_kinds.h"
#include "physics/body.h"

GameObject* Level::makeObject(const std::string& kind, const std::string& name, GameObject* switchObject,
                              float number) {
    // The kind table holds every maker. An unknown kind is recorded with the name it was asked
    // for, and null is returned.
    const ObjectMaker* maker = findObjectKind(kind);
    if (!maker) {
        host().missing().add("object kind", kind + " (for \"" + name + "\")");
        return nullptr;
    }
    // The maker gets the level with the name, switch object and number packed into ObjectArgs.
    return (*maker)(*this, ObjectArgs{name, switchObject, number});
}

GameObject* Level::createEnemy(const std::string& kind, const std::string& name, int points) {
    // The points are added before the check-point test, so maxScore counts each enemy in the map,
    // including those skipped below. It is counted only on a first load and never on boss levels.
    // Example: a RollBox adds 200.
    if (!loaded && !isBossLevel) maxScore += points;
    // An enemy that shouldCreateObject rejects is not made, and null is returned.
    if (!shouldCreateObject(name)) return nullptr;
    return makeObject(kind, name, nullptr, 0.0f);
}

GameObject* Level::createRollBox(const std::string& name) {
    return createEnemy("RollBox", name, 200);
}
GameObject* Level::createTaranBox(const std::string& name) {
    return createEnemy("TaranBox", name, 400);
}
GameObject* Level::createNinjaBox(const std::string& name) {
    return createEnemy("NinjaBox", name, 400);
}
GameObject* Level::createBombBox(const std::string& name) {
    return createEnemy("BombBox", name, 400);
}
GameObject* Level::createAlienBox(const std::string& name) {
    return createEnemy("AlienBox", name, 400);
}
GameObject* Level::createBoomBox(const std::string& name) {
    return createEnemy("BoomBox", name, 400);
}

GameObject* Level::createWater(const std::string& name, float flowSpeed) {
    return makeObject("Water", name, nullptr, flowSpeed);
}

GameObject* Level::createBossBox(int number) {
    // The boss number reaches the maker as a float through the number argument; the name is always
    // "bossBox".
    GameObject* made = makeObject("BossBox", "bossBox", nullptr, static_cast<float>(number));
    return made;
}

rbBody* Level::createBeam(const std::string& name) {
    rbBody* body = createSpriteWithBody(name, "beam");
    // A beam's node gets tag 500 when its body has a node.
    if (auto* node = static_cast<gx::GxNode*>(body->GetUserData())) node->setTag(500);
    return body;
}

rbBody* Level::createSteelPlank(const std::string& name) {
    rbBody* body = createSpriteWithBody(name, "steelPlank");
    // m_chainSound is set on the body itself.
    body->m_chainSound = true;
    return body;
}

GameObject* Level::createKeyDoor(int index) {
    // A door's name is "door" followed by its index, for example "door0", and the index is also
    // passed as the number.
    GameObject* door =
        makeObject("KeyDoor", "door" + std::to_string(index), nullptr, static_cast<float>(index));
    // Only door 0 is stored as the level's keyDoor.
    if (index == 0) keyDoor = door;
    return door;
}

GameObject* Level::createStairs(const std::string& name) {
    GameObject* made = makeObject("Stairs", name, nullptr, 0.0f);
    // Only stairs that were made join the level's list; the same holds for emitters below.
    if (made) stairs.push_back(made);
    return made;
}

GameObject* Level::createEmitter(const std::string& name) {
    GameObject* made = makeObject("Emitter", name, nullptr, 0.0f);
    if (made) emitters.push_back(made);
    return made;
}

GameObject* Level::createButton(const std::string& name) {
    return makeObject("Button", name, nullptr, 0.0f);
}

GameObject* Level::createPresser(const std::string& name) {
    return makeObject("Presser", name, nullptr, 0.0f);
}

GameObject* Level::createDoor(const std::string& name, GameObject* switchObject) {
    return makeObject("Door", name, switchObject, 0.0f);
}

GameObject* Level::createConveer(const std::string& name, GameObject* switchObject) {
    return makeObject("Conveer", name, switchObject, 0.0f);
}

GameObject* Level::createGraviton(const std::string& name) {
    return makeObject("Graviton", name, nullptr, 0.0f);
}

// Makes any kind by name, with no number.
GameObject* Level::createObject(const std::string& kind, const std::string& name, GameObject* switchObject) {
    return makeObject(kind, name, switchObject, 0.0f);
}
