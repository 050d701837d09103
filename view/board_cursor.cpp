/*
 * Finds the cells of a board where a cursor may rest, moves the cursor between them, and turns key
 * presses and stick aims into single turns. CursorStops lays its flags out row by row, the order
 * in which BoardCursor reads the ones given to Reset. TurnInput holds back one turn for a short
 * window, so that a second, perpendicular press can make it diagonal; Update has to be called as
 * time passes, or a lone turn stays waiting.
 */
#include "view/board_cursor.h"

#include <cstdlib>

#include "game/game_level.h"

std::vector<bool> CursorStops(const GameLevel& level) {
    std::vector<bool> stops(size_t(level.CellCount()), false);
    for (int row = 0; row < level.rows; ++row) {
        for (int column = 0; column < level.columns; ++column) {
            const BoardCell* cell = level.At(column, row);
            if (!cell) continue;
            bool stop = cell->IsStar();
            // For a smile this replaces the star result: one that can neither be tapped nor turned
            // is no stop.
            if (cell->IsSmile()) stop = cell->smile.canTap || cell->smile.canTurn;
            stops[size_t(row) * level.columns + size_t(column)] = stop;
        }
    }
    return stops;
}

// ---------------------------------------------------------------- the cell cursor

void BoardCursor::Reset(int columns, int rows, const std::vector<bool>& stops) {
    // If either size is not positive, both become 0 and m_stops ends up empty, so the loop below
    // never divides by zero.
    m_columns = columns > 0 && rows > 0 ? columns : 0;
    m_rows = m_columns ? rows : 0;
    m_stops = stops;
    m_stops.resize(size_t(m_columns) * size_t(m_rows), false);
    // -1 stands until a stop is found. With 5 columns, a first stop at index 7 gives column 2, row
    // 1.
    m_column = m_row = -1;
    for (size_t i = 0; i < m_stops.size(); ++i) {
        if (!m_stops[i]) continue;
        m_column = int(i % size_t(m_columns));
        m_row = int(i / size_t(m_columns));
        return;
    }
}

bool BoardCursor::Place(int column, int row) {
    // IsStop does no range check of its own, so this has to come first. A refused cell leaves the
    // cursor where it was.
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) return false;
    if (!IsStop(column, row)) return false;
    m_column = column;
    m_row = row;
    return true;
}

bool BoardCursor::IsStop(int column, int row) const {
    return m_stops[size_t(row) * size_t(m_columns) + size_t(column)];
}

bool BoardCursor::Move(uint8_t direction) {
    if (!HasCell()) return false;
    const bool horizontal = direction == kDirLeft || direction == kDirRight;
    if (!horizontal && direction != kDirUp && direction != kDirDown) return false;
    const int step = direction == kDirLeft || direction == kDirUp ? -1 : 1;

    // Along the row first: the next stop that way, over any holes.
    if (horizontal) {
        for (int column = m_column + step; column >= 0 && column < m_columns; column += step) {
            if (!IsStop(column, m_row)) continue;
            m_column = column;
            return true;
        }
    }
    // The nearest line that way holding a stop (columns for Left and Right, rows for Up and
    // Down), and in it the stop nearest the cursor; of two as near, the upper or left one.
    const int lines = horizontal ? m_columns : m_rows;
    // Example: moving Right from column 2, row 3 with no stop further along the row, column 3 is
    // searched first. If it has stops in rows 1 and 5, both are 2 away and row 1 wins, because
    // only a strictly nearer one replaces best.
    const int across = horizontal ? m_rows : m_columns;
    const int from = horizontal ? m_column : m_row;
    const int at = horizontal ? m_row : m_column;
    for (int line = from + step; line >= 0 && line < lines; line += step) {
        int best = -1;
        for (int i = 0; i < across; ++i) {
            if (!(horizontal ? IsStop(line, i) : IsStop(i, line))) continue;
            if (best < 0 || std::abs(i - at) < std::abs(best - at)) best = i;
        }
        if (best < 0) continue;
        m_column = horizontal ? line : best;
        m_row = horizontal ? best : line;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- turns

namespace {

bool Perpendicular(uint8_t a, uint8_t b) {
    const uint8_t horizontal = kDirLeft | kDirRight;
    return ((a & horizontal) != 0) != ((b & horizontal) != 0);
}

}  // namespace

uint8_t TurnInput::TakeWaiting() {
    const uint8_t turn = m_waiting;
    // A stick turn disarms the stick until Aim reports the centre, so holding it gives one turn,
    // not a stream.
    if (turn && m_fromStick) m_stickArmed = false;
    m_waiting = 0;
    m_fromStick = false;
    return turn;
}

uint8_t TurnInput::Update(uint32_t nowMs) {
    if (!m_waiting || nowMs - m_since < kDiagonalWindowMs) return 0;
    return TakeWaiting();
}

uint8_t TurnInput::Flush() {
    return TakeWaiting();
}

uint8_t TurnInput::Press(uint8_t direction, uint32_t nowMs) {
    if (direction != kDirLeft && direction != kDirRight && direction != kDirUp &&
        direction != kDirDown)
        return 0;
    uint8_t sent = Update(nowMs);
    if (m_waiting && !m_fromStick) {
        // A repeated press does not restart the window, so key repeat cannot delay the turn.
        if (direction == m_waiting) return 0;
        if (Perpendicular(direction, m_waiting)) {
            const uint8_t diagonal = DirectionOfFlags(uint8_t(direction | m_waiting));
            // The returned turn is dropped because the diagonal already contains it.
            TakeWaiting();
            return diagonal;
        }
    }
    // Nothing is lost by overwriting sent: had Update sent a turn, none would be waiting.
    if (m_waiting) sent = TakeWaiting();  // the opposite direction, or a stick turn
    m_waiting = direction;
    m_fromStick = false;
    m_since = nowMs;
    return sent;
}

uint8_t TurnInput::Aim(uint8_t direction, uint32_t nowMs) {
    uint8_t sent = Update(nowMs);
    if (direction == 0) {
        if (m_waiting && m_fromStick) sent = TakeWaiting();
        // Must follow TakeWaiting, which disarms the stick.
        m_stickArmed = true;
        return sent;
    }
    if (!m_stickArmed) return sent;
    if (m_waiting && m_fromStick) {
        // m_since is kept, so a stick that keeps moving still sends its turn on time.
        m_waiting = direction;  // the stick moved on within its window: its latest sector counts
        return sent;
    }
    if (m_waiting) sent = TakeWaiting();  // a pressed turn goes first
    m_waiting = direction;
    m_fromStick = true;
    m_since = nowMs;
    return sent;
}
