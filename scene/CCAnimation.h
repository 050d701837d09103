// An animation: sprite frames, each shown for a number of delay units, with the seconds per
// unit; played on a sprite by CCAnimate.
#pragma once

#include "scene/CCGeometry.h"
#include "scene/CCObject.h"

namespace scenegraph {

class CCArray;
class CCSpriteFrame;
class CCTexture2D;

class CCAnimationFrame : public CCObject {
public:
    static CCAnimationFrame* create(CCSpriteFrame* frame, float delayUnits);
    bool initWithSpriteFrame(CCSpriteFrame* frame, float delayUnits);
    CCAnimationFrame() = default;
    ~CCAnimationFrame() override;

    CCSpriteFrame* getSpriteFrame() const { return m_pSpriteFrame; }
    void setSpriteFrame(CCSpriteFrame* frame);
    float getDelayUnits() const { return m_fDelayUnits; }
    // Negative or not finite units are taken as 0.
    void setDelayUnits(float units);

private:
    CCSpriteFrame* m_pSpriteFrame = nullptr;  // retained
    float m_fDelayUnits = 1.f;
};

class CCAnimation : public CCObject {
public:
    static CCAnimation* create();
    // Sprite frames, one delay unit each, delay seconds per unit.
    static CCAnimation* createWithSpriteFrames(CCArray* spriteFrames, float delay = 0.f);
    // CCAnimationFrames as they are.
    static CCAnimation* create(CCArray* animationFrames, float delayPerUnit,
                               unsigned int loops = 1);
    bool init();
    CCAnimation() = default;
    ~CCAnimation() override;

    // Appends a frame of one delay unit.
    void addSpriteFrame(CCSpriteFrame* frame);
    void addSpriteFrameWithTexture(CCTexture2D* texture, const CCRect& rect);

    float getDelayPerUnit() const { return m_fDelayPerUnit; }
    // Negative or not finite delays are taken as 0.
    void setDelayPerUnit(float delay);
    float getTotalDelayUnits() const { return m_fTotalDelayUnits; }
    // One loop: total units times the delay per unit.
    float getDuration() const { return m_fTotalDelayUnits * m_fDelayPerUnit; }
    // The CCAnimationFrames, never null.
    CCArray* getFrames() const { return m_pFrames; }
    unsigned int getLoops() const { return m_uLoops; }
    // At least 1.
    void setLoops(unsigned int loops) { m_uLoops = loops ? loops : 1; }
    bool getRestoreOriginalFrame() const { return m_bRestoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }

private:
    void appendFrame(CCAnimationFrame* frame);

    CCArray* m_pFrames = nullptr;  // retained
    float m_fDelayPerUnit = 0.f;
    float m_fTotalDelayUnits = 0.f;
    unsigned int m_uLoops = 1;
    bool m_bRestoreOriginalFrame = false;
};

}  // namespace scenegraph
