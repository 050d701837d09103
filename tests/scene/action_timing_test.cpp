// Timing rules of the actions, driven step by step without the director: the first step
// shows the start state, then each step adds its time.
#include <cfloat>
#include <cmath>
#include <limits>

#include "scene/ccRenderFrame.h"
#include "scene_support.h"

namespace scenetest {
namespace {

// Steps actions by hand and compares node state, durations and callback logs with worked-out
// values. Runner starts an action on a node and applies a zero step, so an action of zero length
// has already finished at a test's first check. Later steps add time, after which the tests read
// position, angle, colour or the log that Probe callbacks fill. Table-driven tests build a fresh
// node and action for each row, since an action keeps its elapsed time.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A node with colour and opacity, for fades and tints.
class TintedNode : public CCNode, public CCRGBAProtocol {
public:
    void setColor(const ccColor3B& color) override { m_color = color; }
    const ccColor3B& getColor() override { return m_color; }
    void setOpacity(unsigned char opacity) override { m_opacity = opacity; }
    unsigned char getOpacity() override { return m_opacity; }
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

private:
    // White and full opacity are the start values behind the expected fade and tint results, such
    // as 255 to 55 passing 155 halfway.
    ccColor3B m_color = ccWHITE;
    unsigned char m_opacity = 255;
};

// Runs an action by hand on a node: start, first step, then the given steps.
class Runner {
public:
    // The members take their references before the action starts, so node and action live as long
    // as the Runner. The zero step fixes time 0: callbacks at the very start of a sequence fire
    // here, inside the constructor.
    Runner(CCNode* node, CCAction* action) : m_node(node), m_action(action) {
        m_action->startWithTarget(node);
        m_action->step(0.f);
    }
    Runner& step(float dt) {
        m_action->step(dt);
        return *this;
    }
    bool done() { return m_action->isDone(); }

private:
    CCRefPtr<CCNode> m_node;
    CCRefPtr<CCAction> m_action;
};

// Resets the director before and after each test. The nodes made here belong to no scene, so their
// actions advance through the Runner alone.
class ActionTiming : public testing::Test {
protected:
    void SetUp() override { ResetDirector(); }
    void TearDown() override { ResetDirector(); }
    CCNode* node() { return CCNode::create(); }
};

// --- sequences

struct SequenceCase {
    float elapsed;
    float x, y;
    bool done;
};

// One step may cross the join between the moves, and the time past it must go to the second. At
// 2.5 s the first move is complete and the second is 1.5 s into its 3 s, so y = 5; at 3.99 s, y is
// 10 * 2.99 / 3 = 9.96667. The 9 s row overshoots and must stay at the end.
TEST_F(ActionTiming, SequenceSplitsTimeAtTheEndOfEachAction) {
    // MoveBy 1 s then MoveBy 3 s: the second starts exactly when the first ends.
    const SequenceCase cases[] = {
        {0.0f, 0, 0, false},  {0.5f, 5, 0, false},          {1.0f, 10, 0, false},
        {2.5f, 10, 5, false}, {3.99f, 10, 9.96667f, false}, {4.0f, 10, 10, true},
        {9.0f, 10, 10, true},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.elapsed);
        CCNode* n = node();
        auto* seq = CCSequence::create(CCMoveBy::create(1, ccp(10, 0)),
                                       CCMoveBy::create(3, ccp(0, 10)), NULL);
        EXPECT_FLOAT_EQ(seq->getDuration(), 4.f);
        Runner run(n, seq);
        run.step(c.elapsed);
        EXPECT_NEAR(n->getPositionX(), c.x, 1e-4);
        EXPECT_NEAR(n->getPositionY(), c.y, 1e-4);
        EXPECT_EQ(run.done(), c.done);
    }
}

TEST_F(ActionTiming, SequenceRunsZeroDurationActionsOnceInOrderEvenInOneLargeStep) {
    std::vector<std::string> log;
    CCRefPtr<Probe> a(Probe::create(&log, "a")), b(Probe::create(&log, "b"));
    CCNode* n = node();
    n->setVisible(false);
    auto* seq = CCSequence::create(
        CCCallFuncN::create(a.get(), callfuncN_selector(Probe::note)), CCDelayTime::create(1),
        CCCallFuncN::create(b.get(), callfuncN_selector(Probe::note)), CCShow::create(), NULL);
    Runner run(n, seq);
    EXPECT_EQ(log, (std::vector<std::string>{"a:called"}));  // time 0 reached a's end
    run.step(0.5f);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(n->isVisible());
    // The total reaches 1 s and ends the delay, so b's callback and CCShow both run within this
    // step.
    run.step(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:called", "b:called"}));
    EXPECT_TRUE(n->isVisible());
    EXPECT_TRUE(run.done());

    log.clear();
    CCNode* m = node();
    auto* again = CCSequence::create(
        CCDelayTime::create(2), CCCallFuncN::create(a.get(), callfuncN_selector(Probe::note)),
        CCCallFuncN::create(b.get(), callfuncN_selector(Probe::note)), NULL);
    // The first step goes 98 s past the delay and must still run both callbacks in order; the
    // second, on a finished sequence, must not repeat them.
    Runner(m, again).step(100.f).step(1.f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:called", "b:called"}));
}

TEST_F(ActionTiming, SequenceOfNothingButInstantsIsDoneOnItsFirstStep) {
    std::vector<std::string> log;
    CCRefPtr<Probe> a(Probe::create(&log, "a"));
    auto* seq =
        CCSequence::create(CCCallFuncN::create(a.get(), callfuncN_selector(Probe::note)),
                           CCCallFuncN::create(a.get(), callfuncN_selector(Probe::note)), NULL);
    EXPECT_EQ(seq->getDuration(), 0.f);
    Runner run(node(), seq);
    EXPECT_TRUE(run.done());
    EXPECT_EQ(log.size(), 2u);
}

// --- spawns

TEST_F(ActionTiming, SpawnPadsTheShorterActionsWithADelay) {
    CCNode* n = node();
    auto* spawn = CCSpawn::create(CCMoveBy::create(2, ccp(20, 0)), CCRotateBy::create(1, 90), NULL);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2.f);
    Runner run(n, spawn);
    // 0.5 s is a quarter of the 2 s move, 20 / 4 = 5, but half of the 1 s turn, 90 / 2 = 45:
    // padding must not stretch the rotation.
    run.step(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 5.f);
    EXPECT_FLOAT_EQ(n->getRotation(), 45.f);
    run.step(0.5f);
    EXPECT_FLOAT_EQ(n->getRotation(), 90.f);
    run.step(0.5f);  // the rotation is over: its padding delay runs
    EXPECT_FLOAT_EQ(n->getPositionX(), 15.f);
    EXPECT_FLOAT_EQ(n->getRotation(), 90.f);
    EXPECT_FALSE(run.done());
    run.step(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 20.f);
    EXPECT_TRUE(run.done());
}

// Each length in the table is treated as 0, so nothing in the spawn takes time, yet it reports
// FLT_EPSILON. The zero step therefore runs the instants but leaves the spawn unfinished, and the
// 1/60 s step completes it without running them again.
TEST_F(ActionTiming, SpawnOfZeroTotalLastsFltEpsilonAndRunsItsInstantsOnce) {
    std::vector<std::string> log;
    CCRefPtr<Probe> a(Probe::create(&log, "a"));
    const float durations[] = {0.f, -3.f, kNaN, kInf};
    for (float d : durations) {
        SCOPED_TRACE(d);
        log.clear();
        CCNode* n = node();
        n->setVisible(false);
        auto* spawn = CCSpawn::create(CCCallFuncN::create(a.get(), callfuncN_selector(Probe::note)),
                                      CCShow::create(), CCMoveBy::create(d, ccp(7, 0)), NULL);
        EXPECT_EQ(spawn->getDuration(), 1.1920929e-7f);
        EXPECT_EQ(spawn->getDuration(), FLT_EPSILON);
        Runner run(n, spawn);
        EXPECT_FALSE(run.done());  // spans two steps
        EXPECT_EQ(log.size(), 1u);
        EXPECT_TRUE(n->isVisible());
        run.step(1.f / 60);
        EXPECT_TRUE(run.done());
        EXPECT_EQ(log.size(), 1u);
        EXPECT_FLOAT_EQ(n->getPositionX(), 7.f);
    }
}

// --- rotation the shorter way

struct RotateCase {
    float start, target;
    float turn;  // expected difference, in -180..180
};

// A difference of more than half a turn goes the other way round, and whole turns drop out. From
// 750 to 60 the start becomes 30 and the turn 30; from 350 to 10 the difference of -340 becomes
// 20. Exactly half a turn keeps its sign, as 0 to 180 and 0 to -180 show.
TEST_F(ActionTiming, RotateToTurnsTheShorterWay) {
    const RotateCase cases[] = {
        {0, 90, 90},      {0, 270, -90},    {350, 10, 20}, {10, 350, -20},
        {-170, 170, -20}, {750, 60, 30},    {0, 180, 180}, {0, -180, -180},
        {0, 540, 180},    {90, -450, -180}, {-725, 0, 5},  {45, 45, 0},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target);
        CCNode* n = node();
        n->setRotation(c.start);
        Runner run(n, CCRotateTo::create(2, c.target));
        // std::fmod keeps the sign of its first argument, so -725 gives -5, not 355, and the
        // action must start from the same angle.
        const float start = std::fmod(c.start, 360.f);
        EXPECT_FLOAT_EQ(n->getRotation(), start);
        run.step(1.f);
        EXPECT_NEAR(n->getRotation(), start + c.turn / 2, 1e-4);
        run.step(1.f);
        // The final angle is start plus turn, which need not equal the target number: 350 to 10
        // ends at 370.
        EXPECT_NEAR(n->getRotation(), start + c.turn, 1e-4);
        EXPECT_NEAR(n->getRotationY(), start + c.turn, 1e-4);
        EXPECT_TRUE(run.done());
    }
}

// Relative turns are not shortened, so 400 degrees stays more than a full turn. From 10 on both
// axes, a quarter of the way gives 10 + 100 = 110 for X and 10 - 10 = 0 for Y.
TEST_F(ActionTiming, RotateByTurnsBothAxesBySeparateAngles) {
    CCNode* n = node();
    n->setRotation(10);
    Runner run(n, CCRotateBy::create(1, 400, -40));
    run.step(0.25f);
    EXPECT_FLOAT_EQ(n->getRotationX(), 110.f);
    EXPECT_FLOAT_EQ(n->getRotationY(), 0.f);
    run.step(0.75f);
    EXPECT_FLOAT_EQ(n->getRotationX(), 410.f);
    EXPECT_FLOAT_EQ(n->getRotationY(), -30.f);
}

// --- jumps

struct JumpCase {
    float duration, dx, dy, height;
    int jumps;
    float elapsed;
    float x, y;
};

// The expected heights follow a parabola per hop, 4 * height * f * (1 - f), with f the part of the
// hop done. In the third row 0.25 s is a quarter of a 1 s hop: 4 * 50 * 0.25 * 0.75 = 37.5. The
// offset's own rise is added, so halfway to dy = 30 with a hop of 10 gives 15 + 10 = 25.
TEST_F(ActionTiming, JumpByMakesTheGivenHopsAndLandsOnTheOffset) {
    const JumpCase cases[] = {
        {2, 100, 0, 50, 2, 0.5f, 25, 50},  // top of the first hop
        {2, 100, 0, 50, 2, 1.0f, 50, 0},   // between hops: on the ground
        {2, 100, 0, 50, 2, 0.25f, 12.5f, 37.5f},
        {2, 100, 0, 50, 2, 1.5f, 75, 50},  // top of the second hop
        {2, 100, 0, 50, 2, 2.0f, 100, 0},  // landed exactly
        {1, 0, 30, 10, 1, 0.5f, 0, 25},    // rising offset plus the hop
        {1, 0, 30, 10, 3, 1.0f, 0, 30},
        {1, 40, 0, 10, 0, 0.5f, 20, 0},   // no hops: a plain move
        {1, 40, 0, 10, -3, 0.5f, 20, 0},  // negative hops count as none
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.jumps << " hops at " << c.elapsed);
        CCNode* n = node();
        n->setPosition(ccp(0, 0));
        Runner(n, CCJumpBy::create(c.duration, ccp(c.dx, c.dy), c.height, c.jumps)).step(c.elapsed);
        EXPECT_NEAR(n->getPositionX(), c.x, 1e-4);
        EXPECT_NEAR(n->getPositionY(), c.y, 1e-4);
    }
}

// --- durations from data

TEST_F(ActionTiming, ZeroNegativeAndNonFiniteDurationsAreClampedToZero) {
    const float bad[] = {0.f, -0.5f, -kInf, kInf, kNaN};
    for (float d : bad) {
        SCOPED_TRACE(d);
        CCNode* n = node();
        CCFiniteTimeAction* actions[] = {CCDelayTime::create(d), CCMoveBy::create(d, ccp(1, 1)),
                                         CCFadeTo::create(d, 0), CCRotateTo::create(d, 10),
                                         CCSequence::create(CCMoveBy::create(d, ccp(3, 0)), NULL)};
        for (CCFiniteTimeAction* a : actions) EXPECT_EQ(a->getDuration(), 0.f);
        // Done on its first step, with the end state applied.
        CCRefPtr<CCAction> move(CCMoveBy::create(d, ccp(3, 4)));
        // The Runner's zero step must finish this move at (3, 4); dividing an elapsed 0 by a
        // duration of 0 would give NaN instead.
        Runner run(n, move.get());
        EXPECT_TRUE(run.done());
        EXPECT_FLOAT_EQ(n->getPositionX(), 3.f);
        EXPECT_FLOAT_EQ(n->getPositionY(), 4.f);
        // A bad duration adds nothing to a sequence.
        EXPECT_FLOAT_EQ(CCSequence::create(CCDelayTime::create(d), CCDelayTime::create(1.5f), NULL)
                            ->getDuration(),
                        1.5f);
    }
}

// A bad step must leave the elapsed time as it was, since a NaN added once would spoil the sums
// after it. Then 0.5 s of the 1 s move gives x = 5.
TEST_F(ActionTiming, StepsThatAreNegativeOrNotFiniteAddNoTime) {
    CCNode* n = node();
    Runner run(n, CCMoveBy::create(1, ccp(10, 0)));
    run.step(-1.f).step(kNaN).step(kInf);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0.f);
    run.step(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 5.f);
}

// --- repeat forever

TEST_F(ActionTiming, RepeatForeverCarriesOvershootIntoTheNextRun) {
    // Delay 1 then a callback: with steps no longer than the run, calls == whole seconds.
    const float steps[] = {0.25f, 0.75f, 0.4f, 1.0f};
    for (float dt : steps) {
        SCOPED_TRACE(dt);
        std::vector<std::string> log;
        CCRefPtr<Probe> a(Probe::create(&log, "a"));
        auto* repeat = CCRepeatForever::create(CCSequence::create(
            CCDelayTime::create(1), CCCallFuncN::create(a.get(), callfuncN_selector(Probe::note)),
            NULL));
        Runner run(node(), repeat);
        double wall = 0;
        for (int i = 0; i < 12; ++i) {
            run.step(dt);
            wall += dt;
            // With 0.4 s steps the third reaches 1.2 s and logs the first call; the 0.2 s left
            // over start the next run, so the second call falls on the fifth step, at 2.0 s.
            // Without the carry it would come on the sixth. The 1e-6 keeps a sum that rounding
            // left just under a whole second from being floored too low.
            EXPECT_EQ(log.size(), static_cast<size_t>(std::floor(wall + 1e-6))) << "at " << wall;
        }
        EXPECT_FALSE(run.done());
    }
}

// A 2 s step could hold twenty runs of the 0.1 s sequence, and runs of zero length would fit
// without end. One restart per step bounds the work.
TEST_F(ActionTiming, RepeatForeverRestartsAtMostOncePerStep) {
    std::vector<std::string> log;
    CCRefPtr<Probe> a(Probe::create(&log, "a"));
    auto callback = [&] { return CCCallFuncN::create(a.get(), callfuncN_selector(Probe::note)); };
    CCFiniteTimeAction* inners[] = {
        callback(),                                                    // an instant
        CCSequence::create(CCDelayTime::create(0), callback(), NULL),  // zero total
        CCSequence::create(CCDelayTime::create(kNaN), callback(), NULL),
        CCSequence::create(CCDelayTime::create(0.1f), callback(), NULL),  // shorter than a step
    };
    for (CCFiniteTimeAction* inner : inners) {
        log.clear();
        Runner run(node(), CCRepeatForever::create(inner));
        // Whether the zero step logs a call depends on the inner action: the 0.1 s delay still
        // holds its callback back. Later counts start from this base.
        const size_t afterFirst = log.size();
        EXPECT_LE(afterFirst, 1u);
        for (int i = 1; i <= 5; ++i) {
            run.step(2.f);
            EXPECT_EQ(log.size(), afterFirst + i);
        }
    }
}

// --- the other interval actions

// A decoration in beats moves only on the frames that start a new beat of the animation
// clock, all such decorations on the same frames however late they started, and ends where
// it would have ended moving with every frame.
TEST_F(ActionTiming, BeatActionsMoveTogetherOnBeatsAndKeepTheirPace) {
    // The n % 3 check needs a clock with a known start. Counting the one frame run between the two
    // starts, the clock has run n frames when step n is made, so beats of three frames begin at n
    // = 3, 6, 9.
    ccResetRenderFrameClock();
    const float dt = 1.f / 60;
    CCNode* early = node();
    CCNode* late = node();
    Runner first(early, CCBeatAction::create(CCMoveBy::create(1, ccp(60, 0))));
    ccRenderFrameRun(dt);
    Runner second(late, CCBeatAction::create(CCMoveBy::create(1, ccp(60, 0))));
    float earlyX = 0, lateX = 0;
    int moves = 0;
    for (int n = 1; n <= 70; ++n) {
        const unsigned int beat = CurrentRenderFrameClock().beat;
        first.step(dt);
        second.step(dt);
        const bool earlyMoved = early->getPositionX() != earlyX;
        const bool lateMoved = late->getPositionX() != lateX && late->getPositionX() < 60.f;
        earlyX = early->getPositionX(), lateX = late->getPositionX();
        // The clock moves on after both actions have stepped, so both see the same beat.
        ccRenderFrameRun(dt);
        if (!earlyMoved) continue;
        ++moves;
        EXPECT_EQ(n % 3, 0) << "frame " << n << " of beat " << beat;
        if (earlyX < 60.f) EXPECT_TRUE(lateMoved) << "frame " << n;
    }
    EXPECT_NEAR(early->getPositionX(), 60.f, 1e-3f);
    EXPECT_TRUE(first.done());
    EXPECT_NEAR(late->getPositionX(), 60.f, 1e-3f);
    // One second at 60 frames holds 20 beats of three frames; one more or fewer is allowed.
    EXPECT_GE(moves, 19);
    EXPECT_LE(moves, 21);
}

TEST_F(ActionTiming, LinearActionsReachHalfwayAtHalfTime) {
    CCNode* n = node();
    n->setPosition(ccp(10, 10));
    n->setScale(1.f);
    Runner(n, CCMoveTo::create(2, ccp(30, -10))).step(1.f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 20.f);
    EXPECT_FLOAT_EQ(n->getPositionY(), 0.f);

    Runner(n, CCScaleTo::create(2, 3.f)).step(1.f);
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 2.f);

    Runner(n, CCSkewTo::create(4, 20, -40)).step(1.f);
    EXPECT_FLOAT_EQ(n->getSkewX(), 5.f);
    EXPECT_FLOAT_EQ(n->getSkewY(), -10.f);

    // The object made by new starts with one reference and the pointer adds its own; releasing the
    // first leaves the pointer as sole owner.
    CCRefPtr<TintedNode> t(new TintedNode());
    t->release();
    Runner(t.get(), CCFadeTo::create(2, 55)).step(1.f);
    EXPECT_EQ(t->getOpacity(), 155);
    Runner(t.get(), CCTintTo::create(1, 0, 100, 255)).step(0.5f);
    // Halfway from 255 to 0 is 127.5 and from 255 to 100 is 177.5; 128 and 178 show that halves
    // are not cut off.
    EXPECT_EQ(t->getColor().r, 128);
    EXPECT_EQ(t->getColor().g, 178);
    EXPECT_EQ(t->getColor().b, 255);
    Runner fade(t.get(), CCFadeOut::create(1));
    fade.step(1.f);
    EXPECT_EQ(t->getOpacity(), 0);
}

// The action takes effect in the Runner's constructor, so a Runner that is built and dropped at
// once is enough.
TEST_F(ActionTiming, InstantActionsActOnceOnTheirFirstStep) {
    CCNode* n = node();
    n->setVisible(false);
    EXPECT_TRUE(Runner(n, CCShow::create()).done());
    EXPECT_TRUE(n->isVisible());
    Runner(n, CCHide::create());
    EXPECT_FALSE(n->isVisible());

    std::vector<std::string> log;
    CCRefPtr<Probe> a(Probe::create(&log, "a"));
    int data = 42;
    // Two more steps must not repeat the callback, hence a single a:ping in the log.
    Runner(n, CCCallFunc::create(a.get(), callfunc_selector(Probe::ping))).step(1.f).step(1.f);
    Runner(n, CCCallFuncND::create(a.get(), callfuncND_selector(Probe::noteData), &data));
    EXPECT_EQ(log, (std::vector<std::string>{"a:ping", "a:42"}));
}

}  // namespace
}  // namespace scenetest
