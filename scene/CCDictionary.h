// Maps text keys to engine objects, holding one reference to each value.
#pragma once

#include <map>
#include <string>

#include "scene/CCObject.h"

namespace scenegraph {

class CCArray;
class CCString;

class CCDictionary : public CCObject {
public:
    CCDictionary() = default;
    CCDictionary(const CCDictionary&) = delete;
    CCDictionary& operator=(const CCDictionary&) = delete;
    ~CCDictionary() override;

    static CCDictionary* create();

    unsigned int count() const { return static_cast<unsigned int>(m_elements.size()); }
    // Replaces (and releases) a previous value under the same key; null values are refused.
    void setObject(CCObject* object, const std::string& key);
    // Null when absent.
    CCObject* objectForKey(const std::string& key) const;
    // The value as a CCString, or null when absent or of another kind.
    const CCString* valueForKey(const std::string& key) const;
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    // The keys as an autoreleased array of CCString, in key order.
    CCArray* allKeys() const;

    // Iteration in key order (do not change the dictionary while iterating).
    std::map<std::string, CCObject*>::const_iterator begin() const { return m_elements.begin(); }
    std::map<std::string, CCObject*>::const_iterator end() const { return m_elements.end(); }

private:
    std::map<std::string, CCObject*> m_elements;
};

}  // namespace scenegraph
