/*
 * Keeps an ordered list of keypad delegates and calls each of them when a key arrives. Additions
 * and removals become Requests: apply() carries them out at once when no dispatch is running,
 * otherwise they wait in m_pending until the outermost dispatch ends. m_nDispatchDepth tells the
 * two cases apart and also covers a callback that dispatches again.
 */
#include "scene/CCKeypadDispatcher.h"

#include <algorithm>

#include "scene/CCDirector.h"
#include "scene/CCScene.h"

namespace scenegraph {

CCKeypadDispatcher::CCKeypadDispatcher() = default;
CCKeypadDispatcher::~CCKeypadDispatcher() = default;

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* delegate) {
    if (!delegate) return;
    // The cast yields null for a delegate that is not a CCObject; nothing then keeps it alive, so
    // its owner must remove it before destroying it.
    Request request{true, {delegate, CCRefPtr<CCObject>(dynamic_cast<CCObject*>(delegate))}};
    if (m_nDispatchDepth > 0) {
        m_pending.push_back(std::move(request));
    } else {
        apply(request);
    }
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* delegate) {
    if (!delegate) return;
    Request request{false, {delegate, CCRefPtr<CCObject>()}};
    if (m_nDispatchDepth > 0) {
        m_pending.push_back(std::move(request));
    } else {
        apply(request);
    }
}

void CCKeypadDispatcher::apply(const Request& request) {
    auto same = [&](const Entry& e) { return e.delegate == request.entry.delegate; };
    auto it = std::find_if(m_delegates.begin(), m_delegates.end(), same);
    if (request.add) {
        if (it == m_delegates.end()) m_delegates.push_back(request.entry);
    } else if (it != m_delegates.end()) {
        m_delegates.erase(it);
    }
}

bool CCKeypadDispatcher::isRegistered(CCKeypadDelegate* delegate) const {
    bool registered = std::any_of(m_delegates.begin(), m_delegates.end(),
                                  [&](const Entry& e) { return e.delegate == delegate; });
    // Requests apply in order, so the last one waiting for this delegate decides the answer.
    for (const Request& request : m_pending)
        if (request.entry.delegate == delegate) registered = request.add;
    return registered;
}

bool CCKeypadDispatcher::dispatchKeypadMSG(ccKeypadMSGType msgType) {
    CCScene* running = CCDirector::sharedDirector()->getRunningScene();
    if (running && running->isTransition()) return false;
    if (m_delegates.empty()) return false;

    ++m_nDispatchDepth;
    // A delegate removed by an earlier callback is still called in this round, since the loop runs
    // over the copy.
    const auto delegates = m_delegates;  // holds every delegate through the callbacks
    for (const Entry& entry : delegates) {
        if (msgType == kTypeBackClicked) {
            entry.delegate->keyBackClicked();
        } else if (msgType == kTypeMenuClicked) {
            entry.delegate->keyMenuClicked();
        }
    }
    // Only the outermost dispatch applies the queue; a nested one leaves it for its caller.
    if (--m_nDispatchDepth == 0) {
        auto pending = std::move(m_pending);
        m_pending.clear();
        for (const Request& request : pending) apply(request);
    }
    return true;
}

}  // namespace scenegraph
