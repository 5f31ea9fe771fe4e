// Rotation, movement, Bezier paths, scaling, blinking and fades.
#include "engine/scene/actions/action_motion.h"

#include <cmath>

#include "engine/scene/actions/copy_target.h"
#include "engine/scene/node.h"
#include "engine/scene/rgba_protocol.h"

namespace gx {

namespace {

// Sets the duration and hands the action to the autorelease pool; it does not start it.
template <typename T>
T* started(T* action, float duration) {
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

// A null node, or one that does not implement the RGBA protocol, gives null, so fades leave such
// nodes untouched.
GxRGBAProtocol* rgbaOf(GxNode* node) {
    return node ? dynamic_cast<GxRGBAProtocol*>(node) : nullptr;
}

// Eases can push the value past either end; a byte conversion out of range is undefined.
GLubyte opacityByte(float value) {
    // The negated test also maps NaN to 0. Examples: -20 gives 0, 300 gives 255, 127.9 truncates
    // to 127.
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<GLubyte>(value);
}

void setOpacity(GxNode* node, float value) {
    if (GxRGBAProtocol* rgba = rgbaOf(node)) rgba->setOpacity(opacityByte(value));
}

// Cubic Bezier in Bernstein form: t = 0 yields a and t = 1 yields d.
float bezierAt(float a, float b, float c, float d, float t) {
    const float u = 1.0f - t;
    return powf(u, 3) * a + 3.0f * t * powf(u, 2) * b + 3.0f * powf(t, 2) * u * c + powf(t, 3) * d;
}

}  // namespace

// --- GxRotateTo

GxRotateTo* GxRotateTo::create(float duration, float angle) {
    auto* action = new GxRotateTo();
    action->initWithDuration(duration, angle, angle);
    action->autorelease();
    return action;
}

bool GxRotateTo::initWithDuration(float duration, float angleX, float angleY) {
    GxActionInterval::initWithDuration(duration);
    dstAngleX = angleX;
    dstAngleY = angleY;
    return true;
}

GxObject* GxRotateTo::copyWithZone(GxZone* zone) {
    // Only the target angles are copied; start angles and differences are recomputed when the copy
    // starts.
    return gxCopyLevel<GxActionInterval>(
        this, zone, [&](GxRotateTo* copy) { copy->initWithDuration(duration, dstAngleX, dstAngleY); });
}

// Picks the shorter way round. Example: rotation 730 wraps by fmodf to 10, and a target of 0 gives
// diff -10; start 350 and target 10 give -340, corrected to +20.
void GxRotateTo::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    auto shortestTurn = [](float start, float dst) {
        float diff = dst - start;
        if (diff > 180.0f) diff -= 360.0f;
        if (diff < -180.0f) diff += 360.0f;
        return diff;
    };
    startAngleX = fmodf(node->getRotationX(), 360.0f);
    diffAngleX = shortestTurn(startAngleX, dstAngleX);
    startAngleY = fmodf(node->getRotationY(), 360.0f);
    diffAngleY = shortestTurn(startAngleY, dstAngleY);
}

// The final angle may differ from the target by a multiple of 360, as start 350 plus 20 ends at
// 370.
void GxRotateTo::update(float t) {
    if (!target) return;
    target->setRotationX(startAngleX + diffAngleX * t);
    target->setRotationY(startAngleY + diffAngleY * t);
}

// --- GxRotateBy

GxRotateBy* GxRotateBy::create(float duration, float angle) {
    return create(duration, angle, angle);
}

GxRotateBy* GxRotateBy::create(float duration, float angleX, float angleY) {
    auto* action = new GxRotateBy();
    action->angleX = angleX;
    action->angleY = angleY;
    return started(action, duration);
}

GxObject* GxRotateBy::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(this, zone, [&](GxRotateBy* copy) {
        copy->angleX = angleX;
        copy->angleY = angleY;
    });
}

// No wrapping here, so an angle of 720 turns the node twice.
void GxRotateBy::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    startAngleX = node->getRotationX();
    startAngleY = node->getRotationY();
}

void GxRotateBy::update(float t) {
    if (!target) return;
    target->setRotationX(startAngleX + angleX * t);
    target->setRotationY(startAngleY + angleY * t);
}

GxFiniteTimeAction* GxRotateBy::reverse() {
    return create(duration, -angleX, -angleY);
}

// --- GxMoveBy, GxMoveTo

GxMoveBy* GxMoveBy::create(float duration, const GxPoint& delta) {
    auto* action = new GxMoveBy();
    action->positionDelta = delta;
    return started(action, duration);
}

GxObject* GxMoveBy::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(this, zone,
                                         [&](GxMoveBy* copy) { copy->positionDelta = positionDelta; });
}

void GxMoveBy::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    startPosition = previousPosition = node->getPosition();
}

// Moves made by others between frames are folded into the start. Example: start (0,0), delta
// (100,0); t = 0.5 sets (50,0); something shifts the node to (50,20); at t = 1 the start becomes
// (0,20) and the node ends at (100,20).
void GxMoveBy::update(float t) {
    if (!target) return;
    const GxPoint current = target->getPosition();
    startPosition = startPosition + (current - previousPosition);
    const GxPoint next = startPosition + positionDelta * t;
    target->setPosition(next);
    previousPosition = next;
}

GxFiniteTimeAction* GxMoveBy::reverse() {
    return create(duration, -positionDelta);
}

GxMoveTo* GxMoveTo::create(float duration, const GxPoint& position) {
    auto* action = new GxMoveTo();
    action->endPosition = position;
    return started(action, duration);
}

GxObject* GxMoveTo::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxMoveBy>(this, zone, [&](GxMoveTo* copy) { copy->endPosition = endPosition; });
}

// The delta is measured when the action starts, from wherever the node is then.
void GxMoveTo::startWithTarget(GxNode* node) {
    GxMoveBy::startWithTarget(node);
    positionDelta = endPosition - node->getPosition();
}

// --- GxBezierBy, GxBezierTo

GxBezierBy* GxBezierBy::create(float duration, const gxBezierConfig& config) {
    auto* action = new GxBezierBy();
    action->config = config;
    return started(action, duration);
}

GxObject* GxBezierBy::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(this, zone, [&](GxBezierBy* copy) { copy->config = config; });
}

void GxBezierBy::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    startPosition = previousPosition = node->getPosition();
}

// With a = 0 the curve is an offset from the start: (0,0) at t = 0 and endPosition at t = 1.
void GxBezierBy::update(float t) {
    if (!target) return;
    const float x = bezierAt(0.0f, config.controlPoint_1.x, config.controlPoint_2.x, config.endPosition.x, t);
    const float y = bezierAt(0.0f, config.controlPoint_1.y, config.controlPoint_2.y, config.endPosition.y, t);
    const GxPoint current = target->getPosition();
    startPosition = startPosition + (current - previousPosition);
    const GxPoint next = startPosition + GxPoint(x, y);
    target->setPosition(next);
    previousPosition = next;
}

// Runs the path backwards from the old end, with control points made relative to it and swapped.
// Example: end (100,0), controls (20,50) and (80,50) give end (-100,0), controls (-20,50) and
// (-80,50).
GxFiniteTimeAction* GxBezierBy::reverse() {
    gxBezierConfig reversed;
    reversed.endPosition = -config.endPosition;
    reversed.controlPoint_1 = config.controlPoint_2 - config.endPosition;
    reversed.controlPoint_2 = config.controlPoint_1 - config.endPosition;
    return create(duration, reversed);
}

GxBezierTo* GxBezierTo::create(float duration, const gxBezierConfig& config) {
    auto* action = new GxBezierTo();
    action->toConfig = config;
    return started(action, duration);
}

GxObject* GxBezierTo::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxBezierBy>(this, zone, [&](GxBezierTo* copy) { copy->toConfig = toConfig; });
}

// Turns the absolute points into offsets from the start, so the inherited update reaches
// toConfig.endPosition at t = 1.
void GxBezierTo::startWithTarget(GxNode* node) {
    GxBezierBy::startWithTarget(node);
    config.controlPoint_1 = toConfig.controlPoint_1 - startPosition;
    config.controlPoint_2 = toConfig.controlPoint_2 - startPosition;
    config.endPosition = toConfig.endPosition - startPosition;
}

// --- GxScaleTo

GxScaleTo* GxScaleTo::create(float duration, float scale) {
    auto* action = new GxScaleTo();
    action->endScaleX = action->endScaleY = scale;
    return started(action, duration);
}

GxObject* GxScaleTo::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(this, zone, [&](GxScaleTo* copy) {
        copy->endScaleX = endScaleX;
        copy->endScaleY = endScaleY;
    });
}

// Both deltas are fixed at start; later scale changes by others are overwritten each frame.
void GxScaleTo::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    startScaleX = node->getScaleX();
    startScaleY = node->getScaleY();
    deltaX = endScaleX - startScaleX;
    deltaY = endScaleY - startScaleY;
}

void GxScaleTo::update(float t) {
    if (!target) return;
    target->setScaleX(startScaleX + deltaX * t);
    target->setScaleY(startScaleY + deltaY * t);
}

// --- GxBlink

GxBlink* GxBlink::create(float duration, unsigned int blinks) {
    auto* action = new GxBlink();
    action->times = blinks;
    return started(action, duration);
}

GxObject* GxBlink::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(this, zone, [&](GxBlink* copy) { copy->times = times; });
}

void GxBlink::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    originalState = node->isVisible();
}

// Restores the visibility seen at start, so an interrupted blink never leaves the node hidden by
// accident.
void GxBlink::stop() {
    if (target) target->setVisible(originalState);
    GxActionInterval::stop();
}

// Example with times 3: slice is 1/3, and the node is hidden for the first half of each third and
// visible for the second half.
void GxBlink::update(float t) {
    if (!target || isDone()) return;
    const float slice = 1.0f / static_cast<float>(times);
    target->setVisible(fmodf(t, slice) > slice / 2.0f);
}

// A blink looks the same both ways, so its reverse is an identical blink.
GxFiniteTimeAction* GxBlink::reverse() {
    return create(duration, times);
}

// --- Fades

GxFadeIn* GxFadeIn::create(float duration) {
    return started(new GxFadeIn(), duration);
}

GxObject* GxFadeIn::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(this, zone);
}

// Opacity runs from 0 to 255; values outside that range from eased t are clamped by opacityByte.
void GxFadeIn::update(float t) {
    setOpacity(target, 255.0f * t);
}

GxFiniteTimeAction* GxFadeIn::reverse() {
    return GxFadeOut::create(duration);
}

GxFadeOut* GxFadeOut::create(float duration) {
    return started(new GxFadeOut(), duration);
}

GxObject* GxFadeOut::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(this, zone);
}

void GxFadeOut::update(float t) {
    setOpacity(target, 255.0f * (1.0f - t));
}

GxFiniteTimeAction* GxFadeOut::reverse() {
    return GxFadeIn::create(duration);
}

GxFadeTo* GxFadeTo::create(float duration, unsigned char opacity) {
    auto* action = new GxFadeTo();
    action->toOpacity = opacity;
    return started(action, duration);
}

GxObject* GxFadeTo::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(this, zone, [&](GxFadeTo* copy) { copy->toOpacity = toOpacity; });
}

// A node without the RGBA protocol leaves fromOpacity as it was.
void GxFadeTo::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    if (GxRGBAProtocol* rgba = rgbaOf(node)) fromOpacity = rgba->getOpacity();
}

// Example from 255 to 0 at t = 0.25: 255 - 63.75 = 191.25, written as 191.
void GxFadeTo::update(float t) {
    const float from = static_cast<float>(fromOpacity);
    setOpacity(target, from + (static_cast<float>(toOpacity) - from) * t);
}

}  // namespace gx
