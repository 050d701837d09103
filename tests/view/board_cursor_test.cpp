// The board's cell cursor over board shapes, and the turn input's diagonal window, without a
// window: board shapes are drawn as text ("o" a stop, "." a cell the cursor passes over),
// moves and presses are fed in with the times they happen.
#include "view/board_cursor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_test_support.h"

namespace {

// A board as the cursor takes it: one flag per cell, row after row from the top, so the cell at
// column c and row r is stops[r * columns + c].
struct Shape {
    int columns = 0, rows = 0;
    std::vector<bool> stops;
};

// Rows of "o" and "." separated by "/".
Shape ParseShape(const std::string& text) {
    Shape shape;
    std::stringstream lines(text);
    std::string line;
    // An empty text yields no line at all and so a board of 0 by 0. The column count is that of
    // the last line read, so all rows of a shape must be equally long: "o.o/ooo" gives 3 columns,
    // 2 rows and the flags 1 0 1 1 1 1.
    while (std::getline(lines, line, '/')) {
        shape.columns = int(line.size());
        ++shape.rows;
        for (char c : line) shape.stops.push_back(c == 'o');
    }
    return shape;
}

BoardCursor CursorOn(const Shape& shape) {
    BoardCursor cursor;
    cursor.Reset(shape.columns, shape.rows, shape.stops);
    return cursor;
}

// A letter outside the four gives 0, which the cursor ignores as a direction.
uint8_t DirectionOf(char c) {
    switch (c) {
        case 'L':
            return kDirLeft;
        case 'R':
            return kDirRight;
        case 'U':
            return kDirUp;
        case 'D':
            return kDirDown;
        default:
            return 0;
    }
}

// Writes the cursor's place as "column,row", so "2,0" is the third cell of the top row. HasCell is
// asked first because on a board without stops there is no place to report.
std::string Cell(const BoardCursor& cursor) {
    if (!cursor.HasCell()) return "none";
    return std::to_string(cursor.Column()) + "," + std::to_string(cursor.Row());
}

}  // namespace

TEST(BoardCursor, StartsOnTheFirstStopFromTheTopLeft) {
    const struct {
        const char* shape;
        const char* start;
    } cases[] = {
        {"ooo", "0,0"},         {"..o/ooo", "2,0"},  // the first row wins over the first column
        {".../.o./ooo", "1,1"},                      // empty rows above
        {".../...", "none"},                         // nothing to rest on
        {"", "none"},                                // no board
    };
    for (const auto& c : cases) EXPECT_EQ(Cell(CursorOn(ParseShape(c.shape))), c.start) << c.shape;
    // Flags missing for some cells count as no stop; extra ones are ignored.
    BoardCursor cursor;
    // Five flags for six cells: index 4 is column 1 of row 1, and the missing sixth counts as no
    // stop.
    cursor.Reset(3, 2, {false, false, false, false, true});
    EXPECT_EQ(Cell(cursor), "1,1");
    // The board has one cell and its flag is false; the two flags after it belong to no cell and
    // must not be picked as a start.
    cursor.Reset(1, 1, {false, true, true});
    EXPECT_EQ(Cell(cursor), "none");
}

TEST(BoardCursor, MovesOverBoardShapes) {
    // Left and right take the next stop in the row; if there is none, they go to the nearest
    // column that way which has a stop in another row, and to its nearer row. Up and down take the
    // nearest row that has a stop, then its nearest column. In ".o./o../.o." D leads from 1,0 to
    // 0,1. R finds nothing more in that row, so it turns to column 1, whose stops in rows 0 and 2
    // are equally near; the upper one wins, giving 1,0.
    const struct {
        const char* what;
        const char* shape;
        const char* moves;  // L, R, U, D in order
        const char* end;
    } cases[] = {
        {"a full board: one cell a step", "ooo/ooo/ooo", "RD", "1,1"},
        {"stays at the right edge", "ooo/ooo", "RRRR", "2,0"},
        {"stays at the left and top edges", "ooo/ooo", "LU", "0,0"},
        {"stays at the bottom edge", "ooo/ooo", "DDD", "0,1"},
        {"round the board and back", "ooo/ooo/ooo", "RRDDLLUU", "0,0"},
        {"passes over a hole in the row", "o.o/ooo", "R", "2,0"},
        {"passes over several holes", "o...o", "R", "4,0"},
        {"passes over a hole back to the left", "o.o", "RL", "0,0"},
        {"goes to the nearest row below", "oo/.o/oo", "D", "1,1"},
        {"straight down when the column has a stop", "ooo/ooo", "RD", "1,1"},
        {"the nearest row, then the nearest column", "o../..o/o..", "D", "2,1"},
        {"two as near: the left one", ".o./o.o", "D", "0,1"},
        {"an empty row is passed over", "o/./o", "D", "0,2"},
        {"an empty row is passed over going up", "o/./o", "DU", "0,0"},
        {"row over: the nearest column that way", "o../..o", "R", "2,1"},
        {"row over: the nearer row of that column", ".o./o../.o.", "DR", "1,0"},
        {"the centre of a ring of corners", "o.o/.o./o.o", "D", "1,1"},
        {"out of the centre: of two as near, the upper", "o.o/.o./o.o", "DR", "2,0"},
        {"a single stop stays put", ".../.o./...", "LRUD", "1,1"},
        {"nothing to stand on", ".../...", "LRUD", "none"},
    };
    for (const auto& c : cases) {
        BoardCursor cursor = CursorOn(ParseShape(c.shape));
        // A move that finds no stop leaves the cursor where it is and the next one goes on from
        // there: RRRR on three columns ends at column 2 after two real steps.
        for (const char* m = c.moves; *m; ++m) cursor.Move(DirectionOf(*m));
        EXPECT_EQ(Cell(cursor), c.end) << c.what << ": " << c.shape << " after " << c.moves;
    }
}

TEST(BoardCursor, IsPlacedOnStopsOnly) {
    BoardCursor cursor = CursorOn(ParseShape("o.o/ooo"));
    EXPECT_TRUE(cursor.Place(2, 1));
    EXPECT_EQ(Cell(cursor), "2,1");
    // One hole, then a cell beyond each of the four edges. Column 3 of row 0 shows why column and
    // row need separate range checks: as a plain index, 0 * 3 + 3 is the cell 0,1, which is a
    // stop.
    for (auto cell : {std::pair<int, int>{1, 0}, {-1, 0}, {3, 0}, {0, 2}, {0, -1}})
        EXPECT_FALSE(cursor.Place(cell.first, cell.second)) << cell.first << "," << cell.second;
    // A refused placement must keep the old cell, not clear it.
    EXPECT_EQ(Cell(cursor), "2,1");
}

TEST(BoardCursor, ReportsWhetherItMovedAndIgnoresOtherDirections) {
    BoardCursor cursor = CursorOn(ParseShape("oo/oo"));
    EXPECT_TRUE(cursor.Move(kDirRight));
    EXPECT_FALSE(cursor.Move(kDirRight));
    // No direction, two diagonals, two opposite arrows together and all bits set: the cursor moves
    // for a single straight direction, and a diagonal is not split into two steps.
    for (uint8_t direction : {uint8_t(0), uint8_t(kDirUpLeft), uint8_t(kDirDownRight),
                              uint8_t(kDirLeft | kDirRight), uint8_t(255)})
        EXPECT_FALSE(cursor.Move(direction)) << int(direction);
    EXPECT_EQ(Cell(cursor), "1,0");
}

namespace {

// The stops the cursor reaches from a cell by any number of moves.
std::set<std::pair<int, int>> Reachable(const Shape& shape, int column, int row) {
    std::set<std::pair<int, int>> seen;
    // Searches with a list of cells still to visit. The start has to be a stop.
    std::vector<std::pair<int, int>> todo = {{column, row}};
    while (!todo.empty()) {
        const auto cell = todo.back();
        todo.pop_back();
        // insert reports whether the cell is new. Dropping known cells is what ends the search,
        // since moves lead back and forth, and a move that goes nowhere puts the same cell on the
        // list again.
        if (!seen.insert(cell).second) continue;
        for (uint8_t direction : {kDirLeft, kDirRight, kDirUp, kDirDown}) {
            // Each direction starts from a new cursor on the cell; with a shared one, the second
            // move would begin where the first had ended.
            BoardCursor cursor = CursorOn(shape);
            // Fails when the cell is not a stop, be it the start or one that a move led to. The
            // empty set that comes back is smaller than the number of stops, so the caller reports
            // a failure.
            if (!cursor.Place(cell.first, cell.second)) return {};
            cursor.Move(direction);
            todo.push_back({cursor.Column(), cursor.Row()});
        }
    }
    return seen;
}

// Comparing numbers is enough: Reachable returns a set of cells that Place accepted, so it holds
// stops without duplicates, and an equal count means all of them. A board without stops passes, so
// callers that need one must check for it themselves.
testing::AssertionResult EveryStopReachesEveryOther(const Shape& shape) {
    size_t stops = 0;
    for (bool stop : shape.stops) stops += stop;
    for (size_t i = 0; i < shape.stops.size(); ++i) {
        if (!shape.stops[i]) continue;
        // Turns the index back into a cell: on three columns, index 7 is column 1 of row 2. With 0
        // columns there are no flags and the loop never gets here.
        const int column = int(i % size_t(shape.columns)), row = int(i / size_t(shape.columns));
        const size_t reached = Reachable(shape, column, row).size();
        if (reached != stops)
            return testing::AssertionFailure() << "from " << column << "," << row << " only "
                                               << reached << " of " << stops << " stops";
    }
    return testing::AssertionSuccess();
}

}  // namespace

// Boards with holes where straight moves alone would leave a stop out.
TEST(BoardCursor, EveryStopIsReachableFromEveryOther) {
    const char* shapes[] = {
        "o.o/.o./o.o",        // the centre of a ring of corners
        "o.o.o/.o.o./o.o.o",  // a chequered board
        ".o./o.o/.o.",        // a ring of edges around a hole
        "oo../..../..oo",     // two islands
        "o..../....o/..o..",  // scattered stops
        "ooooo/o...o/o.o.o/o...o/ooooo",
        "o.o/.../.o./.../o.o",
    };
    for (const char* text : shapes)
        EXPECT_TRUE(EveryStopReachesEveryOther(ParseShape(text))) << text;
}

TEST(BoardCursor, StopsAreTheSmilesToTapOrTurnAndTheStarHolders) {
    ZSP_UseMemoryOnly();
    //              tap+turn  immobile  empty  star  tap only  turn only  unknown letter
    GameLevel* level = BuildLevel("$field:\"..8O ..8S :::: =+++ <<5N <<5U <<5Q\"");
    ASSERT_NE(level, nullptr);
    // One flag per cell, in the order of the field text. Being able to be tapped or turned is
    // enough by itself; a smile that allows neither, an empty cell and an unknown letter are
    // passed over.
    EXPECT_EQ(CursorStops(*level),
              (std::vector<bool>{true, false, false, true, true, true, false}));
    ReleaseGameLevel(level);
}

// The levels the game ships: the cursor starts on the first stop and reaches all of them.
TEST(BoardCursor, ReachesEveryStopOfEveryShippedLevel) {
    ZSP_UseMemoryOnly();
    std::ifstream file(GLEAMIX_SOURCE_DIR "/assets/xdesc/mission1.zcd", std::ios::binary);
    ASSERT_TRUE(file);
    const std::string mission((std::istreambuf_iterator<char>(file)), {});
    int boards = 0;
    // 45 numbers with 3 variants each make the 135 boards expected at the end.
    for (uint16_t number = 1; number <= 45; ++number) {
        for (uint8_t variant = 0; variant < 3; ++variant) {
            GameLevel* level = BuildLevel(mission, number, variant);
            // A level that does not build is skipped here without a message, so the count after
            // the loops is what catches it.
            if (!level) continue;
            ++boards;
            // Takes the size and the stops out of the level first, as the level is released on the
            // next line and must not be read after that.
            Shape shape{level->columns, level->rows, CursorStops(*level)};
            ReleaseGameLevel(level);
            BoardCursor cursor = CursorOn(shape);
            // Needed besides the reachability check, which would pass on a board with no stops.
            ASSERT_TRUE(cursor.HasCell()) << "level " << number << variant;
            EXPECT_TRUE(EveryStopReachesEveryOther(shape)) << "level " << number << variant;
        }
    }
    EXPECT_EQ(boards, 135);
}

namespace {

// One input to the turn input: a press with the modifier held, the right stick, a frame
// passing, or another command that comes first.
struct TurnStep {
    // Press and Aim use the direction; Frame and Flush leave it at 0. The time is in milliseconds
    // on a 32-bit clock, which lets a test place steps on both sides of its wrap.
    enum Kind { Press, Aim, Frame, Flush } kind;
    uint32_t at;
    uint8_t direction = 0;
};

// A turn that came out and the time of the step that brought it out. That can be later than the
// end of its window, as a turn waits until the next call of the input.
struct Sent {
    uint32_t at;
    uint8_t direction;
    bool operator==(const Sent& other) const {
        return at == other.at && direction == other.direction;
    }
};

// Lets GoogleTest print the turns when a case fails. The cast is needed because a uint8_t would be
// written as a character.
std::ostream& operator<<(std::ostream& out, const Sent& sent) {
    return out << int(sent.direction) << "@" << sent.at;
}

// Feeds the steps to one TurnInput, so that what a step leaves waiting carries over to the next. A
// result of 0 means that nothing is due. Each call returns a single turn, so a press that pushes
// out a waiting turn returns that older one, while its own comes from a later step.
std::vector<Sent> Play(const std::vector<TurnStep>& steps) {
    TurnInput input;
    std::vector<Sent> sent;
    for (const TurnStep& step : steps) {
        uint8_t turn = 0;
        switch (step.kind) {
            case TurnStep::Press:
                turn = input.Press(step.direction, step.at);
                break;
            case TurnStep::Aim:
                turn = input.Aim(step.direction, step.at);
                break;
            case TurnStep::Frame:
                turn = input.Update(step.at);
                break;
            case TurnStep::Flush:
                // Takes no time, because a flush sends the waiting turn however much of its window
                // is left.
                turn = input.Flush();
                break;
        }
        if (turn) sent.push_back({step.at, turn});
    }
    return sent;
}

}  // namespace

TEST(TurnInput, DiagonalWindow) {
    using S = TurnStep;
    // Adding 32 wraps the clock to 16, yet only 32 ms have passed. Comparing the two times
    // directly would put the second press before the first; unsigned subtraction, 16 - kLate,
    // still gives 32.
    const uint32_t kLate = 0xFFFFFFF0u;  // the clock wraps during the window
    // A window is 150 ms long: at 149 a second arrow still joins, at 150 the first is sent alone.
    // It runs from the first press, so repeating the arrow at 60 does not move the end to 210. An
    // arrow that cannot join sends the waiting one and opens a window of its own, as with the
    // opposite arrows: 50 + 150 = 200. The stick sends the sector it holds when its window ends,
    // or its last one on an early return to the centre, and must return there before it can send
    // again.
    const struct {
        const char* what;
        std::vector<TurnStep> steps;
        std::vector<Sent> sent;
    } cases[] = {
        {"one arrow then nothing: sent when its window ends",
         {{S::Press, 0, kDirLeft},
          {S::Frame, 100},
          {S::Frame, 149},
          {S::Frame, 150},
          {S::Frame, 400}},
         {{150, kDirLeft}}},
        {"two arrows within 149 ms: the diagonal at once",
         {{S::Press, 0, kDirLeft}, {S::Frame, 100}, {S::Press, 149, kDirUp}, {S::Frame, 400}},
         {{149, kDirUpLeft}}},
        {"the second arrow first, then the first one",
         {{S::Press, 0, kDirDown}, {S::Press, 20, kDirRight}},
         {{20, kDirDownRight}}},
        {"second arrow after 151 ms: two straight turns",
         {{S::Press, 0, kDirLeft},
          {S::Frame, 150},
          {S::Press, 151, kDirUp},
          {S::Frame, 300},
          {S::Frame, 301}},
         {{150, kDirLeft}, {301, kDirUp}}},
        {"second arrow after the window with no frame between: the first goes first",
         {{S::Press, 0, kDirRight}, {S::Press, 151, kDirDown}, {S::Frame, 301}},
         {{151, kDirRight}, {301, kDirDown}}},
        {"opposite arrows: the first at once, the second after its own window",
         {{S::Press, 0, kDirLeft}, {S::Press, 50, kDirRight}, {S::Frame, 199}, {S::Frame, 200}},
         {{50, kDirLeft}, {200, kDirRight}}},
        {"the same arrow twice: one turn",
         {{S::Press, 0, kDirUp}, {S::Press, 60, kDirUp}, {S::Frame, 150}, {S::Frame, 210}},
         {{150, kDirUp}}},
        {"a third arrow after a diagonal starts a new turn",
         {{S::Press, 0, kDirLeft},
          {S::Press, 20, kDirUp},
          {S::Press, 40, kDirRight},
          {S::Frame, 189},
          {S::Frame, 190}},
         {{20, kDirUpLeft}, {190, kDirRight}}},
        {"another command sends the waiting turn first",
         {{S::Press, 0, kDirDown}, {S::Flush, 10}, {S::Frame, 150}},
         {{10, kDirDown}}},
        {"diagonal or empty presses are not turns",
         {{S::Press, 0, kDirUpLeft}, {S::Press, 10, 0}, {S::Frame, 500}, {S::Flush, 600}},
         {}},
        {"the window across the clock's wrap",
         {{S::Press, kLate, kDirLeft}, {S::Press, kLate + 32, kDirDown}},
         {{kLate + 32, kDirDownLeft}}},
        {"the stick: the sector it holds when its window ends, once per push",
         {{S::Aim, 0, kDirUpLeft},
          {S::Frame, 149},
          {S::Frame, 150},
          {S::Aim, 200, kDirUp},
          {S::Frame, 500}},
         {{150, kDirUpLeft}}},
        {"the stick passing through a sector on its way",
         {{S::Aim, 0, kDirUp}, {S::Aim, 30, kDirUpRight}, {S::Frame, 150}},
         {{150, kDirUpRight}}},
        {"the stick back at the centre early: its last sector at once",
         {{S::Aim, 0, kDirRight}, {S::Aim, 40, 0}, {S::Frame, 400}},
         {{40, kDirRight}}},
        {"the stick again after coming back to the centre",
         {{S::Aim, 0, kDirDown},
          {S::Frame, 150},
          {S::Aim, 300, 0},
          {S::Aim, 310, kDirLeft},
          {S::Frame, 460}},
         {{150, kDirDown}, {460, kDirLeft}}},
        {"a press while the stick waits: the stick's turn first",
         {{S::Aim, 0, kDirRight}, {S::Press, 20, kDirUp}, {S::Frame, 170}},
         {{20, kDirRight}, {170, kDirUp}}},
    };
    // Compares the whole list, so a turn too many, a missing one or one at the wrong time fails
    // the case.
    for (const auto& c : cases) EXPECT_EQ(Play(c.steps), c.sent) << c.what;
}
