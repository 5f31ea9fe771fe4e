/*
 * Builds a sliding platform from its level entry and hangs animated cogs under it. Each frame it
 * turns its prismatic motor around near either bound, and holds the motor at zero while a pause
 * runs.
 */
#include "game/objects/move_platform.h"

#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/objects/machine_parts.h"
#include "physics/joints/prismatic_joint.h"

MovePlatform::MovePlatform(Level* owner, const std::string& mapName) : GameObject(owner) {
    // The pause starts at the rules' start pause, so the platform waits before its first move.
    pauseTimer = level->rules().platformStartPause();
    const pugi::xml_node e = level->entry(mapName);
    const std::string graph = attrText(e, "graph");
    orient = attrInt(e, "orient");
    attachSprite(level->createSpriteWithBody(mapName, graph));
    makeHeavySlider(body);
    const float H = level->designHeight();
    if (orient == 0) {
        lowEnd = static_cast<float>(1.6 * attrFloat(e, "limitA"));
        highEnd = static_cast<float>(1.6 * attrFloat(e, "limitB"));
    } else {
        // Vertical bounds are flipped against the design height so that lowEnd stays below
        // highEnd: with a height of 480, limitA 100 and limitB 200 give 160 and 320.
        lowEnd = static_cast<float>(H - 1.6 * attrFloat(e, "limitB"));
        highEnd = static_cast<float>(H - 1.6 * attrFloat(e, "limitA"));
    }
    Level::addAnimation("move_decor_2", "decor_2", "20=1, 20=2", true, true);
    const bool shortBeam = graph == "balk110";
    const float xs3[] = {30, 70, 110};
    const float xs2[] = {30, 80};
    const float* xs = shortBeam ? xs2 : xs3;
    const int count = shortBeam ? 2 : 3;
    for (int i = 0; i < count && node; ++i) {
        gx::GxSprite* cog = level->makeSprite("decor_2_0001");
        if (!cog) continue;
        cog->setPosition(gx::GxPoint(1.6f * xs[i], -17.0f));
        node->addChild(cog, -1);
        level->playAnimation(cog, "move_decor_2");
    }
}

void MovePlatform::takeJoint(rbJoint* j, rbJoint* /*previousEntryJoint*/) {
    if (auto* p = asPrismatic(j)) joint = p;
}

void MovePlatform::update(float dt) {
    GameObject::update(dt);
    if (!joint || !node) return;
    if (orient == 0 || orient == 1) {
        auto along = [&] { return orient == 0 ? node->getPosition().x : node->getPosition().y; };
        if (along() < lowEnd + 8) {
            // The pause starts only on a reversal, while the motor still runs the other way.
            // During a pause the motor is zero, so staying near the end does not restart it.
            if (joint->m_motorSpeed > 0) pauseTimer = pauseTime;
            joint->SetMotorSpeed(-speed);
        }
        if (along() > highEnd - 8) {
            if (joint->m_motorSpeed < 0) pauseTimer = pauseTime;
            joint->SetMotorSpeed(speed);
        }
    }
    if (pauseTimer > 0) {
        pauseTimer -= dt;
        joint->SetMotorSpeed(0.0f);
    }
}
