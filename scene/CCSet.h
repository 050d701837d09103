// An unordered set of engine objects (each held once, with one reference), such as the
// touches of one event. Iteration follows insertion order.
#pragma once

#include <vector>

#include "scene/CCObject.h"

namespace scenegraph {

class CCSet : public CCObject {
public:
    CCSet() = default;
    CCSet(const CCSet& other);
    CCSet& operator=(const CCSet&) = delete;
    ~CCSet() override;

    static CCSet* create();
    CCSet* copy() const;  // a new set (not autoreleased) with the same objects

    unsigned int count() const { return static_cast<unsigned int>(m_objects.size()); }
    // Adding an object already in the set changes nothing.
    void addObject(CCObject* object);
    void removeObject(CCObject* object);
    void removeAllObjects();
    bool containsObject(const CCObject* object) const;
    // Some object of the set (the first added), or null when empty.
    CCObject* anyObject() const { return m_objects.empty() ? nullptr : m_objects.front(); }

    typedef std::vector<CCObject*>::const_iterator const_iterator;
    const_iterator begin() const { return m_objects.begin(); }
    const_iterator end() const { return m_objects.end(); }

private:
    std::vector<CCObject*> m_objects;
};

typedef CCSet::const_iterator CCSetIterator;

}  // namespace scenegraph
