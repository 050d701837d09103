/*
 * Counts references and deletes an object when release() takes its count to zero. autorelease()
 * hands one reference to the pool manager, and CCAutoreleasePool::clear() gives it up later. An
 * object added twice is released twice, so each autorelease() needs a reference of its own.
 */
#include "scene/CCObject.h"

#include "scene/CCAutoreleasePool.h"
#include "scene/ccMacros.h"

namespace scenegraph {

CCObject::~CCObject() = default;

void CCObject::retain() {
    ++m_uReference;
}

void CCObject::release() {
    if (m_uReference == 0) {
        CCLOG("zorvane: Error: release of an object without references ignored");
        return;
    }
    if (--m_uReference == 0) delete this;
}

CCObject* CCObject::autorelease() {
    CCPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

CCAutoreleasePool::~CCAutoreleasePool() {
    clear();
}

void CCAutoreleasePool::addObject(CCObject* object) {
    if (!object) return;
    m_objects.push_back(object);
    ++object->m_uAutoReleaseCount;
}

void CCAutoreleasePool::clear() {
    // Releasing may delete objects whose destructors autorelease others: loop until empty.
    while (!m_objects.empty()) {
        std::vector<CCObject*> batch;
        // Swapped out because a destructor may add to m_objects during the loop.
        batch.swap(m_objects);
        for (CCObject* object : batch) {
            // Lowered first, since release() may delete the object.
            --object->m_uAutoReleaseCount;
            object->release();
        }
    }
}

CCPoolManager::CCPoolManager() {
    m_pools.push_back(std::make_unique<CCAutoreleasePool>());
}

CCPoolManager* CCPoolManager::sharedPoolManager() {
    static CCPoolManager* manager = new CCPoolManager();
    return manager;
}

void CCPoolManager::push() {
    m_pools.push_back(std::make_unique<CCAutoreleasePool>());
}

void CCPoolManager::pop() {
    m_pools.back()->clear();
    // The last pool is emptied but kept, so getCurReleasePool() has one to return.
    if (m_pools.size() > 1) m_pools.pop_back();
}

CCAutoreleasePool* CCPoolManager::getCurReleasePool() {
    return m_pools.back().get();
}

}  // namespace scenegraph
