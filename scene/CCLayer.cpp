/*
 * Keeps a layer's touch and keypad flags in step with its registrations at the director's
 * dispatchers. The setters store the new value and go to a dispatcher only while the layer is
 * running; a flag set earlier is picked up by onEnter or onEnterTransitionDidFinish, and onExit
 * takes the registrations back. Registration runs through virtual hooks, so a subclass can
 * register in its own way and still use this bookkeeping.
 */
#include "scene/CCLayer.h"

#include "scene/CCDirector.h"
#include "scene/CCKeypadDispatcher.h"
#include "scene/CCTouchDispatcher.h"

namespace scenegraph {

bool CCLayer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setContentSize(CCDirector::sharedDirector()->getWinSize());
    return true;
}

CCLayer* CCLayer::create() {
    CCLayer* layer = new CCLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void CCLayer::registerWithTouchDispatcher() {
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    if (m_eTouchMode == kCCTouchesAllAtOnce) {
        dispatcher->addStandardDelegate(this, m_nTouchPriority);
    } else {
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    }
}

void CCLayer::unregisterWithTouchDispatcher() {
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CCLayer::registerWithKeypadDispatcher() {
    CCDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(this);
}

void CCLayer::unregisterWithKeypadDispatcher() {
    CCDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
}

void CCLayer::onEnter() {
    // Register before the children enter, so a layer is offered touches before its
    // children of equal priority (later registrations come first among equals).
    if (m_bTouchEnabled) registerWithTouchDispatcher();
    CCNode::onEnter();
}

void CCLayer::onEnterTransitionDidFinish() {
    // Keypad registration waits for the end of the transition, whereas touches are registered as
    // early as onEnter.
    if (m_bKeypadEnabled) registerWithKeypadDispatcher();
    CCNode::onEnterTransitionDidFinish();
}

void CCLayer::onExit() {
    if (m_bTouchEnabled) unregisterWithTouchDispatcher();
    if (m_bKeypadEnabled) unregisterWithKeypadDispatcher();
    CCNode::onExit();
}

void CCLayer::setTouchEnabled(bool enabled) {
    // An unchanged value ends here, so a running layer is not registered a second time.
    if (m_bTouchEnabled == enabled) return;
    m_bTouchEnabled = enabled;
    // Outside a running scene only the flag changes; onEnter acts on it later.
    if (!m_bRunning) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregisterWithTouchDispatcher();
    }
}

void CCLayer::setTouchMode(ccTouchesMode mode) {
    if (m_eTouchMode == mode) return;
    m_eTouchMode = mode;
    if (m_bTouchEnabled && m_bRunning) {
        // The dispatcher was told the kind of delegate when the layer registered, so a new mode
        // takes effect only by registering again. The field is already updated, because
        // registerWithTouchDispatcher reads it.
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void CCLayer::setTouchPriority(int priority) {
    if (m_nTouchPriority == priority) return;
    m_nTouchPriority = priority;
    if (m_bTouchEnabled && m_bRunning) {
        // As with the mode, the priority is handed over at registration and has to be passed anew.
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void CCLayer::setKeypadEnabled(bool enabled) {
    if (m_bKeypadEnabled == enabled) return;
    m_bKeypadEnabled = enabled;
    if (!m_bRunning) return;
    if (enabled) {
        registerWithKeypadDispatcher();
    } else {
        unregisterWithKeypadDispatcher();
    }
}

}  // namespace scenegraph
