// The credits in a real window with fixture scripts: lines and logos rising at the script's
// speed (the worked example: a line from (400, 0) to (400, 510) in 12.75 s at speed 40),
// shadows and columns, pauses, the closing gestures with a test clock, the back key, odd
// scripts (no speed, speed 0, huge sleeps, an early end) and the shipped script in both
// languages.
#include "screens/credits.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/language.h"
#include "data/zcd_file.h"
#include "scene/CCDirector.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCLayer.h"
#include "scene/CCMenuItem.h"
#include "scene/CCScene.h"
#include "scene/CCSprite.h"
#include "screens_render/screen_support.h"

using namespace scenegraph;
using screen_test::ScreenTest;

namespace {

constexpr float kStep = 0.25f;         // a frame step that hits the script's times exactly
constexpr int kTransitionFrames = 14;  // 3.5 s: past the 3.2 s tile fade

uint32_t g_now = 100000;
uint32_t TestClock() {
    return g_now;
}

const char* const kStyle = "$speed: 40.0\n$float: {30, 0, 800, \"gui_c-body\", #FFFFFF}\n";

// The rolling labels showing a text, in the order they were added.
std::vector<CCLabelBMFont*> Lines(CIncreditsScene* scene, const std::string& text) {
    std::vector<CCLabelBMFont*> found;
    CCArray* children = scene->Content()->getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i)
        if (auto* label = dynamic_cast<CCLabelBMFont*>(children->objectAtIndex(i)))
            if (text == label->getString()) found.push_back(label);
    return found;
}

class CreditsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        g_now = 100000;
        CIncreditsScene::SetClockForTests(TestClock);
    }
    void TearDown() override {
        CIncreditsScene::SetClockForTests(nullptr);
        ScreenTest::TearDown();
    }
    // The credits shown over a root scene: the frame that makes them current, then the one
    // that runs the roll's first steps.
    CIncreditsScene* Show(const std::string& script) {
        if (!script.empty()) WriteAsset("xdesc/incredits.zcd", script);
        runScene(CCScene::create());
        root = Running();
        CIncreditsScene* scene = CIncreditsScene::create(1, 0, 384, 14341);
        if (!scene) return nullptr;
        scene->show();
        Frames(2, kStep);
        return scene;
    }
    void Tap(uint32_t downAt, uint32_t upAt) {
        g_now = downAt;
        Press(400, 240);
        g_now = upAt;
        Release(400, 240);
    }
    CCScene* root = nullptr;
};

TEST_F(CreditsTest, ALineRisesFromTheBottomEdgePastTheTopInItsTime) {
    CIncreditsScene* scene =
        Show(std::string(kStyle) + "$fline: \"Hello\"\n$fline: \"World\"\n" + "$sleep: 100.0\n");
    ASSERT_NE(scene, nullptr);
    auto hello = Lines(scene, "Hello");
    ASSERT_EQ(hello.size(), 1u);
    EXPECT_FLOAT_EQ(hello[0]->getPositionX(), 400);
    EXPECT_FLOAT_EQ(hello[0]->getPositionY(), 0);
    EXPECT_FLOAT_EQ(hello[0]->getAnchorPoint().y, 1);  // its top at the bottom edge
    EXPECT_EQ(scene->Pause(), 750);
    // The next line is due 750 ms later, and starts on time exactly at the bottom edge.
    Frames(2, kStep);
    EXPECT_TRUE(Lines(scene, "World").empty());
    Frames(1, kStep);
    auto world = Lines(scene, "World");
    ASSERT_EQ(world.size(), 1u);
    EXPECT_FLOAT_EQ(world[0]->getPositionY(), 0);
    // A new action takes its first step a frame after it was run: the line has risen
    // through two steps of 0.25 s at 40 points a second.
    EXPECT_NEAR(hello[0]->getPositionY(), 20, 1e-3);

    // 12.5 s into its rise Hello is at 500; at 12.75 s it reaches 510 and is removed.
    Frames(48, kStep);
    ASSERT_EQ(Lines(scene, "Hello").size(), 1u);
    EXPECT_NEAR(hello[0]->getPositionY(), 500, 1e-2);
    Frames(1, kStep);
    EXPECT_TRUE(Lines(scene, "Hello").empty());
}

TEST_F(CreditsTest, AShadowCopyRisesUnderTheLineAndLengthensThePause) {
    CIncreditsScene* scene =
        Show(std::string(kStyle) + "$tfade: {2, -2, #000000}\n$fline: \"Name\"\n$sleep: 50.0\n");
    ASSERT_NE(scene, nullptr);
    auto copies = Lines(scene, "Name");
    ASSERT_EQ(copies.size(), 2u);
    CCLabelBMFont* main = copies[0]->getZOrder() == 4 ? copies[0] : copies[1];
    CCLabelBMFont* shadow = main == copies[0] ? copies[1] : copies[0];
    EXPECT_EQ(main->getZOrder(), 4);
    EXPECT_EQ(shadow->getZOrder(), 3);
    EXPECT_FLOAT_EQ(main->getPositionX(), 400);
    EXPECT_FLOAT_EQ(shadow->getPositionX(), 402);
    EXPECT_FLOAT_EQ(shadow->getPositionY(), -2);
    const ccColor3B black = shadow->getColor();
    EXPECT_EQ(black.r + black.g + black.b, 0);
    EXPECT_EQ(scene->Pause(), 800);
    Frames(51, kStep);  // 12.5 s of its 12.75 s way from -2 to 508
    ASSERT_EQ(Lines(scene, "Name").size(), 2u);
    EXPECT_NEAR(shadow->getPositionY(), 498, 1e-2);
    Frames(1, kStep);
    EXPECT_TRUE(Lines(scene, "Name").empty());
}

TEST_F(CreditsTest, ColumnsShareTheWidthEqually) {
    CIncreditsScene* scene =
        Show(std::string(kStyle) + "$fline: {\"Name\", \"Role\"}\n$sleep: 9.0\n");
    ASSERT_NE(scene, nullptr);
    auto name = Lines(scene, "Name"), role = Lines(scene, "Role");
    ASSERT_EQ(name.size(), 1u);
    ASSERT_EQ(role.size(), 1u);
    EXPECT_FLOAT_EQ(name[0]->getPositionX(), 200);
    EXPECT_FLOAT_EQ(role[0]->getPositionX(), 600);
}

TEST_F(CreditsTest, VersionPlaceholdersShowTheProgramsVersionAndPlatform) {
    CIncreditsScene* scene =
        Show(std::string(kStyle) + "$fline: \"Version %1.%2.%3 (%4) for %L\"\n$sleep: 9.0\n");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Lines(scene, "Version 1.0.384 (14341) for Linux").size(), 1u);
}

TEST_F(CreditsTest, ALogoRisesFromBelowAndHoldsTheNextStep) {
    CIncreditsScene* scene =
        Show(std::string(kStyle) + "$flogo: {300, 210, \"gui_c-logo\"}\n$fline: \"After\"\n");
    ASSERT_NE(scene, nullptr);
    CCArray* children = scene->Content()->getChildren();
    CCSprite* logo = nullptr;
    for (unsigned i = 0; i < children->count(); ++i)
        if (auto* s = dynamic_cast<CCSprite*>(children->objectAtIndex(i))) logo = s;
    ASSERT_NE(logo, nullptr);
    const float h = logo->getContentSize().height;  // the untrimmed height
    ASSERT_GT(h, 0);
    EXPECT_FLOAT_EQ(logo->getPositionX(), 405);
    EXPECT_FLOAT_EQ(logo->getPositionY(), -h / 2);
    EXPECT_FLOAT_EQ(logo->getScale(), 210 / logo->getContentSize().width);
    EXPECT_EQ(scene->Pause(), int32_t(h * 1000 / 40));
    EXPECT_EQ(logo->getZOrder(), 5);
}

TEST_F(CreditsTest, DoubleTapClosesOnlyOnceTheTransitionHasFinished) {
    CIncreditsScene* scene = Show(std::string(kStyle) + "$sleep: 100.0\n");
    ASSERT_NE(scene, nullptr);
    // During the entering transition: ignored (the window sends no touches then either).
    scene->ccTouchBegan(nullptr, nullptr);
    scene->ccTouchEnded(nullptr, nullptr);
    scene->ccTouchBegan(nullptr, nullptr);
    scene->ccTouchEnded(nullptr, nullptr);
    EXPECT_FALSE(scene->IsClosing());
    Frames(kTransitionFrames, kStep);
    ASSERT_TRUE(scene->IsReady());
    ASSERT_EQ(Running(), scene);

    StartLog();
    Tap(200000, 200050);
    EXPECT_FALSE(scene->IsClosing());
    Tap(200100, 200150);  // released 100 ms after the first release
    Tap(200200, 200250);  // already closing: nothing more
    Frames(kTransitionFrames, kStep);
    const auto log = StopLog();
    EXPECT_EQ(Count(log, kCreditsCloseLog), 1);
    EXPECT_EQ(Running(), root);
}

TEST_F(CreditsTest, SlowTapsDoNotCloseButALongPressDoes) {
    CIncreditsScene* scene = Show(std::string(kStyle) + "$sleep: 100.0\n");
    ASSERT_NE(scene, nullptr);
    Frames(kTransitionFrames, kStep);
    Tap(300000, 300050);
    Tap(300250, 300350);  // releases 300 ms apart
    Tap(301000, 303999);  // held just under 3 s
    EXPECT_FALSE(scene->IsClosing());
    Tap(305000, 308000);  // held 3 s
    EXPECT_TRUE(scene->IsClosing());
}

TEST_F(CreditsTest, TheBackKeyClosesOnce) {
    CIncreditsScene* scene = Show(std::string(kStyle) + "$sleep: 100.0\n");
    ASSERT_NE(scene, nullptr);
    Frames(kTransitionFrames, kStep);
    StartLog();
    BackKey();
    BackKey();
    Frames(kTransitionFrames, kStep);
    const auto log = StopLog();
    EXPECT_EQ(Count(log, kCreditsCloseLog), 1);
    EXPECT_EQ(Running(), root);
    EXPECT_EQ(CCDirector::sharedDirector()->getSceneStackCount(), 1u);
}

TEST_F(CreditsTest, ASingleClickOnTheCloseButtonCloses) {
    CIncreditsScene* scene = Show(std::string(kStyle) + "$sleep: 100.0\n");
    ASSERT_NE(scene, nullptr);
    Frames(kTransitionFrames, kStep);
    CCMenuItemSprite* button = scene->CloseButton();
    ASSERT_NE(button, nullptr);
    // In the top-right corner, wholly on screen.
    const CCRect box = button->boundingBox();
    const CCPoint corner = button->getParent()->convertToWorldSpace(box.origin);
    EXPECT_GT(corner.x, 700);
    EXPECT_GT(corner.y, 400);
    EXPECT_LE(corner.x + box.size.width, 800);
    EXPECT_LE(corner.y + box.size.height, 480);
    StartLog();
    ClickNode(button);  // one click, no double tap
    Frames(kTransitionFrames, kStep);
    EXPECT_EQ(Count(StopLog(), kCreditsCloseLog), 1);
    EXPECT_EQ(Running(), root);
}

TEST_F(CreditsTest, NoSpeedOrSpeedZeroRollsAtFortyPointsASecond) {
    for (const char* speed : {"", "$speed: 0.0\n", "$speed: -5.0\n"}) {
        CIncreditsScene* scene = Show(std::string(speed) +
                                      "$float: {30, 0, 800, \"gui_c-body\", #FFFFFF}\n"
                                      "$fline: \"Line\"\n$sleep: 100.0\n");
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->Pause(), 750) << speed;
        auto line = Lines(scene, "Line");
        ASSERT_EQ(line.size(), 1u);
        Frames(11, kStep);  // ten steps of 0.25 s after the first frame
        EXPECT_NEAR(line[0]->getPositionY(), 100, 1e-2) << speed;
        CCDirector::sharedDirector()->end();
        Frames(1);
    }
}

TEST_F(CreditsTest, HugeSleepsStayInThePausesRange) {
    CIncreditsScene* scene =
        Show("$sleep: 99999999999.0\n$sleep: 99999999999.0\n$fline: \"Never\"\n");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->Pause(), INT32_MAX);
    Frames(3, kStep);
    EXPECT_GT(scene->Pause(), INT32_MAX - 1000);
    EXPECT_TRUE(Lines(scene, "Never").empty());
    CCDirector::sharedDirector()->end();
    Frames(1);

    // A huge negative sleep lets the next steps run at once, far behind their time.
    scene = Show(std::string(kStyle) + "$sleep: -99999999999.0\n$fline: \"Late\"\n$sleep: 1.0\n");
    ASSERT_NE(scene, nullptr);
    EXPECT_LE(scene->Pause(), 1000);
    Frames(3, kStep);
    EXPECT_TRUE(Lines(scene, "Late").empty());  // already past the top, and removed
}

TEST_F(CreditsTest, AScriptEndingBeforeTheTransitionKeepsTheScreenUntilClosed) {
    CIncreditsScene* scene = Show(
        "$speed: 40.0\n$float: {30, 0, 800, \"gui_c-body\", #FFFFFF}\n$music: no\n$bogus: 1\n");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->IsFinished());
    Frames(kTransitionFrames, kStep);
    EXPECT_EQ(Running(), scene);
    EXPECT_FALSE(scene->IsClosing());
    BackKey();
    EXPECT_TRUE(scene->IsClosing());
}

TEST_F(CreditsTest, UnknownKeysAreReportedAndSkipped) {
    StartLog();
    CIncreditsScene* scene =
        Show(std::string(kStyle) + "$bogus: 1\n$fline: \"Next\"\n$sleep: 9.0\n");
    const auto log = StopLog();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(
        Count(log, "Error: ZCD reading error: unknown key \"bogus\" (in \"xdesc/incredits.zcd\")."),
        1);
    EXPECT_EQ(Lines(scene, "Next").size(), 1u);
}

TEST_F(CreditsTest, ABackgroundCanBeHiddenShownAndRemoved) {
    CIncreditsScene* scene = Show(
        "$layer: yes\n$layer: \"gui_c-back\"\n$layer: no\n$sleep: 1.0\n"
        "$layer: yes\n$sleep: 1.0\n$layer: \"\"\n$sleep: 9.0\n");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->Background(), nullptr);
    EXPECT_FALSE(scene->Background()->isVisible());
    Frames(4, kStep);
    ASSERT_NE(scene->Background(), nullptr);
    EXPECT_TRUE(scene->Background()->isVisible());
    Frames(4, kStep);
    EXPECT_EQ(scene->Background(), nullptr);
}

TEST_F(CreditsTest, TheShippedScriptInBothLanguages) {
    for (uint8_t language : {LNG_ENGLISH, LNG_RUSSIAN}) {
        LNG_SetLanguage(language);
        StartLog();
        CIncreditsScene* scene = Show("");
        ASSERT_NE(scene, nullptr);
        Frames(56, kStep);  // 14 s into the roll
        const auto log = StopLog();
        for (const auto& line : log) EXPECT_EQ(line.find("Error"), std::string::npos) << line;
        Screenshot(language == LNG_RUSSIAN ? "screens_credits_ru" : "screens_credits_en");
        Frames(60, kStep);
        Screenshot(language == LNG_RUSSIAN ? "screens_credits_ru_2" : "screens_credits_en_2");
        EXPECT_FALSE(scene->IsFinished());
        CCDirector::sharedDirector()->end();
        Frames(1);
    }
    LNG_SetLanguage(LNG_ENGLISH);
}

}  // namespace
