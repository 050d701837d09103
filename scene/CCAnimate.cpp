/*
 * Maps the progress of an interval action to sprite frames. Initialisation fixes the total
 * duration and each frame's start within a loop, startWithTarget resets the counters, and update
 * splits its progress into a loop number and a position in that loop. stop puts the original frame
 * back if one was saved, also when the action is removed early.
 */
#include "scene/CCAnimate.h"

#include <cmath>

#include "scene/CCAnimation.h"
#include "scene/CCArray.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteFrame.h"
#include "scene/ccMacros.h"

namespace scenegraph {

CCAnimate* CCAnimate::create(CCAnimation* animation) {
    CCAnimate* a = new CCAnimate();
    if (a->initWithAnimation(animation)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

bool CCAnimate::initWithAnimation(CCAnimation* animation) {
    if (!animation) {
        CCLOG("zorvane: Error: animate without an animation");
        return false;
    }
    // Covers all loops: three one-unit frames at 0.1 s with 2 loops last 0.6 s.
    if (!CCActionInterval::initWithDuration(animation->getDuration() * animation->getLoops()))
        return false;
    // Retained before the old one is released, as both may be the same object.
    CC_SAFE_RETAIN(animation);
    CC_SAFE_RELEASE(m_pAnimation);
    m_pAnimation = animation;

    m_splitTimes.clear();
    // Delay units 1, 1, 2 give the start times 0, 0.25 and 0.5. They ascend, which lets update
    // stop at the first frame not yet due.
    float total = animation->getTotalDelayUnits();
    float accumulated = 0;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(animation->getFrames(), object) {
        auto* frame = static_cast<CCAnimationFrame*>(object);
        // Without any delay every frame starts at once; the last one stays.
        m_splitTimes.push_back(total > 0 ? accumulated / total : 0.f);
        accumulated += frame->getDelayUnits();
    }
    return true;
}

CCAnimate::~CCAnimate() {
    CC_SAFE_RELEASE(m_pAnimation);
    CC_SAFE_RELEASE(m_pOrigFrame);
}

void CCAnimate::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // Drops a frame still saved from an earlier start that was not followed by stop.
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    CCSprite* sprite = dynamic_cast<CCSprite*>(target);
    if (!sprite) {
        CCLOG("zorvane: Error: animate needs a sprite");
    } else if (m_pAnimation->getRestoreOriginalFrame()) {
        m_pOrigFrame = sprite->displayFrame();
        m_pOrigFrame->retain();
    }
    m_nextFrame = 0;
    m_executedLoops = 0;
}

void CCAnimate::stop() {
    CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget);
    if (sprite && m_pOrigFrame) sprite->setDisplayFrame(m_pOrigFrame);
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    CCActionInterval::stop();
}

void CCAnimate::update(float t) {
    CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget);
    if (!sprite || !m_pAnimation) return;
    CCArray* frames = m_pAnimation->getFrames();
    unsigned int count = frames->count();
    if (count == 0) return;

    if (t < 1.0f) {
        float loops = t * float(m_pAnimation->getLoops());
        unsigned int loop = unsigned(loops);
        // A new loop shows its frames from the first again. With 2 loops, t = 0.75 gives loops =
        // 1.5, so loop 1 begins and its position is 0.5.
        if (loop > m_executedLoops) {
            m_nextFrame = 0;
            m_executedLoops = loop;
        }
        // A t of 1 must not come here: fmod would turn the end into position 0 and show the first
        // frame.
        t = std::fmod(loops, 1.0f);
    } else if (m_nextFrame >= count) {
        return;
    } else {
        // The end: whatever frames of the last loop are left, up to the last one.
        t = 1.0f;
    }
    // Sets every frame that has come due since the last call, in order, so after a long step the
    // latest one stays.
    for (unsigned int i = m_nextFrame; i < count; ++i) {
        if (m_splitTimes[i] > t) break;
        auto* frame = static_cast<CCAnimationFrame*>(frames->objectAtIndex(i));
        sprite->setDisplayFrame(frame->getSpriteFrame());
        m_nextFrame = i + 1;
    }
}

}  // namespace scenegraph
