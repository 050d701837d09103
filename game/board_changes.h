// What one rule step changed, in the order it happened: the view animates from it, a status
// band counts from it, and tests read it. A step is one touch or one frame of the clock.
//
// Mood changes come in cascade order: the smile touched first, then every smile its gaze or
// its chains moved, each right after the change that caused it (source names the smile that
// caused a look or chain change).
#pragma once

#include <cstdint>
#include <vector>

enum class ChangeKind : uint8_t {
    MoodChanged,   // cell; from, to (clamped moods); cause; source for Look and Chain
    GazeTurned,    // cell; from, to (gazes)
    ChainFormed,   // chain: a new run through cell; other: a chain it grew from (0: none)
    ChainSplit,    // chain: split at cell; to: how many parts live on as chains (0 to 2)
    ChainJoined,   // cell joined its first chain (its marker shows)
    ChainLeft,     // cell left its last chain (its marker hides)
    StarAppeared,  // cell; to: the star shown (0 to 2)
    StarStage,     // cell; to: the new stage (1 or 0)
    StarGone,      // cell: the star aged out and broke up
    StarCollected, // cell; to: the value stored (3, 2 or 1)
    Ticked,        // every cell ticked (the clocks of the decay timers move on)
    LevelWon,
    LevelLost,
    Refused,       // cell (-1 off the board); reason
};

enum class MoodCause : uint8_t {
    Tap,    // the player tapped the smile
    Look,   // a smile looking at it changed its mood or turned
    Chain,  // its chain neighbours changed
    Decay,  // time wore it down
};

enum class Refusal : uint8_t {
    CannotBeTapped,       // neither tapped nor turned, or a tap on a cell that takes none
    AlreadyAtNine,        // a tap would take the mood past 9
    CannotTurn,           // a swipe on a smile that keeps its gaze
    DirectionNotAllowed,  // the level's "swing" does not allow the direction
    AlreadyTheGaze,       // the smile already looks that way
    UnknownDirection,     // not one of the nine directions a smile can look
    NoStarShown,          // a star holder with no star to collect, or a swipe on one
    NotValid,             // no game to play: the level has ended, or the cell is off the board
};

struct BoardChange {
    ChangeKind kind = ChangeKind::Ticked;
    int16_t cell = -1;    // index into the level's cells, row-major
    int16_t source = -1;  // the cell whose look or chains caused a mood change
    int16_t from = 0, to = 0;
    uint8_t detail = 0;   // MoodCause or Refusal
    uint32_t chain = 0, other = 0;

    MoodCause Cause() const { return MoodCause(detail); }
    Refusal Reason() const { return Refusal(detail); }
};

using BoardChanges = std::vector<BoardChange>;
