/*
 * Keeps two lists of scheduled callbacks and runs them from update(): first the per-frame targets,
 * then the timers. Entries are held by shared pointer so that the copies update() walks share
 * their removed flag with the lists, and the unscheduling methods set that flag before they take
 * an entry out. Each listed entry owns one reference to its target, which unscheduling gives back
 * only once the lists are consistent. Pause flags sit in a separate set of unretained addresses
 * and are cleared with a target's last entry. secondsUntilNextCall() and advanceTimers() let a
 * caller sleep between frames without losing timer time.
 */
#include "scene/CCScheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/ccMacros.h"

namespace scenegraph {

struct CCScheduler::UpdateEntry {
    CCObject* target = nullptr;  // retained while the entry is listed
    int priority = 0;
    bool removed = false;
};

struct CCScheduler::TimerEntry {
    CCObject* target = nullptr;  // retained while the entry is listed
    SEL_SCHEDULE selector = nullptr;
    float interval = 0.f;
    float delay = 0.f;
    unsigned int repeat = kCCRepeatForever;
    unsigned int timesExecuted = 0;
    float elapsed = 0.f;
    bool removed = false;
};

namespace {

float nonNegative(float value) {
    // NaN and both infinities fail isfinite() and become 0, as negative values do, so a bad step
    // cannot make elapsed time run backwards.
    return std::isfinite(value) && value > 0.f ? value : 0.f;
}

// Releases targets after the scheduler's own lists are consistent again: a release can run
// a destructor, and destructors may call back into the scheduler.
class DeferredRelease {
public:
    // Takes over the reference the list entry held, without retaining, so an entry must be added
    // exactly once when it is removed.
    void add(CCObject* object) { m_objects.push_back(object); }
    ~DeferredRelease() {
        for (CCObject* object : m_objects) object->release();
    }

private:
    std::vector<CCObject*> m_objects;
};

}  // namespace

CCScheduler::CCScheduler() = default;

CCScheduler::~CCScheduler() {
    for (auto& entry : m_updates) entry->target->release();
    for (auto& timer : m_timers) timer->target->release();
}

void CCScheduler::setTimeScale(float timeScale) {
    m_fTimeScale = nonNegative(timeScale);
}

bool CCScheduler::hasEntries(const CCObject* target) const {
    return std::any_of(m_updates.begin(), m_updates.end(),
                       [&](const auto& e) { return e->target == target; }) ||
           std::any_of(m_timers.begin(), m_timers.end(),
                       [&](const auto& t) { return t->target == target; });
}

void CCScheduler::applyPausedFlag(const CCObject* target, bool paused) {
    // Has to run before the new entry is listed: afterwards hasEntries() would be true and the
    // paused argument would be ignored.
    if (hasEntries(target)) return;  // the target keeps its state
    if (paused) {
        m_pausedTargets.insert(target);
    } else {
        m_pausedTargets.erase(target);
    }
}

void CCScheduler::forgetPauseIfUnused(const CCObject* target) {
    // The set holds bare addresses, so a flag left behind could pause a later object created at
    // the same address.
    if (!hasEntries(target)) m_pausedTargets.erase(target);
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE selector, CCObject* target, float interval,
                                   unsigned int repeat, float delay, bool paused) {
    if (!selector || !target) {
        CCLOG("zorvane: Warning: scheduling without a target or callback ignored");
        return;
    }
    for (auto& timer : m_timers) {
        if (timer->target == target && timer->selector == selector) {
            // Elapsed time, delay, repeat count and pause state stay as they are: a running timer
            // past its delay, 0.4 seconds into an interval of 1, is due at the next update when
            // the interval becomes 0.3.
            timer->interval = nonNegative(interval);
            return;
        }
    }
    applyPausedFlag(target, paused);
    auto timer = std::make_shared<TimerEntry>();
    timer->target = target;
    timer->selector = selector;
    timer->interval = nonNegative(interval);
    timer->delay = nonNegative(delay);
    timer->repeat = repeat;
    target->retain();
    m_timers.push_back(std::move(timer));
}

void CCScheduler::scheduleUpdateForTarget(CCObject* target, int priority, bool paused) {
    if (!target || isUpdateScheduled(target)) return;
    applyPausedFlag(target, paused);
    auto entry = std::make_shared<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    target->retain();
    // After every entry of lower or equal priority.
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                               [](int p, const auto& e) { return p < e->priority; });
    m_updates.insert(at, std::move(entry));
}

void CCScheduler::unscheduleSelector(SEL_SCHEDULE selector, CCObject* target) {
    // Declared first so that it is destroyed last: the target may die at that point, after the
    // entry is gone and the pause flag has been settled.
    DeferredRelease releases;
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if ((*it)->target == target && (*it)->selector == selector) {
            (*it)->removed = true;
            releases.add((*it)->target);
            m_timers.erase(it);
            break;
        }
    }
    forgetPauseIfUnused(target);
}

void CCScheduler::unscheduleUpdateForTarget(const CCObject* target) {
    DeferredRelease releases;
    for (auto it = m_updates.begin(); it != m_updates.end(); ++it) {
        if ((*it)->target == target) {
            (*it)->removed = true;
            releases.add((*it)->target);
            m_updates.erase(it);
            break;
        }
    }
    forgetPauseIfUnused(target);
}

void CCScheduler::unscheduleAllForTarget(CCObject* target) {
    if (!target) return;
    DeferredRelease releases;
    auto drop = [&](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto& e) {
                                      if (e->target != target) return false;
                                      e->removed = true;
                                      // One reference per entry: a target with an update and three
                                      // timers is released four times when the function returns.
                                      releases.add(e->target);
                                      return true;
                                  }),
                   list.end());
    };
    drop(m_updates);
    drop(m_timers);
    m_pausedTargets.erase(target);
}

void CCScheduler::unscheduleAll() {
    DeferredRelease releases;
    // Drops the timers without exception, even one whose target also has a system-priority update;
    // the exemption below covers update entries alone.
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [&](const auto& t) {
                                      t->removed = true;
                                      releases.add(t->target);
                                      return true;
                                  }),
                   m_timers.end());
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(),
                                   [&](const auto& e) {
                                       if (e->priority == kCCPrioritySystem) return false;
                                       e->removed = true;
                                       releases.add(e->target);
                                       return true;
                                   }),
                    m_updates.end());
    for (auto it = m_pausedTargets.begin(); it != m_pausedTargets.end();) {
        it = hasEntries(*it) ? std::next(it) : m_pausedTargets.erase(it);
    }
}

bool CCScheduler::isScheduled(SEL_SCHEDULE selector, const CCObject* target) const {
    return std::any_of(m_timers.begin(), m_timers.end(), [&](const auto& t) {
        return t->target == target && t->selector == selector;
    });
}

bool CCScheduler::isUpdateScheduled(const CCObject* target) const {
    return std::any_of(m_updates.begin(), m_updates.end(),
                       [&](const auto& e) { return e->target == target; });
}

void CCScheduler::pauseTarget(CCObject* target) {
    if (target && hasEntries(target)) m_pausedTargets.insert(target);
}

void CCScheduler::resumeTarget(CCObject* target) {
    m_pausedTargets.erase(target);
}

bool CCScheduler::isTargetPaused(const CCObject* target) const {
    return m_pausedTargets.count(target) != 0;
}

unsigned int CCScheduler::entryCount() const {
    return static_cast<unsigned int>(m_updates.size() + m_timers.size());
}

float CCScheduler::secondsUntilNextCall() const {
    for (const auto& entry : m_updates)
        if (!isTargetPaused(entry->target) && !entry->target->isUpdateIdle()) return 0.f;
    float next = std::numeric_limits<float>::infinity();
    for (const auto& timer : m_timers) {
        if (isTargetPaused(timer->target)) continue;
        // The first call waits for the delay alone, not for delay plus interval. advanceTimer()
        // applies the same rule, and the two must agree.
        const bool waitingForDelay = timer->timesExecuted == 0 && timer->delay > 0.f;
        const float due = waitingForDelay ? timer->delay : timer->interval;
        next = std::min(next, std::max(0.f, due - timer->elapsed));
    }
    // Zero is returned even with the clock stopped, as a due timer fires on the next update()
    // whatever its step. Otherwise scaled time becomes real time below: 1.5 seconds left at scale
    // 0.5 are 3 real seconds.
    if (next == 0.f || !std::isfinite(next)) return next;
    // a stopped clock never brings a callback nearer
    return m_fTimeScale > 0.f ? next / m_fTimeScale : std::numeric_limits<float>::infinity();
}

void CCScheduler::advanceTimers(float seconds) {
    const float dt = nonNegative(seconds) * m_fTimeScale;
    for (auto& timer : m_timers)
        if (!isTargetPaused(timer->target)) timer->elapsed += dt;
}

bool CCScheduler::advanceTimer(TimerEntry& timer, float dt) {
    timer.elapsed += dt;
    const bool waitingForDelay = timer.timesExecuted == 0 && timer.delay > 0.f;
    const float due = waitingForDelay ? timer.delay : timer.interval;
    // With interval 1, delay 0.5 and steps of 0.2, elapsed reads 0.2, 0.4, 0.6: the third step
    // fires and passes 0.6. The extra 0.1 is not carried over to the next interval.
    if (timer.elapsed < due) return false;
    const float passed = timer.elapsed;
    timer.elapsed = 0.f;
    ++timer.timesExecuted;
    (timer.target->*timer.selector)(passed);
    // The first call is not a repeat: with repeat 2 the count goes 1, 2, 3, and only 3 > 2 ends
    // the timer.
    return timer.repeat != kCCRepeatForever && timer.timesExecuted > timer.repeat;
}

void CCScheduler::update(float dt) {
    // The scale is read once, so a callback that changes it affects the steps of the next frame.
    dt = nonNegative(dt) * m_fTimeScale;

    // Walk copies: callbacks may schedule, unschedule and destroy freely. Entries added now
    // start with the next frame; removed ones are flagged and skipped.
    const auto updates = m_updates;
    for (const auto& entry : updates) {
        // A removed entry no longer holds its target, which may be gone, so the pointer must not
        // be followed before this check.
        if (entry->removed || isTargetPaused(entry->target)) continue;
        CCRefPtr<CCObject> hold(entry->target);
        entry->target->update(dt);
    }

    const auto timers = m_timers;
    for (const auto& timer : timers) {
        if (timer->removed || isTargetPaused(timer->target)) continue;
        CCRefPtr<CCObject> hold(timer->target);
        const bool finished = advanceTimer(*timer, dt);
        // A callback that unscheduled itself and scheduled again has a new entry with the same
        // target and selector. Unscheduling by that pair would then remove the new entry, hence
        // the test of the old one's flag.
        if (finished && !timer->removed) unscheduleSelector(timer->selector, timer->target);
    }
}

}  // namespace scenegraph
