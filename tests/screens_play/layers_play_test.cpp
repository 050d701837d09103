// The layers over the real game scene: a level of the fixture mission played from its help
// page through the intro to a win (stars, next level offered) and to a loss (help by its
// button and back), pause and resume with Escape, through the view with the screens' own
// layers. Screenshots of every layer in English and Russian, at 800 x 480 and in a 4:3
// window, go to the build folder as layer_<screen>_<language>_<size>.png. The help pages are
// the shipped ones: level 1 has its own page, level 9 picks a tip.
#include <gtest/gtest.h>

#include <string>

#include "data/language.h"
#include "platform/input.h"
#include "play_support.h"
#include "looks_support.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCMenuItem.h"
#include "screens/help_layer.h"
#include "screens/level_intro_layer.h"
#include "screens/loss_layer.h"
#include "screens/pause_layer.h"
#include "screens/screens.h"
#include "screens/win_layer.h"

using namespace scenegraph;

namespace {

class LayersPlayTest : public LookedPlayTest {
protected:
    void Shot(const std::string& screen) { Screenshot("layer_" + screen + "_" + GetParam().name); }
};

CCMenuItem* ButtonOf(CCNode* layer, unsigned index) {
    auto* panel = dynamic_cast<CResultPanelLayer*>(layer);
    return panel ? panel->Button(index) : nullptr;
}

}  // namespace

TEST_P(LayersPlayTest, ALevelPlayedFromItsHelpPageThroughTheIntroToAWin) {
    StartLevel(1);
    ASSERT_NE(Layer(kTagStartHelp), nullptr) << "level 1 was never completed";
    EXPECT_NE(dynamic_cast<CHelpInfLayer*>(Layer(kTagStartHelp)), nullptr);
    Frames(5);
    Shot("help");
    Tap(400, 240);  // the page goes, the intro comes
    Frames(30);
    ASSERT_NE(dynamic_cast<CBegGameLayer*>(Layer(kTagIntro)), nullptr);
    Shot("intro");
    Frames(150, 1.f / 50);  // the intro ends itself after 2.5 s and play starts
    EXPECT_EQ(Layer(kTagIntro), nullptr);
    EXPECT_FALSE(State()->paused);

    Key(platform::kVkEscape);
    Frames(2);
    CCNode* pause = Layer(kTagPause);
    ASSERT_NE(dynamic_cast<CPausingLayer*>(pause), nullptr);
    Shot("pause");
    Key(platform::kVkEscape);
    Frames(2);
    EXPECT_EQ(Layer(kTagPause), nullptr);
    EXPECT_FALSE(State()->paused);

    TapCell(0, 0);  // the smile reaches mood 9: won
    Frames(80, 1.f / 50);
    auto* win = dynamic_cast<CWinGameLayer*>(Layer(kTagWin));
    ASSERT_NE(win, nullptr);
    EXPECT_GE(win->StarCount(), 1u);
    EXPECT_TRUE(ButtonOf(win, 0)->isEnabled()) << "level 2 costs nothing in variant a";
    EXPECT_TRUE(ButtonOf(win, 0)->isVisible());
    Shot("win");
    Key(platform::kVkF1, true);  // the back key leaves
    Frames(5);
    EXPECT_EQ(CurrentGameScene(), nullptr);
}

TEST_P(LayersPlayTest, ALostLevelOffersHelpAndComesBackToTheLossPanel) {
    StartLevel(playtest::kLossLevel);
    EXPECT_EQ(Layer(kTagStartHelp), nullptr) << "level 9 shows no page before play";
    Frames(200, 1.f / 50);  // the intro ends; a turn later the level is lost
    auto* loss = dynamic_cast<CLosGameLayer*>(Layer(kTagLoss));
    ASSERT_NE(loss, nullptr);
    Frames(150, 1.f / 50);  // darkened, the face has cried
    Shot("loss");
    ASSERT_TRUE(ButtonOf(loss, 0)->isVisible());
    TapButton(loss, 0);  // help: a tip picked at random
    Frames(2);
    EXPECT_NE(dynamic_cast<CHelpInfLayer*>(Layer(kTagHelp)), nullptr);
    EXPECT_FALSE(loss->isVisible());
    Tap(400, 240);
    Frames(2);
    EXPECT_EQ(Layer(kTagHelp), nullptr);
    EXPECT_TRUE(loss->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Looks, LayersPlayTest,
                         LooksAt(1024, 768, "en_1024x768", "ru_1024x768"), LookName);
