// The base classes of actions. An action runs on one node at a time: startWithTarget begins
// it, step(dt) advances it by one frame, update(t) applies its progress t (0 to 1), stop
// ends it. Actions do not retain their target; the action manager does.
#pragma once

#include "scene/CCObject.h"

namespace scenegraph {

class CCNode;

constexpr int kCCActionTagInvalid = -1;

// Durations computed from data can be zero, negative or not finite: these become 0.
float ccSanitizeDuration(float duration);

class CCAction : public CCObject {
public:
    CCAction() = default;
    CCAction(const CCAction&) = delete;
    CCAction& operator=(const CCAction&) = delete;

    virtual bool isDone() { return true; }
    virtual void startWithTarget(CCNode* target);
    // Ends the action; afterwards getTarget() is null. Calling it again changes nothing.
    virtual void stop();
    virtual void step(float dt) {}
    // Applies progress t (0: start, 1: end).
    void update(float t) override {}

    CCNode* getTarget() const { return m_pTarget; }
    void setTarget(CCNode* target) { m_pTarget = target; }
    CCNode* getOriginalTarget() const { return m_pOriginalTarget; }
    void setOriginalTarget(CCNode* target) { m_pOriginalTarget = target; }
    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }

protected:
    CCNode* m_pOriginalTarget = nullptr;
    CCNode* m_pTarget = nullptr;
    int m_nTag = kCCActionTagInvalid;
};

// An action with a known duration in seconds (never negative).
class CCFiniteTimeAction : public CCAction {
public:
    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = ccSanitizeDuration(duration); }

protected:
    float m_fDuration = 0.f;
};

}  // namespace scenegraph
