// What the menu tests press: a target that logs each press of an item (by tag) and may act
// on it, and an item that logs its own destruction.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scene/CCMenuItem.h"

namespace scenetest {

using Log = std::vector<std::string>;

// The target of the items' callbacks.
class Presses : public scenegraph::CCObject {
public:
    explicit Presses(Log* log) : m_log(log) {}
    void pressed(scenegraph::CCObject* sender) {
        m_log->push_back("pressed:" +
                         std::to_string(static_cast<scenegraph::CCNode*>(sender)->getTag()));
        if (then) then(static_cast<scenegraph::CCMenuItem*>(sender));
    }
    std::function<void(scenegraph::CCMenuItem*)> then;

private:
    Log* m_log;
};

// An item that reports its destruction.
class CountedItem : public scenegraph::CCMenuItemSprite {
public:
    explicit CountedItem(Log* log) : m_log(log) {}
    ~CountedItem() override { m_log->push_back("item destroyed"); }

private:
    Log* m_log;
};

}  // namespace scenetest
