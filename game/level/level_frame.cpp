// The frame of a level: controls, world step and object updates, camera, finish, check-points,
// level clock; winning, losing and scoring; the animation helpers.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/base/array.h"
#include "engine/base/log.h"
#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/actions/animate.h"
#include "engine/scene/actions/animation.h"
#include "engine/scene/actions/animation_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "game/level/frame_list.h"
#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/contact.h"
#include "physics/fixture.h"
#include "physics/world.h"

namespace {

// The height of the 4:3 screen the levels are laid out on; a shorter one shows less of them.
constexpr float kFullHeight = 768.0f;
// How high above the screen's bottom edge the ball's centre stays clear of the touch controls.
constexpr float kControlsClearance = 190.0f;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Adds the time of its scope to a field when the level is measuring.
class ScopeTimer {
public:
    ScopeTimer(const LevelFrameTimes& times, double* field)
        : field_(times.measuring ? field : nullptr), start_(std::chrono::steady_clock::now()) {}
    ~ScopeTimer() {
        if (field_) *field_ += secondsSince(start_);
    }

private:
    double* field_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

void Level::update(float dt) {
    if (gx::GxDirector::sharedDirector()->isPaused()) return;
    ScopeTimer timer(frameTimes_, &frameTimes_.updateSeconds);
    if (frameTimes_.measuring) ++frameTimes_.frames;
    applyControls();
    stepWorld(dt);
    if (state != kLevelWon && !isBossLevel) updateCamera(dt);
    if (!ballShown_ && player && player->node && player->node->isVisible() && !ballAppearing_ &&
        player->isOnScreen())
        ballShown_ = true;
    if (player && player->alive) {
        if (!isBossLevel) {
            if (rules_->winsThroughTeleport()) {
                if (winTeleport_ && !player->teleported && playerBody()) {
                    for (rbContactEdge* e = winTeleport_->GetContactList(); e; e = e->next) {
                        if (e->contact->IsTouching() && e->contact->IsEnabled()) {
                            teleportBall();
                            break;
                        }
                    }
                }
            } else if (player->node && player->node->getPosition().x > finishX_) {
                winLevel(0.0f);
            }
        }
        if (state == kLevelPlaying) {
            passCheckPoints();
            rules_->playing(*this, dt);
            // Only pits kill a falling ball; one that finds a way out of the playfield with no pit
            // below would otherwise fall for good, with the camera held at the frame's edge.
            if (player->alive && hasLeftPlayfield()) player->fallIntoPit();
        }
    }
    if (state == kLevelPlaying && player) {
        if (player->hasMoved && !player->teleported) session().levelTime += dt;
        if (session().mode == kModeTimeAttack && session().levelTime > 0 && overlay_)
            overlay_->updateMedalBar(true, 0.0f);
    }
}

bool Level::hasLeftPlayfield() const {
    if (!player->node) return false;
    const float y = player->node->getPosition().y;
    const float screen = gx::GxDirector::sharedDirector()->getWinSize().height;
    // Only a fall counts: above the frame a script may be watching for the ball (an achievement
    // for a high jump), and gravity brings it back.
    const float g = world->GetGravity().y;
    if (g < 0) return y < frame.origin.y - screen;
    if (g > 0) return y > frame.origin.y + frame.size.height + screen;
    return false;
}

void Level::applyControls() {
    if (host().controllerConnected()) {
        if (state == kLevelPlaying) {
            const ControlState c = host().controllerState();
            leftPressed_ = c.left;
            rightPressed_ = c.right;
            jumpPressed_ = c.jump;
        }
        if (overlay_ && overlay_->touchControlsEnabled()) overlay_->setTouchControlsHidden(true);
    } else if (overlay_) {
        const ControlState c = overlay_->touchControls();
        leftPressed_ = c.left;
        rightPressed_ = c.right;
        jumpPressed_ = c.jump;
        if (!overlay_->touchControlsEnabled()) overlay_->setTouchControlsHidden(false);
    }
    if (leftPressed_ || rightPressed_ || jumpPressed_) session().playedInput = true;
}

void Level::teleportBall() {
    rbBody* ball = playerBody();
    if (!ball) return;
    destroyBody(ball);
    player->teleported = true;
    playEffect("teleport_in");
    if (player->node) {
        const rbVec2 t = winTeleport_->GetPosition();
        player->node->runAction(gx::GxSpawn::create(
            gx::GxMoveTo::create(1.0f, gx::GxPoint(t.x * kPointsPerMetre, t.y * kPointsPerMetre)),
            gx::GxRotateBy::create(1.0f, 540), gx::GxScaleTo::create(1.0f, 0.0f), nullptr));
    }
    runAfter(1.1f, &Level::winAfterTeleport);
}

void Level::winAfterTeleport() {
    winLevel(1.1f);
}

void Level::passCheckPoints() {
    if (!player->node) return;
    const gx::GxPoint p = player->node->getPosition();
    for (size_t i = 1; i < checkPoints.size(); ++i) {
        const gx::GxPoint c = checkPoints[i];
        bool passed;
        if (rules_->progressRunsLeftToRight()) {
            // A ball that has dropped below the playfield is falling to its loss, not passing by.
            passed = p.x > c.x && p.y >= frame.origin.y;
        } else {
            passed = p.x >= c.x - 48 && p.x <= c.x - 48 + 96 && p.y >= c.y - 48 && p.y <= c.y - 48 + 240;
        }
        const int index = static_cast<int>(i);
        if (!passed || index <= session().checkPoint) continue;
        if ((world->GetGravity().y > 0) != rules_->restartsUpsideDown(index)) continue;
        session().checkPoint = index;
        if (gx::GxNode* flag = getChildByTag(100 + index)) {
            flag->runAction(gx::GxMoveBy::create(0.5f, gx::GxPoint(0, 28)));
        }
        playEffect("checkpoint");
        bankCounters();
        playAnimation(player->node, "pl_smile");
    }
}

void Level::stepWorld(float dt) {
    flushDeadBodies();
    // A script may have set a held body moving again since the last step.
    for (const rbBody* held : heldBodies_) {
        if (held->GetType() != rb_staticBody) const_cast<rbBody*>(held)->SetType(rb_staticBody);
    }
    const float f = rules_->timeScale();
    const float step = f * dt < 1.0f / 30.0f ? f * dt : 1.0f / 30.0f;
    {
        ScopeTimer timer(frameTimes_, &frameTimes_.physicsSeconds);
        world->Step(step, 8, 3);
    }
    ScopeTimer timer(frameTimes_, &frameTimes_.objectsSeconds);
    ++walkDepth_;
    for (rbBody* b = world->GetBodyList(); b; b = b->GetNext()) {
        if (isBodyDead(b)) continue;
        auto* node = static_cast<gx::GxNode*>(b->GetUserData());
        if (!node) continue;
        if (b->GetType() != rb_staticBody) syncNodeWithBody(node, b);
        if (auto* object = dynamic_cast<gx::GxNode*>(node->getUserObject());
            object && !heldBodies_.count(b)) {
            object->retain();  // an object may end its own node in its update
            object->update(dt);
            object->release();
        }
        if (isBodyDead(b)) continue;
        if (b->m_projectile && b->GetType() == rb_dynamicBody) {
            b->SetAwake(true);
            b->ApplyForce(rbVec2(0.0f, gravity * b->GetMass()), b->GetWorldCenter());
        }
        if (b->m_projectile || b->m_deadly) scanHazards(b);
    }
    --walkDepth_;
    flushDeadBodies();
}

void Level::scanHazards(rbBody* b) {
    bool park = false;
    for (rbContactEdge* e = b->GetContactList(); e; e = e->next) {
        if (isBodyDead(b)) return;
        if (isBodyDead(e->other)) continue;
        rbContact* c = e->contact;
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        auto* otherNode = static_cast<gx::GxNode*>(e->other->GetUserData());
        auto* living = otherNode ? dynamic_cast<LiveObject*>(otherNode->getUserObject()) : nullptr;
        if (living && living->alive) {
            if (b->m_damaging) {
                playEffect("pl_damage");
                living->takeDamage(10);
            } else {
                rules_->hazardKilled(*this);
                if (living == player) {
                    player->dieOnSpikes();
                } else {
                    living->die();
                }
            }
        }
        rbFixture* first = e->other->GetFixtureList();
        if (b->m_projectile && first && !first->IsSensor()) park = true;
    }
    if (park && !isBodyDead(b)) {
        // A spent projectile leaves at once: its node now, its body and joint once the walk is over.
        if (auto* node = static_cast<gx::GxNode*>(b->GetUserData()); node && node->getParent()) {
            node->removeFromParentAndCleanup(true);
        }
        b->m_projectile = false;
        destroyBody(b);
    }
}

gx::GxSize Level::viewSize() const {
    const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
    return size.width > 0 && size.height > 0 ? size : gx::GxSize(width_, height_);
}

void Level::placeView() {
    if (!isBossLevel && state != kLevelWon) updateCamera(0.0f);
}

void Level::updateCamera(float dt) {
    if (!player || !player->node || viewPoints.empty()) return;
    const float px = player->node->getPosition().x;
    const float py = player->node->getPosition().y;
    // The window's shape of the moment: a resize inside the level keeps the world it was built
    // in and lays the view out anew.
    const gx::GxSize view = viewSize();
    const float W = view.width, H = view.height;
    // Outside the view points the nearest one's values hold.
    float y = viewPoints.back().cameraY;
    float f = viewPoints.back().screenFraction;
    float t = 1.0f;
    if (px < viewPoints.front().x) {
        y = viewPoints.front().cameraY;
        f = viewPoints.front().screenFraction;
        t = 0.0f;
    } else {
        for (size_t i = 1; i < viewPoints.size(); ++i) {
            if (px < viewPoints[i].x) {
                const ViewPoint& a = viewPoints[i - 1];
                const ViewPoint& b = viewPoints[i];
                t = (px - a.x) / (b.x - a.x);
                y = a.cameraY + t * (b.cameraY - a.cameraY);
                f = a.screenFraction + t * (b.screenFraction - a.screenFraction);
                break;
            }
        }
    }
    CameraAim aim;
    aim.fraction = f;
    aim.y = y;
    aim.along = t;
    aim.ball = gx::GxPoint(px, py);
    aim.screenWidth = W;
    aim.screenHeight = H;
    aim.dt = dt;
    rules_->aimCamera(*this, aim);
    if (W / H > kWideScreen) {
        const float s = 1.0f - kWideScreen / (W / H);
        const float across = (px - frame.origin.x) / frame.size.width;
        float lift = s * (py - aim.y);
        rules_->aimWideCamera(*this, across, aim, lift);
        aim.y += lift;
    }
    f = aim.fraction;
    y = aim.y;
    float X = f * W - px;
    X = std::min(X, -leftLimitX_);
    X = std::max(X, W - (frame.origin.x + frame.size.width));
    float Y = H / 2 - y;
    // A screen shorter than 4:3 loses some of the view below the ball and some above. Where the
    // ball would sink into the touch controls along the bottom edge, the view keeps more below
    // (at most all that the 4:3 screen shows there) to hold the ball clear of them.
    if (H < kFullHeight) Y += std::clamp(kControlsClearance - (py + Y), 0.0f, (kFullHeight - H) / 2);
    Y = std::min(Y, -frame.origin.y);
    Y = std::max(Y, H - (frame.origin.y + frame.size.height));
    Y = offsetHoldingBall(Y);
    setPosition(gx::GxPoint(X, Y));
    const float span = frame.size.width - W;
    cameraProgress = span != 0 ? (std::fabs(frame.origin.x) - X) / span : 0.0f;
}

float Level::ballHalfSize() const {
    float half = 0.0f;
    if (rbBody* ball = playerBody()) {
        if (rbFixture* f = ball->GetFixtureList()) half = f->GetShape()->m_radius * kPointsPerMetre;
    }
    if (player && player->node)
        half = std::max(half,
                        0.5f * player->node->getContentSize().width * std::fabs(player->node->getScaleX()));
    return half;
}

float Level::offsetHoldingBall(float Y) const {
    if (!player || !player->node) return Y;
    const float H = viewSize().height;
    const float py = player->node->getPosition().y;
    const float half = ballHalfSize();
    // The ball's lower edge below the screen's: the view goes down, no further than its reach.
    if (py - half + Y < 0) Y = std::max(Y, std::min(half - py, -viewReach_.origin.y));
    // Its upper edge above the screen's: the view goes up.
    if (py + half + Y > H)
        Y = std::min(Y, std::max(H - half - py, H - (viewReach_.origin.y + viewReach_.size.height)));
    return Y;
}

void Level::holdBallInView() {
    if (state != kLevelPlaying) return;
    const float Y = offsetHoldingBall(getPositionY());
    if (Y != getPositionY()) setPositionY(Y);
}

void Level::shakeScreen(float a) {
    const bool self = rules_->shakesLevel();
    gx::GxNode* target = self ? static_cast<gx::GxNode*>(this) : background;
    if (!target || target->numberOfRunningActions() > 0) return;
    const gx::GxPoint rest = self ? getPosition() : gx::GxPoint(0, 0);
    gx::GxFiniteTimeAction* wobble =
        gx::GxSequence::create(gx::GxMoveBy::create(0.05f, gx::GxPoint(-a, -a)),
                               gx::GxMoveBy::create(0.05f, gx::GxPoint(a, a)), nullptr);
    target->runAction(
        gx::GxSequence::create(gx::GxRepeat::create(wobble, 5), gx::GxMoveTo::create(0.05f, rest), nullptr));
}

void Level::onEnterTransitionDidFinish() {
    gx::GxLayer::onEnterTransitionDidFinish();
    host().enteredLevel();
    if (musicPreloaded_) host().playLevelMusic();
    scheduleUpdate();
    if (session().mode == kModeTimeAttack) session().levelTime = 0.0f;
}

void Level::draw() {
    gx::GxLayer::draw();
    drawJointLines();
}

// ---------------------------------------------------------------- winning and losing

void Level::runAfter(float delay, void (Level::*step)()) {
    runAction(gx::GxSequence::create(gx::GxDelayTime::create(delay),
                                     gx::GxCallFunc::create(this, static_cast<gx::SEL_CallFunc>(step)),
                                     nullptr));
}

void Level::winLevel(float delay) {
    if (state != kLevelPlaying) return;
    LevelSession& s = session();
    if (s.mode == kModeNormal) {
        WinTally tally;
        tally.kills = s.bankedKills + kills;
        tally.stars = s.bankedStars + starsTaken;
        tally.jumps = s.bankedJumps + jumps;
        tally.time = s.levelTime;
        tally.deaths = s.deathCount;
        tally.unhurt = player && player->health == startHealth_;
        rules_->levelWon(*this, tally);
        bankCounters();
    }
    host().awardMedals(*this);
    gx::GxLog("------>>>>>> level %02d time = %.2f", levelNumber_, static_cast<double>(s.levelTime));
    state = kLevelWon;
    healthAtWin_ = player ? player->health : 0.0f;
    if (player) {
        player->controlEnabled = false;
        if (!isBossLevel && player->node) player->node->setVisible(false);
    }
    runAfter(std::max(delay, overlay_ ? overlay_->popupDelay() : 0.0f), &Level::finishWin);
    if (!isBossLevel) playEffect("new_level");
    host().logLevelFinish(0);
}

void Level::finishWin() {
    host().goToNextLevel(*this);
}

void Level::loseLevel(float delay) {
    if (state != kLevelPlaying) return;
    state = kLevelLost;
    runAfter(std::max(delay, overlay_ ? overlay_->popupDelay() : 0.0f), &Level::finishLoss);
}

void Level::finishLoss() {
    host().retryLevel(*this);
}

void Level::bankCounters() {
    LevelSession& s = session();
    if (s.mode != kModeNormal) return;
    gx::GxLog("put %d score to levelScore %d = %d", score, s.levelScore, score + s.levelScore);
    s.levelScore += score;
    score = 0;
    s.bankedStars += starsTaken;
    starsTaken = 0;
    s.bankedKills += kills;
    kills = 0;
    s.bankedJumps += jumps;
    jumps = 0;
    s.bankedBombDamage += bombDamage;
    bombDamage = 0;
}

void Level::addScore(int points, bool toLevel, float delay) {
    if (session().mode != kModeNormal) return;
    // What falls to a ball left alone (a box that bursts by itself, a star it rolls into) is no
    // play: points, like achievements, wait for the player's first press in the level.
    if (!session().playedInput) return;
    if (toLevel) {
        score += points;
    } else {
        session().levelScore += points;
    }
    if (points != 0 && overlay_) overlay_->updateMedalBar(true, delay);
}

void Level::suggestReset(bool show) {
    if (!show || state != kLevelPlaying || !player || !player->alive || player->resetSuggested) return;
    player->resetSuggested = true;
    char name[32];
    std::snprintf(name, sizeof name, "player_%02d_0123", session().chrtNum);
    player->frameName = name;
    playAnimation(player->node, "pl_sad");
    playEffect("need_reset");
}

// ---------------------------------------------------------------- animations

void Level::addAnimation(const std::string& name, const std::string& prefix, const std::string& frames,
                         bool restoreOriginalFrame, bool repeat) {
    gx::GxAnimationCache* cache = gx::GxAnimationCache::sharedAnimationCache();
    if (cache->animationByName(name.c_str())) return;
    gx::GxAnimation* animation = gx::GxAnimation::create();
    gx::GxSpriteFrameCache* frameCache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
    for (int number : parseFrameList(frames)) {
        const std::string frameName = frameNameOf(prefix, number);
        gx::GxSpriteFrame* frame = frameCache->spriteFrameByName(frameName.c_str());
        if (frame) {
            animation->addSpriteFrame(frame);
        } else {
            LevelHost::current().missing().add("sprite frame", frameName);
        }
    }
    animation->setDelayPerUnit(1.0f / 30.0f);
    animation->setLoops(repeat ? 32767 : 1);
    animation->setRestoreOriginalFrame(restoreOriginalFrame);
    cache->addAnimation(animation, name.c_str());
}

int Level::animationTag(const std::string& name) {
    int sum = 0;
    for (char c : name) sum += static_cast<signed char>(c);
    return sum;
}

bool Level::playAnimation(gx::GxNode* node, const std::string& name) {
    if (!node) return false;
    const int tag = animationTag(name);
    if (node->getActionByTag(tag)) return false;
    // Stopping the ball's actions now would leave it in the teleport for good (a box that dies
    // meanwhile smiles at the ball): the ball keeps its appearance.
    if (ballAppearing_ && player && node == player->node) return false;
    gx::GxAnimation* animation = gx::GxAnimationCache::sharedAnimationCache()->animationByName(name.c_str());
    if (!animation) {
        host().missing().add("animation", name);
        return false;
    }
    node->stopAllActions();
    if (auto* living = dynamic_cast<LiveObject*>(node->getUserObject())) living->resetSpriteFrame();
    // Without frames (art not loaded) there is nothing to show.
    if (!dynamic_cast<gx::GxSprite*>(node) || animation->getFrames()->count() == 0) return false;
    gx::GxAction* action = gx::GxAnimate::create(animation);
    action->setTag(tag);
    node->runAction(action);
    return true;
}

void Level::stopAnimation(gx::GxNode* node, const std::string& name) {
    if (node) node->stopActionByTag(animationTag(name));
}

bool Level::isAnimationRunning(gx::GxNode* node, const std::string& name) {
    return node && node->getActionByTag(animationTag(name)) != nullptr;
}

bool Level::hasRunningActions(gx::GxNode* node) {
    return node && node->numberOfRunningActions() != 0;
}

void Level::syncNodeWithBody(gx::GxNode* node, rbBody* body) {
    if (!node || !body) return;
    const rbVec2 p = body->GetPosition();
    node->setPosition(gx::GxPoint(p.x * kPointsPerMetre, p.y * kPointsPerMetre));
    if (body->m_projectile) {
        node->setRotation(node->getRotation() + 1.0f);
    } else {
        node->setRotation(body->GetAngle() * -57.29578f);
    }
}
