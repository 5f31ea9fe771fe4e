// Interval actions that change one property of their node over their duration: rotation,
// position (straight or along a Bezier curve), scale, visibility blinking and opacity.
// startWithTarget records where the node starts; update with t from 0 to 1 sets the value.
#pragma once

#include "engine/base/geometry.h"
#include "engine/scene/actions/action_interval.h"

namespace gx {

// A cubic Bezier path; for GxBezierBy every point is relative to the start position.
struct gxBezierConfig {
    GxPoint endPosition;
    GxPoint controlPoint_1;
    GxPoint controlPoint_2;
};

class GxRotateTo : public GxActionInterval {
public:
    static GxRotateTo* create(float duration, float angle);
    virtual bool initWithDuration(float duration, float angleX, float angleY);
    using GxActionInterval::initWithDuration;

    GxObject* copyWithZone(GxZone* zone) override;
    // Takes the shorter way round: the turn is kept within [-180, 180] degrees.
    void startWithTarget(GxNode* node) override;
    void update(float t) override;

protected:
    float dstAngleX = 0.0f;
    float startAngleX = 0.0f;
    float diffAngleX = 0.0f;
    float dstAngleY = 0.0f;
    float startAngleY = 0.0f;
    float diffAngleY = 0.0f;
};

class GxRotateBy : public GxActionInterval {
public:
    static GxRotateBy* create(float duration, float angle);
    static GxRotateBy* create(float duration, float angleX, float angleY);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;

protected:
    float angleX = 0.0f;
    float startAngleX = 0.0f;
    float angleY = 0.0f;
    float startAngleY = 0.0f;
};

// Moves add up: whatever else moved the node since the last update is kept.
class GxMoveBy : public GxActionInterval {
public:
    static GxMoveBy* create(float duration, const GxPoint& delta);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;

protected:
    GxPoint positionDelta;
    GxPoint startPosition;
    GxPoint previousPosition;
};

class GxMoveTo : public GxMoveBy {
public:
    static GxMoveTo* create(float duration, const GxPoint& position);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;

protected:
    GxPoint endPosition;
};

class GxBezierBy : public GxActionInterval {
public:
    static GxBezierBy* create(float duration, const gxBezierConfig& config);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;

protected:
    gxBezierConfig config{};
    GxPoint startPosition;
    GxPoint previousPosition;
};

class GxBezierTo : public GxBezierBy {
public:
    // The configuration in absolute positions.
    static GxBezierTo* create(float duration, const gxBezierConfig& config);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;

protected:
    gxBezierConfig toConfig{};
};

class GxScaleTo : public GxActionInterval {
public:
    static GxScaleTo* create(float duration, float scale);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;
    void update(float t) override;

protected:
    float startScaleX = 1.0f;
    float startScaleY = 1.0f;
    float endScaleX = 1.0f;
    float endScaleY = 1.0f;
    float deltaX = 0.0f;
    float deltaY = 0.0f;
};

// Hidden in the first half of every blink, visible in the second; the visibility the node
// had at the start comes back when the blink stops.
class GxBlink : public GxActionInterval {
public:
    static GxBlink* create(float duration, unsigned int blinks);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;
    void stop() override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;

protected:
    unsigned int times = 0;
    bool originalState = false;
};

// The fades work on nodes with a colour and opacity and leave other nodes alone. Opacity is
// computed in float, kept within 0..255 (eases may overshoot) and truncated to a byte.
class GxFadeIn : public GxActionInterval {
public:
    static GxFadeIn* create(float duration);

    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

class GxFadeOut : public GxActionInterval {
public:
    static GxFadeOut* create(float duration);

    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

class GxFadeTo : public GxActionInterval {
public:
    static GxFadeTo* create(float duration, unsigned char opacity);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;
    void update(float t) override;

protected:
    unsigned char toOpacity = 0;
    unsigned char fromOpacity = 0;
};

}  // namespace gx
