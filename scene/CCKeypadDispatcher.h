// Hands the back key (Shift+F1) and the menu key (Shift+F2) to every registered keypad
// delegate, in the order they registered. Registrations and removals made while a key is
// being dispatched take effect after it. Nothing is dispatched while a transition runs.
#pragma once

#include <vector>

#include "scene/CCEGLView.h"
#include "scene/CCKeypadDelegate.h"
#include "scene/CCObject.h"

namespace scenegraph {

enum ccKeypadMSGType {
    kTypeBackClicked = 1,
    kTypeMenuClicked,
};

class CCKeypadDispatcher : public CCObject, public CCEGLKeypadListener {
public:
    CCKeypadDispatcher();
    ~CCKeypadDispatcher() override;

    // Adding a delegate twice changes nothing. Delegates that are engine objects are retained
    // while registered.
    void addDelegate(CCKeypadDelegate* delegate);
    void removeDelegate(CCKeypadDelegate* delegate);
    bool isRegistered(CCKeypadDelegate* delegate) const;

    // True when at least one delegate heard the key.
    bool dispatchKeypadMSG(ccKeypadMSGType msgType);

    void onKeyBackClicked() override { dispatchKeypadMSG(kTypeBackClicked); }
    void onKeyMenuClicked() override { dispatchKeypadMSG(kTypeMenuClicked); }

private:
    struct Entry {
        CCKeypadDelegate* delegate;
        CCRefPtr<CCObject> hold;
    };
    struct Request {
        bool add;
        Entry entry;
    };
    void apply(const Request& request);

    std::vector<Entry> m_delegates;
    std::vector<Request> m_pending;
    int m_nDispatchDepth = 0;
};

}  // namespace scenegraph
