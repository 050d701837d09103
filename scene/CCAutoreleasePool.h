// Autorelease pools: each autorelease hands one reference to the current pool, and the
// director drains the pool once per frame, after the frame is drawn.
#pragma once

#include <memory>
#include <vector>

#include "scene/CCObject.h"

namespace scenegraph {

class CCAutoreleasePool {
public:
    CCAutoreleasePool() = default;
    CCAutoreleasePool(const CCAutoreleasePool&) = delete;
    CCAutoreleasePool& operator=(const CCAutoreleasePool&) = delete;
    ~CCAutoreleasePool();

    void addObject(CCObject* object);
    // Releases every held reference; objects autoreleased while draining are drained too.
    void clear();
    unsigned int count() const { return static_cast<unsigned int>(m_objects.size()); }

private:
    std::vector<CCObject*> m_objects;
};

// The process-wide stack of pools. The bottom pool always exists; push and pop add and drain
// nested pools (for loops that create many temporary objects).
class CCPoolManager {
public:
    static CCPoolManager* sharedPoolManager();

    void push();
    // Drains the current pool and removes it, unless it is the bottom pool (only drained).
    void pop();
    CCAutoreleasePool* getCurReleasePool();
    void addObject(CCObject* object) { getCurReleasePool()->addObject(object); }
    unsigned int depth() const { return static_cast<unsigned int>(m_pools.size()); }

private:
    CCPoolManager();
    std::vector<std::unique_ptr<CCAutoreleasePool>> m_pools;
};

}  // namespace scenegraph
