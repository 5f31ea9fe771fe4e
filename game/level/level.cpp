/*
 * Builds a level as a layer over a physics world, from an XML level file checked before use. The
 * constructor loads atlases and the file, then makes the world, frame, player, check-points, stars
 * and numbered bodies in a fixed order, because each step reads what the previous ones placed.
 * Each body's user data holds a retained display node whose user data is its interned entry name;
 * findBody, holdShut and the destructor rely on that. Body destruction is deferred while bodies
 * are being walked or the world is locked, and build() rebuilds the level empty when a refusing
 * level looked up entries its file lacks.
 */
#include "game/level/level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/base/log.h"
#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/director.h"
#include "engine/scene/particles/particle_system_quad.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "engine/scene/render/texture2d.h"
#include "game/core/game.h"
#include "game/core/level_interface.h"
#include "game/level/contact_listener.h"
#include "game/level/level_scene.h"
#include "game/level/level_validator.h"
#include "game/objects/bosses/boss_box.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/circle_shape.h"
#include "physics/contact.h"
#include "physics/edge_shape.h"
#include "physics/fixture.h"
#include "physics/joints/joint.h"
#include "physics/polygon_shape.h"
#include "physics/world.h"
#include "physics/world_callbacks.h"

namespace {

// Formats one integer into a 64-byte buffer; longer results are cut by snprintf. "Player_%02d"
// with 3 gives "Player_03".
std::string format(const char* pattern, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

}  // namespace

// The order below matters: the frame needs the world, the player needs the frame bodies,
// check-points use the player's z-order and place its ball, and the view reach needs bodies,
// check-points and the player.
Level::Level(int n, const LevelRequirements& needs) : host_(&LevelHost::current()), needs_(needs) {
    gx::GxLayer::init();
    autorelease();
    const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
    // A zero window size keeps the default width_ and height_, so later divisions by height_ do
    // not see zero.
    if (size.width > 0 && size.height > 0) {
        width_ = size.width;
        height_ = size.height;
    }
    // Set before the file is read, since y conversions in units_ use the height.
    units_.height = height_;
    link_ = std::make_unique<LevelLink>(*this);
    levelNumber_ = n;
    volume_ = Game::volumeOfLevel(n);
    rules_ = &LevelRules::ofLevel(n);
    isBossLevel = isBossLevelNumber(n);
    gravity = rules_->gravity();
    leftPressed_ = rightPressed_ = jumpPressed_ = false;
    setTouchEnabled(false);
    setAccelerometerEnabled(false);

    loadLevelFile();
    createWorld();
    readFrame();
    player = new Player(this);
    player->retain();  // the ball outlives its body: a level keeps it until it is torn down
    if (rules_->startsFromTeleport(*this)) {
        createSprite("beginTeleport", "teleportOut", false);
        // The ball appears from the teleport only on a fresh start, not when resuming from a
        // check-point.
        if (session().checkPoint == 0) appearFromTeleport();
    }
    // Check-points and stars exist only in normal mode; in other modes checkPoints stays empty.
    if (session().mode == kModeNormal) {
        createCheckPoints();
        createStars();
    }
    createPrecipices();
    readViewPoints();
    createNumberedBodies();
    // Before the scenery: a cave's rock is drawn as far as the view reaches.
    reachViewOverRestingPlaces();
    updateCamera(0.0f);
    rules_->createScenery(*this);
}

// Each body's node was retained by setBodyNode; the user data is cleared before the release so
// nothing reads a released node through the body.
Level::~Level() {
    if (world) {
        for (rbBody* b = world->GetBodyList(); b; b = b->GetNext()) {
            auto* node = static_cast<gx::GxNode*>(b->GetUserData());
            b->SetUserData(nullptr);
            if (node) node->release();
        }
        delete world;
        world = nullptr;
    }
    for (gx::GxNode* n : keptNodes_) n->release();
    if (player) player->release();
}

void Level::carryBallMotion(const CarriedBall& ball) {
    rbBody* body = playerBody();
    if (!body) return;
    // The ball is set 48 points right of the frame's left edge, and no lower than where its body
    // already is.
    const float x = (frame.origin.x + 48) / kPointsPerMetre;
    const float y = std::max((ball.screenHeight - getPosition().y) / kPointsPerMetre, body->GetPosition().y);
    body->SetTransform(rbVec2(x, y), ball.angle);
    // Velocities are carried over only to a body that is not static.
    if (body->GetType() != rb_staticBody) {
        body->SetLinearVelocity(rbVec2(ball.velocityX, ball.velocityY));
        body->SetAngularVelocity(ball.angularVelocity);
    }
    syncNodeWithBody(player->node, body);
}

// ---------------------------------------------------------------- file and entries

void Level::loadLevelFile() {
    // Atlases load before the file is checked, so they are loaded even for a level that ends up
    // empty.
    host().loadAtlas("Level");
    host().loadAtlas("LevelGrad");
    host().loadAtlas(format("Player_%02d", session().chrtNum));
    if (rules_->hasOwnAtlas()) host().loadAtlas(format("Level_%02d", levelNumber_));
    host().loadAtlas(format("Volume_%02d", volume_));
    if (const char* second = rules_->secondVolumeAtlas()) host().loadAtlas(second);

    filePath_ = host().levelFilePath(levelNumber_);
    // A refusal set by build() makes this second construction skip the file and carry the report
    // as its problems.
    if (!host().refusal().empty()) {
        loadProblems_ = host().refusal();
        return;
    }
    std::ifstream file(filePath_, std::ios::binary);
    if (!file) {
        loadProblems_ = filePath_ + ": the level file cannot be read\n";
        gx::GxLog("%s", loadProblems_.c_str());
        return;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    pugi::xml_document parsed;
    const pugi::xml_parse_result result = parsed.load_buffer(text.data(), text.size());
    if (!result) {
        loadProblems_ = filePath_ + ": not a level file: " + result.description() + " at byte " +
                        std::to_string(result.offset) + "\n";
        gx::GxLog("%s", loadProblems_.c_str());
        return;
    }
    // The validator sees the frame rules, the mode, the window size and the recipe's needs; a file
    // with any problem is not kept.
    const LevelValidator validator(rules_->frameRules(isBossLevel), session().mode, width_, height_);
    const std::vector<LevelFileProblem> problems = validator.check(parsed.first_child(), needs_);
    if (!problems.empty()) {
        // A refused file leaves the level empty rather than half-built from a file that would crash it.
        loadProblems_ = LevelValidator::describe(filePath_, problems);
        gx::GxLog("%s", loadProblems_.c_str());
        return;
    }
    document_.reset(parsed);
    // When loading fails mapRoot_ stays an empty node, so every child lookup on it finds nothing.
    mapRoot_ = document_.first_child();
    fileLoaded_ = true;
}

pugi::xml_node Level::entry(const std::string& name) {
    pugi::xml_node e = mapRoot_.child(name.c_str());
    // Misses count only when a file was loaded, so an emptied level does not report each lookup
    // again.
    if (!e && fileLoaded_) {
        host().missing().add("entry", name);
        noteMissedLookup(name);
    }
    return e;
}

bool Level::hasEntry(const std::string& name) const {
    return static_cast<bool>(mapRoot_.child(name.c_str()));
}

// The returned pointer becomes a node's user data; findBody and holdShut compare entry names
// against it.
const char* Level::internName(const std::string& name) {
    names_.push_back(name);
    return names_.back().c_str();
}

void Level::createWorld() {
    // Gravity points down the y axis; the ground body has no fixtures and is reached by name
    // through findBody.
    world = new rbWorld(rbVec2(0.0f, -gravity));
    contactListener_ = std::make_unique<ContactListener>(this);
    world->SetContactListener(contactListener_.get());
    rbBodyDef def;
    groundBody_ = world->CreateBody(&def);
    gx::GxNode* node = makeEmptyNode();
    node->setUserData(const_cast<char*>(internName("ground")));
    setBodyNode(groundBody_, node);
}

void Level::readFrame() {
    pugi::xml_node f = entry("frame");
    frame = gx::GxRect(units_.xPoints(attrFloat(f, "x")), units_.yPoints(attrFloat(f, "y")),
                       units_.lengthPoints(attrFloat(f, "w")), units_.lengthPoints(attrFloat(f, "h")));
    // The file gives the frame's top, so origin.y is lowered by the height to make the origin its
    // bottom-left corner.
    frame.origin.y -= frame.size.height;
    frame.size.width -= 2;
    if (isBossLevel) frame.size.width = width_;
    frameLeftBody_ = createBody("frameLeft");
    frameRightBody_ = createBody("frameRight");
    frameLeftBody_->m_levelFrame = true;
    frameRightBody_->m_levelFrame = true;
    leftLimitX_ = frame.origin.x;
    // The finish line sits 35 points past the frame's right edge, except in boss rooms that end at
    // the screen, where it is the edge itself.
    finishX_ = frame.origin.x + frame.size.width + 35;
    if (isBossLevel && rules_->bossRoomEndsAtScreen()) {
        finishX_ = frame.origin.x + frame.size.width;
        frameRightBody_->SetTransform(rbVec2(width_ / kPointsPerMetre, frameRightBody_->GetPosition().y),
                                      0.0f);
    }
    rules_->frameRead(*this);
}

void Level::readViewPoints() {
    for (pugi::xml_node v = entry("viewPoints").first_child(); v; v = v.next_sibling()) {
        if (v.type() != pugi::node_element) continue;
        viewPoints.push_back(
            {units_.xPoints(attrFloat(v, "x")), attrFloat(v, "f"), units_.yPoints(attrFloat(v, "h"))});
    }
    // A copy of the last view point, 100 points further right, is appended, so a non-empty list
    // always ends with two points of equal f and h.
    if (!viewPoints.empty()) {
        ViewPoint last = viewPoints.back();
        last.x += 100;
        viewPoints.push_back(last);
    }
}

void Level::createCheckPoints() {
    addAnimation("flag_wave", "checkFlag", "1-32", false, true);
    const int reached = session().checkPoint;
    int i = 0;
    for (pugi::xml_node c = entry("checkPoints").first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        const gx::GxPoint p(units_.xPoints(attrFloat(c, "x")), units_.yPoints(attrFloat(c, "y")));
        checkPoints.push_back(p);
        // Flags and poles sit one below the player's z-order; the player is made before this
        // method runs.
        const int z = player && player->node ? player->node->getZOrder() - 1 : 0;
        // Index 0 is the start and never gets a flag; passed flags stay only when the rules keep
        // them.
        if (i > 0 && (i >= reached || rules_->keepsPassedFlags())) {
            if (gx::GxSprite* flag = makeSprite("checkFlag_0001")) {
                flag->setAnchorPoint(gx::GxPoint(1, 0.5f));
                // A flag ahead of the reached check-point sits 16 points above it, the reached one
                // and any passed one 44 points above.
                flag->setPosition(gx::GxPoint(p.x, i > reached ? p.y + 16 : p.y + 44));
                // Tag 100 + i lets standCheckPointPoles find this flag again.
                addChild(flag, z, 100 + i);
                playAnimation(flag, "flag_wave");
            }
            if (gx::GxSprite* stick = makeSprite("checkStick")) {
                stick->setAnchorPoint(gx::GxPoint(0.5f, 0));
                stick->setPosition(gx::GxPoint(p.x, p.y - 28));
                addChild(stick, z);
                checkPoles_.emplace_back(i, stick);
            }
        }
        if (rules_->placesBallAt(i, reached) && reached > 0) {
            if (rules_->restartsUpsideDown(i)) world->SetGravity(rbVec2(0.0f, gravity));
            if (rbBody* ball = playerBody()) {
                // The ball restarts 50 points right of and 5 points above the reached check-point.
                ball->SetTransform(rbVec2((p.x + 50) / kPointsPerMetre, (p.y + 5) / kPointsPerMetre), 0.0f);
                syncNodeWithBody(player->node, ball);
            }
            if (rules_->progressRunsLeftToRight()) {
                // The left wall moves to 80 points before the check-point, so the ball cannot go
                // back over ground already passed.
                leftLimitX_ = p.x - 80;
                frameLeftBody_->SetTransform(
                    rbVec2((leftLimitX_ - frame.origin.x) / kPointsPerMetre, frameLeftBody_->GetPosition().y),
                    0.0f);
            }
        }
        ++i;
    }
}

namespace {

// The nearest static, solid surface a ray meets.
class FirstSurface : public rbRayCastCallback {
public:
    float ReportFixture(rbFixture* fixture, const rbVec2& point, const rbVec2& /*normal*/,
                        float fraction) override {
        const rbBody* body = fixture->GetBody();
        // Sensors, non-static bodies and the level's frame walls are skipped with -1; each
        // accepted hit overwrites top and returns its fraction.
        if (fixture->IsSensor() || body->GetType() != rb_staticBody || body->m_levelFrame) return -1.0f;
        hit = true;
        top = point.y;
        return fraction;
    }
    bool hit = false;
    float top = 0.0f;  // y of the surface met, in metres
};

// A drop deeper than this (points) below a place is a fall to the ball's loss: no ground it rests on.
constexpr float kDeepestPoints = 240.0f;

}  // namespace

bool Level::firstSurfaceAlong(const rbVec2& from, const rbVec2& to, float* y) const {
    if (!world) return false;
    FirstSurface surface;
    world->RayCast(&surface, from, to);
    // y is written only on a hit; otherwise the caller's value stays as it was.
    if (surface.hit) *y = surface.top;
    return surface.hit;
}

bool Level::isInRock(const rbVec2& point) const {
    if (!world) return false;
    for (rbBody* b = world->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != rb_staticBody || b->m_levelFrame) continue;
        // A point counts as rock when any solid fixture of a static, non-frame body contains it.
        for (rbFixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (!f->IsSensor() && f->GetShape()->TestPoint(b->GetTransform(), point)) return true;
    }
    return false;
}

int Level::lastCheckPoint() const {
    // The file's check-points count from 0 at the start, so the last index is one less than their
    // number, plus any the rules add beyond the file.
    int last = static_cast<int>(checkPoints.size()) - 1 + rules_->checkPointsBeyondFile();
    if (const auto* fight = dynamic_cast<const BossBox*>(boss)) {
        for (int s = kBossIntro; s <= kBossFinale; ++s)
            last = std::max(last, fight->checkPointOfState(static_cast<BossState>(s)));
    }
    return last;
}

void Level::standCheckPointPoles() {
    // The ball is put back 5 points over the check-point; the ground it lands on is where its
    // flag belongs (in a world turned upside down, the roof it lands on, the pole hanging from it).
    // Where that place is in rock or over a drop deeper than this, the pole keeps its own place
    // (and the level checks report the check-point).
    if (!world) return;
    // down is +1 when gravity points up (an upside-down world), so the rays go toward the roof.
    const float down = world->GetGravity().y > 0 ? 1.0f : -1.0f;
    for (const auto& [i, stick] : checkPoles_) {
        const gx::GxPoint p = checkPoints[static_cast<size_t>(i)];
        const rbVec2 from(p.x / kPointsPerMetre, (p.y + 5) / kPointsPerMetre);
        if (isInRock(from)) continue;
        float top = 0;
        if (!firstSurfaceAlong(from, rbVec2(from.x, from.y + down * kDeepestPoints / kPointsPerMetre), &top))
            continue;
        // Example: a pole foot at y 100 over ground found at y 90 moves to 90 and its flag 10
        // points lower; upside down, a flag 44 above the foot ends 44 below the roof.
        const float foot = stick->getPosition().y, groundY = top * kPointsPerMetre;
        stick->setPosition(gx::GxPoint(p.x, groundY));
        gx::GxNode* flag = getChildByTag(100 + i);
        if (down > 0) {
            // Hung from the roof: the pole and its flag mirrored about their foot.
            stick->setScaleY(-stick->getScaleY());
            if (flag) {
                flag->setScaleY(-flag->getScaleY());
                flag->setPosition(
                    gx::GxPoint(flag->getPosition().x, groundY - (flag->getPosition().y - foot)));
            }
        } else if (flag) {
            flag->setPosition(gx::GxPoint(flag->getPosition().x, flag->getPosition().y + groundY - foot));
        }
    }
}

void Level::reachViewOverRestingPlaces() {
    // How much of the ground under a ball resting on it the view may show.
    constexpr float kGroundShown = 8.0f;
    // The frame's edge is looked through for a pit at these steps.
    constexpr float kScanStepPoints = 16.0f;
    // How far above the frame a ball thrown up can go, with the sky of a backdrop behind it.
    constexpr float kSkyPoints = 768.0f;
    viewReach_ = frame;
    // Boss levels keep exactly the frame as their view reach.
    if (!world || isBossLevel) return;
    const float down = world->GetGravity().y > 0 ? 1.0f : -1.0f;
    // With normal gravity and a backdrop, the reach gets 768 points of sky above the frame.
    if (down < 0 && rules_->hasBackdrop()) viewReach_.size.height += kSkyPoints;
    const auto reachTo = [this, down](float y) {
        float bottom = viewReach_.origin.y, top = viewReach_.origin.y + viewReach_.size.height;
        if (down < 0)
            bottom = std::min(bottom, y - kGroundShown);
        else
            top = std::max(top, y + kGroundShown);
        viewReach_ = gx::GxRect(viewReach_.origin.x, bottom, viewReach_.size.width, top - bottom);
    };
    const auto restOn = [this, down, &reachTo](const gx::GxPoint& p) {
        const rbVec2 from(p.x / kPointsPerMetre, p.y / kPointsPerMetre);
        if (isInRock(from)) return false;
        float top = 0;
        if (!firstSurfaceAlong(from, rbVec2(from.x, from.y + down * kDeepestPoints / kPointsPerMetre), &top))
            return false;
        reachTo(top * kPointsPerMetre);
        return true;
    };
    // With normal gravity the frame's bottom edge is scanned downward, so ground within 240 points
    // below it extends the reach; upside down, the top edge is scanned upward.
    const float edge = down < 0 ? frame.origin.y : frame.origin.y + frame.size.height;
    // Example: frame bottom at 0 and a surface found at -40 lowers the reach's bottom to -48,
    // leaving 8 points of ground in view.
    for (float x = frame.origin.x; x <= frame.origin.x + frame.size.width; x += kScanStepPoints)
        restOn(gx::GxPoint(x, edge));
    // Check-points from index 1 are probed where the ball restarts, 50 points right of and 5 above
    // each.
    for (size_t i = 1; i < checkPoints.size(); ++i)
        restOn(gx::GxPoint(checkPoints[i].x + 50, checkPoints[i].y + 5));
    if (player && player->node) {
        const gx::GxPoint at = player->node->getPosition();
        // A ball over no surface still gets half a ball of room beyond it.
        if (!restOn(at)) reachTo(at.y + down * ballHalfSize());
    }
}

void Level::createStars() {
    for (int i = 1; i <= 30; ++i) {
        const std::string name = format("star%d", i);
        // Stars are numbered from 1 and stop at the first gap; maxScore counts each one found,
        // even a star not made because it lies behind the check-point.
        if (!hasEntry(name)) break;
        maxScore += 100;
        if (shouldCreateObject(name)) makeObject("Star", name, nullptr, static_cast<float>(i));
    }
}

void Level::createPrecipices() {
    for (int i = 1; i <= 5; ++i) {
        const std::string name = format("precipice%d", i);
        // Up to five precipices, numbered from 1, stop at the first gap and are made whatever the
        // check-point.
        if (!hasEntry(name)) break;
        makeObject("Precipice", name, nullptr, static_cast<float>(i));
    }
}

void Level::createNumberedBodies() {
    // body_0 to body_100 are all tried, gaps included; reading mapRoot_ directly keeps absent
    // numbers out of the missed lookups.
    for (int i = 0; i <= 100; ++i) {
        const std::string name = format("body_%d", i);
        if (pugi::xml_node e = mapRoot_.child(name.c_str())) {
            if (hasAttr(e, "image")) {
                createSpriteWithBody(name, attrText(e, "image"));
            } else {
                createBody(name);
            }
        }
        if (rules_->chainsNumberedBodies()) {
            const std::string link = format("link%d", i);
            if (hasEntry(link)) createSpriteWithBody(link, "chain");
        }
    }
}

// ---------------------------------------------------------------- sprites and bodies

gx::GxSprite* Level::makeSprite(const std::string& frameName) {
    gx::GxSpriteFrame* f =
        gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str());
    // A missing frame is recorded with the host and yields null, which callers skip.
    if (!f) {
        host().missing().add("sprite frame", frameName);
        return nullptr;
    }
    return gx::GxSprite::createWithSpriteFrame(f);
}

gx::GxNode* Level::makeEmptyNode() {
    return gx::GxSprite::create();
}

gx::GxSprite* Level::createSprite(const std::string& mapName, const std::string& frameName, bool isPiece) {
    pugi::xml_node e = entry(mapName);
    gx::GxSprite* sprite = makeSprite(frameName);
    if (!sprite) return nullptr;
    float x = units_.xPoints(attrFloat(e, "x"));
    // Boss levels spread x positions by window width over 1024.
    if (isBossLevel) x *= width_ / 1024.0f;
    sprite->setPosition(gx::GxPoint(x, units_.yPoints(attrFloat(e, "y"))));
    shiftSpriteForWideScreen(sprite);
    const float dx = attrFloat(e, "dx"), dy = attrFloat(e, "dy");
    sprite->setAnchorPoint(gx::GxPoint(dx, dy));
    sprite->setRotation(attrFloat(e, "rot"));
    sprite->setUserData(const_cast<char*>(internName(mapName)));
    float s = 1.0f;
    if (rules_->spritesScaleFromFile()) {
        if (hasAttr(e, "sx")) sprite->setScaleX(attrFloat(e, "sx"));
        if (hasAttr(e, "sy")) sprite->setScaleY(attrFloat(e, "sy"));
    } else {
        const float content = gx::GxDirector::sharedDirector()->getContentScaleFactor();
        if (rules_->scalesToContent(frameName)) s = content;
        sprite->setScale(s);
    }
    // The file's z is multiplied by 5, leaving room for other children between file layers.
    addChild(sprite, 5 * attrInt(e, "z"));
    if (hasAttr(e, "long")) {
        const float w = units_.lengthPoints(attrFloat(e, "long"));
        std::vector<gx::GxSprite*> strip{sprite};
        if (!isPiece) {
            // Strip pieces use the frame name plus 'a', 'b' and so on; isPiece stops the pieces
            // from making pieces of their own.
            const int pieces = rules_->stripPieces(mapName, w);
            for (int k = 0; k < pieces; ++k) {
                gx::GxSprite* piece = createSprite(mapName, frameName + static_cast<char>('a' + k), true);
                if (!piece) continue;
                // Each piece sits (k + 1) × 2046.5 points right of the first, plus the rules'
                // shift for that piece.
                piece->setPositionX((k + 1) * 2046.5f + sprite->getPosition().x);
                piece->setPositionX(piece->getPosition().x + rules_->stripPieceShift(k));
                strip.push_back(piece);
            }
        }
        for (gx::GxSprite* part : strip) {
            const float cw = part->getContentSize().width;
            // The x anchor is rescaled so the strip spans the stated length: dx 0.5, length 1000,
            // content width 500 and scale 1 give anchor 1.0.
            if (cw > 0) part->setAnchorPoint(gx::GxPoint(dx * w / cw / s, dy));
        }
    }
    return sprite;
}

rbBody* Level::createBody(const std::string& mapName) {
    pugi::xml_node e = entry(mapName);
    float x = attrFloat(e, "x");
    if (isBossLevel) x *= width_ / 1024.0f;
    const float y = attrFloat(e, "y");
    const float rot = attrFloat(e, "rot");
    rbBodyDef def;
    const int type = attrInt(e, "type");
    // type 2 is dynamic, 1 kinematic, and any other value, missing included, static.
    def.type = type == 2 ? rb_dynamicBody : (type == 1 ? rb_kinematicBody : rb_staticBody);
    def.position = rbVec2(units_.xMetres(x), units_.yMetres(y));
    def.angle = MapUnits::angle(rot);
    if (hasAttr(e, "lDamp")) def.linearDamping = attrFloat(e, "lDamp");
    if (hasAttr(e, "aDamp")) def.angularDamping = attrFloat(e, "aDamp");
    rbBody* body = world->CreateBody(&def);
    // The one-sided flag is read by ContactListener::PreSolve to let things pass from below.
    if (hasAttr(e, "oneSide")) body->m_oneSided = attrBool(e, "oneSide");
    gx::GxNode* node = makeEmptyNode();
    node->setUserData(const_cast<char*>(internName(mapName)));
    if (rules_->placesBodyNodes()) {
        node->setPosition(gx::GxPoint(units_.xPoints(x), units_.yPoints(y)));
        node->setRotation(rot);
    }
    setBodyNode(body, node);

    rbFixtureDef fd;
    fd.friction = attrFloat(e, "frc");
    fd.restitution = attrFloat(e, "rst");
    fd.density = attrFloat(e, "den");
    fd.isSensor = attrBool(e, "sens");
    // Category and mask keep only their low 16 bits.
    if (hasAttr(e, "category")) fd.filter.categoryBits = static_cast<uint16_t>(attrUnsigned(e, "category"));
    if (hasAttr(e, "mask")) fd.filter.maskBits = static_cast<uint16_t>(attrUnsigned(e, "mask"));
    const int geom = attrInt(e, "geom");
    if (geom == 0) {
        rbCircleShape circle;
        circle.m_radius =
            static_cast<float>(std::atof(childText(e, "radius").c_str()) * 1.6 / kPointsPerMetre * 0.5);
        fd.shape = &circle;
        body->CreateFixture(&fd);
    } else if (geom == 1) {
        std::vector<rbVec2> pts;
        for (pugi::xml_node p = e.first_child(); p; p = p.next_sibling()) {
            if (p.type() != pugi::node_element) continue;
            pts.emplace_back(units_.vertexX(attrFloat(p, "x")), units_.vertexY(attrFloat(p, "y")));
        }
        const size_t n = pts.size();
        // Example: 4 vertices give 4 edges when outlines close and 3 otherwise; a single vertex
        // gives none.
        const bool closed = n >= 3 && rules_->closesOutlines();
        const size_t edges = closed ? n : (n > 0 ? n - 1 : 0);
        for (size_t k = 0; k < edges; ++k) {
            rbEdgeShape edge;
            edge.Set(pts[k], pts[(k + 1) % n]);
            fd.shape = &edge;
            body->CreateFixture(&fd);
        }
    } else if (geom == 2) {
        for (pugi::xml_node poly = e.first_child(); poly; poly = poly.next_sibling()) {
            if (poly.type() != pugi::node_element) continue;
            std::vector<rbVec2> pts;
            for (pugi::xml_node p = poly.first_child(); p; p = p.next_sibling()) {
                if (p.type() != pugi::node_element) continue;
                pts.emplace_back(units_.vertexX(attrFloat(p, "x")), units_.vertexY(attrFloat(p, "y")));
            }
            // Each polygon's vertices are reversed and capped at 150; a polygon with no vertices
            // is skipped.
            std::reverse(pts.begin(), pts.end());
            if (pts.empty()) continue;
            rbPolygonShape shape;
            shape.Set(pts.data(), static_cast<int>(std::min<size_t>(pts.size(), 150)));
            fd.shape = &shape;
            body->CreateFixture(&fd);
        }
    }
    shiftBodyForWideScreen(body);
    return body;
}

rbBody* Level::createSpriteWithBody(const std::string& mapName, const std::string& frameName) {
    gx::GxSprite* sprite = createSprite(mapName, frameName, false);
    rbBody* body = createBody(mapName);
    if (sprite) {
        // The sprite replaces the body's empty node, which setBodyNode releases.
        setBodyNode(body, sprite);
        // On wide screens the sprite is snapped back to its body after both were shifted.
        if (width_ / height_ > kWideScreen) syncNodeWithBody(sprite, body);
    }
    // The rules are told of the body even when the sprite's frame was missing.
    rules_->bodyMade(body, frameName);
    return body;
}

gx::GxSprite* Level::createSpriteNamed(const std::string& mapName) {
    return createSprite(mapName, mapName, false);
}

rbBody* Level::createSpriteWithBodyNamed(const std::string& mapName) {
    return createSpriteWithBody(mapName, mapName);
}

void Level::shiftSpriteForWideScreen(gx::GxNode* sprite) {
    if (!rules_->spreadsOnWideScreen() || !(width_ / height_ > kWideScreen) || !sprite) return;
    // Things in the lower half move up by d and those in the upper half down, toward the middle:
    // if the aspect were twice kWideScreen, d would be a quarter of the height.
    const float d = (1.0f - kWideScreen / (width_ / height_)) * height_ * 0.5f;
    const gx::GxPoint p = sprite->getPosition();
    sprite->setPosition(gx::GxPoint(p.x, p.y < height_ * 0.5f ? p.y + d : p.y - d));
}

void Level::shiftBodyForWideScreen(rbBody* body) {
    if (!rules_->spreadsOnWideScreen() || !(width_ / height_ > kWideScreen) || !body) return;
    const float d = (1.0f - kWideScreen / (width_ / height_)) * height_ * 0.5f / kPointsPerMetre;
    const rbVec2 p = body->GetPosition();
    body->SetTransform(rbVec2(p.x, p.y < height_ * 0.5f / kPointsPerMetre ? p.y + d : p.y - d),
                       body->GetAngle());
}

void Level::setBodyNode(rbBody* body, gx::GxNode* node) {
    if (!body) return;
    auto* old = static_cast<gx::GxNode*>(body->GetUserData());
    // Setting the same node again does nothing, so its retain count is unchanged.
    if (old == node) return;
    if (node) node->retain();
    body->SetUserData(node);
    if (old) old->release();
}

void Level::destroyBody(rbBody* body) {
    if (!body || isBodyDead(body)) return;
    auto* node = static_cast<gx::GxNode*>(body->GetUserData());
    if (node) {
        // The object's body pointer is cleared at once, even when destruction is deferred, so the
        // object stops using the body now.
        if (auto* object = dynamic_cast<GameObject*>(node->getUserObject()); object && object->body == body) {
            object->body = nullptr;
        }
    }
    // During a walk or a world step the body is only queued; flushDeadBodies destroys the queue
    // later in the order it was queued.
    if (walkDepth_ > 0 || world->IsLocked()) {
        deadBodies_.insert(body);
        deadOrder_.push_back(body);
        return;
    }
    if (node) {
        // The object of a body ends with its display node, not with the body.
        if (!node->getParent()) {
            node->retain();
            keptNodes_.push_back(node);
        }
        body->SetUserData(nullptr);
        node->release();
    }
    world->DestroyBody(body);
}

bool Level::holdShut(const std::string& entry) {
    rbBody* body = nullptr;
    for (rbBody* b = world->GetBodyList(); b && !body; b = b->GetNext()) {
        auto* node = isBodyDead(b) ? nullptr : static_cast<gx::GxNode*>(b->GetUserData());
        const char* data = node ? static_cast<const char*>(node->getUserData()) : nullptr;
        if (data && entry == data) body = b;
    }
    if (!body) return false;
    // A body that is only sensed (a key, the last boss's trigger) has no object of its own to stop:
    // kept where it stands it would still be touched by the ball. Its door or boss keeps a pointer
    // to it, so it is moved out of reach rather than destroyed.
    bool sensedOnly = body->GetFixtureList() != nullptr;
    for (rbFixture* f = body->GetFixtureList(); f; f = f->GetNext()) sensedOnly = sensedOnly && f->IsSensor();
    auto* node = static_cast<gx::GxNode*>(body->GetUserData());
    // The node cannot be null here, since the body was found through its node's name.
    if (sensedOnly && !node->getUserObject()) {
        body->SetTransform(rbVec2(-1.0e4f, -1.0e4f), 0.0f);
        node->setVisible(false);
    }
    body->SetLinearVelocity(rbVec2(0.0f, 0.0f));
    body->SetAngularVelocity(0.0f);
    // Held bodies are stopped and made static whether or not they were moved away.
    body->SetType(rb_staticBody);
    heldBodies_.insert(body);
    return true;
}

void Level::flushDeadBodies() {
    if (walkDepth_ > 0 || world->IsLocked()) return;
    std::vector<rbBody*> order;
    // The queue is swapped out and the set cleared first, so destroyBody does not see these bodies
    // as dead and queue them again.
    order.swap(deadOrder_);
    deadBodies_.clear();
    for (rbBody* b : order) destroyBody(b);
}

rbBody* Level::playerBody() const {
    return player ? player->body : nullptr;
}

gx::GxParticleSystemQuad* Level::makeParticles(const std::string& plist) {
    gx::GxParticleSystemQuad* p = gx::GxParticleSystemQuad::create(plist.c_str());
    if (!p) host().missing().add("particles", plist);
    return p;
}

// ---------------------------------------------------------------- lookups

rbBody* Level::findBody(const std::string& name) {
    // "Player" and "ground" are answered without a search; other names are matched against each
    // live body's node name.
    if (name == "Player") return playerBody();
    if (name == "ground") return groundBody_;
    for (rbBody* b = world->GetBodyList(); b; b = b->GetNext()) {
        if (isBodyDead(b)) continue;
        auto* node = static_cast<gx::GxNode*>(b->GetUserData());
        if (!node) continue;
        const char* data = static_cast<const char*>(node->getUserData());
        if (data && name == data) return b;
    }
    host().missing().add("body", name);
    if (fileLoaded_) noteMissedLookup(name);
    return nullptr;
}

void Level::noteMissedLookup(const std::string& name) {
    if (building_ && std::find(missedLookups_.begin(), missedLookups_.end(), name) == missedLookups_.end())
        missedLookups_.push_back(name);
}

Level* Level::build(const std::function<Level*(int)>& make, int n) {
    Level* level = make(n);
    if (!level) return nullptr;
    // From here on lookups are no longer recorded as missed; the poles are stood once the whole
    // world exists.
    level->building_ = false;
    level->standCheckPointPoles();
    // Example: a GenericLevel, which does not refuse, keeps its first build even with missed
    // entries.
    if (level->missedLookups_.empty() || !level->refusesMissedLookups()) return level;
    std::vector<LevelFileProblem> problems;
    for (const std::string& name : level->missedLookups_)
        problems.push_back({name, "entry the level uses is missing"});
    const std::string report = LevelValidator::describe(level->filePath_, problems);
    gx::GxLog("%s", report.c_str());
    // The first build stood its objects on placeholder bodies; it is autoreleased and let go.
    LevelHost& host = level->host();
    // The refusal makes the second build skip reading its file, so it comes out empty; it is
    // cleared right after so other builds load normally.
    host.setRefusal(report);
    Level* empty = make(n);
    host.setRefusal("");
    if (empty) empty->building_ = false;
    return empty;
}

gx::GxObject* Level::objectOfBody(rbBody* body) {
    if (!body) return nullptr;
    auto* node = static_cast<gx::GxNode*>(body->GetUserData());
    return node ? node->getUserObject() : nullptr;
}

rbJoint* Level::findJoint(int id) {
    for (rbJoint* j = world->GetJointList(); j; j = j->GetNext()) {
        // A joint's user data holds its integer id.
        if (reinterpret_cast<intptr_t>(j->GetUserData()) == id) return j;
    }
    host().missing().add("joint", std::to_string(id));
    return nullptr;
}

bool Level::isBeyondCheckpoint(const std::string& mapName) {
    const int cp = session().checkPoint;
    // At the start and in boss levels everything counts as beyond the check-point.
    if (cp == 0 || isBossLevel) return true;
    pugi::xml_node e = mapRoot_.child(mapName.c_str());
    const double gx = 1.6 * attrFloat(e, "x");
    const double gy = height_ - 1.6 * static_cast<double>(attrFloat(e, "y"));
    if (const std::optional<bool> own = rules_->beyondCheckPoint(*this, mapName, gx, gy)) return *own;
    if (cp >= static_cast<int>(checkPoints.size())) return true;
    // The entry is beyond when the reached check-point's x lies strictly left of it; past the last
    // check-point, everything is.
    return checkPoints[static_cast<size_t>(cp)].x < gx;
}

bool Level::shouldCreateObject(const std::string& mapName) {
    const bool beyond = isBeyondCheckpoint(mapName);
    if (rules_->progressRunsLeftToRight()) return beyond;
    auto& remembered = session().rememberedObjects;
    const bool known = remembered.count(mapName) != 0;
    // A remembered object behind the check-point is not made; one beyond it is made and forgotten;
    // one never remembered is always made.
    if (!beyond && known) return false;
    if (known) remembered.erase(mapName);
    return true;
}

void Level::setGroupIndex(rbBody* body, int group) {
    if (!body) return;
    for (rbFixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        rbFilter filter = f->GetFilterData();
        filter.groupIndex = static_cast<int16_t>(group);
        f->SetFilterData(filter);
        // Refiltering each fixture makes contacts already in the world follow the new filter.
        f->Refilter();
    }
}

void Level::resetCollisionFilter(rbBody* body) {
    if (!body) return;
    for (rbFixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        f->SetFilterData(rbFilter());
        f->Refilter();
    }
}

void Level::destroyProjectiles() {
    for (rbBody* b = world->GetBodyList(); b;) {
        // next is read first, since the body may be destroyed in this step.
        rbBody* next = b->GetNext();
        if (b->m_projectile && !isBodyDead(b)) {
            // The node is removed only when this layer holds it directly.
            if (auto* node = static_cast<gx::GxNode*>(b->GetUserData()); node && node->getParent() == this) {
                node->removeFromParentAndCleanup(true);
            }
            destroyBody(b);
        }
        b = next;
    }
}

rbBody* Level::findStairsAt(const rbVec2& point) {
    QueryCallback callback(point);
    rbAABB box;
    // A box 0.002 units wide around the point; QueryCallback stops at the first stairs fixture
    // that really contains it.
    box.lowerBound = rbVec2(point.x - 0.001f, point.y - 0.001f);
    box.upperBound = rbVec2(point.x + 0.001f, point.y + 0.001f);
    world->QueryAABB(&callback, box);
    return callback.found ? callback.found->GetBody() : nullptr;
}

// ---------------------------------------------------------------- services

void Level::playEffect(const std::string& name) {
    host().playEffect(name);
}

unsigned Level::playSound(const std::string& name, bool loop) {
    return host().playSound(name, loop);
}

void Level::stopSound(unsigned id) {
    // An id of 0 stands for no sound and is ignored.
    if (id != 0) host().stopSound(id);
}

void Level::reportAchievement(int id) {
    host().reportAchievement(id);
}

void Level::healthChanged(bool animated) {
    if (overlay_) overlay_->updateHealthBar(animated);
}

bool Level::inJumpZone(float x) const {
    return rules_->inJumpZone(x);
}

bool LevelRules::showsBossHearts(const Level& level) const {
    return level.isBossLevel;
}
