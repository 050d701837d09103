// What a level shows while it is played, with the screens' own layers over the fixture
// mission in a real window: the status band's goal and star slots following the level, its
// pause button (mouse and keyboard focus), the veil over the board under each panel (pixels
// read back), and the pause a window sent to the background brings (not over the intro).
// Screenshots go to the build folder as level_band_<what>_<language>_<size>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/language.h"
#include "view/board_layout.h"
#include "view/board_objects.h"
#include "platform/input.h"
#include "play_support.h"
#include "looks_support.h"
#include "scene/CCDirector.h"
#include "scene/CCImage.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCMenuFocus.h"
#include "scene/CCMenuItem.h"
#include "screens/loss_layer.h"
#include "screens/screens.h"
#include "view/dim_layer.h"
#include "view/game_scene_internal.h"
#include "view/status_band.h"

using namespace scenegraph;
using render_test::Rgba;

namespace {

class LevelOnScreen : public LookedPlayTest {
protected:
    void TearDown() override {
        CCDirector::sharedDirector()->getMenuFocus()->hide();
        LookedPlayTest::TearDown();
    }
    // Past the level's help page (when it has one) and its intro, to play.
    void StartPlaying(uint16_t level) {
        StartLevel(level);
        if (Layer(kTagStartHelp)) Tap(400, 200);
        ASSERT_NE(Layer(kTagIntro), nullptr);
        Tap(400, 200);
        ASSERT_FALSE(State()->paused);
        Frames(2);
    }
    CStatusBand* Band() const { return State() ? State()->band : nullptr; }
    void Shot(const std::string& what) { Screenshot("level_band_" + what + "_" + GetParam().name); }
    void TapNode(CCNode* node) {
        const CCSize size = node->getContentSize();
        const CCPoint centre = node->convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
        Tap(centre.x, centre.y);
    }
    int PausePanels() const {
        int panels = 0;
        CCArray* children = Scene()->getChildren();
        for (unsigned i = 0; i < children->count(); ++i)
            panels += static_cast<CCNode*>(children->objectAtIndex(i))->getTag() == kTagPause;
        return panels;
    }
    // The brightness of a design point of the frame drawn now.
    int Brightness(float x, float y) {
        const Rgba p = designPixel(nextFrame(), x, y);
        return p.r + p.g + p.b;
    }
};

}  // namespace

TEST_P(LevelOnScreen, TheBandsGoalAndStarSlotsFollowTheLevel) {
    StartPlaying(1);
    CStatusBand* band = Band();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->GoalText(), "0 / 1");
    EXPECT_EQ(band->Pictures()->getChildrenCount(), 5u) << "strip, face, three slots: one batch";
    // The board lies below the band.
    EXPECT_LE(Layout()->boardTop, 480 - kStatusBandHeight);
    Shot("start");

    // The fixture's star appears after two turns; a tap collects it into the first slot.
    const StarState& star = Level()->At(5, 0)->star;
    for (int i = 0; i < 180 && star.stage < 0; ++i) Frames(1);
    ASSERT_GE(star.stage, 0);
    TapCell(5, 0);
    EXPECT_EQ(band->SlotsClaimed(), 1u);
    EXPECT_FALSE(band->SlotFilled(0)) << "the star is still on its way";
    Frames(10);
    Shot("star_flying");
    Frames(40);
    EXPECT_TRUE(band->SlotFilled(0));
    EXPECT_FALSE(band->SlotFilled(1));
    EXPECT_FALSE(band->SlotFilled(2));

    TapCell(0, 0);  // the smile reaches mood 9: the goal is met and the level won
    EXPECT_EQ(band->GoalText(), "1 / 1");
    EXPECT_NE(Layer(kTagWin), nullptr);
}

// The hint button shows the move on the board (a ring for a tap) until the next touch,
// strikes out the third star slot, and leaves the game's own state as it was.
TEST_P(LevelOnScreen, TheHintButtonShowsAMoveAndCostsTheThirdStar) {
    StartPlaying(1);
    CStatusBand* band = Band();
    ASSERT_NE(band, nullptr);
    ASSERT_NE(band->HintButton(), nullptr);
    const GameLevel before = *Scene()->Level();
    TapNode(band->HintButton());
    ASSERT_TRUE(State()->feedback->HintShown()) << "the move is shown";
    EXPECT_TRUE(band->ThirdStarStruck());
    EXPECT_TRUE(Scene()->Session()->HintTaken());
    EXPECT_EQ(Scene()->Level()->randomState, before.randomState);
    EXPECT_EQ(Scene()->Level()->elapsedTime, before.elapsedTime);
    EXPECT_EQ(Scene()->Level()->turnCounter, before.turnCounter);
    Frames(20);
    Shot("hint");
    TapCell(0, 0);
    EXPECT_FALSE(State()->feedback->HintShown()) << "the next touch takes it away";
}

TEST_P(LevelOnScreen, ThePauseButtonPausesAndResumesByMouseAndByFocus) {
    StartPlaying(1);
    CStatusBand* band = Band();
    ASSERT_NE(band, nullptr);
    TapNode(band->PauseButton());
    ASSERT_NE(Layer(kTagPause), nullptr) << "a click pauses";
    EXPECT_TRUE(State()->paused);
    Frames(2);
    Shot("paused");
    TapNode(band->PauseButton());
    EXPECT_EQ(Layer(kTagPause), nullptr) << "a second click resumes";
    EXPECT_FALSE(State()->paused);

    // With the keyboard: the focus reaches the band's button, and Enter on it pauses; the
    // panel then holds the focus on resume, and Enter resumes.
    CCMenuFocus* focus = CCDirector::sharedDirector()->getMenuFocus();
    const std::vector<CCMenuItem*> reachable = CCMenuFocus::reachableItems(Scene());
    ASSERT_EQ(reachable.size(), 2u);  // the pause and the hint buttons
    EXPECT_EQ(reachable[0], band->PauseButton());
    EXPECT_EQ(reachable[1], band->HintButton());
    InputAction activate;
    activate.command = InputCommand::Activate;
    ASSERT_TRUE(focus->handleAction(activate));
    ASSERT_NE(Layer(kTagPause), nullptr);
    Frames(2);
    ASSERT_TRUE(focus->handleAction(activate));
    EXPECT_EQ(Layer(kTagPause), nullptr);
    EXPECT_FALSE(State()->paused);
}

TEST_P(LevelOnScreen, TheBoardDimsUnderThePauseWinAndLossPanels) {
    // A point of the board that no card covers: the smile of cell (0, 0) in the corner.
    StartPlaying(1);
    const CCPoint smile = CellCentre(*Layout(), 0, 0);
    const int bright = Brightness(smile.x, smile.y);
    Key(platform::kVkEscape);
    ASSERT_NE(Layer(kTagPause), nullptr);
    Frames(2);
    EXPECT_LT(Brightness(smile.x, smile.y), bright * 3 / 4) << "under the pause";
    Key(platform::kVkEscape);
    Frames(2);
    EXPECT_GT(Brightness(smile.x, smile.y), bright * 9 / 10) << "resumed: bright again";

    TapCell(0, 0);
    ASSERT_NE(Layer(kTagWin), nullptr);
    Frames(45);  // the win panel waits for the last smile's pop
    EXPECT_LT(Brightness(smile.x, smile.y), bright * 3 / 4) << "under the win";
}

TEST_P(LevelOnScreen, TheLossLeavesTheFallenSmileClearRingedAndSaysWhy) {
    StartPlaying(playtest::kLossLevel);
    for (int i = 0; i < 200 && !Layer(kTagLoss); ++i) Frames(1, 1.f / 50);
    auto* loss = dynamic_cast<CLosGameLayer*>(Layer(kTagLoss));
    ASSERT_NE(loss, nullptr);
    Frames(150, 1.f / 50);  // fully darkened
    // The fixture's smile in cell (0, 0) falls; the other one keeps its mood.
    const CCPoint fallen = CellCentre(*Layout(), 0, 0), other = CellCentre(*Layout(), 1, 0);
    ASSERT_TRUE(loss->Darkening()->HasClearWindow());
    EXPECT_TRUE(loss->Darkening()->ClearWindow().containsPoint(fallen));
    EXPECT_FALSE(loss->Darkening()->ClearWindow().containsPoint(other));
    ASSERT_NE(loss->Marker(), nullptr);
    EXPECT_LT(ccpDistance(loss->Marker()->getPosition(), fallen), 1.f);
    ASSERT_NE(loss->Cause(), nullptr);
    std::string cause = loss->Cause()->getString();
    std::replace(cause.begin(), cause.end(), '\n', ' ');  // a long text may take two lines
    EXPECT_EQ(cause, GetParam().language == LNG_RUSSIAN ? "эта улыбка слишком загрустила"
                                                        : "this smile got too sad");
    EXPECT_FALSE(loss->Panel()->boundingBox().containsPoint(fallen)) << "the card moved aside";
    EXPECT_FALSE(loss->Face()->boundingBox().containsPoint(fallen));
    // The fallen smile's face shows undimmed (its slate blue), where the veil would have
    // darkened it to a third.
    EXPECT_GT(Brightness(fallen.x, fallen.y), 250);
    Shot("loss");
}

TEST_P(LevelOnScreen, TheBackgroundPausesPlayButNotTheIntro) {
    StartLevel(1);
    if (Layer(kTagStartHelp)) Tap(400, 200);
    ASSERT_NE(Layer(kTagIntro), nullptr);
    PauseGameInBackground();
    EXPECT_EQ(Layer(kTagPause), nullptr) << "over the intro";
    Tap(400, 200);
    ASSERT_FALSE(State()->paused);
    testing::internal::CaptureStdout();
    PauseGameInBackground();
    PauseGameInBackground();  // still away: no second panel, no second line
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(Layer(kTagPause), nullptr) << "during play";
    EXPECT_TRUE(State()->paused);
    EXPECT_EQ(PausePanels(), 1);
    size_t lines = 0;
    for (size_t at = log.find(kBackgroundPauseLine); at != std::string::npos;
         at = log.find(kBackgroundPauseLine, at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u);
    Key(platform::kVkEscape);
    TapCell(0, 0);
    ASSERT_NE(Layer(kTagWin), nullptr);
    PauseGameInBackground();
    EXPECT_EQ(Layer(kTagPause), nullptr) << "over a result panel";
}

INSTANTIATE_TEST_SUITE_P(Looks, LevelOnScreen,
                         LooksAt(1280, 800, "en_1280x800", "ru_1280x800"), LookName);

namespace {

// A level of the shipped mission, as a player meets it: the band names it and shows its goal
// from the level's own counts. Screenshots: shipped_level_<what>_<language>_<size>.png (the
// README's pictures of a level come from here).
class ShippedLevelOnScreen : public LevelOnScreen {
protected:
    void SetUp() override {
        shippedMissions = true;
        LevelOnScreen::SetUp();
    }
};

}  // namespace

TEST_P(ShippedLevelOnScreen, TheBandNamesTheLevelAndCountsItsGoal) {
    constexpr uint16_t kLevel = 14;
    StartPlaying(kLevel);
    CStatusBand* band = Band();
    ASSERT_NE(band, nullptr);
    ASSERT_TRUE(Level()->hasTitle);
    const std::string name = band->Name()->getString();
    EXPECT_EQ(name, "14. " + Level()->title);
    EXPECT_EQ(band->GoalText(),
              std::to_string(Level()->happyCount) + " / " + std::to_string(Level()->happyTarget));
    // The name and the goal stay apart, on the band, whatever the language.
    const CCRect nameBox = band->Name()->boundingBox(), goalBox = band->Goal()->boundingBox();
    EXPECT_LT(nameBox.getMaxX(), goalBox.getMinX());
    EXPECT_GE(nameBox.getMinY(), 480 - kStatusBandHeight - 1);
    // Every smile's cell lies below the band.
    EXPECT_LE(Layout()->boardTop, 480 - kStatusBandHeight);
    Frames(30);
    Shot("shipped");
    Key(platform::kVkEscape);
    Frames(5);
    ASSERT_NE(Layer(kTagPause), nullptr);
    Shot("shipped_paused");
}

INSTANTIATE_TEST_SUITE_P(Looks, ShippedLevelOnScreen,
                         LooksAt(1280, 800, "en_1280x800", "ru_1280x800"), LookName);
