// Per-frame and interval callbacks. The director calls update(dt) once per frame; it calls
// the per-frame update targets by priority (lower first; the action manager runs at the
// system priority, before everything else), then the interval callbacks.
//
// Timing: a callback scheduled before a frame's update counts that frame's time; one
// scheduled from inside the update starts counting with the next frame. An interval
// callback fires at most once per frame, when the time since its last call (or since it
// was scheduled, plus the delay for the first call) reaches the interval; it receives that
// time. Targets are retained while scheduled and kept alive until their callback returns.
#pragma once

#include <climits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "scene/CCObject.h"

namespace scenegraph {

constexpr unsigned int kCCRepeatForever = UINT_MAX - 1;
constexpr int kCCPrioritySystem = INT_MIN;
constexpr int kCCPriorityNonSystemMin = INT_MIN + 1;

class CCScheduler : public CCObject {
public:
    CCScheduler();
    CCScheduler(const CCScheduler&) = delete;
    CCScheduler& operator=(const CCScheduler&) = delete;
    ~CCScheduler() override;

    // Scales the time every callback and action sees (1: real time).
    void setTimeScale(float timeScale);
    float getTimeScale() const { return m_fTimeScale; }

    // Runs one frame of callbacks. Negative or not finite steps count as 0.
    void update(float dt) override;

    // Interval 0 means every frame; repeat + 1 calls in all (kCCRepeatForever: no end).
    // Negative or not finite intervals and delays count as 0. Scheduling a selector that
    // is already scheduled for the target only changes its interval.
    void scheduleSelector(SEL_SCHEDULE selector, CCObject* target, float interval,
                          unsigned int repeat, float delay, bool paused);
    void scheduleSelector(SEL_SCHEDULE selector, CCObject* target, float interval, bool paused) {
        scheduleSelector(selector, target, interval, kCCRepeatForever, 0.f, paused);
    }
    // Calls target->update(dt) every frame. A target has at most one such entry; scheduling
    // it again changes nothing.
    void scheduleUpdateForTarget(CCObject* target, int priority, bool paused);

    void unscheduleSelector(SEL_SCHEDULE selector, CCObject* target);
    void unscheduleUpdateForTarget(const CCObject* target);
    void unscheduleAllForTarget(CCObject* target);
    // Everything except the system entries (the action manager keeps running).
    void unscheduleAll();

    bool isScheduled(SEL_SCHEDULE selector, const CCObject* target) const;
    bool isUpdateScheduled(const CCObject* target) const;

    // The paused flag of the scheduling calls applies when the target has no entries yet;
    // otherwise the target keeps its state. Pausing applies to every entry of the target,
    // present and later ones, until resumed or until the target has no entries left.
    void pauseTarget(CCObject* target);
    void resumeTarget(CCObject* target);
    bool isTargetPaused(const CCObject* target) const;

    // Number of live entries (per-frame updates plus interval callbacks).
    unsigned int entryCount() const;

    // Seconds of (unscaled) time until a callback would do something: 0 while a running
    // per-frame update has work, the time left to the nearest running interval callback
    // otherwise, infinity when nothing runs.
    float secondsUntilNextCall() const;
    // Counts seconds of real time for the running interval callbacks without calling any
    // (time the run loop slept through, shorter than secondsUntilNextCall()).
    void advanceTimers(float seconds);

private:
    struct UpdateEntry;
    struct TimerEntry;

    bool hasEntries(const CCObject* target) const;
    void applyPausedFlag(const CCObject* target, bool paused);
    void forgetPauseIfUnused(const CCObject* target);
    // Returns true when the timer has made its last call.
    static bool advanceTimer(TimerEntry& timer, float dt);

    float m_fTimeScale = 1.f;
    std::vector<std::shared_ptr<UpdateEntry>> m_updates;  // sorted by priority, stable
    std::vector<std::shared_ptr<TimerEntry>> m_timers;    // in scheduling order
    std::unordered_set<const CCObject*> m_pausedTargets;
};

}  // namespace scenegraph
