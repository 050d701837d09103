// Plays an animation on a sprite: each frame is shown from its start time on, over the
// animation's duration times its loops.
#pragma once

#include <vector>

#include "scene/CCActionInterval.h"

namespace scenegraph {

class CCAnimation;
class CCSpriteFrame;

class CCAnimate : public CCActionInterval {
public:
    static CCAnimate* create(CCAnimation* animation);
    bool initWithAnimation(CCAnimation* animation);
    CCAnimate() = default;
    ~CCAnimate() override;

    CCAnimation* getAnimation() const { return m_pAnimation; }

    // The target must be a sprite; another node is left alone (logged).
    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(float t) override;

private:
    CCAnimation* m_pAnimation = nullptr;  // retained
    std::vector<float> m_splitTimes;      // start of each frame as a fraction of one loop
    unsigned int m_nextFrame = 0;
    unsigned int m_executedLoops = 0;
    CCSpriteFrame* m_pOrigFrame = nullptr;  // retained while running, for the restore
};

}  // namespace scenegraph
