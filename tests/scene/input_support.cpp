/*
 * Turns each touch or key callback into one "<name>:<event>" line in a log that the test supplies.
 * Several recorders can share a log, and the order of its lines is then the order in which they
 * were called. The hooks onBegan and onBack run inside the callback, after its line is written, so
 * whatever they log comes later. Tap() and ResetDispatchers() work from the other end, on the
 * director's touch dispatcher.
 */
#include "input_support.h"

namespace scenetest {

namespace {
// The object is handed to the autorelease pool, so a test that needs it beyond that must retain it
// or give it to an owner.
template <class T, class... Args>
T* Make(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}
}  // namespace

TouchRecorder* TouchRecorder::create(std::vector<std::string>* log, const std::string& name,
                                     bool claims) {
    return Make<TouchRecorder>(log, name, claims);
}

void TouchRecorder::record(const std::string& what) {
    if (m_log) m_log->push_back(m_name + ":" + what);
}

bool TouchRecorder::ccTouchBegan(CCTouch* touch, CCEvent*) {
    record("began");
    lastLocation = touch->getLocation();
    if (onBegan) onBegan();
    // Read after the hook has run, so onBegan can still change whether this touch is claimed.
    return claims;
}

void TouchRecorder::ccTouchMoved(CCTouch* touch, CCEvent*) {
    record("moved");
    lastLocation = touch->getLocation();
}

void TouchRecorder::ccTouchEnded(CCTouch* touch, CCEvent*) {
    record("ended");
    lastLocation = touch->getLocation();
}

void TouchRecorder::ccTouchCancelled(CCTouch*, CCEvent*) {
    record("cancelled");
}

TouchesRecorder* TouchesRecorder::create(std::vector<std::string>* log, const std::string& name) {
    return Make<TouchesRecorder>(log, name);
}

void TouchesRecorder::record(const std::string& what, CCSet* touches) {
    if (m_log) m_log->push_back(m_name + ":" + what + "(" + std::to_string(touches->count()) + ")");
}

void TouchesRecorder::ccTouchesBegan(CCSet* t, CCEvent*) {
    record("began", t);
}
void TouchesRecorder::ccTouchesMoved(CCSet* t, CCEvent*) {
    record("moved", t);
}
void TouchesRecorder::ccTouchesEnded(CCSet* t, CCEvent*) {
    record("ended", t);
}
void TouchesRecorder::ccTouchesCancelled(CCSet* t, CCEvent*) {
    record("cancelled", t);
}

KeyRecorder* KeyRecorder::create(std::vector<std::string>* log, const std::string& name) {
    return Make<KeyRecorder>(log, name);
}

void KeyRecorder::keyBackClicked() {
    m_log->push_back(m_name + ":back");
    if (onBack) onBack();
}

void KeyRecorder::keyMenuClicked() {
    m_log->push_back(m_name + ":menu");
}

InputLayer* InputLayer::create(std::vector<std::string>* log, const std::string& name) {
    InputLayer* layer = Make<InputLayer>(log, name);
    // The constructor stores just the log and the name; the layer's own set-up happens here.
    layer->init();
    return layer;
}

bool InputLayer::ccTouchBegan(CCTouch*, CCEvent*) {
    m_log->push_back(m_name + ":began");
    return true;
}

void InputLayer::ccTouchesBegan(CCSet* touches, CCEvent*) {
    m_log->push_back(m_name + ":touches");
}

void InputLayer::keyBackClicked() {
    m_log->push_back(m_name + ":back");
}

void InputLayer::keyMenuClicked() {
    m_log->push_back(m_name + ":menu");
}

void ResetDispatchers() {
    // Comes before the removal, so that the delegates are still registered when their touches are
    // cancelled.
    Touches()->setDispatchEvents(false);  // cancels what is in flight
    Touches()->removeAllDelegates();
    Touches()->setDispatchEvents(true);
}

void Tap(float x, float y, int id) {
    Touches()->onTouchBegan(id, CCPoint(x, y));
    Touches()->onTouchEnded(id, CCPoint(x, y));
}

}  // namespace scenetest
