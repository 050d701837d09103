// Actions that take time. Timing rules:
// - The first step after a start applies progress 0 (the frame the action starts on shows
//   its start state); each later step adds the frame's time. Progress is elapsed /
//   duration, clamped to 0..1; an action of duration 0 reaches 1 on its first step.
// - The action is done once the elapsed time reaches the duration.
// - Durations that are negative or not finite are taken as 0.
#pragma once

#include <cstddef>
#include <vector>

#include "scene/CCAction.h"
#include "scene/CCArray.h"
#include "scene/CCGeometry.h"
#include "scene/ccTypes.h"

namespace scenegraph {

class CCActionInterval : public CCFiniteTimeAction {
public:
    bool initWithDuration(float duration);
    float getElapsed() const { return m_elapsed; }
    bool isDone() override { return m_elapsed >= m_fDuration; }
    void startWithTarget(CCNode* target) override;
    void step(float dt) override;

protected:
    float m_elapsed = 0.f;
    bool m_bFirstTick = true;
};

class CCDelayTime : public CCActionInterval {
public:
    static CCDelayTime* create(float duration);
};

class CCMoveBy : public CCActionInterval {
public:
    static CCMoveBy* create(float duration, const CCPoint& delta);
    bool initWithDuration(float duration, const CCPoint& delta);
    void startWithTarget(CCNode* target) override;
    void update(float t) override;

protected:
    CCPoint m_positionDelta;
    CCPoint m_startPosition;
};

class CCMoveTo : public CCMoveBy {
public:
    static CCMoveTo* create(float duration, const CCPoint& position);
    void startWithTarget(CCNode* target) override;

protected:
    CCPoint m_endPosition;
};

// Hops along the way: each hop is a parabola of the given height; the node ends exactly at
// start + delta. Negative jump counts are taken as 0 (a plain move).
class CCJumpBy : public CCActionInterval {
public:
    static CCJumpBy* create(float duration, const CCPoint& delta, float height, int jumps);
    void startWithTarget(CCNode* target) override;
    void update(float t) override;

protected:
    CCPoint m_delta;
    CCPoint m_startPosition;
    float m_height = 0.f;
    int m_nJumps = 0;
};

// Turns to the given angles the shorter way: the difference from the start angle (taken
// modulo 360) is brought into -180..180 degrees.
class CCRotateTo : public CCActionInterval {
public:
    static CCRotateTo* create(float duration, float angle);
    static CCRotateTo* create(float duration, float angleX, float angleY);
    void startWithTarget(CCNode* target) override;
    void update(float t) override;

    // The shorter turn from start to target (exposed for the rule's tests).
    static float shortestTurn(float startAngle, float targetAngle);
    // The start angle as the action uses it: the rotation taken modulo 360.
    static float normalisedStart(float angle);

protected:
    float m_fDstAngleX = 0.f, m_fDstAngleY = 0.f;
    float m_fStartAngleX = 0.f, m_fStartAngleY = 0.f;
    float m_fDiffAngleX = 0.f, m_fDiffAngleY = 0.f;
};

class CCRotateBy : public CCActionInterval {
public:
    static CCRotateBy* create(float duration, float deltaAngle);
    static CCRotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
    void startWithTarget(CCNode* target) override;
    void update(float t) override;

protected:
    float m_fAngleX = 0.f, m_fAngleY = 0.f;
    float m_fStartAngleX = 0.f, m_fStartAngleY = 0.f;
};

class CCScaleTo : public CCActionInterval {
public:
    static CCScaleTo* create(float duration, float scale);
    static CCScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(CCNode* target) override;
    void update(float t) override;

protected:
    float m_fEndScaleX = 1.f, m_fEndScaleY = 1.f;
    float m_fStartScaleX = 1.f, m_fStartScaleY = 1.f;
};

// Scales by a factor of the start scale.
class CCScaleBy : public CCScaleTo {
public:
    static CCScaleBy* create(float duration, float scale);
    static CCScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(CCNode* target) override;

protected:
    float m_fFactorX = 1.f, m_fFactorY = 1.f;
};

class CCSkewTo : public CCActionInterval {
public:
    static CCSkewTo* create(float duration, float skewX, float skewY);
    void startWithTarget(CCNode* target) override;
    void update(float t) override;

protected:
    float m_fEndSkewX = 0.f, m_fEndSkewY = 0.f;
    float m_fStartSkewX = 0.f, m_fStartSkewY = 0.f;
};

// Opacity and tint act on targets with colour and opacity (CCRGBAProtocol); on other nodes
// they only take their time.
class CCFadeTo : public CCActionInterval {
public:
    static CCFadeTo* create(float duration, unsigned char opacity);
    void startWithTarget(CCNode* target) override;
    void update(float t) override;

protected:
    unsigned char m_toOpacity = 0;
    unsigned char m_fromOpacity = 0;
};

class CCFadeIn : public CCFadeTo {
public:
    static CCFadeIn* create(float duration);
};

class CCFadeOut : public CCFadeTo {
public:
    static CCFadeOut* create(float duration);
};

class CCTintTo : public CCActionInterval {
public:
    static CCTintTo* create(float duration, unsigned char red, unsigned char green,
                            unsigned char blue);
    void startWithTarget(CCNode* target) override;
    void update(float t) override;

protected:
    ccColor3B m_to;
    ccColor3B m_from;
};

// One action after another; the duration is the sum. When the time passes the end of an
// action it is completed (progress 1) and stopped before the next one starts, so actions
// of zero duration (callbacks, show) run exactly once, in order, even in one large step.
class CCSequence : public CCActionInterval {
public:
    ~CCSequence() override;
    // A list ended by an empty entry (NULL).
    static CCSequence* create(CCFiniteTimeAction* first, ...);
    static CCSequence* create(CCArray* actions);
    static CCSequence* createWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two);
    bool initWithActions(const std::vector<CCFiniteTimeAction*>& actions);

    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(float t) override;

    unsigned int actionCount() const { return static_cast<unsigned int>(m_actions.size()); }

protected:
    void startCurrent();

    std::vector<CCFiniteTimeAction*> m_actions;  // retained
    std::vector<float> m_starts;                 // start time of each action
    size_t m_current = 0;                        // first action not yet completed
    bool m_currentStarted = false;
};

// All actions at once; the shorter are padded with a delay; the duration is the longest
// (a zero total becomes FLT_EPSILON, 1.1920929e-7 s, so the spawn spans two steps).
class CCSpawn : public CCActionInterval {
public:
    ~CCSpawn() override;
    static CCSpawn* create(CCFiniteTimeAction* first, ...);
    static CCSpawn* create(CCArray* actions);
    static CCSpawn* createWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two);
    bool initWithActions(const std::vector<CCFiniteTimeAction*>& actions);

    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(float t) override;

protected:
    std::vector<CCFiniteTimeAction*> m_actions;  // retained, padded to the common duration
};

// Restarts its action endlessly, at most once per frame: when the action ends in a step it
// is restarted in that step and the time left over (less whole runs) carries into the new
// run, so at most one run ends per frame; an action of zero duration runs once per frame.
class CCRepeatForever : public CCActionInterval {
public:
    ~CCRepeatForever() override;
    static CCRepeatForever* create(CCFiniteTimeAction* action);
    bool initWithAction(CCFiniteTimeAction* action);

    bool isDone() override { return false; }
    void startWithTarget(CCNode* target) override;
    void stop() override;
    void step(float dt) override;

    CCFiniteTimeAction* getInnerAction() const { return m_pInnerAction; }

protected:
    CCFiniteTimeAction* m_pInnerAction = nullptr;  // retained
};

// Runs an action in the beats of the animation clock (kAnimationBeat) instead of every
// frame: the time of the frames between beats is handed on at the next beat, so the action
// keeps its pace and every such action moves on the same frames. For decorations that move
// slowly all the time (a logo's bob, a button's sway): the frames between beats change
// nothing and are not drawn. The beats stand while the nominal time is held.
class CCBeatAction : public CCAction {
public:
    ~CCBeatAction() override;
    static CCBeatAction* create(CCAction* action);
    bool initWithAction(CCAction* action);

    bool isDone() override { return !m_pInnerAction || m_pInnerAction->isDone(); }
    void startWithTarget(CCNode* target) override;
    void stop() override;
    void step(float dt) override;

    CCAction* getInnerAction() const { return m_pInnerAction; }

protected:
    CCAction* m_pInnerAction = nullptr;  // retained
    unsigned int m_uBeat = 0;            // the beat of the last step handed on
    float m_fPending = 0.f;              // seconds not yet handed on
};

}  // namespace scenegraph
