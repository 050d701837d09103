// Playing the board with keys in a real window: the cell cursor and its ring, Enter as a tap
// at the cursor, Shift+arrow turns with their diagonal window (timed by the frames the test
// steps), the panels keeping their keys, and the mouse taking over again.
#include <gtest/gtest.h>

#include <fstream>

#include "view/board_objects.h"
#include "play_support.h"
#include "scene/CCSprite.h"
#include "screens/screens.h"

using namespace playtest;

namespace {

constexpr float kFrame = 1.f / 60;  // each frame moves the keys' clock by 17 ms

class BoardKeys : public PlayTest {
protected:
    void KeyDown(int key, bool shift = false) { Send(platform::EventType::KeyDown, key, shift); }
    void KeyUp(int key, bool shift = false) { Send(platform::EventType::KeyUp, key, shift); }
    void Send(platform::EventType type, int key, bool shift) {
        platform::Event event;
        event.type = type;
        event.key = key;
        event.shift = shift;
        view->handleEvent(event);
    }
    // Level 1 started with Enter: the intro goes and play begins.
    void PlayWithEnter() {
        StartLevel(1);
        ASSERT_NE(Layer(kTagIntro), nullptr);
        Key(platform::kVkReturn);
        ASSERT_EQ(Layer(kTagIntro), nullptr);
        ASSERT_FALSE(State()->paused);
    }
    std::string Cursor() const {
        const BoardCursor& cursor = State()->cursor;
        return std::to_string(cursor.Column()) + "," + std::to_string(cursor.Row());
    }
    bool RingShownAt(int column, int row) const {
        scenegraph::CCSprite* ring = State()->cursorRing.get();
        if (!ring || !ring->isVisible()) return false;
        const scenegraph::CCPoint at = ring->getPosition();
        const scenegraph::CCPoint centre = CellCentre(*Scene()->Layout(), column, row);
        return at.x == centre.x && at.y == centre.y;
    }
    SmileState* Turnable() const { return Level()->SmileAt(2, 3); }
    // Moves the cursor from the first smile to the smile that can be turned.
    void ToTheTurnableSmile() {
        Key(platform::kVkDown);
        ASSERT_EQ(Cursor(), "2,3");
        ASSERT_EQ(Turnable()->gaze, kDirLeft);
    }
};

}  // namespace

TEST_F(BoardKeys, EnterClosesTheHelpPageAndTheIntroThenTapsTheSmileUnderTheCursor) {
    Layers().helpPages = {1001};
    CreateGameScene(1, kMission, 0);
    ASSERT_TRUE(UntilEntered());
    ASSERT_NE(Layer(kTagStartHelp), nullptr);
    Key(platform::kVkReturn);  // the help page goes, the intro comes
    EXPECT_EQ(Layer(kTagStartHelp), nullptr);
    ASSERT_NE(Layer(kTagIntro), nullptr);
    Key(platform::kVkReturn);  // the intro goes, play starts
    EXPECT_EQ(Layer(kTagIntro), nullptr);
    EXPECT_FALSE(State()->paused);
    EXPECT_EQ(Level()->tapsUsed, 0);
    Frames(1);
    EXPECT_TRUE(RingShownAt(0, 0));  // on the first smile, from the first key on
    Key(platform::kVkReturn);        // the winning tap
    EXPECT_EQ(Level()->tapsUsed, 1);
    EXPECT_NE(Layer(kTagWin), nullptr);
    Frames(1);
    EXPECT_FALSE(State()->cursorRing->isVisible());  // the win panel is what counts now
}

TEST_F(BoardKeys, ArrowsMoveTheRingOverTheCellsThatCanBeTouched) {
    PlayWithEnter();
    // The board: a smile at (0, 0), a star holder at (5, 0), a smile at (2, 3); the rest empty.
    const struct {
        int key;
        const char* cell;
    } steps[] = {
        {platform::kVkLeft, "0,0"},   // at the edge: stays
        {platform::kVkRight, "5,0"},  // over the empty cells to the star holder
        {platform::kVkDown, "2,3"},   // the nearest row below, its nearest stop
        {platform::kVkDown, "2,3"},  {platform::kVkUp, "0,0"},  // two columns away beats three
    };
    for (const auto& step : steps) {
        Key(step.key);
        Frames(1);
        EXPECT_EQ(Cursor(), step.cell);
        EXPECT_TRUE(RingShownAt(State()->cursor.Column(), State()->cursor.Row())) << step.cell;
    }
    // Enter on the smile that is not the winning one: it is tapped, the level goes on.
    Key(platform::kVkDown);
    const int mood = Turnable()->Mood();
    Key(platform::kVkReturn);
    EXPECT_EQ(Turnable()->Mood(), mood + 1);
    EXPECT_EQ(Layer(kTagWin), nullptr);
}

TEST_F(BoardKeys, ShiftArrowTurnsAfterItsWindowOrAtOnceAsADiagonal) {
    const struct {
        const char* what;
        std::vector<int> arrows;  // pressed with Shift, no frame between
        int framesBefore;         // frames after which the gaze has not changed yet
        uint8_t gaze;             // the gaze after one more frame
    } cases[] = {
        {"one arrow waits for its window", {platform::kVkRight}, 8, kDirRight},
        {"two perpendicular arrows: the diagonal at once",
         {platform::kVkRight, platform::kVkUp},
         0,
         kDirUpRight},
        {"the other order, the same diagonal",
         {platform::kVkDown, platform::kVkRight},
         0,
         kDirDownRight},
    };
    for (const auto& c : cases) {
        PlayWithEnter();
        ToTheTurnableSmile();
        const int turns = Level()->turnsUsed;
        for (int arrow : c.arrows) Key(arrow, true);
        const bool diagonal = c.arrows.size() == 2;
        if (diagonal) EXPECT_EQ(Turnable()->gaze, c.gaze) << c.what;
        Frames(c.framesBefore, kFrame);
        if (!diagonal) EXPECT_EQ(Turnable()->gaze, kDirLeft) << c.what;
        Frames(1, kFrame);
        EXPECT_EQ(Turnable()->gaze, c.gaze) << c.what;
        EXPECT_EQ(Level()->turnsUsed, turns + 1) << c.what;  // one turn, never two
        Frames(20, kFrame);
        EXPECT_EQ(Level()->turnsUsed, turns + 1) << c.what;
        UnregisterGameInput();
        CloseGameScene();
        Frames(2);
    }
}

TEST_F(BoardKeys, AReleasedShiftStillSendsTheTurnAndAnotherKeySendsItFirst) {
    PlayWithEnter();
    ToTheTurnableSmile();
    KeyDown(platform::kVkShift, true);
    KeyDown(platform::kVkRight, true);
    KeyUp(platform::kVkShift);
    KeyUp(platform::kVkRight);
    Frames(9, kFrame);
    EXPECT_EQ(Turnable()->gaze, kDirRight);

    // A plain arrow before the window ends: the turn acts on the cell it was pressed on, then
    // the cursor moves.
    Key(platform::kVkDown, true);
    Key(platform::kVkUp);
    EXPECT_EQ(Turnable()->gaze, kDirDown);
    EXPECT_EQ(Cursor(), "0,0");
}

TEST_F(BoardKeys, EscapePausesAndThePanelKeepsTheArrowsAndEnter) {
    PlayWithEnter();
    Key(platform::kVkEscape);
    ASSERT_NE(Layer(kTagPause), nullptr);
    ASSERT_TRUE(State()->paused);
    for (int key : {platform::kVkDown, platform::kVkRight, platform::kVkReturn}) {
        platform::Event event;
        event.type = platform::EventType::KeyDown;
        event.key = key;
        EXPECT_FALSE(GameKeyHook(event)) << key;  // left to the panel's buttons
    }
    EXPECT_EQ(Cursor(), "0,0");
    EXPECT_EQ(Level()->tapsUsed, 0);
    Frames(1);
    EXPECT_FALSE(State()->cursorRing->isVisible());
    Key(platform::kVkEscape);
    EXPECT_EQ(Layer(kTagPause), nullptr);
    EXPECT_FALSE(State()->paused);
    Frames(1);
    EXPECT_TRUE(RingShownAt(0, 0));
}

TEST_F(BoardKeys, ThePausePanelTakesTheKeysAndEnterClosesAHelpPageOverIt) {
    PlayWithEnter();
    Key(platform::kVkEscape);
    ASSERT_NE(Layer(kTagPause), nullptr);
    Layers().helpPages = {kMission * 1000 + 1};
    // The stand-in's buttons stand in a row: resume, replay, leave, help.
    for (int step = 0; step < 3; ++step) Key(platform::kVkRight);
    Key(platform::kVkReturn);
    ASSERT_NE(Layer(kTagHelp), nullptr);
    EXPECT_FALSE(Layer(kTagPause)->isVisible());
    Frames(1);                 // the hidden panel's button loses the focus
    Key(platform::kVkReturn);  // closes the page, as a tap does
    EXPECT_EQ(Layer(kTagHelp), nullptr);
    ASSERT_NE(Layer(kTagPause), nullptr);
    EXPECT_TRUE(Layer(kTagPause)->isVisible());
    Frames(1);
    Key(platform::kVkReturn);  // the focus is on the panel's main action: resume
    EXPECT_EQ(Layer(kTagPause), nullptr);
    EXPECT_FALSE(State()->paused);
    EXPECT_EQ(Level()->tapsUsed, 0);
    EXPECT_EQ(Cursor(), "0,0");
}

TEST_F(BoardKeys, TheMouseHidesTheRingAndStillPlays) {
    PlayWithEnter();
    Key(platform::kVkRight);
    Frames(1);
    ASSERT_TRUE(RingShownAt(5, 0));
    TapCell(2, 3);
    Frames(1);
    EXPECT_FALSE(State()->cursorRing->isVisible());
    EXPECT_EQ(Level()->tapsUsed, 1);
    Key(platform::kVkLeft);  // the next key brings it back where it was, and moves it
    Frames(1);
    EXPECT_TRUE(RingShownAt(0, 0));
}

namespace {

// A fuller board of our own art for a picture of the cursor over it.
const char* kPictureMission =
    "[missionxa]\n$lcost:\"0\"\n[level001]\n$title:\"Picture\"\n$ctime:100\n$decay:60000\n"
    "$happy:-1\n$layer:\"bkg_a1\"\n$field:\"\n"
    "  ..6O ^^7O ..5N <^8O\n"
    "  >_4O ..7O =+++ ..6O\n"
    "  ..5S <<6O ..7O __3U\n\"\n";

class BoardKeysOnRealLayers : public BoardKeys {
protected:
    void SetUp() override {
        BoardKeys::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegisterScreens();
    }
};

}  // namespace

TEST_F(BoardKeysOnRealLayers, TheRingOverAFullBoard) {
    std::ofstream(folder + "/assets/xdesc/mission3.zcd", std::ios::binary) << kPictureMission;
    StartLevel(1, 0, 3);
    ASSERT_NE(Level(), nullptr);
    ASSERT_EQ(Level()->columns, 4);
    while (Layer(kTagStartHelp) || Layer(kTagIntro)) Key(platform::kVkReturn);
    Key(platform::kVkRight);
    Key(platform::kVkDown);
    Frames(3);
    ASSERT_TRUE(RingShownAt(1, 1));
    Screenshot("play_keys_cursor");
}
