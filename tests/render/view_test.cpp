/*
 * Sends mouse, finger, key, text and window events through the shared view and checks what
 * arrives: touches in design points, recorded keys, keypad calls, application hooks and the
 * director's ended state. Some events are pushed into the platform queue and delivered by
 * pollEvents, others are handed straight to handleEvent. Further tests resize the window or make
 * it full screen and check the letterboxed viewport that follows, and one runs the application's
 * whole loop until the director ends. Because the view is shared, a test takes its listeners off
 * before the local logs they point to go out of scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"
#include "platform/window.h"
#include "render/render_support.h"
#include "scene/CCApplication.h"
#include "scene/CCDirector.h"
#include "scene/CCImage.h"
#include "scene/CCLayerColor.h"
#include "scene/CCScene.h"
#include "scene/CCShaderCache.h"
#include "scene/CCTextureCache.h"

using namespace scenegraph;
using render_test::RenderTest;

namespace {

// Keeps the touches in arrival order, one letter for the kind, so a test can check order, id and
// position together. An unexpected cancel would show up as an extra entry and upset the counts.
struct TouchLog : CCEGLTouchListener {
    struct Entry {
        char kind;
        int id;
        float x, y;
    };
    std::vector<Entry> entries;
    void onTouchBegan(int id, const CCPoint& p) override { entries.push_back({'b', id, p.x, p.y}); }
    void onTouchMoved(int id, const CCPoint& p) override { entries.push_back({'m', id, p.x, p.y}); }
    void onTouchEnded(int id, const CCPoint& p) override { entries.push_back({'e', id, p.x, p.y}); }
    void onTouchCancelled(int id, const CCPoint& p) override {
        entries.push_back({'c', id, p.x, p.y});
    }
};

struct KeypadLog : CCEGLKeypadListener {
    int back = 0, menu = 0;
    void onKeyBackClicked() override { ++back; }
    void onKeyMenuClicked() override { ++menu; }
};

// Global because RecordKey is a plain function with no object to write to. It keeps its contents
// from one test to the next, so a test clears it before counting.
std::vector<platform::Event> g_keys;
// Returns false, and with that result Shift+F1 and Shift+F2 still go on to the keypad listener
// after being recorded here.
bool RecordKey(const platform::Event& e) {
    g_keys.push_back(e);
    return false;
}

// Counts the background and foreground hooks. The launch result can be changed so that a derived
// app can refuse to start, as Refuser does in the run loop test.
class HookApp : public CCApplication {
public:
    bool applicationDidFinishLaunching() override { return launchResult; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    bool launchResult = true;
    int background = 0, foreground = 0;
};

}  // namespace

TEST_F(RenderTest, MouseBecomesTouchInDesignPointsAndOutsideClicksAreIgnored) {
    // The scale is the smaller of 1000 / 800 and 480 / 480, so 1: the design area is 800 pixels
    // wide and the remaining 200 are split into two bars.
    setFrame(1000, 480);  // viewport from x = 100 to 900
    TouchLog log;
    view->setTouchListener(&log);
    platform::PushMouseEvent(platform::EventType::MouseDown, 50, 240, 1);  // in the bar
    platform::PushMouseEvent(platform::EventType::MouseUp, 50, 240, 1);
    platform::PushMouseEvent(platform::EventType::MouseDown, 500, 240, 3);  // right button
    // Design x is 600 - 100 = 500. Design y counts from the bottom, so it is 480 - 100 = 380.
    platform::PushMouseEvent(platform::EventType::MouseDown, 600, 100, 1);
    platform::PushMouseEvent(platform::EventType::MouseMove, 650, 110, 1);
    platform::PushMouseEvent(platform::EventType::MouseUp, 950, 110, 1);  // released outside
    view->pollEvents();
    // Done before the first ASSERT, which returns from the test on failure and would otherwise
    // leave the view pointing at a dead local.
    view->setTouchListener(nullptr);
    // Three entries from six events: the press in the bar, its release and the right button leave
    // no trace.
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].kind, 'b');
    EXPECT_EQ(log.entries[0].id, 0);
    EXPECT_FLOAT_EQ(log.entries[0].x, 500);
    EXPECT_FLOAT_EQ(log.entries[0].y, 380);
    EXPECT_EQ(log.entries[1].kind, 'm');
    EXPECT_FLOAT_EQ(log.entries[1].x, 550);
    EXPECT_EQ(log.entries[2].kind, 'e');
    EXPECT_FLOAT_EQ(log.entries[2].x, 850);  // a captured release still ends the touch
}

TEST_F(RenderTest, FingersBecomeNumberedTouches) {
    setFrame(1000, 480);
    TouchLog log;
    view->setTouchListener(&log);
    // Calls the view directly, so the events are handled at once and in this order, without a
    // poll.
    auto finger = [&](platform::EventType type, int64_t id, float x, float y) {
        platform::Event e;
        e.type = type;
        e.finger = id;
        e.x = x;
        e.y = y;
        view->handleEvent(e);
    };
    finger(platform::EventType::FingerDown, 77, 500, 240);  // design (400, 240)
    finger(platform::EventType::FingerDown, 91, 20, 240);   // in the bar: ignored
    // The exact top-left corner of the viewport counts as inside: x = 100 - 100 = 0 and y = 480 -
    // 0 = 480.
    finger(platform::EventType::FingerDown, 88, 100, 0);    // design (0, 480)
    finger(platform::EventType::FingerMove, 77, 510, 240);
    finger(platform::EventType::FingerMove, 91, 30, 240);  // never began
    finger(platform::EventType::FingerUp, 77, 510, 240);
    finger(platform::EventType::FingerUp, 88, 100, 0);
    view->setTouchListener(nullptr);
    ASSERT_EQ(log.entries.size(), 5u);
    // Window finger ids are replaced by small numbers starting at 1, while the mouse touch above
    // has id 0. The ignored finger 91 uses up no number, so 88 becomes 2 rather than 3.
    EXPECT_EQ(log.entries[0].id, 1);
    EXPECT_FLOAT_EQ(log.entries[0].x, 400);
    EXPECT_EQ(log.entries[1].id, 2);
    EXPECT_FLOAT_EQ(log.entries[1].y, 480);
    EXPECT_EQ(log.entries[2].kind, 'm');
    EXPECT_EQ(log.entries[2].id, 1);
    EXPECT_EQ(log.entries[3].kind, 'e');
    EXPECT_EQ(log.entries[4].kind, 'e');
    EXPECT_EQ(log.entries[4].id, 2);
}

TEST_F(RenderTest, KeysReachTheCallbackWithGameCodesAndShiftF1IsBack) {
    KeypadLog keypad;
    g_keys.clear();
    view->setKeypadListener(&keypad);
    view->setKeyCallback(RecordKey);
    platform::PushKeyEvent(platform::EventType::KeyDown, platform::kVkF1 + 4);
    platform::PushKeyEvent(platform::EventType::KeyUp, platform::kVkF1 + 4);
    platform::PushKeyEvent(platform::EventType::KeyDown, platform::kVkEscape);
    view->pollEvents();
    // Built by hand because the PushKeyEvent calls here pass no shift state.
    platform::Event shiftF1;
    shiftF1.type = platform::EventType::KeyDown;
    shiftF1.key = platform::kVkF1;
    shiftF1.shift = true;
    view->handleEvent(shiftF1);
    platform::Event shiftF2 = shiftF1;
    shiftF2.key = platform::kVkF1 + 1;
    view->handleEvent(shiftF2);
    platform::Event plainF1 = shiftF1;
    plainF1.shift = false;
    view->handleEvent(plainF1);
    view->setKeypadListener(nullptr);
    view->setKeyCallback(nullptr);
    // Two events for the function key, one for Escape and three for the F1 and F2 variants: keys
    // that also act as back or menu are still recorded.
    ASSERT_EQ(g_keys.size(), 6u);
    // The code of the first function key plus 4, that is 112 + 4.
    EXPECT_EQ(g_keys[0].key, 116);
    EXPECT_EQ(g_keys[0].type, platform::EventType::KeyDown);
    EXPECT_EQ(g_keys[1].type, platform::EventType::KeyUp);
    EXPECT_EQ(g_keys[2].key, 27);
    // Only Shift+F1 counts as back here: neither plain F1 nor the Escape pressed while a key
    // callback is set adds to it.
    EXPECT_EQ(keypad.back, 1);
    EXPECT_EQ(keypad.menu, 1);
}

TEST_F(RenderTest, TypedTextBecomesOneCharacterEventPerCodePoint) {
    g_keys.clear();
    view->setKeyCallback(RecordKey);
    // The four characters take one, two, three and four bytes in UTF-8, so each sequence length is
    // decoded once.
    platform::PushTextInput("a\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80");  // a Zhe euro emoji
    platform::PushTextInput("\xE2\x82");  // cut short: one damaged character, no overrun
    view->pollEvents();
    view->setKeyCallback(nullptr);
    // Four whole characters plus one for the truncated sequence. The value of that fifth event is
    // left unchecked; what matters is that two stray bytes give a single event.
    ASSERT_EQ(g_keys.size(), 5u);
    const uint32_t expected[4] = {0x61, 0x416, 0x20AC, 0x1F600};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_keys[i].type, platform::EventType::Character);
        EXPECT_EQ(g_keys[i].character, expected[i]) << i;
    }
}

TEST_F(RenderTest, WindowEventsReachTheApplicationAndTheDirector) {
    // The view is never handed this object: constructing it is enough for the window events to
    // reach its hooks.
    HookApp app;
    platform::Event e;
    e.type = platform::EventType::Minimized;
    view->handleEvent(e);
    e.type = platform::EventType::Restored;
    view->handleEvent(e);
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);

    CCDirector* director = CCDirector::sharedDirector();
    director->runWithScene(CCScene::create());
    platform::PushQuitEvent();
    view->pollEvents();
    // The quit event is polled first and a frame is run afterwards; the director is expected to
    // have ended only once both have happened.
    director->runFrame(0);
    EXPECT_TRUE(director->isEnded());
}

TEST_F(RenderTest, WindowSizeFollowsTheFrameSize) {
    setFrame(640, 360);
    int w = 0, h = 0;
    ASSERT_TRUE(platform::GetGameWindowSize(&w, &h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    // The smaller of 640 / 800 = 0.8 and 360 / 480 = 0.75, so height is the limit.
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.75f);
    EXPECT_GE(platform::MonitorCount(), 1);
    platform::IntRect bounds;
    EXPECT_TRUE(platform::MonitorBounds(0, &bounds));
    EXPECT_GT(bounds.width, 0);
    // Monitor indexes start at 0, so the count itself is the first index out of range.
    EXPECT_FALSE(platform::MonitorBounds(platform::MonitorCount(), &bounds));
}

// Needs no window, as the function only does arithmetic. The scale is the smaller of the two
// ratios and never above 1: for 800 x 480 in 800 x 456 it is 456 / 480 = 0.95, giving 760 x 456. A
// zero size or a zero work area returns the input unchanged instead of dividing by it.
TEST(WorkAreaFit, ASizeTooLargeForTheWorkAreaShrinksKeepingItsShape) {
    struct Case {
        int width, height, workWidth, workHeight, fittedWidth, fittedHeight;
    } cases[] = {
        {800, 480, 1280, 770, 800, 480},     // fits: unchanged
        {800, 480, 800, 456, 760, 456},      // an 800 x 480 screen less a 24-point title bar
        {4000, 2400, 1280, 770, 1280, 768},  // an absurd size: as large as the area allows
        {800, 480, 600, 1000, 600, 360},     // too narrow
        {0, 480, 800, 480, 0, 480},          // no size: left to the caller's default
        {800, 480, 0, 0, 800, 480},          // no work area known
    };
    for (const Case& c : cases) {
        const platform::IntSize fitted =
            platform::FitToWorkArea(c.width, c.height, c.workWidth, c.workHeight);
        EXPECT_EQ(fitted.width, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(fitted.height, c.fittedHeight) << c.width << "x" << c.height;
    }
}

// A window the player resizes (or maximises) shows the whole design area, letterboxed: bars
// above and below on a taller window, left and right on a wider one.
TEST_F(RenderTest, AResizedWindowLetterboxesTheDesignArea) {
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(200, 60, 40, 255), 800, 480));
    runScene(scene);

    // Through the windowing system: the window's new size arrives as an event.
    platform::SetGameWindowSize(1024, 768);
    // The new size arrives some time after the request, so poll for up to about 200 ms. If it
    // never comes, the ASSERTs below stop the test before any pixel is read.
    for (int i = 0; i < 20 && view->getFrameSize().height != 768; ++i) {
        view->pollEvents();
        platform::SleepMilliseconds(10);
    }
    ASSERT_EQ(view->getFrameSize().width, 1024);
    ASSERT_EQ(view->getFrameSize().height, 768);
    // The scale is 1024 / 800 = 1.28, so the picture is 480 * 1.28 = 614.4 high with bars of 76.8.
    // Rows 20 and 750 lie in the bars, while row 100 is already inside the picture.
    CCImage* frame = nextFrame();
    EXPECT_TRUE(render_test::ColourNear(pixel(frame, 512, 20), 0, 0, 0)) << "bar above";
    EXPECT_TRUE(render_test::ColourNear(pixel(frame, 512, 750), 0, 0, 0)) << "bar below";
    EXPECT_TRUE(render_test::ColourNear(pixel(frame, 512, 384), 200, 60, 40));
    EXPECT_TRUE(render_test::ColourNear(pixel(frame, 2, 100), 200, 60, 40)) << "full width";
    const CCRect taller = view->getViewPortRect();
    EXPECT_NEAR(taller.size.width, 1024, 1);
    EXPECT_NEAR(taller.size.height, 614.4f, 1);

    // A wide size larger than this virtual screen, as a maximised window on a large monitor
    // reports it: the frame follows and the bars go to the sides.
    view->updateFrameSize(1600, 900);
    // Now height is the limit: 900 / 480 = 1.875, so the width is 1500 and (1600 - 1500) / 2 = 50
    // is left on each side.
    const CCRect wider = view->getViewPortRect();
    EXPECT_NEAR(wider.size.width, 1500, 1);
    EXPECT_NEAR(wider.size.height, 900, 1);
    EXPECT_NEAR(wider.origin.x, 50, 1);
    EXPECT_NEAR(wider.origin.y, 0, 1);
    setFrame(800, 480);
}

// Last: the run loop ends by closing the window; a fresh view is made for what follows.
TEST_F(RenderTest, RunLoopDrawsFramesUntilTheDirectorEnds) {
    // Ends the director on its fifth update. Comparing with == makes the call happen once, even if
    // more updates follow.
    struct Ender : CCNode {
        int frames = 0;
        void update(float) override {
            if (++frames == 5) CCDirector::sharedDirector()->end();
        }
    };
    struct LaunchApp : CCApplication {
        bool applicationDidFinishLaunching() override {
            CCScene* scene = CCScene::create();
            Ender* ender = new Ender();
            ender->init();
            ender->autorelease();
            scene->addChild(ender);
            ender->scheduleUpdate();
            enderNode = ender;
            // An extra reference keeps the node alive after the scene is torn down, so its frame
            // count can be read once run has returned. It is released at the end of the block.
            enderNode->retain();
            // Five frames at 1 / 200 second take about 25 ms, which keeps the test short.
            CCDirector::sharedDirector()->setAnimationInterval(1.0 / 200);
            CCDirector::sharedDirector()->runWithScene(scene);
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
        Ender* enderNode = nullptr;
    };
    unsigned int framesBefore = CCDirector::sharedDirector()->getTotalFrames();
    int code = 0;
    {
        LaunchApp app;
        code = app.run();
        EXPECT_GE(app.enderNode->frames, 5);
        app.enderNode->release();
    }
    EXPECT_EQ(code, 0);
    EXPECT_GE(CCDirector::sharedDirector()->getTotalFrames() - framesBefore, 5u);
    EXPECT_FALSE(platform::HasGameWindow());

    // An app whose launch returns false: run must come back with 0 instead of entering the loop.
    // The quit state left by the first run is cleared beforehand.
    struct Refuser : HookApp {
        Refuser() { launchResult = false; }
    } refuser;
    CCApplication::clearQuit();
    EXPECT_EQ(refuser.run(), 0);

    CCShaderCache::purgeSharedShaderCache();
    CCTextureCache::purgeSharedTextureCache();
    CCEGLView::purgeSharedOpenGLView();
    CCApplication::clearQuit();
}

TEST_F(RenderTest, FullScreenCoversTheMonitorAndComesBack) {
    setFrame(800, 480);
    int x0 = 0, y0 = 0;
    platform::SetGameWindowPosition(40, 30);
    platform::ShowGameWindow();
    view->pollEvents();
    // The position is read back rather than assumed to be (40, 30), since a window manager may
    // place the window elsewhere.
    platform::GetGameWindowPosition(&x0, &y0);
    platform::IntRect monitor;
    ASSERT_TRUE(platform::MonitorBounds(platform::GameWindowMonitor(), &monitor));

    ASSERT_TRUE(platform::SetGameWindowFullscreen(true));
    EXPECT_TRUE(platform::IsGameWindowFullscreen());
    // The switch may take effect late, so allow about half a second for the frame size to reach
    // the monitor's width.
    for (int i = 0; i < 50 && view->getFrameSize().width != monitor.width; ++i) {
        platform::SleepMilliseconds(10);
        view->pollEvents();
    }
    EXPECT_FLOAT_EQ(view->getFrameSize().width, float(monitor.width));
    EXPECT_FLOAT_EQ(view->getFrameSize().height, float(monitor.height));
    // The design area keeps its proportions, centred.
    EXPECT_FLOAT_EQ(view->getScaleX(), view->getScaleY());

    ASSERT_TRUE(platform::SetGameWindowFullscreen(false));
    for (int i = 0; i < 50 && view->getFrameSize().width != 800; ++i) {
        platform::SleepMilliseconds(10);
        view->pollEvents();
    }
    EXPECT_FALSE(platform::IsGameWindowFullscreen());
    EXPECT_FLOAT_EQ(view->getFrameSize().width, 800);
    EXPECT_FLOAT_EQ(view->getFrameSize().height, 480);
    int x1 = 0, y1 = 0;
    // Leaving full screen must restore the position as well as the size.
    platform::GetGameWindowPosition(&x1, &y1);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);
    platform::HideGameWindow();
}
