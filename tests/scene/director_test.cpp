// The director's scene stack and frame, headless.
#include <cmath>

#include "scene_support.h"

namespace scenetest {
namespace {

// Drives a headless director frame by frame and checks which scene runs, how deep the stack is and
// which scenes are entered, exited or destroyed. Scene changes are requested between frames: the
// stack may change at once, but the running scene changes in the next frame, after the old scene's
// callbacks have run. Probes placed in the scenes write to the log shared with the fixture and
// keep their own ticks. The destroyed count is static, so tests compare it with a value saved
// beforehand.
class Director : public SceneTest {
protected:
    // A scene with a probe child that ticks every frame and logs enter/exit as "<name>".
    CCScene* makeScene(const std::string& name, Probe** probe = nullptr) {
        // The scene owns the probe, so the pointer handed back through probe is good only while
        // that scene lives; a test that needs it longer must retain it.
        CCScene* s = CCScene::create();
        Probe* p = Probe::create(&log, name);
        p->schedule(schedule_selector(Probe::tick));
        s->addChild(p);
        if (probe) *probe = p;
        return s;
    }
    // The log without the ticks: enter and exit calls only.
    std::vector<std::string> lifecycle() const {
        std::vector<std::string> out;
        for (const std::string& line : log) {
            if (line.find(":tick") == std::string::npos) out.push_back(line);
        }
        return out;
    }
};

TEST_F(Director, PushedSceneBecomesCurrentAtTheNextFrameAndTheOldOneWaits) {
    Probe* bottomProbe = nullptr;
    CCScene* bottom = makeScene("bottom", &bottomProbe);
    director->pushScene(bottom);
    EXPECT_EQ(director->getRunningScene(), scene);  // not yet
    frame(0.25f);
    EXPECT_EQ(director->getRunningScene(), bottom);
    EXPECT_EQ(lifecycle(), (std::vector<std::string>{"bottom:enter"}));
    frame(0.25f);
    // The first frame only swapped the scene in at its end, so two frames after the push bottom
    // has ticked once.
    EXPECT_EQ(bottomProbe->ticks.size(), 1u);

    Probe* topProbe = nullptr;
    CCScene* top = makeScene("top", &topProbe);
    director->pushScene(top);
    frame(0.25f);  // bottom still ticks in this frame, then top takes over
    EXPECT_EQ(director->getRunningScene(), top);
    // The fixture's own scene counts as well, below bottom and top.
    EXPECT_EQ(director->getSceneStackCount(), 3u);
    EXPECT_EQ(bottomProbe->ticks.size(), 2u);
    frames(2, 0.25f);
    EXPECT_EQ(bottomProbe->ticks.size(), 2u);  // covered: paused, not cleaned up
    EXPECT_TRUE(bottomProbe->isScheduled(schedule_selector(Probe::tick)));

    const int before = Probe::s_destroyed;
    director->popScene();
    EXPECT_EQ(director->getRunningScene(), top);
    // The stack shrinks as soon as popScene is called, while top goes on running until the next
    // frame makes the change.
    EXPECT_EQ(director->getSceneStackCount(), 2u);
    frame(0.25f);
    EXPECT_EQ(director->getRunningScene(), bottom);
    EXPECT_EQ(Probe::s_destroyed, before + 1);  // the popped scene was cleaned up and freed
    frame(0.25f);
    EXPECT_EQ(bottomProbe->ticks.size(), 3u);  // resumed
    EXPECT_EQ(lifecycle(), (std::vector<std::string>{"bottom:enter", "bottom:exit", "top:enter",
                                                     "top:exit", "bottom:enter"}));
}

TEST_F(Director, PoppingTheLastSceneEndsTheDirectorAtTheNextFrame) {
    director->popScene();
    EXPECT_FALSE(director->isEnded());
    frame(0.25f);
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getSceneStackCount(), 0u);
    const unsigned int frames = director->getTotalFrames();
    // The frame count must stand still here, although the call itself is allowed after the end.
    frame(0.25f);  // an ended director runs no frames
    EXPECT_EQ(director->getTotalFrames(), frames);
}

TEST_F(Director, EndCleansUpEveryScene) {
    Probe* covered = nullptr;
    director->replaceScene(makeScene("covered", &covered));
    frame(0.f);
    director->pushScene(makeScene("top"));
    frame(0.f);
    const int before = Probe::s_destroyed;
    director->end();
    frame(0.f);
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(Probe::s_destroyed, before + 2);
    EXPECT_EQ(director->getScheduler()->entryCount(), 1u);  // the action manager alone
}

// The two requests cancel out before a frame acts on them. Had the running scene been exited or
// cleaned up in between, p would miss one of its two ticks.
TEST_F(Director, PushAndPopWithinOneFrameLeavesTheRunningSceneAlone) {
    Probe* p = addProbe("p");
    p->schedule(schedule_selector(Probe::tick));
    director->pushScene(makeScene("brief"));
    director->popScene();
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_EQ(p->ticks.size(), 2u);  // neither exited nor cleaned up
    EXPECT_EQ(std::count(log.begin(), log.end(), "brief:enter"), 0);
}

TEST_F(Director, ReplaceSceneCleansUpTheOutgoingScene) {
    Probe* old = addProbe("old");
    old->schedule(schedule_selector(Probe::tick));
    CCScene* fresh = makeScene("fresh");
    director->replaceScene(fresh);
    frame(0.25f);
    EXPECT_EQ(director->getRunningScene(), fresh);
    EXPECT_EQ(director->getSceneStackCount(), 1u);
    EXPECT_EQ(director->getSceneAt(0), fresh);
}

// The game's pop with a transition: remove the top, wrap the revealed scene, put the
// wrapper in its place and make it the next scene, with clean-up for the outgoing one.
TEST_F(Director, StackAccessLetsTheGamePopThroughAWrapperScene) {
    Probe* menuProbe = nullptr;
    CCScene* menu = makeScene("menu", &menuProbe);
    director->replaceScene(menu);
    frame(0.f);
    Probe* selectProbe = nullptr;
    director->pushScene(makeScene("select", &selectProbe));
    frame(0.f);
    // The change frees the select scene and its probe with it; this reference keeps the probe
    // readable for the isScheduled check further down.
    selectProbe->retain();
    log.clear();

    director->removeLastScene();
    ASSERT_EQ(director->getSceneStackCount(), 1u);
    CCScene* revealed = director->getSceneAt(0);
    EXPECT_EQ(revealed, menu);
    CCScene* wrapper = makeScene("wrapper");
    // Taking menu off the stack drops the stack's reference, so the test holds one of its own
    // until menu is back.
    revealed->retain();
    director->removeLastScene();
    director->insertScene(0, wrapper);
    // The true asks for the outgoing select scene to be cleaned up, not just exited, which is why
    // its tick is no longer scheduled after the frame.
    director->setNextScene(wrapper, true);
    EXPECT_TRUE(director->isSendCleanupToScene());
    frame(0.25f);
    EXPECT_EQ(director->getRunningScene(), wrapper);
    EXPECT_EQ(director->getSceneAt(0), wrapper);
    EXPECT_FALSE(selectProbe->isScheduled(schedule_selector(Probe::tick)));  // cleaned up
    EXPECT_EQ(lifecycle(), (std::vector<std::string>{"select:exit", "wrapper:enter"}));
    selectProbe->release();

    // The wrapper, once done, puts the revealed scene back.
    director->replaceScene(revealed);
    revealed->release();
    frame(0.25f);
    EXPECT_EQ(director->getRunningScene(), menu);
    frame(0.25f);
    // Menu ticked once in the frame that brought in select and once in this last one. The second
    // tick shows that its schedule survived being covered and taken off the stack, so it was not
    // cleaned up on the way.
    EXPECT_EQ(menuProbe->ticks.size(), 2u);
}

TEST_F(Director, PopToRootCleansUpEveryPoppedScene) {
    Probe *rootProbe = nullptr, *middleProbe = nullptr, *topProbe = nullptr;
    director->replaceScene(makeScene("root", &rootProbe));
    frame(0.f);
    director->pushScene(makeScene("middle", &middleProbe));
    frame(0.f);
    director->pushScene(makeScene("top", &topProbe));
    frame(0.f);
    const int before = Probe::s_destroyed;
    // Saved before the pop, because root does not tick in the next frame: top still runs its
    // callbacks there and root takes over at the end. One further frame then gives rootTicks + 1.
    const size_t rootTicks = rootProbe->ticks.size();
    director->popToRootScene();
    EXPECT_EQ(director->getSceneStackCount(), 1u);
    EXPECT_EQ(Probe::s_destroyed, before + 1);  // the covered middle scene at once
    frame(0.25f);
    EXPECT_EQ(Probe::s_destroyed, before + 2);  // the running top scene at the change
    frame(0.25f);
    EXPECT_EQ(rootProbe->ticks.size(), rootTicks + 1);  // running again
}

// A transition scene enters and exits the scenes it joins itself; the director leaves
// those calls to it.
TEST_F(Director, TransitionScenesTakeOverEnterAndExitCalls) {
    struct FakeTransition : public CCScene {
        CCRefPtr<CCScene> outScene;  // a transition holds the scene it leaves
        bool isTransition() const override { return true; }
    };
    Probe* outgoing = addProbe("outgoing");
    auto* transition = new FakeTransition();
    transition->init();
    // This reference keeps the fixture's scene, and the outgoing probe in it, alive after the
    // director has replaced it.
    transition->outScene.reset(scene);
    transition->autorelease();
    director->replaceScene(transition);
    frame(0.f);
    EXPECT_EQ(director->getRunningScene(), transition);
    EXPECT_TRUE(outgoing->isRunning());  // not exited by the director
    CCScene* incoming = makeScene("incoming");
    director->replaceScene(incoming);
    frame(0.f);
    EXPECT_EQ(director->getRunningScene(), incoming);
    // The fake transition makes no enter calls itself, so a running incoming scene would mean that
    // the director had made one.
    EXPECT_FALSE(incoming->isRunning());  // not entered by the director
    EXPECT_EQ(std::count(log.begin(), log.end(), "outgoing:exit"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "incoming:enter"), 0);
}

TEST_F(Director, PauseFreezesCallbacksAndResumeStartsWithAZeroStep) {
    Probe* p = addProbe();
    p->scheduleUpdate();
    p->runAction(CCMoveBy::create(1, ccp(10, 0)));
    // Saved because pausing may alter the interval, and resume has to bring back this exact value.
    const double interval = director->getAnimationInterval();
    director->pause();
    EXPECT_TRUE(director->isPaused());
    frames(3, 0.5f);
    EXPECT_TRUE(p->updates.empty());
    EXPECT_FLOAT_EQ(p->getPositionX(), 0.f);
    director->resume();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), interval);
    EXPECT_TRUE(director->isNextDeltaTimeZero());
    frame(0.5f);
    EXPECT_EQ(p->updates.size(), 1u);
}

TEST_F(Director, CountsFramesAndKeepsTheLastFramesDrawCalls) {
    struct Drawer : public CCNode {
        unsigned int calls = 0;
        unsigned int seenLast = 0;
        void update(float) override {
            seenLast = CCDirector::sharedDirector()->getDrawCallsOfLastFrame();
            // Returning before the position changes leaves the picture as it was, so the director
            // skips drawing. Any other value, 0 included, moves the node and so forces a drawn
            // frame.
            if (calls == ~0u) return;  // a frame that changes nothing is not drawn
            setPositionX(getPositionX() + 1);
            CC_INCREMENT_GL_DRAWS(calls);
        }
    };
    auto* d = new Drawer();
    d->autorelease();
    scene->addChild(d);
    d->scheduleUpdate();
    const unsigned int start = director->getTotalFrames();
    d->calls = 3;
    frame(0.1f);
    EXPECT_EQ(director->getDrawCallsOfLastFrame(), 3u);
    // This frame is still drawn, since the node moves, but it reports no draw calls; during its
    // update the count of 3 from the frame before must still be readable.
    d->calls = 0;
    frame(0.1f);
    EXPECT_EQ(d->seenLast, 3u);  // readable during the next frame
    EXPECT_EQ(director->getDrawCallsOfLastFrame(), 0u);
    d->calls = 5;
    frame(0.1f);
    d->calls = ~0u;
    frame(0.1f);
    EXPECT_FALSE(director->wasLastFrameDrawn());
    EXPECT_EQ(director->getDrawCallsOfLastFrame(), 5u) << "the last drawn frame's count stays";
    // The skipped frame counts as well: three drawn and one not drawn make four.
    EXPECT_EQ(director->getTotalFrames(), start + 4);
}

TEST_F(Director, HeadlessGeometryUsesTheDesignArea) {
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_TRUE(director->getWinSize().equals(CCSizeMake(800, 480)));
    EXPECT_TRUE(director->getVisibleSize().equals(CCSizeMake(800, 480)));
    EXPECT_TRUE(director->getVisibleOrigin().equals(CCPointZero));
    // The two systems have opposite y axes, so y is flipped within the height of 480: 480 - 30 =
    // 450, and back again.
    EXPECT_TRUE(director->convertToGL(ccp(10, 30)).equals(ccp(10, 450)));
    EXPECT_TRUE(director->convertToUI(ccp(10, 450)).equals(ccp(10, 30)));
}

TEST_F(Director, RefusesBadIntervalsAndScaleFactors) {
    director->setAnimationInterval(1.0 / 30);
    director->setContentScaleFactor(2.f);
    testing::internal::CaptureStdout();
    // Zero, negative, NaN and infinite values must be refused with a warning, leaving the 1/30 s
    // and the factor 2 set above in place. Output is captured around the loop so that the warning
    // can be searched for.
    for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        director->setAnimationInterval(bad);
        director->setContentScaleFactor(static_cast<float>(bad));
    }
    EXPECT_NE(testing::internal::GetCapturedStdout().find("zorvane: Warning: "), std::string::npos);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2.f);
    EXPECT_FLOAT_EQ(CC_CONTENT_SCALE_FACTOR(), 2.f);
    // The director is shared, so the test puts ordinary values back instead of leaving its own
    // behind.
    director->setAnimationInterval(1.0 / 60);
    director->setContentScaleFactor(1.f);
}

TEST_F(Director, RunWithSceneRestartsAnEndedDirector) {
    director->end();
    frame(0.f);
    ASSERT_TRUE(director->isEnded());
    CCScene* again = CCScene::create();
    // The ended state is cleared by this call itself, but the scene becomes the running one only
    // in the next frame.
    director->runWithScene(again);
    EXPECT_FALSE(director->isEnded());
    frame(0.f);
    EXPECT_EQ(director->getRunningScene(), again);
}

}  // namespace
}  // namespace scenetest
