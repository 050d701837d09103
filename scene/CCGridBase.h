// The hook through which a grid effect (tiles of a transition) redirects a node's drawing:
// while active, the node draws between beforeDraw and afterDraw.
#pragma once

#include "scene/CCObject.h"

namespace scenegraph {

class CCNode;

class CCGridBase : public CCObject {
public:
    virtual bool isActive() const = 0;
    virtual void beforeDraw() = 0;
    virtual void afterDraw(CCNode* target) = 0;
};

}  // namespace scenegraph
