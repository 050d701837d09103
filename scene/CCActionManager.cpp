/*
 * Keeps one entry per target, holding that target's actions in the order they were added, and
 * steps them from update. addAction takes a reference to the action, and to the target when its
 * entry is new; the removal paths give both back. Each removal takes actions off the list before
 * stopping them, because stop may call back into the manager. An entry is dropped as soon as its
 * last action goes, so its paused state goes with it.
 */
#include "scene/CCActionManager.h"

#include <algorithm>

#include "scene/CCAction.h"
#include "scene/CCNode.h"
#include "scene/CCSet.h"
#include "scene/ccMacros.h"

namespace scenegraph {

// Shared ownership lets update go on using an entry that was dropped during a step. Once removed
// is set, the entry no longer owns a reference to target.
struct CCActionManager::TargetEntry {
    CCNode* target = nullptr;        // retained while listed
    std::vector<CCAction*> actions;  // retained
    bool paused = false;
    bool removed = false;

    bool holds(const CCAction* action) const {
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    }
};

CCActionManager::~CCActionManager() {
    removeAllActions();
}

// Compares by address. The returned pointer keeps the entry alive even if it is dropped from
// m_entries afterwards.
std::shared_ptr<CCActionManager::TargetEntry> CCActionManager::findEntry(
    const CCObject* target) const {
    for (const auto& entry : m_entries) {
        if (entry->target == target) return entry;
    }
    return nullptr;
}

std::shared_ptr<CCActionManager::TargetEntry> CCActionManager::findEntryOf(
    const CCAction* action) const {
    for (const auto& entry : m_entries) {
        if (entry->holds(action)) return entry;
    }
    return nullptr;
}

void CCActionManager::addAction(CCAction* action, CCNode* target, bool paused) {
    if (!action || !target) {
        CCLOG("zorvane: Warning: action without action or target not run");
        return;
    }
    // Searches every target, not just this one: an action may be in one entry only, and
    // removeAction relies on that by stopping at the first match.
    if (findEntryOf(action)) {
        CCLOG("zorvane: Warning: an action that is already running was not run again");
        return;
    }
    auto entry = findEntry(target);
    if (!entry) {
        entry = std::make_shared<TargetEntry>();
        entry->target = target;
        entry->paused = paused;
        target->retain();
        m_entries.push_back(entry);
    }
    // Retained and listed before it starts, so a lookup made during the start already finds it.
    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

// Pass a shared_ptr of your own, not a reference into m_entries, since the erase shifts those
// elements. The release may be the target's last, so callers that still need the target hold it
// first.
void CCActionManager::dropEntry(const std::shared_ptr<TargetEntry>& entry) {
    entry->removed = true;
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), entry), m_entries.end());
    entry->target->release();
}

void CCActionManager::removeActionFrom(const std::shared_ptr<TargetEntry>& entry,
                                       CCAction* action) {
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    // An action that has already left the list is not released a second time.
    if (it == entry->actions.end()) return;
    entry->actions.erase(it);
    // The target is released last: stopping may still look at it.
    CCRefPtr<CCNode> holdTarget(entry->target);
    // The entry goes before stop runs, so an action added to the same target by stop gets a fresh
    // entry.
    if (entry->actions.empty()) dropEntry(entry);
    if (action->getTarget()) action->stop();
    action->release();
}

// Starts again from the front each round, because a stop may add or drop entries and would
// invalidate an iterator.
void CCActionManager::removeAllActions() {
    while (!m_entries.empty()) removeAllActionsFromTarget(m_entries.front()->target);
}

void CCActionManager::removeAllActionsFromTarget(CCObject* target) {
    auto entry = findEntry(target);
    if (!entry) return;
    std::vector<CCAction*> actions;
    // With the list emptied first, a nested removeAction cannot find these actions and release
    // them twice, and an update in progress skips them.
    actions.swap(entry->actions);
    CCRefPtr<CCNode> holdTarget(entry->target);
    dropEntry(entry);
    for (CCAction* action : actions) {
        if (action->getTarget()) action->stop();
        action->release();
    }
}

void CCActionManager::removeAction(CCAction* action) {
    if (!action) return;
    if (auto entry = findEntryOf(action)) removeActionFrom(entry, action);
}

// Removes one action at most: with several of the same tag, the one added first.
void CCActionManager::removeActionByTag(int tag, CCObject* target) {
    if (CCAction* action = getActionByTag(tag, target)) removeAction(action);
}

CCAction* CCActionManager::getActionByTag(int tag, CCObject* target) const {
    auto entry = findEntry(target);
    if (!entry) return nullptr;
    for (CCAction* action : entry->actions) {
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* target) const {
    auto entry = findEntry(target);
    return entry ? static_cast<unsigned int>(entry->actions.size()) : 0;
}

// The flag lives in the entry, so pausing a target without actions does nothing, and a later
// addAction goes by its own paused argument.
void CCActionManager::pauseTarget(CCObject* target) {
    if (auto entry = findEntry(target)) entry->paused = true;
}

void CCActionManager::resumeTarget(CCObject* target) {
    if (auto entry = findEntry(target)) entry->paused = false;
}

bool CCActionManager::isTargetPaused(CCObject* target) const {
    auto entry = findEntry(target);
    return entry && entry->paused;
}

// Leaves out targets that were already paused. With A paused and B running, only B is returned, so
// resumeTargets leaves A paused.
CCSet* CCActionManager::pauseAllRunningActions() {
    CCSet* paused = CCSet::create();
    for (const auto& entry : m_entries) {
        if (entry->paused) continue;
        entry->paused = true;
        paused->addObject(entry->target);
    }
    return paused;
}

void CCActionManager::resumeTargets(CCSet* targets) {
    if (!targets) return;
    for (CCObject* target : *targets) resumeTarget(target);
}

bool CCActionManager::isUpdateIdle() const {
    return std::none_of(m_entries.begin(), m_entries.end(), [](const auto& entry) {
        return !entry->removed && !entry->paused && !entry->actions.empty();
    });
}

void CCActionManager::update(float dt) {
    // Walk copies; every target and action is held while it steps. Actions removed during
    // the walk are no longer in their target's list and are skipped without being touched.
    const auto entries = m_entries;
    for (const auto& entry : entries) {
        if (entry->removed || entry->paused) continue;
        CCRefPtr<CCNode> holdTarget(entry->target);
        // Actions added during the walk wait for the next update: if a steps in {a, b} and adds c,
        // c is not in this copy.
        const std::vector<CCAction*> actions = entry->actions;
        for (CCAction* action : actions) {
            // Checked again for each action, since the previous step may have paused or dropped
            // this target.
            if (entry->removed || entry->paused) break;
            if (!entry->holds(action)) continue;
            CCRefPtr<CCAction> holdAction(action);
            action->step(dt);
            if (entry->removed) break;
            if (entry->holds(action) && action->isDone()) removeActionFrom(entry, action);
        }
    }
}

}  // namespace scenegraph
