// Playing the board with a game controller alone: the virtual pad attached through SDL and
// its events read by the view as the game reads them, every frame's input from PollEvent.
#include <gtest/gtest.h>

#include <optional>

#include "view/board_objects.h"
#include "play_support.h"
#include "support/virtual_pad.h"

using namespace playtest;

namespace {

constexpr float kFrame = 1.f / 60;  // each frame moves the keys' clock by 17 ms

class BoardPad : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        pad.emplace(view);
        ASSERT_TRUE(pad->attached());
    }
    void TearDown() override {
        pad.reset();
        PlayTest::TearDown();
    }
    std::string Cursor() const {
        const BoardCursor& cursor = State()->cursor;
        return std::to_string(cursor.Column()) + "," + std::to_string(cursor.Row());
    }
    SmileState* Turnable() const { return Level()->SmileAt(2, 3); }

    std::optional<VirtualPad> pad;
};

}  // namespace

TEST_F(BoardPad, TheDPadMovesAChearsXTurnsAndStartPauses) {
    StartLevel(1);
    ASSERT_NE(Layer(kTagIntro), nullptr);
    pad->Press(platform::PadButton::A);  // the intro goes, play starts
    ASSERT_EQ(Layer(kTagIntro), nullptr);
    ASSERT_FALSE(State()->paused);

    // The board: a smile at (0, 0), a star holder at (5, 0), a smile at (2, 3).
    pad->DPad(1, 0);
    EXPECT_EQ(Cursor(), "5,0");
    pad->DPad(0, 1);
    ASSERT_EQ(Cursor(), "2,3");

    const int mood = Turnable()->Mood();
    pad->Press(platform::PadButton::A);
    EXPECT_EQ(Turnable()->Mood(), mood + 1);
    EXPECT_EQ(Level()->tapsUsed, 1);
    EXPECT_EQ(Layer(kTagWin), nullptr);

    // X held with a direction turns the smile under the cursor, after the turn's window.
    ASSERT_EQ(Turnable()->gaze, kDirLeft);
    const int turns = Level()->turnsUsed;
    pad->Hold(platform::PadButton::X, true);
    pad->DPad(1, 0);
    pad->Hold(platform::PadButton::X, false);
    Frames(9, kFrame);
    EXPECT_EQ(Turnable()->gaze, kDirRight);
    EXPECT_EQ(Level()->turnsUsed, turns + 1);
    EXPECT_EQ(Cursor(), "2,3");  // a turn, not a move

    pad->Press(platform::PadButton::Start);
    ASSERT_NE(Layer(kTagPause), nullptr);
    EXPECT_TRUE(State()->paused);
    pad->Press(platform::PadButton::Start);
    EXPECT_EQ(Layer(kTagPause), nullptr);
    EXPECT_FALSE(State()->paused);
}
