// What the board shows for each kind of change a rule step reports: real steps on small
// boards, and the cues their changes ask for.
#include <gtest/gtest.h>

#include <string>

#include "../game/game_test_support.h"
#include "view/board_feedback.h"

namespace {

std::string Describe(const GameSession& s, const std::vector<FeedbackCue>& cues) {
    static const char* const kNames[] = {"squash", "beam", "glow", "pop", "shake", "pulse"};
    std::string text;
    for (const FeedbackCue& c : cues) {
        const BoardCell& cell = s.Level()->cells[size_t(c.cell)];
        text += kNames[int(c.kind)];
        text += "(" + std::to_string(cell.column) + "," + std::to_string(cell.row);
        if (c.kind == FeedbackKind::Beam) {
            const BoardCell& from = s.Level()->cells[size_t(c.source)];
            text += std::string(" from ") + std::to_string(from.column) + "," +
                    std::to_string(from.row) + (c.warm ? " warm" : " cool") + " +" +
                    std::to_string(c.delayMs);
        }
        if (c.sound) text += std::string(" ") + c.sound;
        text += ") ";
    }
    return text;
}

const char* const kKeys =
    "$ctime:300$ctaps:1$cturn:1$decay:60000$chlen:3$chmod:7$chadd:1$osdec:8$ostap:0"
    "$stars:{1,2,3}$happy:-1$swing:\"<<>>\"";

struct Step {
    const char* name;
    const char* field;
    int column, row;
    uint8_t direction;
    const char* expected;
};

// Each row: a board, one touch on it, what the board must show. Boards are wide enough to
// keep the level going (a row of 9s would win it).
const Step kSteps[] = {
    {"a tap", "..4O ..4O ..4O ..1O", 0, 0, 0, "squash(0,0) "},
    {"a tap to 9 pops", "..8O ..4O ..4O ..1O", 0, 0, 0, "squash(0,0) pop(0,0) "},
    // A smile looking right turns cheerful and lifts its neighbour, whose look stops pulling
    // the next one down: beams in cascade order, each a step later.
    {"a look cascade", ">>5O >>4O ..4O ..1O", 0, 0, 0,
     "squash(0,0) beam(1,0 from 0,0 warm +0) beam(2,0 from 1,0 warm +40) "},
    // A sad smile turning away from one lets it up and pulls the other down.
    {"a sad look turns", "..4O <<2O ..6O ..1O", 1, 0, kDirRight,
     "beam(0,0 from 1,0 warm +0) beam(2,0 from 1,0 cool +40) "},
    {"refused: already at 9", "..9O ..4O ..4O ..1O", 0, 0, 0, "shake(0,0 sfx_objdeny) "},
    {"refused: the gaze it has", ">>4O ..4O ..4O ..1O", 0, 0, kDirRight,
     "shake(0,0 sfx_objdeny) "},
    {"refused: direction not allowed", "..4O ..4O ..4O ..1O", 0, 0, kDirUp,
     "shake(0,0 sfx_objdeny) "},
    {"an empty cell", "..4O :::: ..4O ..1O", 1, 0, 0, ""},
    {"off the board", "..4O ..4O ..4O ..1O", 7, 0, 0, ""},
    {"a chain forms", "..7O ..7O ..6O ..1O", 2, 0, 0,
     "squash(2,0) glow(0,0) glow(1,0) glow(2,0) "},
};

}  // namespace

TEST(BoardFeedback, EachChangeAsksForItsEffect) {
    SetGameLogEnabled(false);
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        std::unique_ptr<GameSession> s = Board(kKeys, step.field);
        ASSERT_TRUE(s);
        s->Touch(step.column, step.row, step.direction);
        EXPECT_EQ(Describe(*s, FeedbackFor(*s->Level(), s->Changes())), step.expected);
    }
    SetGameLogEnabled(true);
}

// A step where several smiles fall to 2 warns once; a look that leaves the mood as it was
// draws nothing; a step after the end asks for nothing.
TEST(BoardFeedback, WarnsOnceAndStaysQuietWithoutAChange) {
    SetGameLogEnabled(false);
    GameLevel level;
    level.columns = 3;
    level.rows = 1;
    level.cells.resize(3);
    for (int i = 0; i < 3; ++i) {
        level.cells[size_t(i)].column = int16_t(i);
        level.cells[size_t(i)].kind = kKindSmile;
    }
    auto mood = [](int cell, int from, int to, MoodCause cause, int source = -1) {
        BoardChange c;
        c.kind = ChangeKind::MoodChanged;
        c.cell = int16_t(cell);
        c.source = int16_t(source);
        c.from = int16_t(from);
        c.to = int16_t(to);
        c.detail = uint8_t(cause);
        return c;
    };
    const BoardChanges changes = {mood(0, 3, 2, MoodCause::Decay), mood(1, 3, 2, MoodCause::Decay),
                                  mood(2, 5, 5, MoodCause::Look, 1)};
    const std::vector<FeedbackCue> cues = FeedbackFor(level, changes);
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].kind, FeedbackKind::Pulse);
    EXPECT_STREQ(cues[0].sound, kWarningSound);
    EXPECT_EQ(cues[1].kind, FeedbackKind::Pulse);
    EXPECT_EQ(cues[1].sound, nullptr);

    BoardChange late;
    late.kind = ChangeKind::Refused;
    late.cell = 0;
    late.detail = uint8_t(Refusal::NotValid);
    EXPECT_TRUE(FeedbackFor(level, {late}).empty());
    SetGameLogEnabled(true);
}
