// A node sized to the visible area that can receive touches, keypad and accelerometer
// events. The flags are kept here; the dispatchers register enabled layers while they run
// (through registerWithTouchDispatcher and the keypad hooks).
#pragma once

#include "scene/CCAccelerometerDelegate.h"
#include "scene/CCKeypadDelegate.h"
#include "scene/CCNode.h"
#include "scene/CCTouchDelegateProtocol.h"

namespace scenegraph {

enum ccTouchesMode { kCCTouchesAllAtOnce = 0, kCCTouchesOneByOne = 1 };

class CCLayer : public CCNode,
                public CCTouchDelegate,
                public CCAccelerometerDelegate,
                public CCKeypadDelegate {
public:
    bool init() override;
    static CCLayer* create();

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    // Registers this layer with the touch dispatcher (standard delegate, or targeted in
    // one-by-one mode); called on entering while touches are enabled.
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    virtual bool isTouchEnabled() const { return m_bTouchEnabled; }
    virtual void setTouchEnabled(bool enabled);
    virtual void setTouchMode(ccTouchesMode mode);
    virtual int getTouchMode() const { return m_eTouchMode; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return m_nTouchPriority; }

    virtual bool isAccelerometerEnabled() const { return m_bAccelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled) { m_bAccelerometerEnabled = enabled; }

    virtual bool isKeypadEnabled() const { return m_bKeypadEnabled; }
    virtual void setKeypadEnabled(bool enabled);

protected:
    // Keypad registration while running and enabled.
    virtual void registerWithKeypadDispatcher();
    virtual void unregisterWithKeypadDispatcher();

    bool m_bTouchEnabled = false;
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;
    ccTouchesMode m_eTouchMode = kCCTouchesAllAtOnce;
    int m_nTouchPriority = 0;
};

}  // namespace scenegraph
