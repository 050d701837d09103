/*
 * Implements the actions that run over time. A frame calls step(), which adds up elapsed time and
 * turns it into a progress from 0 to 1 for the virtual update(); the actions that change a
 * property record the node's state in startWithTarget() and compute each value from that record,
 * so a start has to come before the updates. Sequences and spawns drive their children through
 * update() with progress, whereas the repeating and beat-driven actions override step() and pass
 * seconds on. A child may run a callback that stops its parent, so sequences, spawns and repeats
 * look at m_pTarget again after calling one.
 */
#include "scene/CCActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>

#include "scene/CCNode.h"
#include "scene/CCProtocols.h"
#include "scene/ccRenderFrame.h"

namespace scenegraph {

namespace {

// Hands the reference from new over to the autorelease pool, so a caller that keeps the action for
// later has to retain it.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

// Rounds to the nearest step instead of cutting off: from 0 to 255 at t = 0.5 gives 127.5 and so
// 128. The clamp comes before the cast because converting a float outside the byte's range is
// undefined.
unsigned char lerpByte(unsigned char from, unsigned char to, float t) {
    const float v = std::round(lerp(from, to, t));
    return static_cast<unsigned char>(std::clamp(v, 0.f, 255.f));
}

// Reads up to the first null pointer. Without that terminator va_arg would read past the
// arguments; a null first entry gives an empty list. The actions are not retained here;
// initWithActions does that.
std::vector<CCFiniteTimeAction*> collectList(CCFiniteTimeAction* first, va_list args) {
    std::vector<CCFiniteTimeAction*> actions;
    for (CCFiniteTimeAction* a = first; a; a = va_arg(args, CCFiniteTimeAction*)) {
        actions.push_back(a);
    }
    return actions;
}

// Entries that are not finite-time actions are left out silently, and a null array counts as
// empty.
std::vector<CCFiniteTimeAction*> collectArray(CCArray* array) {
    std::vector<CCFiniteTimeAction*> actions;
    if (!array) return actions;
    for (CCObject* object : *array) {
        if (auto* a = dynamic_cast<CCFiniteTimeAction*>(object)) actions.push_back(a);
    }
    return actions;
}

}  // namespace

// --- CCActionInterval

bool CCActionInterval::initWithDuration(float duration) {
    setDuration(duration);
    m_elapsed = 0.f;
    m_bFirstTick = true;
    return true;
}

// Resets the clock as well as the target, so the same action object can be run again from its
// beginning.
void CCActionInterval::startWithTarget(CCNode* target) {
    CCFiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.f;
    m_bFirstTick = true;
}

// The first step throws its dt away and applies progress 0. With a duration of 1 and frames of
// 0.5, three steps give 0, 0.5 and 1.
void CCActionInterval::step(float dt) {
    // A NaN added to m_elapsed would stay there for good and isDone() would never become true; a
    // negative dt would run the action backwards.
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    if (m_bFirstTick) {
        m_bFirstTick = false;
        m_elapsed = 0.f;
    } else {
        m_elapsed += dt;
    }
    // The test for a positive duration also avoids 0 / 0, which would hand NaN to update().
    const float progress = m_fDuration > 0.f ? std::clamp(m_elapsed / m_fDuration, 0.f, 1.f) : 1.f;
    update(progress);
}

// --- CCDelayTime

CCDelayTime* CCDelayTime::create(float duration) {
    auto* action = new CCDelayTime();
    action->initWithDuration(duration);
    return autoreleased(action);
}

// --- CCMoveBy / CCMoveTo

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& delta) {
    auto* action = new CCMoveBy();
    action->initWithDuration(duration, delta);
    return autoreleased(action);
}

bool CCMoveBy::initWithDuration(float duration, const CCPoint& delta) {
    CCActionInterval::initWithDuration(duration);
    m_positionDelta = delta;
    return true;
}

// The start position is read here and not in create(), because the node may have moved between the
// two.
void CCMoveBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    m_startPosition = target ? target->getPosition() : CCPointZero;
}

// Sets an absolute position worked out from the start, not a step from the last frame, so rounding
// does not build up. Anything else that moves the node during the run is overwritten by the next
// update.
void CCMoveBy::update(float t) {
    if (m_pTarget) m_pTarget->setPosition(m_startPosition + m_positionDelta * t);
}

CCMoveTo* CCMoveTo::create(float duration, const CCPoint& position) {
    auto* action = new CCMoveTo();
    action->initWithDuration(duration, CCPointZero);
    action->m_endPosition = position;
    return autoreleased(action);
}

// The base call has to come first, since it records m_startPosition. From (10, 0) to an end of
// (40, 0) the delta becomes (30, 0), and the inherited update() does the rest.
void CCMoveTo::startWithTarget(CCNode* target) {
    CCMoveBy::startWithTarget(target);
    m_positionDelta = m_endPosition - m_startPosition;
}

// --- CCJumpBy

CCJumpBy* CCJumpBy::create(float duration, const CCPoint& delta, float height, int jumps) {
    auto* action = new CCJumpBy();
    action->initWithDuration(duration);
    action->m_delta = delta;
    action->m_height = std::isfinite(height) ? height : 0.f;
    action->m_nJumps = std::max(jumps, 0);
    return autoreleased(action);
}

void CCJumpBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    m_startPosition = target ? target->getPosition() : CCPointZero;
}

// With 2 jumps and height 50, t = 0.25 gives phase 0.5 and a lift of 50, the top of the first hop.
// At t = 1 the product is a whole number, so the phase and the lift are 0 and the node lands on
// start + delta.
void CCJumpBy::update(float t) {
    if (!m_pTarget) return;
    // Within each hop the phase runs 0..1 and the lift is the parabola 4h * p * (1 - p).
    const float phase = std::fmod(t * static_cast<float>(m_nJumps), 1.f);
    const float lift = m_height * 4.f * phase * (1.f - phase);
    m_pTarget->setPosition(
        CCPoint(m_startPosition.x + m_delta.x * t, m_startPosition.y + m_delta.y * t + lift));
}

// --- CCRotateTo / CCRotateBy

CCRotateTo* CCRotateTo::create(float duration, float angle) {
    return create(duration, angle, angle);
}

CCRotateTo* CCRotateTo::create(float duration, float angleX, float angleY) {
    auto* action = new CCRotateTo();
    action->initWithDuration(duration);
    action->m_fDstAngleX = std::isfinite(angleX) ? angleX : 0.f;
    action->m_fDstAngleY = std::isfinite(angleY) ? angleY : 0.f;
    return autoreleased(action);
}

// fmod keeps the sign of the angle: 370 becomes 10 and -450 becomes -90.
float CCRotateTo::normalisedStart(float angle) {
    return std::fmod(angle, 360.f);
}

// From 350 to 10 the raw difference is -340, which becomes a turn of +20. A difference of exactly
// 180 or -180 is left as it is, so its sign decides the direction.
float CCRotateTo::shortestTurn(float startAngle, float targetAngle) {
    float diff = std::fmod(targetAngle - startAngle, 360.f);
    if (diff > 180.f) diff -= 360.f;
    if (diff < -180.f) diff += 360.f;
    return diff;
}

void CCRotateTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (!target) return;
    m_fStartAngleX = normalisedStart(target->getRotationX());
    m_fStartAngleY = normalisedStart(target->getRotationY());
    m_fDiffAngleX = shortestTurn(m_fStartAngleX, m_fDstAngleX);
    m_fDiffAngleY = shortestTurn(m_fStartAngleY, m_fDstAngleY);
}

// Ends at start + turn, which can differ from the requested angle by whole turns: from 350 to 10
// the node finishes at 370.
void CCRotateTo::update(float t) {
    if (!m_pTarget) return;
    m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * t);
    m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * t);
}

CCRotateBy* CCRotateBy::create(float duration, float deltaAngle) {
    return create(duration, deltaAngle, deltaAngle);
}

CCRotateBy* CCRotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
    auto* action = new CCRotateBy();
    action->initWithDuration(duration);
    action->m_fAngleX = std::isfinite(deltaAngleX) ? deltaAngleX : 0.f;
    action->m_fAngleY = std::isfinite(deltaAngleY) ? deltaAngleY : 0.f;
    return autoreleased(action);
}

// Unlike the turn to a fixed angle, neither the start nor the delta is reduced modulo 360, so a
// delta of 720 makes two full turns.
void CCRotateBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (!target) return;
    m_fStartAngleX = target->getRotationX();
    m_fStartAngleY = target->getRotationY();
}

void CCRotateBy::update(float t) {
    if (!m_pTarget) return;
    m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * t);
    m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * t);
}

// --- CCScaleTo / CCScaleBy

CCScaleTo* CCScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

// A scale that is not finite becomes 1, the unscaled size, where the angles and skews fall back to
// 0.
CCScaleTo* CCScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new CCScaleTo();
    action->initWithDuration(duration);
    action->m_fEndScaleX = std::isfinite(scaleX) ? scaleX : 1.f;
    action->m_fEndScaleY = std::isfinite(scaleY) ? scaleY : 1.f;
    return autoreleased(action);
}

void CCScaleTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (!target) return;
    m_fStartScaleX = target->getScaleX();
    m_fStartScaleY = target->getScaleY();
}

void CCScaleTo::update(float t) {
    if (!m_pTarget) return;
    m_pTarget->setScale(lerp(m_fStartScaleX, m_fEndScaleX, t),
                        lerp(m_fStartScaleY, m_fEndScaleY, t));
}

CCScaleBy* CCScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

CCScaleBy* CCScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new CCScaleBy();
    action->initWithDuration(duration);
    action->m_fFactorX = std::isfinite(scaleX) ? scaleX : 1.f;
    action->m_fFactorY = std::isfinite(scaleY) ? scaleY : 1.f;
    return autoreleased(action);
}

// The end scale is worked out at each start, after the base class has read the current scale: a
// start scale of 2 with factor 1.5 ends at 3, and running the action again from there ends at 4.5.
void CCScaleBy::startWithTarget(CCNode* target) {
    CCScaleTo::startWithTarget(target);
    m_fEndScaleX = m_fStartScaleX * m_fFactorX;
    m_fEndScaleY = m_fStartScaleY * m_fFactorY;
}

// --- CCSkewTo

CCSkewTo* CCSkewTo::create(float duration, float skewX, float skewY) {
    auto* action = new CCSkewTo();
    action->initWithDuration(duration);
    action->m_fEndSkewX = std::isfinite(skewX) ? skewX : 0.f;
    action->m_fEndSkewY = std::isfinite(skewY) ? skewY : 0.f;
    return autoreleased(action);
}

void CCSkewTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (!target) return;
    m_fStartSkewX = target->getSkewX();
    m_fStartSkewY = target->getSkewY();
}

// Skews are blended directly from start to end, with no search for a shorter way round as in the
// rotation.
void CCSkewTo::update(float t) {
    if (!m_pTarget) return;
    m_pTarget->setSkewX(lerp(m_fStartSkewX, m_fEndSkewX, t));
    m_pTarget->setSkewY(lerp(m_fStartSkewY, m_fEndSkewY, t));
}

// --- CCFadeTo / CCFadeIn / CCFadeOut

CCFadeTo* CCFadeTo::create(float duration, unsigned char opacity) {
    auto* action = new CCFadeTo();
    action->initWithDuration(duration);
    action->m_toOpacity = opacity;
    return autoreleased(action);
}

// The cast yields null for a null target and for nodes without colour and opacity; m_fromOpacity
// then keeps its old value, which update() does not use for such nodes.
void CCFadeTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(target)) m_fromOpacity = rgba->getOpacity();
}

void CCFadeTo::update(float t) {
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(m_pTarget)) {
        rgba->setOpacity(lerpByte(m_fromOpacity, m_toOpacity, t));
    }
}

// Only the end value is set. The fade begins at the node's current opacity, so a node already at
// 255 shows no change; a fade from nothing needs the opacity set to 0 beforehand.
CCFadeIn* CCFadeIn::create(float duration) {
    auto* action = new CCFadeIn();
    action->initWithDuration(duration);
    action->m_toOpacity = 255;
    return autoreleased(action);
}

CCFadeOut* CCFadeOut::create(float duration) {
    auto* action = new CCFadeOut();
    action->initWithDuration(duration);
    action->m_toOpacity = 0;
    return autoreleased(action);
}

// --- CCTintTo

CCTintTo* CCTintTo::create(float duration, unsigned char red, unsigned char green,
                           unsigned char blue) {
    auto* action = new CCTintTo();
    action->initWithDuration(duration);
    action->m_to = ccc3(red, green, blue);
    return autoreleased(action);
}

void CCTintTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(target)) m_from = rgba->getColor();
}

// Each channel is blended and rounded on its own, from the colour read at the start.
void CCTintTo::update(float t) {
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(m_pTarget)) {
        rgba->setColor(ccc3(lerpByte(m_from.r, m_to.r, t), lerpByte(m_from.g, m_to.g, t),
                            lerpByte(m_from.b, m_to.b, t)));
    }
}

// --- CCSequence

CCSequence::~CCSequence() {
    for (CCFiniteTimeAction* a : m_actions) a->release();
}

CCSequence* CCSequence::create(CCFiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<CCFiniteTimeAction*> actions = collectList(first, args);
    va_end(args);
    auto* sequence = new CCSequence();
    sequence->initWithActions(actions);
    return autoreleased(sequence);
}

CCSequence* CCSequence::create(CCArray* actions) {
    auto* sequence = new CCSequence();
    sequence->initWithActions(collectArray(actions));
    return autoreleased(sequence);
}

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
    auto* sequence = new CCSequence();
    sequence->initWithActions({one, two});
    return autoreleased(sequence);
}

// Skips null entries, retains the others and notes where each begins. Durations of 1, 0 and 2 give
// starts of 0, 1 and 1 and a total of 3. The starts are fixed here, so a child's duration must not
// be changed afterwards.
bool CCSequence::initWithActions(const std::vector<CCFiniteTimeAction*>& actions) {
    float total = 0.f;
    for (CCFiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        m_actions.push_back(a);
        m_starts.push_back(total);
        total += a->getDuration();
    }
    return CCActionInterval::initWithDuration(total);
}

// Children are not started here but one by one in update(), so each reads the node's state as its
// predecessor left it.
void CCSequence::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

// The flag is set before the child's start, so a stop() arriving during that call still reaches
// the child.
void CCSequence::startCurrent() {
    m_currentStarted = true;
    m_actions[m_current]->startWithTarget(m_pTarget);
}

// Only the child now running needs stopping: earlier ones were stopped on completion and later
// ones have not begun. The flag is cleared before the call so that a nested stop() does not stop
// the child a second time.
void CCSequence::stop() {
    if (m_current < m_actions.size() && m_currentStarted) {
        CCFiniteTimeAction* current = m_actions[m_current];
        m_currentStarted = false;
        if (current->getTarget()) current->stop();
    }
    CCActionInterval::stop();
}

// With durations 1, 0 and 2, a jump to t = 0.5 means now = 1.5: the first two actions are
// completed in order and the third gets progress (1.5 - 1) / 2 = 0.25.
void CCSequence::update(float t) {
    const bool complete = t >= 1.f;
    const float now = complete ? m_fDuration : t * m_fDuration;
    // Complete (progress 1, stop) every action whose end the time has reached, in order.
    // An action may stop the whole sequence (a callback removing the node): the target is
    // then gone and nothing further is done.
    while (m_current < m_actions.size()) {
        CCFiniteTimeAction* action = m_actions[m_current];
        // At progress 1 the time comparison is bypassed, so every remaining action is completed
        // whatever the float sums say.
        if (!complete && now < m_starts[m_current] + action->getDuration()) break;
        if (!m_currentStarted) startCurrent();
        if (!m_pTarget) return;
        action->update(1.f);
        if (!m_pTarget) return;
        m_currentStarted = false;
        action->stop();
        ++m_current;
    }
    // After the last action m_current stays past the end until the next start, so further updates
    // do nothing.
    if (m_current >= m_actions.size()) return;
    CCFiniteTimeAction* action = m_actions[m_current];
    if (!m_currentStarted) startCurrent();
    if (!m_pTarget) return;
    // The loop above leaves only an action with start <= now < end, so its duration is > 0.
    action->update((now - m_starts[m_current]) / action->getDuration());
}

// --- CCSpawn

CCSpawn::~CCSpawn() {
    for (CCFiniteTimeAction* a : m_actions) a->release();
}

CCSpawn* CCSpawn::create(CCFiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<CCFiniteTimeAction*> actions = collectList(first, args);
    va_end(args);
    auto* spawn = new CCSpawn();
    spawn->initWithActions(actions);
    return autoreleased(spawn);
}

CCSpawn* CCSpawn::create(CCArray* actions) {
    auto* spawn = new CCSpawn();
    spawn->initWithActions(collectArray(actions));
    return autoreleased(spawn);
}

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
    auto* spawn = new CCSpawn();
    spawn->initWithActions({one, two});
    return autoreleased(spawn);
}

// The longest duration has to be known before any child is padded, hence two passes. Children of 1
// and 3 seconds give a spawn of 3, with the first wrapped in a sequence of itself and a delay of
// 2. All children then share one length, which lets update() pass them the same t.
bool CCSpawn::initWithActions(const std::vector<CCFiniteTimeAction*>& actions) {
    float longest = 0.f;
    for (CCFiniteTimeAction* a : actions) {
        if (a) longest = std::max(longest, a->getDuration());
    }
    for (CCFiniteTimeAction* a : actions) {
        if (!a) continue;
        CCFiniteTimeAction* padded = a;
        if (a->getDuration() < longest) {
            padded = CCSequence::createWithTwoActions(
                a, CCDelayTime::create(longest - a->getDuration()));
        }
        // For a padded child this retains the new autoreleased sequence, which in turn holds the
        // original action.
        padded->retain();
        m_actions.push_back(padded);
    }
    // When the longest is 0, no child is padded. Instant children run on the first update, and
    // their executed flag keeps the later one from repeating them.
    return CCActionInterval::initWithDuration(longest > 0.f ? longest : FLT_EPSILON);
}

void CCSpawn::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    for (CCFiniteTimeAction* a : m_actions) {
        a->startWithTarget(target);
    }
}

// Children without a target are passed over, as they were never started or have already been
// stopped.
void CCSpawn::stop() {
    for (CCFiniteTimeAction* a : m_actions) {
        if (a->getTarget()) a->stop();
    }
    CCActionInterval::stop();
}

void CCSpawn::update(float t) {
    for (CCFiniteTimeAction* a : m_actions) {
        // Checked before each child, because the one before it may have stopped the whole spawn
        // through a callback.
        if (!m_pTarget) return;
        a->update(t);
    }
}

// --- CCRepeatForever

CCRepeatForever::~CCRepeatForever() {
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeatForever* CCRepeatForever::create(CCFiniteTimeAction* action) {
    auto* repeat = new CCRepeatForever();
    repeat->initWithAction(action);
    return autoreleased(repeat);
}

// Retaining before releasing keeps the action alive when it is the one already held.
bool CCRepeatForever::initWithAction(CCFiniteTimeAction* action) {
    CC_SAFE_RETAIN(action);
    CC_SAFE_RELEASE(m_pInnerAction);
    m_pInnerAction = action;
    return action != nullptr;
}

void CCRepeatForever::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (m_pInnerAction) m_pInnerAction->startWithTarget(target);
}

void CCRepeatForever::stop() {
    if (m_pInnerAction && m_pInnerAction->getTarget()) m_pInnerAction->stop();
    CCActionInterval::stop();
}

// Replaces the base step() entirely, so this object's own elapsed time and progress are not used;
// the inner action keeps the clock.
void CCRepeatForever::step(float dt) {
    if (!m_pInnerAction) return;
    m_pInnerAction->step(dt);
    // A callback in the inner step may have stopped this action, which clears m_pTarget;
    // restarting then would revive an action that has ended.
    if (!m_pTarget || !m_pInnerAction->isDone()) return;

    // One restart per frame. The time the run overshot carries into the new run, less any
    // whole runs, so at most one run ends per frame; an action of zero duration waits for
    // the next frame instead of running again now.
    float overshoot = 0.f;
    // An inner action that keeps no elapsed time, such as an instant one, leaves the overshoot at
    // 0.
    if (auto* interval = dynamic_cast<CCActionInterval*>(m_pInnerAction)) {
        const float duration = interval->getDuration();
        overshoot = std::max(0.f, interval->getElapsed() - duration);
        // With a duration of 1 and an elapsed time of 2.3 the overshoot is 1.3; the whole run is
        // dropped and 0.3 carries over.
        if (duration > 0.f) overshoot = std::fmod(overshoot, duration);
    }
    m_pInnerAction->stop();
    if (!m_pTarget) return;
    m_pInnerAction->startWithTarget(m_pTarget);
    if (m_pInnerAction->getDuration() <= 0.f) return;
    // Uses up the first tick, which discards its dt. Without this call the overshoot passed next
    // would be lost and the loop would lag a little on each run.
    m_pInnerAction->step(0.f);
    if (m_pTarget && overshoot > 0.f) m_pInnerAction->step(overshoot);
}

CCBeatAction::~CCBeatAction() {
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCBeatAction* CCBeatAction::create(CCAction* action) {
    auto* beat = new CCBeatAction();
    beat->initWithAction(action);
    return autoreleased(beat);
}

bool CCBeatAction::initWithAction(CCAction* action) {
    CC_SAFE_RETAIN(action);
    CC_SAFE_RELEASE(m_pInnerAction);
    m_pInnerAction = action;
    return action != nullptr;
}

// Takes the current beat as already seen, so the inner action gets its first step at the next
// beat, not on the starting frame.
void CCBeatAction::startWithTarget(CCNode* target) {
    CCAction::startWithTarget(target);
    m_uBeat = CurrentRenderFrameClock().beat;
    m_fPending = 0.f;
    if (m_pInnerAction) m_pInnerAction->startWithTarget(target);
}

void CCBeatAction::stop() {
    if (m_pInnerAction && m_pInnerAction->getTarget()) m_pInnerAction->stop();
    CCAction::stop();
}

// Three frames of 0.016 s between beats reach the inner action as one step of 0.048 s.
void CCBeatAction::step(float dt) {
    if (!m_pInnerAction) return;
    // Leaves out unusable frame times, since a single NaN would spoil the whole sum.
    if (std::isfinite(dt) && dt > 0.f) m_fPending += dt;
    const unsigned int beat = CurrentRenderFrameClock().beat;
    // Tests only for a change, so several beats passing within one frame still give one step, with
    // all the time collected.
    if (beat == m_uBeat) return;
    m_uBeat = beat;
    const float pending = m_fPending;
    m_fPending = 0.f;
    m_pInnerAction->step(pending);
}

}  // namespace scenegraph
