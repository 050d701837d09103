// Actions that happen at once: they run their effect on their first step (exactly once per
// start, however often they are updated) and are done.
#pragma once

#include "scene/CCAction.h"

namespace scenegraph {

class CCActionInstant : public CCFiniteTimeAction {
public:
    bool isDone() override { return m_bExecuted; }
    void startWithTarget(CCNode* target) override;
    void step(float dt) override { update(1.f); }
    // Runs execute() the first time it is called after a start.
    void update(float t) override;

protected:
    virtual void execute() {}
    bool m_bExecuted = false;
};

// Makes the node visible.
class CCShow : public CCActionInstant {
public:
    static CCShow* create();

protected:
    void execute() override;
};

// Makes the node invisible.
class CCHide : public CCActionInstant {
public:
    static CCHide* create();

protected:
    void execute() override;
};

// Calls a member function of a target (retained by the action).
class CCCallFunc : public CCActionInstant {
public:
    ~CCCallFunc() override;
    static CCCallFunc* create(CCObject* selectorTarget, SEL_CallFunc selector);
    bool initWithTarget(CCObject* selectorTarget);
    CCObject* getTargetCallback() const { return m_pSelectorTarget; }

protected:
    void execute() override;
    CCObject* m_pSelectorTarget = nullptr;
    SEL_CallFunc m_pCallFunc = nullptr;
};

// Calls a member function of a target with the node that runs the action.
class CCCallFuncN : public CCCallFunc {
public:
    static CCCallFuncN* create(CCObject* selectorTarget, SEL_CallFuncN selector);

protected:
    void execute() override;
    SEL_CallFuncN m_pCallFuncN = nullptr;
};

// Calls a member function of a target with the node and a caller-owned pointer.
class CCCallFuncND : public CCCallFunc {
public:
    static CCCallFuncND* create(CCObject* selectorTarget, SEL_CallFuncND selector, void* data);

protected:
    void execute() override;
    SEL_CallFuncND m_pCallFuncND = nullptr;
    void* m_pData = nullptr;
};

}  // namespace scenegraph
