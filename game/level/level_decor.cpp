// Scenery every level of a volume shares: the volume-2 cave strips, bushes and grass, the
// volume-4 decor, speed-ups, gravity pads and teleports, the volume-5 cave mask, tiles, bats,
// thorns, stairs and emitters; the ball's appearance from the start teleport; the rope lines.
#include <cstdio>

#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/actions/animate.h"
#include "engine/scene/actions/animation_cache.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/director.h"
#include "engine/scene/particles/particle_system_quad.h"
#include "engine/scene/render/draw_node.h"
#include "engine/scene/render/draw_primitives.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_batch_node.h"
#include "engine/scene/render/texture2d.h"
#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/joints/joint.h"
#include "physics/world.h"

namespace {

std::string numbered(const char* pattern, int i) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, i);
    return buffer;
}

}  // namespace

// Puts the ball at scale zero and makes its body static so it neither shows nor falls while it
// appears. The actions then wait 0.5 s, play the sound, and spend 0.75 s turning once while
// growing to full size, before teleportArrival: 1.25 s in all. ballAppearing_ keeps playAnimation
// from stopping this sequence on the ball.
void Level::appearFromTeleport() {
    rbBody* ball = playerBody();
    if (!player->node || !ball) return;
    player->node->setScale(0.0f);
    ball->SetType(rb_staticBody);
    ballAppearing_ = true;
    player->node->runAction(gx::GxSequence::create(
        gx::GxDelayTime::create(0.5f),
        gx::GxCallFunc::create(this, static_cast<gx::SEL_CallFunc>(&Level::teleportSound)),
        gx::GxSpawn::create(gx::GxRotateBy::create(0.75f, 360), gx::GxScaleTo::create(0.75f, 1.0f), nullptr),
        gx::GxCallFunc::create(this, static_cast<gx::SEL_CallFunc>(&Level::teleportArrival)), nullptr));
}

void Level::teleportSound() {
    playEffect("teleport_out");
}

// Ends the appearance started by appearFromTeleport and tells the host the ball is in play.
void Level::teleportArrival() {
    // Cleared before any animation is played, because playAnimation refuses the ball's node while
    // this flag is set.
    ballAppearing_ = false;
    if (rbBody* ball = playerBody()) {
        // The body was made static for the appearance; it is woken as well so it moves in the
        // first step.
        ball->SetType(rb_dynamicBody);
        ball->SetAwake(true);
    }
    // The level rules choose whether the ball arrives falling, with a sound and the screw
    // animation, or smiling.
    if (rules_->arrivesFalling()) {
        playEffect("pl_fall");
        playAnimation(player->node, "pl_screw");
    } else {
        playAnimation(player->node, "pl_smile");
    }
    host().ballAppeared(*this);
}

// Nothing is made without a node to place at. The system keeps relative positioning and sits one z
// step above that node, under tag -1.
void Level::addTeleportParticles(gx::GxNode* at, const char* plist) {
    if (!at) return;
    // The default pixel format is a global setting, made before the particle texture loads.
    gx::GxTexture2D::setDefaultAlphaPixelFormat(gx::kGxTexturePixelFormat_RGBA4444);
    if (gx::GxParticleSystemQuad* p = makeParticles(plist)) {
        p->setPositionType(gx::kGxPositionTypeRelative);
        p->setPosition(at->getPosition());
        addChild(p, at->getZOrder() + 1, -1);
    }
}

// Lays `strips` land sprites side by side in an inverted clipping node, which shows its content
// where the stencil has none; the stencil node starts empty. landOffset is kept for the grass
// strips.
void Level::createCaveStrips(float lift, int strips) {
    clippingStencil_ = gx::GxNode::create();
    clippingNode_ = gx::GxClippingNode::create(clippingStencil_);
    clippingNode_->setInverted(true);
    addChild(clippingNode_);
    landOffset = lift;
    const float scale = gx::GxDirector::sharedDirector()->getContentScaleFactor();
    // Example with a content scale of 1: strip 1 starts at frame.origin.x + 1023.5, strip 2 at +
    // 2047. Below scale 1 the step is 1023.
    const float step = scale < 1 ? 1023.0f : 1023.5f;
    for (int i = 0; i < strips; ++i) {
        // Even strips use land1 and odd ones land1a. Each strip's tag is its index.
        gx::GxSprite* strip = makeSprite(i % 2 == 0 ? "land1" : "land1a");
        if (!strip) continue;
        strip->setAnchorPoint(gx::GxPoint(0, 0));
        strip->setPosition(gx::GxPoint(frame.origin.x + i * step, frame.origin.y - 43 + landOffset));
        strip->setScale(scale);
        clippingNode_->addChild(strip, 0, i);
    }
    // The cave strips share a z order: five times the z attribute of the map's land1 entry.
    clippingNode_->setZOrder(5 * attrInt(mapRoot_.child("land1"), "z"));
}

// After the level rules adjust the grass bounds, the frame's right edge is appended as the final
// bound.
void Level::createVolume2Decor() {
    rules_->adjustGrass(grassBounds);
    grassBounds.push_back(frame.origin.x + frame.size.width);
    decorBatch_ = gx::GxSpriteBatchNode::create("Volume_02.pvr.gxz", 29);
    // Without the volume-2 texture there are no bushes, mushrooms or grass; the missing file is
    // recorded for the host.
    if (!decorBatch_) {
        host().missing().add("texture", "Volume_02.pvr.gxz");
        return;
    }
    addChild(decorBatch_);
    const float scale = gx::GxDirector::sharedDirector()->getContentScaleFactor();
    struct List {
        const char* pattern;
        int count;
        const char* frame;
    };
    // Each kind is read from entries numbered from 1 up to its count, and the first absent number
    // ends that kind. Each sprite is placed at the entry's x and y, converted to points.
    for (const List& l :
         {List{"bush%d", 20, "bushLev"}, List{"mush%d", 10, "mush2"}, List{"bigMush%d", 10, "mush1"}}) {
        for (int i = 1; i <= l.count; ++i) {
            pugi::xml_node e = mapRoot_.child(numbered(l.pattern, i).c_str());
            if (!e) break;
            if (gx::GxSprite* s = makeSprite(l.frame)) {
                s->setPosition(
                    gx::GxPoint(units_.xPoints(attrFloat(e, "x")), units_.yPoints(attrFloat(e, "y"))));
                s->setScale(scale);
                decorBatch_->addChild(s);
            }
        }
    }
    const auto& b = grassBounds;
    // Bounds are taken in pairs, the first pair in reverse order. Only a list of exactly six
    // bounds gives the third strip, so a list of five gives two.
    if (b.size() >= 2) createGrassStrip(b[1], b[0]);
    if (b.size() >= 4) createGrassStrip(b[2], b[3]);
    if (b.size() == 6) createGrassStrip(b[4], b[5]);
}

// Fills the span between a and b with grass sprites 300 points apart, anchored at their left
// middle and 170 points above the frame's bottom plus landOffset. Nothing is drawn without the
// volume-2 batch, or when a equals b.
void Level::createGrassStrip(float a, float b) {
    if (!decorBatch_ || a == b) return;
    const float scale = gx::GxDirector::sharedDirector()->getContentScaleFactor();
    auto place = [&](float x) {
        if (gx::GxSprite* s = makeSprite("grass")) {
            s->setAnchorPoint(gx::GxPoint(0, 0.5f));
            s->setPosition(gx::GxPoint(x, frame.origin.y + 170 + landOffset));
            s->setScale(scale);
            decorBatch_->addChild(s);
        }
    };
    if (a < b) {
        // Going right, for example a = 0 and b = 700: sprites go at 0, 300 and 600.
        for (float x = a; x < b; x += 300) place(x);
    } else {
        // Going left, the start is moved 370 back. For example a = 1000 and b = 300: sprites go at
        // 630, 330 and 30, and the loop stops at -270, which is not above -70.
        for (float x = a - 370; x > b - 370; x -= 300) place(x);
    }
}

void Level::createVolume4Decor() {
    // Registers the four decor animations. Only decor_2 repeats, and each one is added once,
    // because addAnimation returns if the name is already cached.
    addAnimation("decor_1", "decor_1", "2-8, 1", true, false);
    addAnimation("decor_2", "decor_2", "30=1, 30=2", true, true);
    addAnimation("decor_3", "decor_3", "2-9, 1", true, false);
    addAnimation("decor_4", "decor_4", "2-11, 1", true, false);
    for (int i = 1; i <= 50; ++i) {
        const std::string name = numbered("decor_%d", i);
        pugi::xml_node e = mapRoot_.child(name.c_str());
        if (!e) break;
        const std::string image = attrText(e, "image");
        // decor_5 has no animation and stays a still sprite.
        if (image == "decor_5") {
            createSprite(name, image, false);
            continue;
        }
        gx::GxSprite* s = createSprite(name, image + "_0001", false);
        // The delay is drawn for every animated entry, before the checks, so the random sequence
        // moves on even when the sprite or animation is missing. Example: next() giving 12 yields
        // 3 + 2 = 5 s.
        const int delay = 3 + random().next() % 5;
        if (!s) continue;
        gx::GxAnimation* anim = gx::GxAnimationCache::sharedAnimationCache()->animationByName(image.c_str());
        if (!anim) {
            host().missing().add("animation", image);
            continue;
        }
        // decor_2 loops by itself through playAnimation. The others repeat forever: wait their
        // delay, then play once.
        if (image == "decor_2") {
            s->setZOrder(0);
            playAnimation(s, "decor_2");
        } else {
            s->runAction(gx::GxRepeatForever::create(gx::GxSequence::create(
                gx::GxDelayTime::create(static_cast<float>(delay)), gx::GxAnimate::create(anim), nullptr)));
        }
    }
    for (int i = 1; i <= 25; ++i) {
        const std::string name = numbered("speedUp_%d", i);
        if (!hasEntry(name)) break;
        makeObject("SpeedUp", name, nullptr, 0.0f);
    }
    // Boss levels get no gravitons and no win teleport.
    if (isBossLevel) return;
    for (int i = 1; i <= 15; ++i) {
        const std::string name = numbered("grav_%d", i);
        if (!hasEntry(name)) break;
        createGraviton(name);
    }
    winTeleport_ = createSpriteWithBody("winTeleport", "teleportIn");
    // The particles are placed at the win teleport's node, found through its body's user data.
    addTeleportParticles(static_cast<gx::GxNode*>(winTeleport_->GetUserData()), "teleportIn.plist");
}

void Level::createVolume5Decor() {
    gx::GxDrawNode* mask = gx::GxDrawNode::create();
    // Each child of caveMask is a polygon whose children are its points. Polygons with fewer than
    // three points are skipped.
    for (pugi::xml_node poly = mapRoot_.child("caveMask").first_child(); poly; poly = poly.next_sibling()) {
        std::vector<gx::GxPoint> pts;
        for (pugi::xml_node p = poly.first_child(); p; p = p.next_sibling()) {
            pts.emplace_back(units_.xPoints(attrFloat(p, "x")), units_.yPoints(attrFloat(p, "y")));
        }
        if (pts.size() >= 3) {
            mask->drawPolygon(pts.data(), static_cast<unsigned>(pts.size()), gx::gxColor4F{1, 1, 1, 1}, 0,
                              gx::gxColor4F{1, 1, 1, 1});
        }
    }
    mask->setAnchorPoint(gx::GxPoint(0, 0));
    mask->setPosition(gx::GxPoint(0, 0));
    gx::GxNode* stencil = gx::GxNode::create();
    stencil->addChild(mask);
    // This clipping node is not inverted, so the back bricks added to it show only inside the mask
    // polygons.
    gx::GxClippingNode* cave = gx::GxClippingNode::create(stencil);
    // Tiles of a frame over the whole playfield and as far below it as the view reaches (a pit
    // sunk below the frame), each overlapping the last by a point.
    auto tiled = [this](const char* frameName) -> gx::GxNode* {
        gx::GxSpriteBatchNode* tiles = gx::GxSpriteBatchNode::create("Volume_05.pvr.gxz", 29);
        if (!tiles) {
            host().missing().add("texture", "Volume_05.pvr.gxz");
            return nullptr;
        }
        gx::GxSprite* probe = makeSprite(frameName);
        const gx::GxSize tile = probe ? probe->getContentSize() : gx::GxSize();
        // A tile one point wide or high would give a step of zero or less and an endless loop, so
        // an empty batch is returned.
        if (tile.width <= 1 || tile.height <= 1) return tiles;
        for (float x = frame.origin.x; x < frame.origin.x + frame.size.width; x += tile.width - 1) {
            for (float y = viewReach_.origin.y; y < viewReach_.origin.y + viewReach_.size.height;
                 y += tile.height - 1) {
                gx::GxSprite* s = makeSprite(frameName);
                s->setAnchorPoint(gx::GxPoint(0, 0));
                s->setPosition(gx::GxPoint(x, y));
                tiles->addChild(s);
            }
        }
        return tiles;
    };
    // The rock the cave is cut in, where the cave's mask shows none of it.
    if (gx::GxNode* rock = tiled("rock5")) addChild(rock);
    // The cave is added after the rock and so draws over it.
    addChild(cave);
    if (gx::GxNode* bricks = tiled("back5")) cave->addChild(bricks);
    addAnimation("bat_look", "bat", "30=1, 30=2, 1, 30=3, 4", true, false);
    for (int i = 1; i <= 499; ++i) {
        const std::string name = numbered("decor_%d", i);
        pugi::xml_node e = mapRoot_.child(name.c_str());
        if (!e) break;
        const std::string image = attrText(e, "image");
        // On boss levels, any decor whose image name contains "stairs" is left out.
        if (isBossLevel && image.find("stairs") != std::string::npos) continue;
        gx::GxSprite* s = createSprite(name, image, false);
        // Bats drawn with bat_0004 play bat_look after every 7 s wait, forever.
        if (s && image == "bat_0004") {
            if (gx::GxAnimation* anim =
                    gx::GxAnimationCache::sharedAnimationCache()->animationByName("bat_look")) {
                s->runAction(gx::GxRepeatForever::create(gx::GxSequence::create(
                    gx::GxDelayTime::create(7.0f), gx::GxAnimate::create(anim), nullptr)));
            }
        }
    }
    // Thorns are numbered from 0, up to 199. Each one's body is marked deadly, which makes
    // stepWorld scan its contacts for hazards.
    for (int i = 0; i <= 199; ++i) {
        const std::string name = numbered("thorn%d", i);
        if (!hasEntry(name)) break;
        createSpriteWithBody(name, "thorn")->m_deadly = true;
    }
    // Boss levels get no stairs, no emitters and no key door.
    if (isBossLevel) return;
    for (int i = 0; i <= 4; ++i) {
        const std::string name = numbered("stairs_%d", i);
        if (!hasEntry(name)) break;
        createStairs(name);
    }
    for (int i = 0; i <= 14; ++i) {
        const std::string name = numbered("emitter_%d", i);
        if (!hasEntry(name)) break;
        createEmitter(name);
    }
    createKeyDoor(0);
}

// Draws each rope or distance joint, with anchors converted from metres to points, as a thick dark
// line under a thinner, lighter dashed one. Widths follow the content scale.
void Level::drawJointLines() {
    if (!world) return;
    const float s = gx::GxDirector::sharedDirector()->getContentScaleFactor();
    bool drew = false;
    for (rbJoint* j = world->GetJointList(); j; j = j->GetNext()) {
        if (j->GetType() != e_ropeJoint && j->GetType() != e_distanceJoint) continue;
        const rbVec2 a = j->GetAnchorA(), b = j->GetAnchorB();
        const gx::GxPoint from(a.x * kPointsPerMetre, a.y * kPointsPerMetre),
            to(b.x * kPointsPerMetre, b.y * kPointsPerMetre);
        gx::gxDrawLineWidth(5 * s);
        gx::gxDrawColor4B(140, 129, 91, 255);
        gx::gxDrawLine(from, to);
        gx::gxDrawLineWidth(2.5f * s);
        gx::gxDrawColor4B(190, 176, 115, 255);
        gx::gxDrawDashedLine(from, to, 8);
        drew = true;
    }
    // The line width is set back to 1 only when some joint was drawn.
    if (drew) gx::gxDrawLineWidth(1);
}
