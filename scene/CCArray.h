// An ordered array of engine objects that holds one reference to each entry.
#pragma once

#include <climits>
#include <vector>

#include "scene/CCObject.h"

namespace scenegraph {

constexpr unsigned int CC_INVALID_INDEX = UINT_MAX;

class CCArray : public CCObject {
public:
    CCArray() = default;
    CCArray(const CCArray&) = delete;
    CCArray& operator=(const CCArray&) = delete;
    ~CCArray() override;

    // Autoreleased factories. create(a, b, ..., NULL) takes a list ended by an empty entry.
    static CCArray* create();
    static CCArray* create(CCObject* first, ...);
    static CCArray* createWithObject(CCObject* object);
    static CCArray* createWithArray(CCArray* other);
    static CCArray* createWithCapacity(unsigned int capacity);

    bool init() { return true; }
    bool initWithCapacity(unsigned int capacity);

    unsigned int count() const { return static_cast<unsigned int>(m_objects.size()); }
    unsigned int capacity() const { return static_cast<unsigned int>(m_objects.capacity()); }
    // Null for an index out of range.
    CCObject* objectAtIndex(unsigned int index) const;
    CCObject* lastObject() const { return m_objects.empty() ? nullptr : m_objects.back(); }
    // CC_INVALID_INDEX when absent.
    unsigned int indexOfObject(const CCObject* object) const;
    bool containsObject(const CCObject* object) const;
    bool isEqualToArray(const CCArray* other) const;

    // Null objects are refused (logged).
    void addObject(CCObject* object);
    void addObjectsFromArray(const CCArray* other);
    // Inserts before index; an index past the end appends.
    void insertObject(CCObject* object, unsigned int index);
    void removeLastObject(bool releaseObj = true);
    // Removes the first occurrence.
    void removeObject(CCObject* object, bool releaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool releaseObj = true);
    void removeObjectsInArray(const CCArray* other);
    void removeAllObjects();
    void replaceObjectAtIndex(unsigned int index, CCObject* object, bool releaseObj = true);
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    void reverseObjects();

    // Iteration over the live storage: do not add or remove while iterating.
    std::vector<CCObject*>::const_iterator begin() const { return m_objects.begin(); }
    std::vector<CCObject*>::const_iterator end() const { return m_objects.end(); }
    const std::vector<CCObject*>& data() const { return m_objects; }

private:
    std::vector<CCObject*> m_objects;
};

// for each object of an array (live storage: do not change the array inside the loop).
#define CCARRAY_FOREACH(__array__, __object__)                                                     \
    if (__array__)                                                                                 \
        for (unsigned int __idx__ = 0; __idx__ < (__array__)->count() &&                           \
                                       ((__object__) = (__array__)->objectAtIndex(__idx__), true); \
             ++__idx__)

}  // namespace scenegraph
