// Helpers of the input tests: delegates that record what they hear, and synthetic touches.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scene/CCKeypadDispatcher.h"
#include "scene/CCTouch.h"
#include "scene/CCTouchDispatcher.h"
#include "scene_support.h"

namespace scenetest {

// A targeted delegate that logs "<name>:began|moved|ended|cancelled" and claims when told.
class TouchRecorder : public CCObject, public CCTargetedTouchDelegate {
public:
    TouchRecorder(std::vector<std::string>* log, std::string name, bool claims = false)
        : claims(claims), m_log(log), m_name(std::move(name)) {}
    static TouchRecorder* create(std::vector<std::string>* log, const std::string& name,
                                 bool claims = false);

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

    bool claims;
    std::function<void()> onBegan;  // runs inside ccTouchBegan
    CCPoint lastLocation;

private:
    void record(const std::string& what);
    std::vector<std::string>* m_log;
    std::string m_name;
};

// A standard delegate that logs "<name>:began(n)" and so on with the number of touches.
class TouchesRecorder : public CCObject, public CCStandardTouchDelegate {
public:
    TouchesRecorder(std::vector<std::string>* log, std::string name)
        : m_log(log), m_name(std::move(name)) {}
    static TouchesRecorder* create(std::vector<std::string>* log, const std::string& name);

    void ccTouchesBegan(CCSet* touches, CCEvent* event) override;
    void ccTouchesMoved(CCSet* touches, CCEvent* event) override;
    void ccTouchesEnded(CCSet* touches, CCEvent* event) override;
    void ccTouchesCancelled(CCSet* touches, CCEvent* event) override;

private:
    void record(const std::string& what, CCSet* touches);
    std::vector<std::string>* m_log;
    std::string m_name;
};

// A keypad delegate that logs "<name>:back" and "<name>:menu".
class KeyRecorder : public CCObject, public CCKeypadDelegate {
public:
    KeyRecorder(std::vector<std::string>* log, std::string name)
        : m_log(log), m_name(std::move(name)) {}
    static KeyRecorder* create(std::vector<std::string>* log, const std::string& name);
    void keyBackClicked() override;
    void keyMenuClicked() override;
    std::function<void()> onBack;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// A layer that logs touches and keys it receives (standard or targeted by its mode).
class InputLayer : public CCLayer {
public:
    InputLayer(std::vector<std::string>* log, std::string name)
        : m_log(log), m_name(std::move(name)) {}
    static InputLayer* create(std::vector<std::string>* log, const std::string& name);

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchesBegan(CCSet* touches, CCEvent* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// Fresh dispatchers state: removes every delegate and switches dispatching on.
void ResetDispatchers();

// One touch through the dispatcher as the view delivers it (design points).
inline CCTouchDispatcher* Touches() {
    return CCDirector::sharedDirector()->getTouchDispatcher();
}
inline CCKeypadDispatcher* Keys() {
    return CCDirector::sharedDirector()->getKeypadDispatcher();
}
void Tap(float x, float y, int id = 0);

}  // namespace scenetest
