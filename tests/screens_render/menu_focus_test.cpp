// The screens played with keys and a controller in a real window: the focus ring drawn around
// the main menu's play button from the first press on, Enter opening the level select, the
// level select's buttons within reach and its page keys pressing only an enabled arrow, and
// the same screens with the virtual pad alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "scene/CCDirector.h"
#include "scene/CCImage.h"
#include "scene/CCMenuFocus.h"
#include "scene/CCMenuItem.h"
#include "scene/CCScene.h"
#include "screens/level_select.h"
#include "screens/loss_layer.h"
#include "screens/main_menu.h"
#include "screens/pause_layer.h"
#include "screens/screens.h"
#include "screens/win_layer.h"
#include "screens_render/layer_support.h"
#include "screens_render/screen_support.h"
#include "support/virtual_pad.h"

using namespace scenegraph;
using screen_test::ScreenTest;

namespace {

constexpr float kTransition = 0.6f;  // a little longer than the screens' cross-fades

class MenuFocusScreens : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegisterScreens();  // the ring's picture
        Focus()->hide();
        // A game scene of an earlier test may have left its key callback: the menus would
        // then read keys as in a game (Escape pausing).
        view->setKeyCallback(nullptr);
        UseMission(31);
    }
    void TearDown() override {
        Focus()->hide();
        ScreenTest::TearDown();
    }
    static CCMenuFocus* Focus() { return CCDirector::sharedDirector()->getMenuFocus(); }
    void UseMission(int levels) {
        screen_test::FixtureMission mission;
        mission.levels = levels;
        mission.costs = screen_test::FreeCosts(levels);
        WriteAsset("xdesc/mission1.zcd", screen_test::MissionText(mission));
    }
    void Key(int virtualKey) {
        platform::Event event;
        event.type = platform::EventType::KeyDown;
        event.key = virtualKey;
        view->handleEvent(event);
    }
    void Pad(platform::PadButton button) {
        platform::Event event;
        event.type = platform::EventType::PadButtonDown;
        event.padButton = button;
        view->handleEvent(event);
    }
    void MouseMove(float x, float y) {
        platform::Event event;
        event.type = platform::EventType::MouseMove;
        event.x = x;
        event.y = y;
        view->handleEvent(event);
    }
    CLevelSelectScene* OpenLevelSelect() {
        runScene(CCScene::create());
        if (!ShowLevelSelect()) return nullptr;
        Frames(20);
        return CLevelSelectScene::Open();
    }
    // Points on the middle of each side of an item's box grown by `grow` design points: where
    // the ring's frame runs (it turns with the item).
    static std::vector<CCPoint> AroundItem(CCMenuItem* item, float grow) {
        const CCAffineTransform t = item->nodeToWorldTransform();
        const float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
        const CCSize size = item->getContentSize();
        const float gx = grow / sx, gy = grow / sy;
        const float w = size.width, h = size.height;
        std::vector<CCPoint> points;
        for (const CCPoint& local : {CCPoint(-gx, h / 2), CCPoint(w + gx, h / 2),
                                     CCPoint(w / 2, -gy), CCPoint(w / 2, h + gy)})
            points.push_back(item->convertToWorldSpace(local));
        return points;
    }
};

// The frame of the ring: white, 5 points wide in a plum outline, its middle 5 points outside
// the item's box (the picture's frame lies 9 units into its canvas, the canvas 14 beyond the
// box).
constexpr float kRingMiddle = 5.f;

TEST_F(MenuFocusScreens, TheFirstPressShowsTheRingAroundPlayAndEnterOpensTheLevelSelect) {
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(CCMenuFocusIsShown());
    // Frames of no time: the swinging button stays where it is between them.
    CCImage* before = nextFrame(0);
    ASSERT_NE(before, nullptr);
    before->retain();

    Key(platform::kVkLeft);  // nothing lies left of play: the ring shows where the focus is
    EXPECT_TRUE(CCMenuFocusIsShown());
    EXPECT_EQ(Focus()->focusedItem(), menu->playItem());
    CCImage* after = nextFrame(0);
    ASSERT_NE(after, nullptr);
    for (const CCPoint& p : AroundItem(menu->playItem(), kRingMiddle)) {
        const render_test::Rgba was = designPixel(before, p.x, p.y);
        const render_test::Rgba is = designPixel(after, p.x, p.y);
        EXPECT_TRUE(render_test::ColourNear(is, 255, 255, 255, 24)) << p.x << ", " << p.y;
        EXPECT_FALSE(render_test::ColourNear(was, is.r, is.g, is.b, 24)) << p.x << ", " << p.y;
    }
    before->release();
    Screenshot("menu_focus_play");

    Key(platform::kVkRight);  // over to the buttons on the right: the column or settings
    const CCMenuItem* side = Focus()->focusedItem();
    bool onSideButton = side == menu->settingsButton();
    for (int i = 0; i < GameMenu::kSideButtons; ++i) onSideButton |= side == menu->sideButton(i);
    EXPECT_TRUE(onSideButton);

    MouseMove(100, 100);
    EXPECT_FALSE(CCMenuFocusIsShown()) << "the mouse hides the ring";
    Frames(1);
    Key(platform::kVkReturn);  // from the main action again: play
    Frames(int(kTransition * 30) + 2);
    EXPECT_NE(CLevelSelectScene::Open(), nullptr);
    EXPECT_EQ(Running(), CLevelSelectScene::Open());
    EXPECT_TRUE(CCMenuFocusIsShown());
    Key(platform::kVkEscape);  // the back key
    Frames(int(kTransition * 30) + 2);
    EXPECT_EQ(Running(), menu);
}

TEST_F(MenuFocusScreens, EveryButtonOfTheLevelSelectIsWithinReach) {
    CLevelSelectScene* select = OpenLevelSelect();
    ASSERT_NE(select, nullptr);
    Key(platform::kVkNext);
    Frames(1);
    ASSERT_EQ(select->Page(), 2);
    EXPECT_EQ(Focus()->focusedItem(), select->levelItem(0)) << "the first level shown";
    const std::vector<CCMenuItem*> items = CCMenuFocus::reachableItems(select);
    auto reachable = [&](CCMenuItem* item) {
        return std::find(items.begin(), items.end(), item) != items.end();
    };
    for (int slot = 0; slot < kLevelsPerPage; ++slot)
        EXPECT_TRUE(reachable(select->levelItem(slot))) << slot;
    for (int v = 0; v < kVariantCount; ++v) EXPECT_TRUE(reachable(select->variantButton(v))) << v;
    EXPECT_TRUE(reachable(select->backButton()));
    EXPECT_TRUE(reachable(select->previousArrow()));
    EXPECT_TRUE(reachable(select->nextArrow()));
    EXPECT_EQ(items.size(), size_t(kLevelsPerPage + kVariantCount + 3));

    // Steps of the four arrows from the main action lead to every one of them.
    std::vector<CCMenuItem*> seen = {Focus()->focusedItem()};
    for (size_t next = 0; next < seen.size(); ++next)
        for (uint8_t direction : {kInputLeft, kInputRight, kInputUp, kInputDown}) {
            CCMenuItem* to = CCMenuFocus::itemInDirection(items, seen[next], direction);
            if (to && std::find(seen.begin(), seen.end(), to) == seen.end()) seen.push_back(to);
        }
    EXPECT_EQ(seen.size(), items.size());
    // And the keys take those steps: up from the first level reaches a button above the grid.
    Key(platform::kVkUp);
    EXPECT_NE(Focus()->focusedItem(), select->levelItem(0));
}

TEST_F(MenuFocusScreens, PageKeysAndShouldersPressOnlyAnEnabledArrow) {
    CLevelSelectScene* select = OpenLevelSelect();  // 31 levels: three pages
    ASSERT_NE(select, nullptr);
    const struct {
        const char* what;
        int key;  // or 0 for the button
        platform::PadButton button;
        bool arrowDisabled;  // the arrow the key presses, before it
        int page;            // after it
    } steps[] = {
        {"page up on the first page", platform::kVkPrior, {}, true, 1},
        {"page down", platform::kVkNext, {}, false, 2},
        {"right shoulder", 0, platform::PadButton::RightShoulder, false, 3},
        {"page down on the last page", platform::kVkNext, {}, true, 3},
        {"right shoulder on the last page", 0, platform::PadButton::RightShoulder, true, 3},
        {"left shoulder", 0, platform::PadButton::LeftShoulder, false, 2},
        {"page up", platform::kVkPrior, {}, false, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const bool next =
            step.key == platform::kVkNext || step.button == platform::PadButton::RightShoulder;
        CCMenuItem* arrow = next ? select->nextArrow() : select->previousArrow();
        EXPECT_EQ(arrow->isEnabled(), !step.arrowDisabled);
        if (step.key)
            Key(step.key);
        else
            Pad(step.button);
        Frames(1);
        EXPECT_EQ(select->Page(), step.page);
        if (step.page == 3) Screenshot("menu_focus_level_select_last_page");
    }
    EXPECT_EQ(Running(), select);
    EXPECT_TRUE(CCMenuFocusIsShown());
}

class PanelFocus : public layer_test::LayerTest {};

TEST_F(PanelFocus, EachPanelNamesItsMainAction) {
    using namespace layer_test;
    WinResult withNext, withoutNext;
    for (WinResult* result : {&withNext, &withoutNext}) {
        result->starValues[0] = 1;
        result->retryAction = Retry;
        result->exitAction = Leave;
    }
    withNext.nextAction = Next;
    const struct {
        const char* what;
        std::function<CResultPanelLayer*()> make;
        unsigned button;
    } panels[] = {
        {"pause: resume", [] { return CPausingLayer::create(Resume, Retry, Leave, Help); }, 0},
        {"win: next", [&] { return CWinGameLayer::create(withNext); }, 0},
        {"win without a next level: replay", [&] { return CWinGameLayer::create(withoutNext); },
         1},
        {"loss: replay", [] { return CLosGameLayer::create(Help, Retry, Leave); }, 1},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.what);
        CResultPanelLayer* layer = panel.make();
        ASSERT_NE(layer, nullptr);
        Show(layer);
        Frames(40);  // the win and loss buttons come after a second
        EXPECT_EQ(CCDirector::sharedDirector()->getMenuFocus()->focusedItem(),
                  layer->Button(panel.button));
        shown->removeFromParent();
        Frames(1);
    }
}

// The virtual pad attached through SDL: its changes reach the view as a real pad's do.
class MenuFocusPad : public MenuFocusScreens {
protected:
    void SetUp() override {
        MenuFocusScreens::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        pad.emplace(view);
        ASSERT_TRUE(pad->attached());
    }
    void TearDown() override {
        pad.reset();
        MenuFocusScreens::TearDown();
    }

    std::optional<VirtualPad> pad;
};

TEST_F(MenuFocusPad, TheMenuAndTheLevelSelectWithAControllerAlone) {
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    pad->DPad(1, 0);
    EXPECT_TRUE(CCMenuFocusIsShown());
    EXPECT_NE(Focus()->focusedItem(), menu->playItem()) << "over to the side buttons";
    pad->DPad(-1, 0);
    EXPECT_EQ(Focus()->focusedItem(), menu->playItem()) << "and back to play";
    pad->Press(platform::PadButton::A);
    Frames(int(kTransition * 30) + 2);
    CLevelSelectScene* select = CLevelSelectScene::Open();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(Running(), select);
    pad->Press(platform::PadButton::RightShoulder);
    EXPECT_EQ(select->Page(), 2);
    pad->Press(platform::PadButton::B);
    Frames(int(kTransition * 30) + 2);
    EXPECT_EQ(Running(), menu);
}

}  // namespace
