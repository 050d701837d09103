// A whole game without a pointer, through the real screens in a real window: from the main
// menu to the level select, into level 1 of the fixture mission, past its help page and
// intro, paused and resumed, won with the board cursor and left back to the level select;
// once with keys fed through the view and once with the virtual pad alone (its buttons set
// through SDL, read back by the view's own event pump). Not a single mouse or finger event is
// made. Screenshots of the focus ring and of the board cursor go to the build folder as
// whole_game_<input>_<what>.png.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "data/profile.h"
#include "platform/input.h"
#include "play_support.h"
#include "scene/CCDirector.h"
#include "scene/CCMenuFocus.h"
#include "scene/CCSprite.h"
#include "screens/level_select.h"
#include "screens/main_menu.h"
#include "screens/screens.h"
#include "support/virtual_pad.h"

using namespace scenegraph;

namespace {

enum class Hands { Keys, Pad };

// What the player asks for, in the words of each input.
enum class Ask { Activate, Right, Left, Pause, Leave };

class WholeGameTest : public playtest::PlayTest, public testing::WithParamInterface<Hands> {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegisterScreens();
        CCDirector::sharedDirector()->getMenuFocus()->hide();
        if (GetParam() == Hands::Pad) {
            pad.emplace(view);
            ASSERT_TRUE(pad->attached());
        }
    }
    void TearDown() override {
        pad.reset();
        CCDirector::sharedDirector()->getMenuFocus()->hide();
        PlayTest::TearDown();
    }

    void Do(Ask ask) {
        if (GetParam() == Hands::Keys) {
            switch (ask) {
                case Ask::Activate:
                    return Key(platform::kVkReturn);
                case Ask::Right:
                    return Key(platform::kVkRight);
                case Ask::Left:
                    return Key(platform::kVkLeft);
                case Ask::Pause:
                    return Key(platform::kVkEscape);
                case Ask::Leave:
                    return Key(platform::kVkF12);
            }
        }
        switch (ask) {
            case Ask::Activate:
                return pad->Press(platform::PadButton::A);
            case Ask::Right:
                return pad->DPad(1, 0);
            case Ask::Left:
                return pad->DPad(-1, 0);
            case Ask::Pause:
                return pad->Press(platform::PadButton::Start);
            case Ask::Leave:
                return pad->Press(platform::PadButton::Back);
        }
    }

    // Steps frames of 50 ms until the condition holds (false after 5 s of game time).
    bool Until(const std::function<bool()>& condition) {
        for (int i = 0; i < 100; ++i) {
            if (condition()) return true;
            Frames(1, 0.05f);
        }
        return condition();
    }
    static bool Settled(CCScene* scene) {
        CCDirector* director = CCDirector::sharedDirector();
        return scene && director->getRunningScene() == scene && !director->getNextScene();
    }
    std::string ShotName(const char* what) const {
        return std::string("whole_game_") + (GetParam() == Hands::Keys ? "keys_" : "pad_") + what;
    }

    std::optional<VirtualPad> pad;
};

TEST_P(WholeGameTest, FromTheMainMenuToAWinAndBackWithoutAPointer) {
    GameMenu* menu = GameMenu::create();
    ASSERT_NE(menu, nullptr);
    CCDirector::sharedDirector()->pushScene(menu);
    ASSERT_TRUE(Until([menu] { return Settled(menu); }));
    EXPECT_FALSE(CCMenuFocusIsShown()) << "no ring before the first key or button";

    // The first press already acts: play opens the level select, the ring shows from now on.
    Do(Ask::Activate);
    ASSERT_TRUE(Until([] { return Settled(CLevelSelectScene::Open()); }));
    Frames(4, 0.05f);
    EXPECT_TRUE(CCMenuFocusIsShown());
    Screenshot(ShotName("level_select"));

    // The focus starts on the first open slot: level 1.
    Do(Ask::Activate);
    ASSERT_TRUE(Until([] { return CurrentGameScene() && GameSceneEntered(); }));
    ASSERT_EQ(State()->level, 1) << "the focus did not start on level 1";
    const uint8_t variant = State()->variant;

    ASSERT_NE(Layer(kTagStartHelp), nullptr) << "level 1 opens with its help page";
    Do(Ask::Activate);
    ASSERT_TRUE(Until([this] { return !Layer(kTagStartHelp) && Layer(kTagIntro); }));
    Do(Ask::Activate);
    ASSERT_TRUE(Until([this] { return !State()->paused && !State()->introShown; }));

    // The cursor stands on the first smile; a step over and back shows its ring.
    Do(Ask::Right);
    Do(Ask::Left);
    ASSERT_TRUE(State()->cursor.HasCell());
    EXPECT_EQ(State()->cursor.Column(), 0);
    EXPECT_EQ(State()->cursor.Row(), 0);
    Frames(2, 0.05f);
    EXPECT_TRUE(State()->cursorRing.get() && State()->cursorRing->isVisible());
    Screenshot(ShotName("board_cursor"));

    // Paused, then resumed by the pause panel's main action.
    Do(Ask::Pause);
    ASSERT_TRUE(Until([this] { return Layer(kTagPause) != nullptr; }));
    EXPECT_TRUE(State()->paused);
    Frames(4, 0.05f);
    Do(Ask::Activate);
    ASSERT_TRUE(Until([this] { return !Layer(kTagPause) && !State()->paused; }));

    // The smile under the cursor is cheered up: the level is won.
    Do(Ask::Activate);
    ASSERT_TRUE(Until([this] { return Layer(kTagWin) != nullptr; }));
    const uint16_t* word = ZSP_LevelWord(playtest::kMission, 1);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(*word & ZSP_NotWonFlag(variant), 0) << "the win is not in the profile";
    Frames(30, 0.05f);  // the panel's buttons come after a second
    Screenshot(ShotName("won"));

    Do(Ask::Leave);
    ASSERT_TRUE(Until([] { return !CurrentGameScene() && Settled(CLevelSelectScene::Open()); }));
}

INSTANTIATE_TEST_SUITE_P(Hands, WholeGameTest, testing::Values(Hands::Keys, Hands::Pad),
                         [](const testing::TestParamInfo<Hands>& info) {
                             return info.param == Hands::Keys ? "Keys" : "Pad";
                         });

}  // namespace
