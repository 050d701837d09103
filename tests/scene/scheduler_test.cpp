// Per-frame and interval callbacks through the director's frames.
#include <cmath>
#include <limits>

#include "scene_support.h"

namespace scenetest {
namespace {

// Steps a running scene with fixed frame lengths and checks which callbacks its nodes received.
// Each test schedules something on a node, then calls frame or frames; no time passes otherwise.
// Probe stores the dt of each call in ticks and updates, so both the number of calls and the time
// handed over can be compared. SelfScheduler adds callbacks that alter the schedule or remove
// their own node while the frame is still being processed.
class Scheduler : public SceneTest {};

// One row of the timer table. firingFrames and passed run in parallel with one entry per expected
// call, and repeat counts the calls after the first, so 2 means three calls.
struct TimerCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    std::vector<int> firingFrames;  // 1-based frames of 0.25 s
    std::vector<float> passed;      // time each call received
};

// Eight frames of 0.25 s make 2 s per row. With delay 1.0 and interval 0.5 the first call comes in
// frame 4 with 1.0 s, the single repeat in frame 6 with 0.5 s. With interval 0.3 the call waits
// for frame 2 and receives the whole 0.5 s; the surplus 0.2 s is not carried over, or frame 3
// would fire too.
TEST_F(Scheduler, IntervalDelayAndRepeatDecideWhenCallbacksFire) {
    // NaN is expected to act like zero: with repeat 0 the only call comes in frame 1 and receives
    // that frame's 0.25 s.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const TimerCase cases[] = {
        {"every frame",
         0,
         kCCRepeatForever,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8},
         {.25f, .25f, .25f, .25f, .25f, .25f, .25f, .25f}},
        {"every half second", 0.5f, kCCRepeatForever, 0, {2, 4, 6, 8}, {.5f, .5f, .5f, .5f}},
        {"three calls", 0.5f, 2, 0, {2, 4, 6}, {.5f, .5f, .5f}},
        {"delay then interval", 0.5f, 1, 1.0f, {4, 6}, {1.f, .5f}},
        {"interval longer than a frame",
         0.3f,
         kCCRepeatForever,
         0,
         {2, 4, 6, 8},
         {.5f, .5f, .5f, .5f}},
        {"negative interval",
         -1.f,
         kCCRepeatForever,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8},
         {.25f, .25f, .25f, .25f, .25f, .25f, .25f, .25f}},
        {"not finite interval and delay", nan, 0, nan, {1}, {.25f}},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Probe* p = addProbe();
        p->schedule(schedule_selector(Probe::tick), c.interval, c.repeat, c.delay);
        std::vector<int> fired;
        for (int f = 1; f <= 8; ++f) {
            // A second call within the same frame would not show in fired; the comparison of the
            // sizes below catches it.
            const size_t before = p->ticks.size();
            frame(0.25f);
            if (p->ticks.size() > before) fired.push_back(f);
        }
        EXPECT_EQ(fired, c.firingFrames);
        // Has to be an ASSERT, because the loop below indexes ticks by the size of passed.
        ASSERT_EQ(p->ticks.size(), c.passed.size());
        for (size_t i = 0; i < c.passed.size(); ++i) EXPECT_FLOAT_EQ(p->ticks[i], c.passed[i]);
        // A timer with a finite repeat count must have removed itself after its last call; an
        // endless one is still there after eight frames.
        const bool endless = c.repeat == kCCRepeatForever;
        EXPECT_EQ(p->isScheduled(schedule_selector(Probe::tick)), endless);
        // The scene owned the probe, so p is not to be used after this, and an endless timer does
        // not run on into the next row.
        p->removeFromParentAndCleanup(true);
    }
}

// Two frames reach only 0.5 s. The third reaches 0.75 s and fires; the five after it must add
// nothing.
TEST_F(Scheduler, ScheduleOnceFiresOnceAfterTheDelay) {
    Probe* p = addProbe();
    p->scheduleOnce(schedule_selector(Probe::tick), 0.75f);
    frames(2, 0.25f);
    EXPECT_TRUE(p->ticks.empty());
    frames(6, 0.25f);
    ASSERT_EQ(p->ticks.size(), 1u);
    EXPECT_FLOAT_EQ(p->ticks[0], 0.75f);
}

// The probes are added and scheduled in an order that differs from the expected one, so only the
// priorities -5, 0 and 1 can produce it. The tick was requested first and still comes after all
// updates.
TEST_F(Scheduler, UpdatesRunByPriorityThenIntervalCallbacks) {
    Probe* late = addProbe("late");
    Probe* early = addProbe("early");
    Probe* middle = addProbe("middle");
    late->schedule(schedule_selector(Probe::tick));
    late->scheduleUpdateWithPriority(1);
    early->scheduleUpdateWithPriority(-5);
    middle->scheduleUpdate();
    middle->scheduleUpdate();  // a second request changes nothing
    // Drops whatever was logged during set-up, so the comparison covers a single frame.
    log.clear();
    frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"early:update", "middle:update", "late:update",
                                             "late:tick"}));
    ASSERT_EQ(middle->updates.size(), 1u);
    EXPECT_FLOAT_EQ(middle->updates[0], 0.1f);
    middle->unscheduleUpdate();
    frame(0.1f);
    EXPECT_EQ(middle->updates.size(), 1u);
}

// One second at 0.5 s gives two ticks. Had the first interval stayed there would be four, and with
// two separate timers six.
TEST_F(Scheduler, ReschedulingOnlyChangesTheInterval) {
    Probe* p = addProbe();
    p->schedule(schedule_selector(Probe::tick), 0.f);
    p->schedule(schedule_selector(Probe::tick), 0.5f);
    frames(4, 0.25f);
    EXPECT_EQ(p->ticks.size(), 2u);
}

// A node that changes the schedule from inside its own callbacks.
class SelfScheduler : public Probe {
public:
    int first = 0, second = 0, fatal = 0;
    void onFirst(float) {
        ++first;
        unschedule(schedule_selector(SelfScheduler::onFirst));
        schedule(schedule_selector(SelfScheduler::onSecond));
    }
    void onSecond(float) { ++second; }
    // Gives up the parent's reference from inside a member function, so the object has to be kept
    // alive by others until the callback has returned.
    void onFatal(float) {
        ++fatal;
        removeFromParentAndCleanup(true);
    }
};

TEST_F(Scheduler, CallbacksMayUnscheduleAndScheduleThemselves) {
    auto* n = new SelfScheduler();
    n->autorelease();
    scene->addChild(n);
    n->schedule(schedule_selector(SelfScheduler::onFirst));
    frame(0.25f);
    EXPECT_EQ(n->first, 1);
    EXPECT_EQ(n->second, 0);  // scheduled during the frame: starts with the next one
    frames(3, 0.25f);
    EXPECT_EQ(n->first, 1);
    EXPECT_EQ(n->second, 3);
}

TEST_F(Scheduler, NodeRemovedWithCleanupFromItsOwnCallbackIsDestroyedAfterIt) {
    auto* n = new SelfScheduler();
    n->autorelease();
    scene->addChild(n);
    n->schedule(schedule_selector(SelfScheduler::onFatal));
    n->schedule(schedule_selector(Probe::tick));  // would run after onFatal in the same frame
    n->scheduleUpdate();
    // The counter is static and runs on across tests, so only the difference counts.
    const int before = Probe::s_destroyed;
    // n is gone after this frame; the checks below read only the static counter and the scene.
    frame(0.25f);
    EXPECT_EQ(Probe::s_destroyed, before + 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    frames(3, 0.25f);
    EXPECT_EQ(Probe::s_destroyed, before + 1);
}

TEST_F(Scheduler, CallbacksOfANodeRunOnlyWhileItRuns) {
    // Holds a reference of its own, so the probe survives each removal from the scene.
    CCRefPtr<Probe> p(Probe::create());
    p->schedule(schedule_selector(Probe::tick));
    p->scheduleUpdate();
    frames(2, 0.25f);
    EXPECT_TRUE(p->ticks.empty());
    EXPECT_TRUE(p->updates.empty());
    scene->addChild(p.get());
    frame(0.25f);
    EXPECT_EQ(p->ticks.size(), 1u);
    EXPECT_EQ(p->updates.size(), 1u);
    p->removeFromParentAndCleanup(false);  // exit pauses, no clean-up
    frames(2, 0.25f);
    EXPECT_EQ(p->ticks.size(), 1u);
    scene->addChild(p.get());  // entering again resumes
    frame(0.25f);
    EXPECT_EQ(p->ticks.size(), 2u);
    p->removeFromParentAndCleanup(true);  // clean-up drops the callbacks
    EXPECT_FALSE(p->isScheduled(schedule_selector(Probe::tick)));
    scene->addChild(p.get());
    frame(0.25f);
    EXPECT_EQ(p->ticks.size(), 2u);
    EXPECT_EQ(p->updates.size(), 2u);
}

// A cocos2d interval action spends its first step at elapsed time 0, so two frames of 0.5 s bring
// half of the 10 points. If unscheduleAll stopped actions too, x would still be 0.
TEST_F(Scheduler, UnscheduleAllKeepsActionsRunning) {
    Probe* p = addProbe();
    p->schedule(schedule_selector(Probe::tick));
    p->runAction(CCMoveBy::create(1, ccp(10, 0)));
    frame(0.5f);
    director->getScheduler()->unscheduleAll();
    frame(0.5f);
    EXPECT_EQ(p->ticks.size(), 1u);
    EXPECT_FLOAT_EQ(p->getPositionX(), 5.f);
}

TEST_F(Scheduler, TimeScaleStretchesEveryStep) {
    Probe* p = addProbe();
    p->scheduleUpdate();
    director->getScheduler()->setTimeScale(2.f);
    frame(0.25f);
    // Put back before the ASSERT, which could leave the test early with the shared director's
    // scheduler still running at double speed.
    director->getScheduler()->setTimeScale(1.f);
    ASSERT_EQ(p->updates.size(), 1u);
    EXPECT_FLOAT_EQ(p->updates[0], 0.5f);
}

}  // namespace
}  // namespace scenetest
