#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "data/profile.h"
#include "data/sprite_list.h"
#include "view/board_objects.h"
#include "play_support.h"
#include "scene/CCDirector.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCTexture2D.h"
#include "support/temp_dir.h"
#include "view/presentation.h"

using namespace playtest;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

SmileState* SmileAt(GameLevel* level, int column, int row) {
    return level ? level->SmileAt(column, row) : nullptr;
}

StarState* StarAt(GameLevel* level, int column, int row) {
    BoardCell* cell = level ? level->At(column, row) : nullptr;
    return cell && cell->IsStar() ? &cell->star : nullptr;
}

// Whether the log holds these lines in this order (other lines between them).
testing::AssertionResult LinesInOrder(const std::string& log, std::vector<std::string> lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        // The added newline makes a hit end where the log line ends, so a longer line that merely
        // starts with this text does not count; text before it on the same line is tolerated.
        const size_t found = log.find(line + "\n", at);
        if (found == std::string::npos)
            return testing::AssertionFailure() << "\"" << line << "\" missing or out of order in\n"
                                               << log;
        at = found + line.size();
    }
    return testing::AssertionSuccess();
}

class GameScene : public PlayTest {
protected:
    // A tap away from the board dismisses the intro: play starts.
    void StartPlay() {
        Tap(780, 20);
        ASSERT_FALSE(State()->paused);
        ASSERT_EQ(Layer(kTagIntro), nullptr);
    }
    // Waits (up to 3 s) for the bonus star in cell (5, 0) and taps it.
    void CollectStar() {
        StarState* star = StarAt(Level(), 5, 0);
        ASSERT_NE(star, nullptr);
        for (int i = 0; i < 180 && star->stage < 0; ++i) Frames(1);
        ASSERT_GE(star->stage, 0);
        TapCell(5, 0);
        ASSERT_NE(Level()->starSlots[0], 0);
    }
    // The winning tap: the result is in and play stops at once; the panel shows a moment
    // later (the last smile's pop is seen), within 600 ms.
    void Win() {
        TapCell(0, 0);
        scenegraph::CCNode* win = Layer(kTagWin);
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(State()->gameOver);
        EXPECT_FALSE(win->isVisible());
        Frames(36);
        EXPECT_TRUE(win->isVisible());
    }
    bool BackAtTheSceneBelow() {
        Frames(2);
        return CurrentGameScene() == nullptr &&
               scenegraph::CCDirector::sharedDirector()->getRunningScene() == root;
    }
};

}  // namespace

TEST_F(GameScene, HelpPageThenIntroThenAWinWithItsStarRecordedInTheProfile) {
    // Pages are keyed by mission * 1000 + entry, so 1001 is entry 1 of mission 1. The key is set
    // before the scene is created, since creating it asks for the page.
    Layers().helpPages = {1001};
    CaptureStdout();
    CreateGameScene(1, kMission, 0);
    const std::string log = GetCapturedStdout();
    EXPECT_TRUE(LinesInOrder(
        log, {":: Creating game scene [START]", "Showing CGameScene... [START]",
              "Showing CGameScene... [DONE]", "----- SCR_GetHelpEntryLayer: 1, 1, 0, FALSE",
              ":: Creating game scene [DONE]"}));
    EXPECT_THAT(Layers().helpRequests, testing::ElementsAre("1 1 0 start"));
    ASSERT_NE(Layer(kTagStartHelp), nullptr);
    EXPECT_EQ(Layer(kTagStartHelp)->getZOrder(), kZStartHelp);
    EXPECT_EQ(Layers().intros, 0);
    ASSERT_TRUE(UntilEntered());
    EXPECT_TRUE(State()->paused);
    Screenshot("play_help");

    Tap(400, 240);  // the page goes, the intro comes
    EXPECT_EQ(Layer(kTagStartHelp), nullptr);
    ASSERT_NE(Layer(kTagIntro), nullptr);
    EXPECT_EQ(Layer(kTagIntro)->getZOrder(), kZIntro);
    EXPECT_TRUE(State()->paused);
    Screenshot("play_intro");
    StartPlay();

    CollectStar();
    CaptureStdout();
    Win();
    EXPECT_THAT(GetCapturedStdout(), HasSubstr(":: Creating winer game layer [START]"));
    Screenshot("play_win");
    EXPECT_EQ(Layer(kTagWin)->getZOrder(), kZResultLayer);
    EXPECT_TRUE(State()->gameOver);
    EXPECT_TRUE(State()->paused);
    EXPECT_NE(Layers().lastWin.starValues[0], 0);
    EXPECT_EQ(Layers().lastWin.starValues[1], 0);
    // Function pointers are compared: the layer must get the game's own actions. Next is among
    // them because the following level costs no stars in this variant.
    EXPECT_EQ(Layers().lastWin.nextAction, &NextLevelAction);
    EXPECT_EQ(Layers().lastWin.retryAction, &RetryLevelAction);
    EXPECT_EQ(Layers().lastWin.exitAction, &ExitGameAction);
    EXPECT_EQ(Layers().refreshes, 1);  // the level select was asked to refresh

    const uint16_t* word = ZSP_LevelWord(kMission, 1);
    ASSERT_NE(word, nullptr);
    EXPECT_TRUE(*word & kZspCompleted);
    EXPECT_EQ(ZSP_Stars(*word, 0), 1);
    struct stat saved;
    // stat returns 0 when the file exists, so the result has reached the disk and not just the
    // profile in memory.
    EXPECT_EQ(stat((folder + "/data/Gleamix/profile.zsp").c_str(), &saved), 0);

    // A completed level starts without its help page.
    RetryLevelAction();
    ASSERT_TRUE(UntilEntered());
    EXPECT_EQ(Layers().helpRequests.size(), 1u);
    EXPECT_NE(Layer(kTagIntro), nullptr);
}

// The scene plays its level through its session: the clock, the tap and the end of the
// level all come from it, and the board's sprites show what the tap changed.
TEST_F(GameScene, TheLevelIsPlayedThroughTheScenesSession) {
    StartLevel(1);
    StartPlay();
    GameSession* session = Scene()->Session();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->Level(), Level());
    const uint16_t turns = session->Level()->turnCounter;
    Frames(30);  // half a second at 100 ms a turn
    EXPECT_GE(session->Level()->turnCounter, turns + 4);
    TapCell(0, 0);
    EXPECT_EQ(session->End(), LevelEnd::Won);
    bool tapped = false, won = false;
    for (const BoardChange& change : session->Changes()) {
        tapped = tapped || (change.kind == ChangeKind::MoodChanged && change.cell == 0 &&
                            change.Cause() == MoodCause::Tap && change.to == 9);
        won = won || change.kind == ChangeKind::LevelWon;
    }
    EXPECT_TRUE(tapped);
    EXPECT_TRUE(won);
    EXPECT_TRUE(session->Outcome().recorded);
    EXPECT_EQ(Layers().wins, 1);
    CSmile* face = Scene()->Board()->SmileAt(0, 0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Model().Mood(), 9);
    // the face shows the happy picture, with its pips (the level starts the smile at 8)
    const SpriteDescriptor* happy =
        SPR_GetSprite(Scene()->Board()->MoodMarks() ? "spr_smark_9" : "spr_smile_9", 0);
    ASSERT_NE(happy, nullptr);
    ASSERT_NE(face->getTexture(), nullptr);
    const SpriteDescriptor want = DescriptorInPixels(
        *happy, float(face->getTexture()->getPixelsWide()), float(face->getTexture()->getPixelsHigh()));
    EXPECT_FLOAT_EQ(face->FrameInfo().x, want.x);
    EXPECT_FLOAT_EQ(face->FrameInfo().y, want.y);
}

TEST_F(GameScene, AfterTheEndEscapeDoesNothingAndTheBackKeyLeaves) {
    struct Case {
        const char* name;
        uint16_t level;
        int tag;
        int framesBeforeBack;  // the back key also acts during the layer's first second
    };
    const Case cases[] = {
        {"win", 1, kTagWin, 0},
        {"win, a second later", 1, kTagWin, 70},
        {"loss", kLossLevel, kTagLoss, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLevel(c.level);
        StartPlay();
        if (c.tag == kTagWin) {
            Win();
        } else {
            for (int i = 0; i < 120 && !Layer(kTagLoss); ++i) Frames(1);
            ASSERT_NE(Layer(kTagLoss), nullptr);
            // The record runs on across the cases, and just the last one loses.
            EXPECT_EQ(Layers().losses, 1);
            Screenshot("play_loss");
        }
        Frames(c.framesBeforeBack);
        const int pauses = Layers().pauses;
        for (int key : {platform::kVkEscape, platform::kVkPause, platform::kVkSpace}) Key(key);
        EXPECT_EQ(Layers().pauses, pauses);
        EXPECT_EQ(Layer(kTagPause), nullptr);
        Key(platform::kVkF1, true);  // the back key
        EXPECT_TRUE(BackAtTheSceneBelow());
    }
}

TEST_F(GameScene, EscapeTwicePausesAndResumes) {
    StartLevel(1);
    StartPlay();
    RecordSounds();
    Key(platform::kVkEscape);
    EXPECT_THAT(Layers().sounds, testing::ElementsAre("sfx_pausing"));
    ASSERT_NE(Layer(kTagPause), nullptr);
    EXPECT_EQ(Layer(kTagPause)->getZOrder(), kZResultLayer);
    EXPECT_TRUE(State()->paused);
    Screenshot("play_pause");
    const uint16_t turns = Level()->turnCounter;
    Frames(30);
    EXPECT_EQ(Level()->turnCounter, turns);
    // A held Escape repeats its key-down: the repeats change nothing.
    platform::Event held;
    // Key() sends a key-up right after the key-down and leaves repeat alone, so a held key has to
    // be built by hand.
    held.type = platform::EventType::KeyDown;
    held.key = platform::kVkEscape;
    held.repeat = true;
    view->handleEvent(held);
    EXPECT_NE(Layer(kTagPause), nullptr);
    Key(platform::kVkEscape);
    EXPECT_EQ(Layer(kTagPause), nullptr);
    EXPECT_FALSE(State()->paused);
    Frames(30);
    EXPECT_GT(Level()->turnCounter, turns);
    // The back key pauses as well, and resumes from the pause layer.
    Key(platform::kVkF1, true);
    EXPECT_NE(Layer(kTagPause), nullptr);
    Key(platform::kVkF1, true);
    EXPECT_EQ(Layer(kTagPause), nullptr);
    EXPECT_FALSE(State()->paused);
}

TEST_F(GameScene, F8FreezesTheClockOnlyWhileTheLevelIsPlayed) {
    StartLevel(1);
    Key(kVkF8);  // under the intro: nothing
    // F8 toggles the pause, so had it acted here, paused would now be false.
    EXPECT_TRUE(State()->introShown);
    EXPECT_TRUE(State()->paused);
    StartPlay();

    Key(kVkF8);
    EXPECT_TRUE(State()->paused);
    EXPECT_EQ(Layer(kTagPause), nullptr);
    const uint16_t frozen = Level()->turnCounter;
    Frames(30);
    EXPECT_EQ(Level()->turnCounter, frozen);
    Key(kVkF8);
    EXPECT_FALSE(State()->paused);
    Frames(30);
    EXPECT_GT(Level()->turnCounter, frozen);

    Win();
    Key(kVkF8);
    EXPECT_TRUE(State()->paused);
    const uint16_t ended = Level()->turnCounter;
    Frames(30);
    EXPECT_EQ(Level()->turnCounter, ended);
}

TEST_F(GameScene, F5RestartsTheLevelWithAFreshBoard) {
    StartLevel(1);
    StartPlay();
    Frames(30);
    CGameScene* before = Scene();
    ASSERT_GT(Level()->turnCounter, 0);
    Key(kVkF5);
    ASSERT_NE(Scene(), nullptr);
    // The old scene is released at the next frame and none has been stepped yet, so its address
    // cannot have been reused: a different pointer means a new scene. The old pointer is compared,
    // not followed.
    EXPECT_NE(Scene(), before);
    EXPECT_FALSE(GameSceneEntered());
    ASSERT_TRUE(UntilEntered());
    EXPECT_EQ(Layers().intros, 2);
    EXPECT_TRUE(State()->paused);  // the new intro waits for a tap
    EXPECT_EQ(State()->level, 1);
}

TEST_F(GameScene, F12AndTheLeaveButtonReturnToTheSceneBelow) {
    StartLevel(1);
    StartPlay();
    RecordSounds();
    CaptureStdout();
    Key(platform::kVkF12);
    // This steps two frames before the capture is read, so the lines logged while the old scene is
    // let go are included.
    EXPECT_TRUE(BackAtTheSceneBelow());
    EXPECT_TRUE(
        LinesInOrder(GetCapturedStdout(),
                     {"Destroying CGameInputDelegate...", "Closing CGameScene... [START]",
                      "Closing CGameScene... [DONE]", "Destroying CGameScene...",
                      "Disposing CGameScene... [START]", "Disposing CGameScene... [DONE]"}));
    EXPECT_THAT(Layers().sounds, testing::ElementsAre("sfx_muiback"));

    StartLevel(1);
    StartPlay();
    Key(platform::kVkEscape);
    ASSERT_TRUE(TapButton(Layer(kTagPause), 2));  // leave
    EXPECT_TRUE(BackAtTheSceneBelow());
}

TEST_F(GameScene, ASwipeTurnsTheSmileTowardTheReleaseCell) {
    StartLevel(1);
    StartPlay();
    SmileState* smile = SmileAt(Level(), 2, 3);
    ASSERT_NE(smile, nullptr);
    ASSERT_EQ(smile->gaze, kDirLeft);
    const scenegraph::CCPoint from = CellCentre(*Scene()->Layout(), 2, 3), to = CellCentre(*Scene()->Layout(), 5, 1);
    Swipe(from.x, from.y, to.x, to.y);
    EXPECT_EQ(smile->gaze, kDirUpRight);
    // A release below the view turns it down.
    Swipe(from.x, from.y, from.x, -5);
    EXPECT_EQ(smile->gaze, kDirDown);
}

TEST_F(GameScene, TheIntroEndsByItselfOrByATapWhoseTimerThenDoesNothing) {
    Layers().introWait = 3.0f;  // the fade takes 2 s of it
    StartLevel(1);
    ASSERT_NE(Layer(kTagIntro), nullptr);
    // Entering took about 2 s of the 3 s wait in steps of 0.1 s. About 1 s is left, and 70 frames
    // of 1/60 s make 1.17 s.
    Frames(70);  // past the wait: the intro ended itself and play started
    EXPECT_EQ(Layer(kTagIntro), nullptr);
    EXPECT_FALSE(State()->introShown);
    EXPECT_FALSE(State()->paused);

    Key(kVkF5);
    ASSERT_TRUE(UntilEntered());
    StartPlay();  // the tap removes the intro before its wait is over
    Key(kVkF8);   // frozen by hand: the intro's timer must not thaw it
    // 90 frames make 1.5 s, longer than the rest of the wait, so a timer still alive would have
    // fired by now.
    Frames(90);
    EXPECT_TRUE(State()->paused);
    EXPECT_EQ(Layer(kTagIntro), nullptr);
    GameIntroFinished();  // a late call changes nothing either
    EXPECT_TRUE(State()->paused);
}

TEST_F(GameScene, HelpFromThePauseLayerCoversItUntilATap) {
    Layers().helpPages = {1001};
    StartLevel(1);
    Tap(400, 240);  // level-start help -> intro
    StartPlay();
    Key(platform::kVkEscape);
    scenegraph::CCNode* pause = Layer(kTagPause);
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(TapButton(pause, 3));  // help
    ASSERT_NE(Layer(kTagHelp), nullptr);
    EXPECT_EQ(Layer(kTagHelp)->getZOrder(), kZHelp);
    EXPECT_EQ(Layers().helpRequests.back(), "1 1 0 menu");
    EXPECT_FALSE(pause->isVisible());
    // Under the page the buttons and keys wait.
    ResumeAction();
    Key(platform::kVkEscape);
    Key(platform::kVkF1, true);
    EXPECT_NE(Layer(kTagPause), nullptr);
    Tap(400, 240);
    EXPECT_EQ(Layer(kTagHelp), nullptr);
    EXPECT_TRUE(pause->isVisible());
    EXPECT_TRUE(State()->paused);
}

TEST_F(GameScene, TheNextButtonOffersTheNextLevelOnceThisOneIsWon) {
    struct Case {
        const char* name;
        uint8_t variant;
        bool collectStar;
        bool offered;
    };
    const Case cases[] = {
        {"cost 1 not met, but this level won", 1, false, true},
        {"cost 1 met", 1, true, true},
        {"no cost given: locked", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLevel(1, c.variant);
        StartPlay();
        if (c.collectStar) CollectStar();
        Win();
        EXPECT_EQ(Layers().lastWin.nextAction != nullptr, c.offered);
        Key(platform::kVkF12);
        Frames(2);
    }
}

// The replay and next actions replace the scene while the old scene's button press is still being
// handled. The three ways take turns, and i = 2, 5, 8, 11, 14 and 17 go on by a level, so the loop
// ends on level 7, within the eight levels that share the winnable board.
TEST_F(GameScene, TwentyRestartsFromInsideTheirCallbacks) {
    StartLevel(1);
    uint16_t level = 1;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        StartPlay();
        CGameScene* before = Scene();
        switch (i % 3) {
            case 0:  // the pause layer's replay button
                Key(platform::kVkEscape);
                ASSERT_TRUE(TapButton(Layer(kTagPause), 1));
                break;
            case 1:
                Key(kVkF5);
                break;
            default:  // the win layer's next button
                Win();
                ASSERT_TRUE(TapButton(Layer(kTagWin), 0));
                ++level;
                break;
        }
        ASSERT_NE(Scene(), before);
        ASSERT_TRUE(UntilEntered());
        EXPECT_EQ(State()->level, level);
    }
}

TEST_F(GameScene, WinningTheLastLevelOfAMissionShowsItsCompleteHelp) {
    // 2600 is entry 600 of mission 2, which has a single level, so its first win completes the
    // mission.
    Layers().helpPages = {2600};
    StartLevel(1, 0, kShortMission);
    StartPlay();
    RecordSounds();
    TapCell(0, 0);
    ASSERT_NE(Layer(kTagWin), nullptr);
    EXPECT_THAT(Layers().sounds, testing::ElementsAre("sfx_evnvict", "sfx_objtaps"));
    EXPECT_EQ(Layers().helpRequests.back(), "2 600 0 start");
    ASSERT_NE(Layer(kTagHelp), nullptr);
    EXPECT_EQ(Layer(kTagHelp)->getZOrder(), kZHelp);
    EXPECT_EQ(Layers().lastWin.nextAction, nullptr);  // no level after the last
    // The page covers the win layer's buttons and keys until a tap closes it.
    Key(platform::kVkF1, true);
    EXPECT_NE(CurrentGameScene(), nullptr);
    Tap(400, 240);
    EXPECT_EQ(Layer(kTagHelp), nullptr);
    EXPECT_NE(Layer(kTagWin), nullptr);
    Key(platform::kVkF1, true);
    EXPECT_TRUE(BackAtTheSceneBelow());
}

TEST_F(GameScene, F7DumpsTheBoardState) {
    StartLevel(1);
    CaptureStdout();
    Key(kVkF7);
    const std::string log = GetCapturedStdout();
    EXPECT_THAT(log, HasSubstr("DumpGameState ----------------- Turn:"));
    EXPECT_TRUE(State()->dumpFlag);
}

TEST_F(GameScene, TheDebugDisplayShowsTheLevelCountersBesideThePerformanceFigures) {
    showDebugOsd = true;
    StartLevel(1);
    showDebugOsd = false;
    GameSceneState* state = State();
    ASSERT_NE(state->performance, nullptr);
    for (scenegraph::CCLabelBMFont* label : state->counters) ASSERT_NE(label, nullptr);
    // Drawn at least once: the counters show the level's figures, switched-off limits as
    // their largest values.
    EXPECT_STREQ(state->counters[kCounterMoves]->getString(), "Moves:   0 /  40");
    EXPECT_STREQ(state->counters[kCounterTaps]->getString(), " Taps:   0 /   7");
    EXPECT_STREQ(state->counters[kCounterTurns]->getString(), "Turns:   0 / 65535");
    EXPECT_STREQ(state->counters[kCounterTime]->getString(), " Time:   0 / 4294967");
    Screenshot("play_debug_counters");
}

TEST_F(GameScene, ALevelThatCannotBeBuiltLeavesTheSceneBelow) {
    struct Case {
        const char* name;
        uint16_t level;
        const char* cutscene;  // a loose override of "cutscene", or none
    };
    const Case cases[] = {
        {"no such level", 40, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string override = folder + "/assets/xdesc/cutscene.zcd";
        if (c.cutscene) WriteFile(override, c.cutscene);
        CaptureStdout();
        CreateGameScene(c.level, kMission, 0);
        const std::string log = GetCapturedStdout();
        std::remove(override.c_str());
        EXPECT_THAT(log, HasSubstr("WARNING: CGameScene create... Possible piece of shit!"));
        EXPECT_EQ(CurrentGameScene(), nullptr);
        EXPECT_FALSE(RegisterGameInput());
        Frames(2);
        EXPECT_EQ(scenegraph::CCDirector::sharedDirector()->getRunningScene(), root);
    }
}

// The cut-scene file, which no level plays, stops no level when it is broken or missing.
TEST_F(GameScene, ABrokenCutsceneFileStopsNoLevel) {
    const std::string override = folder + "/assets/xdesc/cutscene.zcd";
    WriteFile(override, "$broken: \xC3\xA9");
    CaptureStdout();
    CreateGameScene(1, kMission, 0);
    const std::string log = GetCapturedStdout();
    std::remove(override.c_str());
    EXPECT_THAT(log,
                HasSubstr("zorvane: Error: xdesc/cutscene.zcd:1:10: error: ZCD content error"));
    EXPECT_THAT(log, HasSubstr("zorvane: Warning: \"xdesc/cutscene.zcd\" can't be read; the level "
                               "goes on without it"));
    EXPECT_NE(CurrentGameScene(), nullptr);
    EXPECT_EQ(log.find("Possible piece of shit"), std::string::npos);
}

TEST_F(GameScene, ADisposedSceneIgnoresEveryCall) {
    StartLevel(1);
    StartPlay();
    scenegraph::CCRefPtr<CGameScene> old(Scene());
    Key(kVkF5);  // the old scene is disposed at once, released at the next frame
    ASSERT_TRUE(old->IsDisposed());
    EXPECT_EQ(old->State(), nullptr);
    EXPECT_EQ(old->Level(), nullptr);
    old->UpdateFrame(0.5f);
    EXPECT_FALSE(old->BeginEnd());  // a win or loss is shown on nothing
    old->PresentLoss();
    old->TouchCell(0, 0, 0);
    old->visit();
    old->onEnterTransitionDidFinish();
    EXPECT_FALSE(GameSceneEntered());
    EXPECT_EQ(old->getChildrenCount(), 0u);
    EXPECT_EQ(Layers().wins + Layers().losses, 0);
    old.reset();
    ASSERT_TRUE(UntilEntered());
    EXPECT_NE(Scene(), nullptr);
}

// Where releases on a 6 x 4 board of 40-point cells act (board left 100, top 400).
TEST(BoardGesture, BeginCellAndDirectionOfARelease) {
    BoardLayout layout;
    layout.columns = 6;
    layout.rows = 4;
    layout.halfCellWidth = layout.halfCellHeight = 20;
    layout.boardLeft = 100;
    layout.boardTop = 400;
    auto centre = [](int c, int r) { return std::make_pair(120.f + 40 * c, 380.f - 40 * r); };
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        bool valid;
        int column, row;
        uint8_t direction;
    };
    const auto a = centre(2, 3), b = centre(5, 1), c = centre(0, 0);
    const Case cases[] = {
        {"tap", a.first, a.second, a.first + 5, a.second - 5, true, 2, 3, 0},
        // Drags from a cell's left edge (cells are 40 points): 0.2 of a cell stays a tap,
        // 0.4 inside the cell is a swipe along the drag, 1.2 reaches the next cell.
        {"drag of 0.2 cell", 101, c.second, 109, c.second, true, 0, 0, 0},
        {"drag of 0.4 cell", 101, c.second, 117, c.second, true, 0, 0, kDirRight},
        {"drag of 1.2 cells", 101, c.second, 149, c.second, true, 0, 0, kDirRight},
        {"drag of 0.4 cell up", a.first, a.second - 15, a.first, a.second + 1, true, 2, 3, kDirUp},
        {"drag of 0.4 cell down-left", a.first + 10, a.second + 10, a.first - 2, a.second - 2,
         true, 2, 3, kDirDownLeft},
        {"drag of 0.4 cell, nearer left than down-left", a.first + 15, a.second, a.first - 1,
         a.second - 5, true, 2, 3, kDirLeft},
        {"up-right", a.first, a.second, b.first, b.second, true, 2, 3, kDirUpRight},
        {"down-left", b.first, b.second, a.first, a.second, true, 5, 1, kDirDownLeft},
        {"far right of the board", c.first, c.second, 790, c.second, true, 0, 0, kDirRight},
        {"left of the board", a.first, a.second, 10, a.second, true, 2, 3, kDirLeft},
        {"above the board", a.first, a.second, a.first, 470, true, 2, 3, kDirUp},
        {"below the view", c.first, c.second, c.first, -3, true, 0, 0, kDirDown},
        // A release left of the board counts as column -1, also from column 0.
        {"begun within a cell left of the board", 85, c.second, 85, c.second, true, 0, 0, kDirLeft},
        {"begun two cells left of the board", 50, c.second, 50, c.second, false, -1, -1, 0},
        {"begun below the board", a.first, 200, a.first, 200, false, -1, -1, 0},
        {"begun right of the board", 400, c.second, 400, c.second, false, -1, -1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const BoardGesture g = MapBoardGesture(layout, k.x0, k.y0, k.x1, k.y1);
        EXPECT_EQ(g.valid, k.valid);
        if (!k.valid) continue;
        EXPECT_EQ(g.column, k.column);
        EXPECT_EQ(g.row, k.row);
        EXPECT_EQ(g.direction, k.direction);
    }
}
