/*
 * Keeps an ordered list of object pointers and owns one reference for each slot: an entry is
 * retained when it goes in and released when it leaves, unless the caller passes false for
 * releaseObj and so takes that reference over. Null is refused on every way in, which lets the
 * other methods use entries unchecked. The same object may appear more than once, with one
 * reference per slot. The factories return autoreleased arrays, so a caller that keeps one beyond
 * the next pool drain must retain it.
 */
#include "scene/CCArray.h"

#include <algorithm>
#include <cstdarg>

#include "scene/ccMacros.h"

namespace scenegraph {

CCArray::~CCArray() {
    removeAllObjects();
}

CCArray* CCArray::create() {
    CCArray* array = new CCArray();
    array->autorelease();
    return array;
}

// The argument list must end in a null pointer, since reading goes on until one is met. A null
// first argument gives an empty array and the rest is not read.
CCArray* CCArray::create(CCObject* first, ...) {
    CCArray* array = create();
    if (!first) return array;
    array->addObject(first);
    va_list args;
    va_start(args, first);
    for (CCObject* object = va_arg(args, CCObject*); object; object = va_arg(args, CCObject*)) {
        array->addObject(object);
    }
    va_end(args);
    return array;
}

CCArray* CCArray::createWithObject(CCObject* object) {
    CCArray* array = create();
    array->addObject(object);
    return array;
}

CCArray* CCArray::createWithArray(CCArray* other) {
    CCArray* array = create();
    array->addObjectsFromArray(other);
    return array;
}

CCArray* CCArray::createWithCapacity(unsigned int capacity) {
    CCArray* array = create();
    array->initWithCapacity(capacity);
    return array;
}

// Reserves storage only; count() does not change.
bool CCArray::initWithCapacity(unsigned int capacity) {
    m_objects.reserve(capacity);
    return true;
}

CCObject* CCArray::objectAtIndex(unsigned int index) const {
    return index < m_objects.size() ? m_objects[index] : nullptr;
}

unsigned int CCArray::indexOfObject(const CCObject* object) const {
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    return it == m_objects.end() ? CC_INVALID_INDEX
                                 : static_cast<unsigned int>(it - m_objects.begin());
}

bool CCArray::containsObject(const CCObject* object) const {
    return indexOfObject(object) != CC_INVALID_INDEX;
}

bool CCArray::isEqualToArray(const CCArray* other) const {
    if (!other || other->count() != count()) return false;
    for (unsigned int i = 0; i < count(); ++i) {
        if (!m_objects[i]->isEqual(other->m_objects[i])) return false;
    }
    return true;
}

void CCArray::addObject(CCObject* object) {
    if (!object) {
        CCLOG("zorvane: Warning: null object not added to an array");
        return;
    }
    object->retain();
    m_objects.push_back(object);
}

void CCArray::addObjectsFromArray(const CCArray* other) {
    // Appending an array to itself would grow the vector while the loop iterates over it, so that
    // call does nothing.
    if (!other || other == this) return;
    for (CCObject* object : other->m_objects) addObject(object);
}

void CCArray::insertObject(CCObject* object, unsigned int index) {
    if (!object) {
        CCLOG("zorvane: Warning: null object not inserted into an array");
        return;
    }
    object->retain();
    // The index is clamped to the size: with 3 entries, index 10 becomes 3 and the object is
    // appended.
    m_objects.insert(m_objects.begin() + std::min<size_t>(index, m_objects.size()), object);
}

void CCArray::removeLastObject(bool releaseObj) {
    if (m_objects.empty()) return;
    CCObject* object = m_objects.back();
    m_objects.pop_back();
    if (releaseObj) object->release();
}

void CCArray::removeObject(CCObject* object, bool releaseObj) {
    // An absent object gives CC_INVALID_INDEX, which fails the range check there, so nothing is
    // removed.
    removeObjectAtIndex(indexOfObject(object), releaseObj);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool releaseObj) {
    if (index >= m_objects.size()) return;
    CCObject* object = m_objects[index];
    m_objects.erase(m_objects.begin() + index);
    if (releaseObj) object->release();
}

void CCArray::removeObjectsInArray(const CCArray* other) {
    if (!other) return;
    // Removing entry by entry would erase from the very vector being iterated.
    if (other == this) {
        removeAllObjects();
        return;
    }
    for (CCObject* object : other->m_objects) removeObject(object);
}

void CCArray::removeAllObjects() {
    // Releasing can run destructors that look at this array: empty it first.
    std::vector<CCObject*> old;
    old.swap(m_objects);
    for (CCObject* object : old) object->release();
}

void CCArray::replaceObjectAtIndex(unsigned int index, CCObject* object, bool releaseObj) {
    if (index >= m_objects.size() || !object) return;
    // Retained before the old entry is released, so replacing an entry with itself cannot destroy
    // it in between.
    object->retain();
    CCObject* old = m_objects[index];
    m_objects[index] = object;
    if (releaseObj) old->release();
}

void CCArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2) {
    if (index1 >= m_objects.size() || index2 >= m_objects.size()) return;
    std::swap(m_objects[index1], m_objects[index2]);
}

void CCArray::reverseObjects() {
    std::reverse(m_objects.begin(), m_objects.end());
}

}  // namespace scenegraph
