/*
 * Turns touch reports into calls on registered delegates. The onTouch methods go through
 * singleTouch(), which keeps one CCTouch per id, and on to dispatch(); the touches methods take
 * ready-made sets there directly. Targeted handlers see each touch first, and what they do not
 * swallow goes to the standard handlers as one set. Both lists are sorted by rising priority, so
 * lower numbers are called first. Changes to the lists asked for during a dispatch wait in
 * m_pending until the outermost dispatch has ended.
 */
#include "scene/CCTouchDispatcher.h"

#include <algorithm>

#include "scene/CCDirector.h"
#include "scene/CCScene.h"
#include "scene/CCSet.h"
#include "scene/CCTouch.h"

namespace scenegraph {

// One registration. Handlers are held by shared pointers, so the copies of the lists that
// dispatch() walks refer to the same objects, and a claim made there is still known at the next
// event.
struct CCTouchDispatcher::Handler {
    CCTouchDelegate* delegate = nullptr;
    CCRefPtr<CCObject> hold;  // keeps engine-object delegates alive while registered
    int priority = 0;
    bool targeted = false;
    bool swallows = false;
    std::vector<CCRefPtr<CCTouch>> claimed;  // touches this delegate claimed, until they end

    bool claims(CCTouch* touch) const {
        return std::any_of(claimed.begin(), claimed.end(),
                           [&](const CCRefPtr<CCTouch>& t) { return t.get() == touch; });
    }
    void claim(CCTouch* touch) {
        // Checked first, so a touch is listed once however often it is claimed.
        if (!claims(touch)) claimed.emplace_back(touch);
    }
    void unclaim(CCTouch* touch) {
        claimed.erase(std::remove_if(claimed.begin(), claimed.end(),
                                     [&](const CCRefPtr<CCTouch>& t) { return t.get() == touch; }),
                      claimed.end());
    }
};

// One change to the lists, kept as data so that it can be applied at once or after the dispatch.
struct CCTouchDispatcher::Request {
    enum Kind { AddStandard, AddTargeted, Remove, RemoveAll, SetPriority } kind;
    CCTouchDelegate* delegate = nullptr;
    CCRefPtr<CCObject> hold;  // a delegate waiting to be added must not vanish meanwhile
    int priority = 0;
    bool swallows = false;
};

// Defined here because the member containers need Handler and Request as complete types to be
// built and destroyed.
CCTouchDispatcher::CCTouchDispatcher() = default;
CCTouchDispatcher::~CCTouchDispatcher() = default;

// --- registration

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* delegate, int priority) {
    if (!delegate) return;
    // A delegate that is not a CCObject gives an empty hold; its owner must then remove it before
    // destroying it.
    Request request{Request::AddStandard, delegate,
                    CCRefPtr<CCObject>(dynamic_cast<CCObject*>(delegate)), priority, false};
    if (m_nDispatchDepth > 0) {
        m_pending.push_back(std::move(request));
    } else {
        applyRequest(request);
    }
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* delegate, int priority,
                                            bool swallowsTouches) {
    if (!delegate) return;
    Request request{Request::AddTargeted, delegate,
                    CCRefPtr<CCObject>(dynamic_cast<CCObject*>(delegate)), priority,
                    swallowsTouches};
    if (m_nDispatchDepth > 0) {
        m_pending.push_back(std::move(request));
    } else {
        applyRequest(request);
    }
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* delegate) {
    if (!delegate) return;
    Request request{Request::Remove, delegate, CCRefPtr<CCObject>(), 0, false};
    // A removal asked for in a callback takes effect after the outermost dispatch, so the delegate
    // can still be called until then, while isRegistered() already says false.
    if (m_nDispatchDepth > 0) {
        m_pending.push_back(std::move(request));
    } else {
        applyRequest(request);
    }
}

void CCTouchDispatcher::removeAllDelegates() {
    Request request{Request::RemoveAll, nullptr, CCRefPtr<CCObject>(), 0, false};
    if (m_nDispatchDepth > 0) {
        // Queued like the rest to keep the order: adds queued before it are undone, adds queued
        // after it survive.
        m_pending.push_back(std::move(request));
    } else {
        applyRequest(request);
    }
}

void CCTouchDispatcher::setPriority(int priority, CCTouchDelegate* delegate) {
    if (!delegate) return;
    Request request{Request::SetPriority, delegate, CCRefPtr<CCObject>(), priority, false};
    if (m_nDispatchDepth > 0) {
        m_pending.push_back(std::move(request));
    } else {
        applyRequest(request);
    }
}

// Finds at most one handler, as applyRequest() refuses to register a delegate twice, even in the
// other list.
std::shared_ptr<CCTouchDispatcher::Handler> CCTouchDispatcher::findHandler(
    CCTouchDelegate* delegate) const {
    for (const auto* list : {&m_targeted, &m_standard})
        for (const auto& handler : *list)
            if (handler->delegate == delegate) return handler;
    return nullptr;
}

void CCTouchDispatcher::insertHandler(std::vector<std::shared_ptr<Handler>>* list,
                                      std::shared_ptr<Handler> handler) {
    // Before the first of equal or higher priority: the newest goes first among equals.
    auto at = std::find_if(list->begin(), list->end(), [&](const std::shared_ptr<Handler>& h) {
        return h->priority >= handler->priority;
    });
    // A new 5 in a list of 0, 5, 5 goes in at index 1.
    list->insert(at, std::move(handler));
}

void CCTouchDispatcher::eraseHandler(CCTouchDelegate* delegate) {
    for (auto* list : {&m_targeted, &m_standard})
        list->erase(std::remove_if(
                        list->begin(), list->end(),
                        [&](const std::shared_ptr<Handler>& h) { return h->delegate == delegate; }),
                    list->end());
}

void CCTouchDispatcher::applyRequest(const Request& request) {
    switch (request.kind) {
        case Request::AddStandard:
        case Request::AddTargeted: {
            // A second add is ignored even if its kind, priority or swallowing differs; changing
            // the kind takes a removal first.
            if (findHandler(request.delegate)) return;
            auto handler = std::make_shared<Handler>();
            handler->delegate = request.delegate;
            handler->hold = request.hold;
            handler->priority = request.priority;
            handler->targeted = request.kind == Request::AddTargeted;
            handler->swallows = request.swallows;
            // Chosen before the move below, which leaves handler empty.
            auto* list = handler->targeted ? &m_targeted : &m_standard;
            insertHandler(list, std::move(handler));
            break;
        }
        case Request::Remove:
            eraseHandler(request.delegate);
            break;
        case Request::RemoveAll:
            m_targeted.clear();
            m_standard.clear();
            break;
        case Request::SetPriority: {
            auto handler = findHandler(request.delegate);
            // With the priority unchanged the handler keeps its place; inserting it again would
            // put it ahead of its equals.
            if (!handler || handler->priority == request.priority) return;
            // The local shared pointer keeps the handler alive while it is in neither list, so its
            // claimed touches survive the change.
            eraseHandler(request.delegate);
            handler->priority = request.priority;
            insertHandler(handler->targeted ? &m_targeted : &m_standard, handler);
            break;
        }
    }
}

bool CCTouchDispatcher::isRegistered(CCTouchDelegate* delegate) const {
    bool registered = findHandler(delegate) != nullptr;
    // Replays the queue over the present state, oldest first, so the last matching request
    // decides: a removal followed by an add gives true.
    for (const Request& request : m_pending) {
        if (request.kind == Request::RemoveAll) {
            registered = false;
        } else if (request.delegate == delegate) {
            if (request.kind == Request::Remove) registered = false;
            if (request.kind == Request::AddStandard || request.kind == Request::AddTargeted)
                registered = true;
        }
    }
    return registered;
}

std::vector<CCTouchDelegate*> CCTouchDispatcher::targetedDelegates() const {
    std::vector<CCTouchDelegate*> delegates;
    for (const auto& handler : m_targeted) delegates.push_back(handler->delegate);
    return delegates;
}

// --- dispatch

bool CCTouchDispatcher::canDispatch() const {
    if (!m_bDispatchEvents) return false;
    // A transition switches dispatching off itself; this also covers one that has not yet.
    CCScene* running = CCDirector::sharedDirector()->getRunningScene();
    return !(running && running->isTransition());
}

void CCTouchDispatcher::setDispatchEvents(bool dispatchEvents) {
    if (m_bDispatchEvents == dispatchEvents) return;
    // Touches under way get their cancelled call now, because canDispatch() will hold back their
    // later events.
    if (!dispatchEvents) cancelActiveTouches();
    m_bDispatchEvents = dispatchEvents;
}

void CCTouchDispatcher::cancelActiveTouches() {
    CCRefPtr<CCSet> touches(new CCSet());
    touches->release();  // the holder keeps the one reference
    for (auto& entry : m_activeTouches) touches->addObject(entry.second.get());
    // Touches that came in through touchesBegan() are not in m_activeTouches; those still claimed
    // are found here.
    for (const auto& handler : m_targeted)
        for (const auto& touch : handler->claimed) touches->addObject(touch.get());
    if (touches->count() == 0) return;
    CCRefPtr<CCEvent> event(new CCEvent());
    event->release();
    auto keep = m_activeTouches;  // alive through the callbacks
    // Emptied before the callbacks, so a touch begun inside one is not wiped, and later reports
    // for the old ids are ignored.
    m_activeTouches.clear();
    // Goes past canDispatch() on purpose, so the cancellation also arrives while a transition is
    // running.
    dispatch(touches.get(), event.get(), Phase::Cancelled);
}

void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* event) {
    if (canDispatch()) dispatch(touches, event, Phase::Began);
}

void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* event) {
    if (canDispatch()) dispatch(touches, event, Phase::Moved);
}

void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* event) {
    if (canDispatch()) dispatch(touches, event, Phase::Ended);
}

void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* event) {
    if (canDispatch()) dispatch(touches, event, Phase::Cancelled);
}

// Sends one phase of a set of touches to the handlers. It may be entered again from a callback,
// for example when one switches dispatching off.
void CCTouchDispatcher::dispatch(CCSet* touches, CCEvent* event, Phase phase) {
    if (!touches || touches->count() == 0) return;
    // Held here so that a callback releasing the set or the event does not end its life during the
    // loop.
    CCRefPtr<CCSet> holdTouches(touches);
    CCRefPtr<CCEvent> holdEvent(event);
    ++m_nDispatchDepth;
    // Snapshots: the lists may change (after this dispatch) from inside the callbacks.
    const auto targeted = m_targeted;
    const auto standard = m_standard;

    CCRefPtr<CCSet> unswallowed(new CCSet());
    unswallowed->release();
    for (CCObject* object : *touches) {
        auto* touch = dynamic_cast<CCTouch*>(object);
        if (!touch) continue;
        bool swallowed = false;
        dispatchTargeted(targeted, touch, event, phase, &swallowed);
        if (!swallowed) unswallowed->addObject(touch);
    }
    // Standard delegates are not called at all when every touch was swallowed.
    if (unswallowed->count() > 0) dispatchStandard(standard, unswallowed.get(), event, phase);

    // A nested dispatch brings the depth from 2 back to 1 and leaves the queue alone; just the
    // outermost one applies it.
    if (--m_nDispatchDepth == 0) {
        // Moved to a local first, so a request queued while these are applied, say from a released
        // delegate's destructor, cannot disturb the loop.
        auto pending = std::move(m_pending);
        m_pending.clear();
        for (const Request& request : pending) applyRequest(request);
    }
}

// Offers one touch to the handlers in order until one claims and swallows it. A claim without
// swallowing lets the touch go on: if the first handler claims, and the second claims and
// swallows, both get its moves and its end, and a third never hears of it.
void CCTouchDispatcher::dispatchTargeted(const std::vector<std::shared_ptr<Handler>>& handlers,
                                         CCTouch* touch, CCEvent* event, Phase phase,
                                         bool* swallowed) {
    for (const auto& handler : handlers) {
        bool claimed = false;
        CCTouchDelegate* delegate = handler->delegate;
        switch (phase) {
            case Phase::Began:
                // Every handler reached is asked at the beginning; the later phases go only to
                // those that returned true here.
                claimed = delegate->ccTouchBegan(touch, event);
                if (claimed) handler->claim(touch);
                break;
            case Phase::Moved:
                claimed = handler->claims(touch);
                if (claimed) delegate->ccTouchMoved(touch, event);
                break;
            case Phase::Ended:
                claimed = handler->claims(touch);
                if (claimed) {
                    // Dropped before the callback, so if that switches dispatching off, this
                    // handler gets no cancelled call for a touch it has just seen end.
                    handler->unclaim(touch);
                    delegate->ccTouchEnded(touch, event);
                }
                break;
            case Phase::Cancelled:
                claimed = handler->claims(touch);
                if (claimed) {
                    // Same order as for an end: a cancellation started inside the callback does
                    // not reach this handler again for the same touch.
                    handler->unclaim(touch);
                    delegate->ccTouchCancelled(touch, event);
                }
                break;
        }
        if (claimed && handler->swallows) {
            *swallowed = true;
            return;
        }
    }
}

// Keeps no claims: each handler gets every phase, so a delegate added in the middle of a touch can
// see it move without having seen it begin.
void CCTouchDispatcher::dispatchStandard(const std::vector<std::shared_ptr<Handler>>& handlers,
                                         CCSet* touches, CCEvent* event, Phase phase) {
    for (const auto& handler : handlers) {
        CCTouchDelegate* delegate = handler->delegate;
        switch (phase) {
            case Phase::Began:
                delegate->ccTouchesBegan(touches, event);
                break;
            case Phase::Moved:
                delegate->ccTouchesMoved(touches, event);
                break;
            case Phase::Ended:
                delegate->ccTouchesEnded(touches, event);
                break;
            case Phase::Cancelled:
                delegate->ccTouchesCancelled(touches, event);
                break;
        }
    }
}

// --- the view's touches

void CCTouchDispatcher::singleTouch(int id, const CCPoint& point, Phase phase) {
    CCRefPtr<CCTouch> touch;
    if (phase == Phase::Began) {
        // A touch that begins while dispatching is off is ignored to its end.
        if (!canDispatch()) return;
        // An id still in use means its end was lost: that touch is cancelled first.
        if (m_activeTouches.count(id))
            singleTouch(id, m_activeTouches[id]->getLocation(), Phase::Cancelled);
        touch.reset(new CCTouch());
        touch->release();
        m_activeTouches[id] = touch;
    } else {
        auto it = m_activeTouches.find(id);
        // Unknown ids are touches that were ignored at their beginning or already ended or
        // cancelled; the rest of their reports does nothing.
        if (it == m_activeTouches.end()) return;
        touch = it->second;
        // Removed before the callbacks, so the id is free for a new touch at once; the local
        // holder keeps this one alive until the end of the call.
        if (phase == Phase::Ended || phase == Phase::Cancelled) m_activeTouches.erase(it);
    }
    // Updated before dispatching, so delegates read the new point, and even when no call follows,
    // so the next delta starts from the latest position.
    touch->setTouchInfo(id, point);

    CCRefPtr<CCSet> touches(new CCSet());
    touches->release();
    touches->addObject(touch.get());
    CCRefPtr<CCEvent> event(new CCEvent());
    event->release();
    // Checked again because a transition may have started since the touch began; the records above
    // are kept up either way.
    if (canDispatch()) dispatch(touches.get(), event.get(), phase);
}

void CCTouchDispatcher::onTouchBegan(int id, const CCPoint& point) {
    singleTouch(id, point, Phase::Began);
}

void CCTouchDispatcher::onTouchMoved(int id, const CCPoint& point) {
    singleTouch(id, point, Phase::Moved);
}

// A second end for the same id finds no active touch and calls nobody.
void CCTouchDispatcher::onTouchEnded(int id, const CCPoint& point) {
    singleTouch(id, point, Phase::Ended);
}

void CCTouchDispatcher::onTouchCancelled(int id, const CCPoint& point) {
    singleTouch(id, point, Phase::Cancelled);
}

}  // namespace scenegraph
