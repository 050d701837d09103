// Playing the board with keys or a controller, without a window: the cell cursor that
// stands for the pointer, and the turn input that waits a moment for a second direction so
// two arrows make a diagonal. The game scene feeds both and sends what they decide to the
// board as touches; nothing here draws or reads a clock.
#pragma once

#include <cstdint>
#include <vector>

struct GameLevel;

// The cells the cursor may rest on, one flag per cell in row-major order: smiles that can be
// tapped or turned, and bonus-star holders (a star is collected with a tap). Empty cells and
// smiles that can be neither tapped nor turned are passed over.
std::vector<bool> CursorStops(const GameLevel& level);

// A cell cursor over a board of columns x rows.
//
// Left and Right walk along the row to the next stop, passing over cells that are no stop;
// when the row has none that way, the cursor goes to the nearest column that way holding a
// stop (its row nearest the cursor's). Up and Down go to the nearest row that way holding a
// stop, to the stop nearest the cursor's column (the left one of two as near). Since every
// row with a stop is reached by Up and Down and every stop of a row by Left and Right, each
// stop can be reached from any other, whatever holes the board has. With nothing that way
// the cursor stays.
class BoardCursor {
public:
    // Takes the board's shape (stops: one flag per cell, row-major; missing flags count as no
    // stop) and puts the cursor on the first stop from the top-left; without a stop the
    // cursor has no cell.
    void Reset(int columns, int rows, const std::vector<bool>& stops);
    // Puts the cursor on a cell; false (and the cursor stays) when the cell is no stop.
    bool Place(int column, int row);
    // One step in a straight direction (kDirLeft, kDirRight, kDirUp, kDirDown); false when the
    // cursor stays (at an edge, without a cell, or for any other direction).
    bool Move(uint8_t direction);

    bool HasCell() const { return m_column >= 0; }
    int Column() const { return m_column; }
    int Row() const { return m_row; }

private:
    bool IsStop(int column, int row) const;

    int m_columns = 0, m_rows = 0;
    std::vector<bool> m_stops;
    int m_column = -1, m_row = -1;
};

// Turning a smile's gaze with keys or a controller. A turn cannot be undone, so a straight
// direction pressed with the turn modifier held (Shift+arrow, the pad's X with the D-pad)
// waits kDiagonalWindowMs before it is sent; a perpendicular direction pressed sooner sends
// the diagonal of both at once. The right stick aims in eight sectors: the sector it holds
// kDiagonalWindowMs after leaving the centre is sent (or the last one, when it comes back
// sooner), once per push.
//
// Times are milliseconds of any clock that only moves forwards (wrapping is fine). Each call
// returns the direction to turn to now (a Direction, diagonals included), or 0.
class TurnInput {
public:
    static constexpr uint32_t kDiagonalWindowMs = 150;

    // A straight direction pressed with the modifier held. The same direction again while it
    // waits changes nothing; the opposite one sends the waiting turn and waits itself.
    uint8_t Press(uint8_t direction, uint32_t nowMs);
    // The right stick entered a sector (any direction) or came back to the centre (0).
    uint8_t Aim(uint8_t direction, uint32_t nowMs);
    // Time went by: a turn whose window has ended is sent.
    uint8_t Update(uint32_t nowMs);
    // Sends the waiting turn at once: another command comes first, and the turn must act on
    // the cell it was meant for. Also when the game leaves play.
    uint8_t Flush();
    bool Waiting() const { return m_waiting != 0; }

private:
    uint8_t TakeWaiting();

    uint8_t m_waiting = 0;  // the turn that waits, 0 when none
    bool m_fromStick = false;
    uint32_t m_since = 0;      // when the waiting turn was pressed
    bool m_stickArmed = true;  // false from a stick turn until the stick is back at the centre
};
