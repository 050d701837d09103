// Runs the actions of every target. The action manager is scheduled on the scheduler at
// the system priority and steps each running action once per frame; a finished action is
// stopped and removed. While an action steps, the manager holds a reference to it and to
// its target, so a callback that removes the node (even with clean-up) or replaces the
// scene cannot free either before the step returns; an action removed during the frame is
// never stepped or touched again.
#pragma once

#include <memory>
#include <vector>

#include "scene/CCObject.h"

namespace scenegraph {

class CCAction;
class CCNode;
class CCSet;

class CCActionManager : public CCObject {
public:
    CCActionManager() = default;
    CCActionManager(const CCActionManager&) = delete;
    CCActionManager& operator=(const CCActionManager&) = delete;
    ~CCActionManager() override;

    // Retains the action and the target and starts the action at once. paused applies when
    // the target has no running actions yet (otherwise the target's state is kept). An action
    // that is already running is refused (logged).
    void addAction(CCAction* action, CCNode* target, bool paused);

    // Removing stops the action (so sequences never continue after it) and releases it.
    void removeAllActions();
    void removeAllActionsFromTarget(CCObject* target);
    void removeAction(CCAction* action);
    void removeActionByTag(int tag, CCObject* target);

    CCAction* getActionByTag(int tag, CCObject* target) const;
    unsigned int numberOfRunningActionsInTarget(CCObject* target) const;

    void pauseTarget(CCObject* target);
    void resumeTarget(CCObject* target);
    bool isTargetPaused(CCObject* target) const;
    // Pauses every target with running actions and returns them (autoreleased set).
    CCSet* pauseAllRunningActions();
    void resumeTargets(CCSet* targets);

    // One step of every running action.
    void update(float dt) override;
    // No target with actions is running.
    bool isUpdateIdle() const override;

private:
    struct TargetEntry;
    std::shared_ptr<TargetEntry> findEntry(const CCObject* target) const;
    std::shared_ptr<TargetEntry> findEntryOf(const CCAction* action) const;
    // Takes the action out of the target's list, stops and releases it; drops the target
    // when it has no actions left.
    void removeActionFrom(const std::shared_ptr<TargetEntry>& entry, CCAction* action);
    void dropEntry(const std::shared_ptr<TargetEntry>& entry);

    std::vector<std::shared_ptr<TargetEntry>> m_entries;  // in order of their first action
};

}  // namespace scenegraph
