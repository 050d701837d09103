// Hands the window's touches to the delegates that want them.
//
// Targeted delegates are offered each new touch one after another, in ascending priority
// (among equal priorities the most recently registered first). A delegate claims the touch
// by returning true from ccTouchBegan; from then on it alone of the targeted delegates that
// claimed it hears its moves, its end or its cancellation. A swallowing claimer keeps the
// touch from the delegates after it and from the standard ones. Standard delegates receive,
// together, every touch of an event that nobody swallowed.
//
// Registering, re-prioritising and removing while a touch is being dispatched take effect
// once that dispatch is over, in the order they were asked for. Delegates that are engine
// objects are retained while registered.
//
// Nothing is dispatched while dispatching is switched off (a transition runs): switching it
// off cancels the touches in flight, and touches that begin meanwhile are ignored to their
// end.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "scene/CCEGLView.h"
#include "scene/CCObject.h"
#include "scene/CCTouchDelegateProtocol.h"

namespace scenegraph {

class CCEvent;
class CCSet;
class CCTouch;

// Touch priority of menus: before the game's own delegates (priority 0).
constexpr int kCCMenuHandlerPriority = -128;

class CCTouchDispatcher : public CCObject, public CCEGLTouchListener {
public:
    CCTouchDispatcher();
    ~CCTouchDispatcher() override;

    // Registering a delegate that is registered already (in either kind) changes nothing.
    void addStandardDelegate(CCTouchDelegate* delegate, int priority);
    void addTargetedDelegate(CCTouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(CCTouchDelegate* delegate);
    void removeAllDelegates();
    // Moves a registered delegate to a new priority (it goes first among its new equals).
    void setPriority(int priority, CCTouchDelegate* delegate);

    // Whether the delegate is registered, counting requests still waiting for the end of a
    // dispatch.
    bool isRegistered(CCTouchDelegate* delegate) const;
    // The priority order the next touch will be offered in (targeted delegates).
    std::vector<CCTouchDelegate*> targetedDelegates() const;

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    // Switching off cancels every touch in flight (claimers hear ccTouchCancelled).
    void setDispatchEvents(bool dispatchEvents);

    // One event with a set of touches (the view's single touches come through these).
    void touchesBegan(CCSet* touches, CCEvent* event);
    void touchesMoved(CCSet* touches, CCEvent* event);
    void touchesEnded(CCSet* touches, CCEvent* event);
    void touchesCancelled(CCSet* touches, CCEvent* event);

    // --- the view's touches by id (design points, origin bottom-left)
    void onTouchBegan(int id, const CCPoint& point) override;
    void onTouchMoved(int id, const CCPoint& point) override;
    void onTouchEnded(int id, const CCPoint& point) override;
    void onTouchCancelled(int id, const CCPoint& point) override;
    // Touches begun and not yet ended.
    unsigned int activeTouchCount() const { return unsigned(m_activeTouches.size()); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler;
    struct Request;

    bool canDispatch() const;
    void dispatch(CCSet* touches, CCEvent* event, Phase phase);
    void dispatchTargeted(const std::vector<std::shared_ptr<Handler>>& handlers, CCTouch* touch,
                          CCEvent* event, Phase phase, bool* swallowed);
    void dispatchStandard(const std::vector<std::shared_ptr<Handler>>& handlers, CCSet* touches,
                          CCEvent* event, Phase phase);
    void applyRequest(const Request& request);
    void insertHandler(std::vector<std::shared_ptr<Handler>>* list,
                       std::shared_ptr<Handler> handler);
    void eraseHandler(CCTouchDelegate* delegate);
    std::shared_ptr<Handler> findHandler(CCTouchDelegate* delegate) const;
    void cancelActiveTouches();
    void singleTouch(int id, const CCPoint& point, Phase phase);

    std::vector<std::shared_ptr<Handler>> m_targeted;
    std::vector<std::shared_ptr<Handler>> m_standard;
    std::vector<Request> m_pending;
    int m_nDispatchDepth = 0;
    bool m_bDispatchEvents = true;
    std::map<int, CCRefPtr<CCTouch>> m_activeTouches;
};

}  // namespace scenegraph
