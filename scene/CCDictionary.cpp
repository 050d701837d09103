/*
 * Maps string keys to objects in a sorted map and owns one reference to each value. Null values
 * are refused, so a null from objectForKey means that the key is absent. The map is updated before
 * an old value is released, so a destructor that looks back at the dictionary no longer finds that
 * value.
 */
#include "scene/CCDictionary.h"

#include "scene/CCArray.h"
#include "scene/CCString.h"
#include "scene/ccMacros.h"

namespace scenegraph {

CCDictionary::~CCDictionary() {
    removeAllObjects();
}

CCDictionary* CCDictionary::create() {
    CCDictionary* d = new CCDictionary();
    d->autorelease();
    return d;
}

void CCDictionary::setObject(CCObject* object, const std::string& key) {
    if (!object) {
        CCLOG("zorvane: Warning: null object not stored under \"%s\"", key.c_str());
        return;
    }
    // Retaining first keeps the object alive when it is stored again under the key that already
    // holds it.
    object->retain();
    auto it = m_elements.find(key);
    if (it == m_elements.end()) {
        m_elements.emplace(key, object);
        return;
    }
    CCObject* old = it->second;
    it->second = object;
    old->release();
}

CCObject* CCDictionary::objectForKey(const std::string& key) const {
    auto it = m_elements.find(key);
    return it == m_elements.end() ? nullptr : it->second;
}

const CCString* CCDictionary::valueForKey(const std::string& key) const {
    // The cast of a null pointer is null, so an absent key needs no check.
    return dynamic_cast<const CCString*>(objectForKey(key));
}

void CCDictionary::removeObjectForKey(const std::string& key) {
    auto it = m_elements.find(key);
    if (it == m_elements.end()) return;
    CCObject* old = it->second;
    m_elements.erase(it);
    old->release();
}

void CCDictionary::removeAllObjects() {
    std::map<std::string, CCObject*> old;
    old.swap(m_elements);
    for (auto& entry : old) entry.second->release();
}

CCArray* CCDictionary::allKeys() const {
    CCArray* keys = CCArray::createWithCapacity(count());
    for (auto& entry : m_elements) keys->addObject(CCString::create(entry.first));
    return keys;
}

}  // namespace scenegraph
