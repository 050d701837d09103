/*
 * Stores the frames of an animation with their delay units and the seconds per unit, from which
 * the duration is worked out. The create functions and the add methods all put frames in through
 * appendFrame, which keeps the array and the running total of units in step.
 */
#include "scene/CCAnimation.h"

#include <cmath>

#include "scene/CCArray.h"
#include "scene/CCSpriteFrame.h"
#include "scene/ccMacros.h"

namespace scenegraph {

namespace {
// Keeps NaN, infinities and negative values out of the delays; a NaN would otherwise spread
// through the total into the duration.
float NonNegative(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.f;
}
}  // namespace

CCAnimationFrame* CCAnimationFrame::create(CCSpriteFrame* frame, float delayUnits) {
    CCAnimationFrame* f = new CCAnimationFrame();
    f->initWithSpriteFrame(frame, delayUnits);
    f->autorelease();
    return f;
}

bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* frame, float delayUnits) {
    setSpriteFrame(frame);
    setDelayUnits(delayUnits);
    return true;
}

CCAnimationFrame::~CCAnimationFrame() {
    CC_SAFE_RELEASE(m_pSpriteFrame);
}

void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* frame) {
    // Retain comes first: when the same frame is set again, releasing first could destroy it.
    CC_SAFE_RETAIN(frame);
    CC_SAFE_RELEASE(m_pSpriteFrame);
    m_pSpriteFrame = frame;
}

void CCAnimationFrame::setDelayUnits(float units) {
    m_fDelayUnits = NonNegative(units);
}

CCAnimation* CCAnimation::create() {
    CCAnimation* a = new CCAnimation();
    a->init();
    a->autorelease();
    return a;
}

// Objects that are not sprite frames are skipped. Twelve frames at 0.1 s make a duration of 1.2 s.
CCAnimation* CCAnimation::createWithSpriteFrames(CCArray* spriteFrames, float delay) {
    CCAnimation* a = create();
    a->setDelayPerUnit(delay);
    CCObject* object = nullptr;
    CCARRAY_FOREACH(spriteFrames, object) {
        if (CCSpriteFrame* frame = dynamic_cast<CCSpriteFrame*>(object)) a->addSpriteFrame(frame);
    }
    return a;
}

CCAnimation* CCAnimation::create(CCArray* animationFrames, float delayPerUnit, unsigned int loops) {
    CCAnimation* a = create();
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    CCObject* object = nullptr;
    CCARRAY_FOREACH(animationFrames, object) {
        if (CCAnimationFrame* frame = dynamic_cast<CCAnimationFrame*>(object))
            a->appendFrame(frame);
    }
    return a;
}

// Can be called repeatedly: an existing array and its frames are kept, which appendFrame depends
// on.
bool CCAnimation::init() {
    if (!m_pFrames) {
        m_pFrames = new CCArray();
        m_pFrames->init();
    }
    return true;
}

CCAnimation::~CCAnimation() {
    CC_SAFE_RELEASE(m_pFrames);
}

// Calls init so that frames can also be added to an animation built with the plain constructor.
// The frame must not be null.
void CCAnimation::appendFrame(CCAnimationFrame* frame) {
    init();
    m_pFrames->addObject(frame);
    // Counts the units the frame has now; a later setDelayUnits on it does not change this total.
    m_fTotalDelayUnits += frame->getDelayUnits();
}

void CCAnimation::addSpriteFrame(CCSpriteFrame* frame) {
    if (!frame) return;
    appendFrame(CCAnimationFrame::create(frame, 1.f));
}

// If no sprite frame could be made, the null check in addSpriteFrame leaves the animation
// unchanged.
void CCAnimation::addSpriteFrameWithTexture(CCTexture2D* texture, const CCRect& rect) {
    addSpriteFrame(CCSpriteFrame::createWithTexture(texture, rect));
}

void CCAnimation::setDelayPerUnit(float delay) {
    m_fDelayPerUnit = NonNegative(delay);
}

}  // namespace scenegraph
