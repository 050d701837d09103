// The director draws a frame only when it would look different from the last one drawn, and
// the run loop may sleep while nothing has work; headless, the decision is read back from
// wasLastFrameDrawn() and isIdle(). (Window events and keys are drawn at once as well: the
// window tests show it.)
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>

#include "scene/CCApplication.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCTexture2D.h"
#include "scene_support.h"

namespace scenetest {
namespace {

const char kFont[] =
    "info face=\"Test\" size=16 padding=0,0,0,0\n"
    "common lineHeight=20 base=16 scaleW=32 scaleH=32 pages=1\n"
    "page id=0 file=\"t_0.png\"\n"
    "chars count=2\n"
    "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n"
    "char id=66 x=8 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n";

CCTexture2D* Page() {
    std::vector<unsigned char> pixels(32 * 32 * 4, 255);
    auto* texture = new CCTexture2D();
    texture->initWithData(pixels.data(), 32, 32, true);
    texture->autorelease();
    return texture;
}

// A node whose callback runs every frame and changes nothing.
class Idler : public CCNode {
public:
    int calls = 0;
    void tick(float) { ++calls; }
};

class FrameRedraw : public SceneTest {
public:
    void TearDown() override {
        FNTConfigRemoveCache();
        SceneTest::TearDown();
    }
    // Runs frames until the picture settles after the set-up.
    void settle() { frames(3, 1.f / 60); }
    void step() { frame(1.f / 60); }
    // Runs frames until the nominal time stands the given number of frames into its
    // animation beat (a few frames at most: a beat is three frames at 60 a second).
    void toBeatPhase(int framesIntoBeat) {
        for (int i = 0; i < 6 && FramesIntoBeat() != framesIntoBeat; ++i) step();
        ASSERT_EQ(FramesIntoBeat(), framesIntoBeat);
    }
    static int FramesIntoBeat() {
        const RenderFrameClock clock = CurrentRenderFrameClock();
        return int(std::lround((clock.seconds - clock.shown) * 60));
    }
    CCNode* node() {
        CCNode* n = CCNode::create();
        scene->addChild(n);
        return n;
    }
};

struct RedrawCase {
    const char* name;
    // Puts the scene in the state (after which the frame settles), then changes something
    // (or nothing) just before the frame that is judged.
    std::function<void(FrameRedraw&, CCScene*)> arrange;
    std::function<void(FrameRedraw&, CCScene*)> act;
    bool drawn;  // the judged frame is drawn
};

TEST_F(FrameRedraw, DrawsOnlyWhatWouldLookDifferent) {
    auto nothing = [](FrameRedraw&, CCScene*) {};
    // A frame drawn with a program that reads the nominal time (headless nothing draws: the
    // program's use is noted as a draw would note it).
    auto showAnimatedProgram = [](FrameRedraw& t, CCScene* s) {
        s->setRotation(s->getRotation() + 1);
        ccNoteAnimatedProgramDrawn();
        t.step();
    };
    const RedrawCase cases[] = {
        {"nothing at all", nothing, nothing, false},
        {"an action moving a node",
         [](FrameRedraw& t, CCScene*) { t.node()->runAction(CCMoveBy::create(5, ccp(100, 0))); },
         nothing, true},
        {"an action waiting in a delay",
         [](FrameRedraw& t, CCScene*) {
             t.node()->runAction(CCSequence::createWithTwoActions(
                 CCDelayTime::create(5), CCMoveBy::create(1, ccp(100, 0))));
         },
         nothing, false},
        {"a callback that sets nothing",
         [](FrameRedraw&, CCScene* s) {
             auto* idler = new Idler();
             idler->autorelease();
             s->addChild(idler);
             idler->schedule(schedule_selector(Idler::tick));
         },
         nothing, false},
        {"a setter given the value it holds",
         [](FrameRedraw& t, CCScene*) { t.node()->setTag(7); },
         [](FrameRedraw&, CCScene* s) {
             CCNode* n = s->getChildByTag(7);
             n->setPosition(n->getPosition());
             n->setScale(n->getScale());
             n->setVisible(n->isVisible());
         },
         false},
        {"a node moved",
         [](FrameRedraw& t, CCScene*) { t.node()->setTag(7); },
         [](FrameRedraw&, CCScene* s) { s->getChildByTag(7)->setPositionX(3); }, true},
        {"a node hidden",
         [](FrameRedraw& t, CCScene*) { t.node()->setTag(7); },
         [](FrameRedraw&, CCScene* s) { s->getChildByTag(7)->setVisible(false); }, true},
        {"a child added", nothing, [](FrameRedraw& t, CCScene*) { t.node(); }, true},
        {"a label given its own text again",
         [](FrameRedraw&, CCScene* s) {
             s->addChild(CCLabelBMFont::create("AB", "redraw", kFont, sizeof kFont - 1, Page()), 0,
                         9);
         },
         [](FrameRedraw&, CCScene* s) {
             static_cast<CCLabelBMFont*>(s->getChildByTag(9))->setString("AB");
         },
         false},
        {"a label given a new text",
         [](FrameRedraw&, CCScene* s) {
             s->addChild(CCLabelBMFont::create("AB", "redraw", kFont, sizeof kFont - 1, Page()), 0,
                         9);
         },
         [](FrameRedraw&, CCScene* s) {
             static_cast<CCLabelBMFont*>(s->getChildByTag(9))->setString("BA");
         },
         true},
        {"a transition running",
         nothing, [](FrameRedraw& t, CCScene*) {
             CCDirector::sharedDirector()->pushScene(CCTransitionFade::create(1, CCScene::create()));
             t.step();  // the transition takes over
         },
         true},
        // animated programs show the time of the last whole beat: a frame inside the same
        // beat looks like the one before it
        {"an animated program shown with the time still in its beat",
         [](FrameRedraw&, CCScene* s) { s->scheduleUpdate(); },
         [=](FrameRedraw& t, CCScene* s) {
             t.toBeatPhase(0);
             showAnimatedProgram(t, s);
         },
         false},
        {"an animated program shown with the time at its next beat",
         [](FrameRedraw&, CCScene* s) { s->scheduleUpdate(); },
         [=](FrameRedraw& t, CCScene* s) {
             t.toBeatPhase(2);
             showAnimatedProgram(t, s);
         },
         true},
        {"an animated program shown in a paused scene",
         [](FrameRedraw&, CCScene* s) {
             s->scheduleUpdate();  // a scene with a callback of its own, as the game's
             s->pauseSchedulerAndActions();
         },
         showAnimatedProgram, false},
    };
    for (const RedrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDirector();
        SetUp();
        c.arrange(*this, scene);
        settle();
        c.act(*this, scene);
        frame(1.f / 60);
        EXPECT_EQ(director->wasLastFrameDrawn(), c.drawn);
    }
}

TEST_F(FrameRedraw, ThePausedSceneStopsTheNominalTime) {
    settle();
    const double before = CurrentRenderFrameClock().seconds;
    frames(6, 1.f / 60);
    EXPECT_NEAR(CurrentRenderFrameClock().seconds - before, 6 * director->getAnimationInterval(),
                1e-9)
        << "frames run, drawn or not, move the time on";
    scene->scheduleUpdate();
    scene->pauseSchedulerAndActions();
    const double paused = CurrentRenderFrameClock().seconds;
    frames(6, 1.f / 60);
    EXPECT_EQ(CurrentRenderFrameClock().seconds, paused);
    scene->resumeSchedulerAndActions();
    frame(1.f / 60);
    EXPECT_GT(CurrentRenderFrameClock().seconds, paused);
}

TEST_F(FrameRedraw, TheLoopMaySleepUntilTheNextCallbackIsDue) {
    settle();
    EXPECT_TRUE(director->isIdle());
    EXPECT_TRUE(std::isinf(director->secondsUntilWork())) << "nothing runs: events alone wake it";

    Probe* p = addProbe("p");
    p->schedule(schedule_selector(Probe::tick), 2.f);
    settle();
    EXPECT_NEAR(director->secondsUntilWork(), 2.f - 3.f / 60, 1e-4);
    director->skipIdleTime();  // nothing slept through yet: nothing counted
    EXPECT_NEAR(director->secondsUntilWork(), 2.f - 3.f / 60, 1e-4);

    CCNode* mover = CCNode::create();
    scene->addChild(mover);
    mover->runAction(CCSequence::createWithTwoActions(CCDelayTime::create(1),
                                                      CCMoveBy::create(1, ccp(5, 0))));
    settle();
    EXPECT_FALSE(director->isIdle()) << "a running action steps every frame";
    mover->stopAllActions();
    EXPECT_TRUE(director->isIdle());
    mover->setPositionX(1);
    EXPECT_FALSE(director->isIdle()) << "a changed node is drawn at the next frame";
    frame(1.f / 60);
    director->end();
    EXPECT_FALSE(director->isIdle()) << "an ending director ends at once";
}

TEST(FramePacing, ALateFrameShortensTheWaitForTheNext) {
    using std::chrono::microseconds;
    const std::chrono::steady_clock::time_point due{std::chrono::seconds(100)};
    const double interval = 1.0 / 60;  // 16667 us
    struct Case {
        const char* name;
        long lateUs;        // how long after its due time the frame started
        long nextAfterDue;  // the next frame's due time, from this one's
    } const cases[] = {
        {"on time", 0, 16667},
        {"2 ms late: still one interval after the due time", 2000, 16667},
        {"just under an interval late", 16000, 16667},
        {"more than an interval late: counted again from now", 40000, 40000 + 16667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto next = ccNextFrameTime(due, due + microseconds(c.lateUs), interval);
        EXPECT_NEAR(double(std::chrono::duration_cast<microseconds>(next - due).count()),
                    double(c.nextAfterDue), 1.0);
    }
}

}  // namespace
}  // namespace scenetest
