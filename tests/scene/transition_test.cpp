// Scene changes with and without transitions, stepped frame by frame: the notifications the
// scenes get and their order, the stack afterwards, and input held back while a transition
// runs.
#include <gtest/gtest.h>

#include <functional>

#include "input_support.h"
#include "scene/CCTransition.h"

namespace scenetest {
namespace {

using Log = std::vector<std::string>;

// Records each scene notification in a shared log, so a test can replay a scene change in frames
// of mostly 0.1 s and compare the exact sequence. The fixture starts every test with scene A
// running and an empty log; the test then pushes or pops, with or without a transition in between,
// and checks log, running scene and stack. Several tests repeat the same steps for each entry of
// kKinds. A transition is itself a scene on the stack until it hands over to the scene it leads
// to.
class Recorder : public CCScene {
public:
    Recorder(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // The scene comes back autoreleased, so the director, a transition or another owner has to
    // take it before the pool is drained.
    static Recorder* create(Log* log, const std::string& name) {
        auto* scene = new Recorder(log, name);
        scene->init();
        scene->autorelease();
        return scene;
    }
    // Entering calls the base first and leaving logs first, so the scene's own line comes after
    // its children have entered and before they exit.
    void onEnter() override {
        CCScene::onEnter();
        m_log->push_back(m_name + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        CCScene::onEnterTransitionDidFinish();
        m_log->push_back(m_name + ":entered");
    }
    void onExitTransitionDidStart() override {
        m_log->push_back(m_name + ":leaving");
        CCScene::onExitTransitionDidStart();
    }
    void onExit() override {
        m_log->push_back(m_name + ":exit");
        CCScene::onExit();
    }
    void cleanup() override {
        m_log->push_back(m_name + ":cleanup");
        CCScene::cleanup();
    }

private:
    Log* m_log;
    std::string m_name;
};

using Make = std::function<CCTransitionScene*(float, CCScene*)>;
struct Kind {
    const char* name;
    Make make;
};
const Kind kKinds[] = {
    {"fade", [](float d, CCScene* s) { return CCTransitionFade::create(d, s); }},
    {"cross-fade", [](float d, CCScene* s) { return CCTransitionCrossFade::create(d, s); }},
    {"tiles to bottom-left", [](float d, CCScene* s) { return CCTransitionFadeBL::create(d, s); }},
};

class TransitionTest : public testing::Test {
protected:
    // runWithScene takes effect in the next frame, hence the frame before the log is cleared.
    // Clearing last also drops what an earlier scene wrote while the director was reset, which
    // matters to the tests that call this once per kind.
    void SetUp() override {
        ResetDirector();
        ResetDispatchers();
        director = CCDirector::sharedDirector();
        a = Recorder::create(&log, "A");
        director->runWithScene(a);
        frame();
        log.clear();
    }
    // Scenes write to the log through a raw pointer as they exit and are cleaned up, so this has
    // to happen while the fixture still exists.
    void TearDown() override {
        ResetDirector();
        ResetDispatchers();
    }
    void frame(float dt = 0.1f) { director->runFrame(dt); }
    // Lists the stack from the bottom up. The size is compared first, so getSceneAt is never asked
    // for an index beyond the end.
    bool stackIs(std::initializer_list<CCScene*> scenes) {
        if (director->getSceneStackCount() != scenes.size()) return false;
        unsigned int i = 0;
        for (CCScene* s : scenes)
            if (director->getSceneAt(i++) != s) return false;
        return true;
    }
    // The game's pop with a transition: the revealed scene, wrapped, takes its place.
    void popWith(const Make& make, float duration) {
        // With the stack {A, B} this takes off B, leaving count at 1 and A as the revealed scene.
        // A is then replaced at index 0 by the transition that wraps it, so the stack reads {t}
        // until the transition hands over to A.
        director->removeLastScene();
        const unsigned int count = director->getSceneStackCount();
        CCScene* revealed = director->getSceneAt(count - 1);
        // Built while A is still on the stack, so that the transition holds A before the stack
        // lets go of it.
        CCTransitionScene* t = make(duration, revealed);
        // On failure this leaves only the helper; the calling test goes on with B already taken
        // off.
        ASSERT_NE(t, nullptr);
        director->removeLastScene();
        director->insertScene(count - 1, t);
        // The true asks for clean-up of the scene being left, because B is no longer on the stack
        // and will not come back.
        director->setNextScene(t, true);
    }

    CCDirector* director = nullptr;
    Recorder* a = nullptr;
    Log log;
};

// A is pushed over and stays on the stack, so it exits without clean-up. B leaves the stack and is
// cleaned up before A enters.
TEST_F(TransitionTest, PlainPushAndPopGiveTheSameNotifications) {
    Recorder* b = Recorder::create(&log, "B");
    director->pushScene(b);
    frame();
    EXPECT_EQ(log, (Log{"A:leaving", "A:exit", "B:enter", "B:entered"}));
    log.clear();
    director->popScene();
    frame();
    EXPECT_EQ(log, (Log{"B:leaving", "B:exit", "B:cleanup", "A:enter", "A:entered"}));
    EXPECT_TRUE(stackIs({a}));
}

// A transition splits the change in two: at its start A is told it is leaving and B enters, and
// only at its end does A exit and B learn that it has fully entered.
TEST_F(TransitionTest, PushedTransitionNotifiesInOrderAndLeavesTheStackRight) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // Gives every kind a fresh director, scene A and log. The framework has already called it
        // once, so SetUp and TearDown must both bear being repeated.
        SetUp();
        Recorder* b = Recorder::create(&log, "B");
        CCTransitionScene* t = kind.make(0.5f, b);
        ASSERT_NE(t, nullptr);
        director->pushScene(t);
        frame();  // the transition starts
        EXPECT_EQ(log, (Log{"A:leaving", "B:enter"}));
        EXPECT_EQ(director->getRunningScene(), t);
        EXPECT_TRUE(stackIs({a, t}));
        // The frame that starts the transition does not count towards its time. Four more of 0.1 s
        // make 0.4 of 0.5 s, a progress of 0.8.
        for (int i = 0; i < 4; ++i) frame();
        EXPECT_EQ(log.size(), 2u);
        EXPECT_FLOAT_EQ(t->getProgress(), 0.8f);
        frame();  // 0.5 s have passed: the incoming scene takes over in this frame
        EXPECT_EQ(log, (Log{"A:leaving", "B:enter", "A:exit", "B:entered"}));
        EXPECT_EQ(director->getRunningScene(), b);
        EXPECT_TRUE(stackIs({a, b}));
        // Transitions may hide either scene on the way, and both have to be visible again
        // afterwards, A because a later pop shows it.
        EXPECT_TRUE(a->isVisible());
        EXPECT_TRUE(b->isVisible());
        TearDown();
    }
}

TEST_F(TransitionTest, PopWithTransitionRevealsTheSceneBelowAndCleansThePoppedOneUp) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        SetUp();
        Recorder* b = Recorder::create(&log, "B");
        director->pushScene(b);
        frame();
        log.clear();
        popWith(kind.make, 0.3f);
        frame();
        EXPECT_EQ(log, (Log{"B:leaving", "A:enter"}));
        // One frame has started the transition; these three fill its 0.3 s. Unlike in a plain pop,
        // B is cleaned up last, after A has entered completely.
        frame();
        frame();
        frame();
        EXPECT_EQ(log, (Log{"B:leaving", "A:enter", "B:exit", "A:entered", "B:cleanup"}));
        EXPECT_EQ(director->getRunningScene(), a);
        EXPECT_TRUE(stackIs({a}));
        TearDown();
    }
}

// There is no outgoing scene here. Only the last log line is compared, since ending the fixture's
// scene A has left lines of its own.
TEST_F(TransitionTest, FirstSceneMayComeThroughATransition) {
    ResetDirector();
    Recorder* b = Recorder::create(&log, "B");
    director->runWithScene(CCTransitionFade::create(0.2f, b));
    frame();
    frame();
    frame();
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_TRUE(stackIs({b}));
    EXPECT_EQ(log.back(), "B:entered");
}

TEST_F(TransitionTest, TransitionToTheRunningSceneIsRefused) {
    // The refusal is reported on standard output, which has to be captured before the first create
    // call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCTransitionCrossFade::create(0.5f, a), nullptr);
    EXPECT_EQ(CCTransitionFade::create(0.5f, nullptr), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("zorvane: Error: a transition cannot lead to the scene already running"),
              std::string::npos);
}

TEST_F(TransitionTest, FadeCoversWithItsColourAndSwapsScenesAtTheHalf) {
    // The cover rises to 255 at the half and falls again: at 0.25 it is half of 255, 127.5,
    // rounded to 128. A progress beyond 1 counts as finished and gives 0.
    const std::pair<float, int> opacity[] = {{0.f, 0},     {0.25f, 128}, {0.5f, 255},
                                             {0.75f, 128}, {1.f, 0},     {2.f, 0}};
    for (const auto& [progress, expected] : opacity)
        EXPECT_EQ(CCTransitionFade::coverOpacity(progress), expected) << progress;

    Recorder* b = Recorder::create(&log, "B");
    director->pushScene(CCTransitionFade::create(1.f, b));
    frame();
    // The frame before only started the transition, so progress is now 0.4 and A still shows.
    // Another 0.2 s brings it to 0.6, past the half, where B has taken A's place.
    frame(0.4f);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    frame(0.2f);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
}

// The transitions are never run; tileScale is asked directly for a column, row and progress, with
// 1 for a whole tile and 0 for one that is gone. Column 0, row 0 is the bottom-left corner.
TEST_F(TransitionTest, TilesGoFromTheTopRightTowardsTheBottomLeft) {
    CCTransitionFadeBL* bl = CCTransitionFadeBL::create(1.f, Recorder::create(&log, "B"));
    CCTransitionFadeTR* tr = CCTransitionFadeTR::create(1.f, Recorder::create(&log, "C"));
    const int cols = bl->getGridColumns(), rows = bl->getGridRows();
    EXPECT_EQ(cols, 20);  // 12 rows, columns by the 800 x 480 aspect
    EXPECT_EQ(rows, 12);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            EXPECT_EQ(bl->tileScale(c, r, 0.f), 1.f);
            EXPECT_EQ(bl->tileScale(c, r, 1.f), 0.f);
            EXPECT_EQ(tr->tileScale(c, r, 1.f), 0.f);
            // Nearer the bottom-left corner, a tile is never smaller.
            if (c > 0) {
                EXPECT_LE(bl->tileScale(c, r, 0.5f), bl->tileScale(c - 1, r, 0.5f));
            }
            if (r > 0) {
                EXPECT_LE(bl->tileScale(c, r, 0.5f), bl->tileScale(c, r - 1, 0.5f));
            }
        }
    // At half time the wave has finished the corner it starts from and not yet touched the
    // opposite one. The TR kind is expected to do the reverse.
    EXPECT_EQ(bl->tileScale(cols - 1, rows - 1, 0.5f), 0.f);
    EXPECT_EQ(bl->tileScale(0, 0, 0.5f), 1.f);
    EXPECT_EQ(tr->tileScale(0, 0, 0.5f), 0.f);
    EXPECT_EQ(tr->tileScale(cols - 1, rows - 1, 0.5f), 1.f);
    // Tile (10, 6) is caught in the middle of shrinking, which shows that tiles change gradually
    // and do not just switch off.
    const float partly = bl->tileScale(cols / 2, rows / 2, 0.45f);
    EXPECT_GT(partly, 0.f);
    EXPECT_LT(partly, 1.f);
}

TEST_F(TransitionTest, NoInputWhileATransitionRunsAndTouchesInFlightAreCancelled) {
    TouchRecorder* game = TouchRecorder::create(&log, "game", true);
    Touches()->addTargetedDelegate(game, 0, true);
    KeyRecorder* keys = KeyRecorder::create(&log, "keys");
    Keys()->addDelegate(keys);
    InputLayer* layerA = InputLayer::create(&log, "layerA");
    layerA->setTouchEnabled(true);
    layerA->setKeypadEnabled(true);
    a->addChild(layerA);
    Recorder* b = Recorder::create(&log, "B");
    InputLayer* layerB = InputLayer::create(&log, "layerB");
    layerB->setTouchEnabled(true);
    layerB->setKeypadEnabled(true);
    b->addChild(layerB);

    // Claimed by game before the push, so the transition finds a touch in flight that it has to
    // cancel.
    Touches()->onTouchBegan(0, CCPoint(5, 5));
    log.clear();
    director->pushScene(CCTransitionCrossFade::create(0.2f, b));
    frame();
    EXPECT_EQ(log, (Log{"game:cancelled", "A:leaving", "B:enter"}));
    log.clear();
    // The end of the cancelled touch, a new tap and a key all have to vanish while the transition
    // runs.
    Touches()->onTouchEnded(0, CCPoint(5, 5));
    Tap(6, 6, 1);
    Keys()->onKeyBackClicked();
    EXPECT_TRUE(log.empty());
    // Both scenes' layers are registered meanwhile, and hear nothing.
    EXPECT_TRUE(Touches()->isRegistered(layerA));
    EXPECT_TRUE(Touches()->isRegistered(layerB));
    // The touch registration is already there when B has entered, but the keypad one is expected
    // only after the transition.
    EXPECT_FALSE(Keys()->isRegistered(layerB));

    frame();
    frame();
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_FALSE(Touches()->isRegistered(layerA));
    EXPECT_FALSE(Keys()->isRegistered(layerA));
    EXPECT_TRUE(Touches()->isRegistered(layerB));
    EXPECT_TRUE(Keys()->isRegistered(layerB));
    log.clear();
    Tap(6, 6, 2);
    Keys()->onKeyBackClicked();
    // Game swallows the tap, so layerB logs no touch. The key reaches both, with keys first
    // because it registered earlier.
    EXPECT_EQ(log, (Log{"game:began", "game:ended", "keys:back", "layerB:back"}));
    // Registered by hand, so no scene's exit takes it out as it does for the layers.
    Keys()->removeDelegate(keys);
}

TEST_F(TransitionTest, EndingTheDirectorMidTransitionLeavesNoSceneListening) {
    Recorder* b = Recorder::create(&log, "B");
    InputLayer* layerB = InputLayer::create(&log, "layerB");
    layerB->setTouchEnabled(true);
    b->addChild(layerB);
    director->pushScene(CCTransitionFadeBL::create(1.f, b));
    frame();
    EXPECT_TRUE(Touches()->isRegistered(layerB));
    log.clear();
    // Takes effect in the following frame, in the middle of the transition. B has entered and must
    // exit exactly once without ever being told that it entered fully, and A is cleaned up once.
    director->end();
    frame();
    EXPECT_FALSE(Touches()->isRegistered(layerB));
    // Dispatch is held back during a transition, so one that is cut short must still leave it
    // switched on.
    EXPECT_TRUE(Touches()->isDispatchEvents());
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("B:exit")), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("B:entered")), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("A:cleanup")), 1);
}

}  // namespace
}  // namespace scenetest
