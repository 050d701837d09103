// A level of the fixture mission played with the game's own layers (what RegisterScreens
// installs): screenshots of every layer over the board go to the build folder.
#include <gtest/gtest.h>

#include "data/profile.h"
#include "view/board_objects.h"
#include "play_support.h"
#include "scene/CCDirector.h"
#include "screens/screens.h"

using namespace playtest;

namespace {

class RealLayers : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegisterScreens();
    }
    // Through the level's help page (when the data has one) and the intro to play.
    void StartPlaying(const char* screenshots = nullptr) {
        if (Layer(kTagStartHelp)) {
            if (screenshots) Screenshot(std::string(screenshots) + "_help");
            Tap(400, 240);
        }
        ASSERT_NE(Layer(kTagIntro), nullptr);
        Frames(10);
        if (screenshots) Screenshot(std::string(screenshots) + "_intro");
        Tap(780, 20);
        ASSERT_FALSE(State()->paused);
    }
    // Buttons of the result layers show after one second.
    void UntilButtonsShow() { Frames(70); }
    bool BackAtTheSceneBelow() {
        Frames(2);
        return CurrentGameScene() == nullptr &&
               scenegraph::CCDirector::sharedDirector()->getRunningScene() == root;
    }
};

}  // namespace

TEST_F(RealLayers, AWinFromTheIntroWithTheStarAndTheNextLevel) {
    StartLevel(1);
    StartPlaying("play_real");
    StarState* star = &Level()->At(5, 0)->star;
    for (int i = 0; i < 180 && star->stage < 0; ++i) Frames(1);
    TapCell(5, 0);
    ASSERT_NE(Level()->starSlots[0], 0);
    TapCell(0, 0);
    ASSERT_NE(Layer(kTagWin), nullptr);
    UntilButtonsShow();
    Screenshot("play_real_win");
    EXPECT_EQ(ZSP_Stars(*ZSP_LevelWord(kMission, 1), 0), 1);
    ASSERT_TRUE(TapButton(Layer(kTagWin), 0));  // next
    ASSERT_TRUE(UntilEntered());
    EXPECT_EQ(State()->level, 2);
}

TEST_F(RealLayers, ALossThenItsHelpAndRetry) {
    StartLevel(kLossLevel);
    StartPlaying();
    for (int i = 0; i < 120 && !Layer(kTagLoss); ++i) Frames(1);
    ASSERT_NE(Layer(kTagLoss), nullptr);
    UntilButtonsShow();
    Screenshot("play_real_loss");
    ASSERT_TRUE(TapButton(Layer(kTagLoss), 1));  // replay
    ASSERT_TRUE(UntilEntered());
    EXPECT_EQ(State()->level, kLossLevel);
}

TEST_F(RealLayers, PauseAndItsButtons) {
    StartLevel(1);
    StartPlaying();
    Key(platform::kVkEscape);
    ASSERT_NE(Layer(kTagPause), nullptr);
    Frames(5);
    Screenshot("play_real_pause");
    ASSERT_TRUE(TapButton(Layer(kTagPause), 0));  // resume
    EXPECT_EQ(Layer(kTagPause), nullptr);
    EXPECT_FALSE(State()->paused);
    Key(platform::kVkEscape);
    ASSERT_TRUE(TapButton(Layer(kTagPause), 2));  // leave
    EXPECT_TRUE(BackAtTheSceneBelow());
}

TEST_F(RealLayers, TheBackKeyLeavesDuringTheWinLayersFirstSecond) {
    StartLevel(1);
    StartPlaying();
    TapCell(0, 0);
    ASSERT_NE(Layer(kTagWin), nullptr);
    Key(platform::kVkEscape);
    EXPECT_EQ(Layer(kTagPause), nullptr);
    Key(platform::kVkF1, true);
    EXPECT_TRUE(BackAtTheSceneBelow());
}
