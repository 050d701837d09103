/*
 * Implements the one-shot actions and the factories that hand them out autoreleased. A start
 * clears the executed flag; the first update() after it sets the flag and calls the virtual
 * execute(), which shows or hides the node or calls back a receiver. The callback variants share
 * the receiver held by the base callback class, but each keeps its own selector.
 */
#include "scene/CCActionInstant.h"

#include "scene/CCNode.h"

namespace scenegraph {

namespace {

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace

void CCActionInstant::startWithTarget(CCNode* target) {
    CCFiniteTimeAction::startWithTarget(target);
    m_bExecuted = false;
}

// Progress t is ignored, so a parent that passes 0 triggers the effect just as one that passes 1.
// The flag is set before execute(), so an update reached from inside the callback does not run it
// twice.
void CCActionInstant::update(float t) {
    if (m_bExecuted) return;
    m_bExecuted = true;
    execute();
}

CCShow* CCShow::create() {
    return autoreleased(new CCShow());
}

void CCShow::execute() {
    if (m_pTarget) m_pTarget->setVisible(true);
}

CCHide* CCHide::create() {
    return autoreleased(new CCHide());
}

void CCHide::execute() {
    if (m_pTarget) m_pTarget->setVisible(false);
}

CCCallFunc::~CCCallFunc() {
    CC_SAFE_RELEASE(m_pSelectorTarget);
}

// Retains the new receiver before releasing the old one, so passing the receiver already held
// cannot free it in between.
bool CCCallFunc::initWithTarget(CCObject* selectorTarget) {
    CC_SAFE_RETAIN(selectorTarget);
    CC_SAFE_RELEASE(m_pSelectorTarget);
    m_pSelectorTarget = selectorTarget;
    return true;
}

CCCallFunc* CCCallFunc::create(CCObject* selectorTarget, SEL_CallFunc selector) {
    auto* action = new CCCallFunc();
    action->initWithTarget(selectorTarget);
    action->m_pCallFunc = selector;
    return autoreleased(action);
}

// The receiver and the callback are read into locals first: GCC's vptr sanitizer mis-builds
// a member-pointer call whose operands are both members of this.
void CCCallFunc::execute() {
    CCObject* receiver = m_pSelectorTarget;
    SEL_CallFunc callback = m_pCallFunc;
    if (receiver && callback) (receiver->*callback)();
}

CCCallFuncN* CCCallFuncN::create(CCObject* selectorTarget, SEL_CallFuncN selector) {
    auto* action = new CCCallFuncN();
    action->initWithTarget(selectorTarget);
    action->m_pCallFuncN = selector;
    return autoreleased(action);
}

void CCCallFuncN::execute() {
    CCObject* receiver = m_pSelectorTarget;
    SEL_CallFuncN callback = m_pCallFuncN;
    if (receiver && callback) (receiver->*callback)(m_pTarget);
}

CCCallFuncND* CCCallFuncND::create(CCObject* selectorTarget, SEL_CallFuncND selector, void* data) {
    auto* action = new CCCallFuncND();
    action->initWithTarget(selectorTarget);
    action->m_pCallFuncND = selector;
    action->m_pData = data;
    return autoreleased(action);
}

void CCCallFuncND::execute() {
    CCObject* receiver = m_pSelectorTarget;
    SEL_CallFuncND callback = m_pCallFuncND;
    if (receiver && callback) (receiver->*callback)(m_pTarget, m_pData);
}

}  // namespace scenegraph
