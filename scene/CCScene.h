// The root of a screen: a node sized to the visible area, its lower-left corner at its
// position.
#pragma once

#include "scene/CCNode.h"

namespace scenegraph {

class CCScene : public CCNode {
public:
    bool init() override;
    static CCScene* create();

    // Transition scenes answer true: the director then leaves the enter and exit calls of
    // the scenes involved to the transition.
    virtual bool isTransition() const { return false; }
};

}  // namespace scenegraph
