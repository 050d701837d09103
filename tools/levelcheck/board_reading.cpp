/*
 * Copies what a level's cells hold into plain values, so a reading already taken does not change
 * with later moves. SmilesOf and ShownStars scan the board row by row, and SmilesOf reads each
 * smile through SmileAt.
 */
#include "tools/levelcheck/board_reading.h"

namespace {

SmileOnBoard Read(const SmileState& smile, int column, int row) {
    SmileOnBoard s;
    s.column = column;
    s.row = row;
    s.mood = smile.Mood();
    s.rawMood = smile.RawMood();
    s.gaze = smile.gaze;
    s.canTap = smile.canTap;
    s.canTurn = smile.canTurn;
    return s;
}

}  // namespace

// Returns false and leaves *out untouched when there is no smile to read.
bool SmileAt(const GameLevel* level, int column, int row, SmileOnBoard* out) {
    const BoardCell* cell = level->At(column, row);
    if (!cell || !cell->IsSmile()) return false;
    *out = Read(cell->smile, column, row);
    return true;
}

std::vector<SmileOnBoard> SmilesOf(const GameLevel* level) {
    std::vector<SmileOnBoard> smiles;
    for (int row = 0; row < level->rows; ++row)
        for (int column = 0; column < level->columns; ++column) {
            SmileOnBoard smile;
            if (SmileAt(level, column, row, &smile)) smiles.push_back(smile);
        }
    return smiles;
}

std::vector<CellPosition> ShownStars(const GameLevel* level) {
    std::vector<CellPosition> stars;
    for (int row = 0; row < level->rows; ++row)
        for (int column = 0; column < level->columns; ++column) {
            const BoardCell* cell = level->At(column, row);
            // A holder with a negative stage is skipped; stage 0 already counts as shown.
            if (cell && cell->IsStar() && cell->star.stage >= 0) stars.push_back({column, row});
        }
    return stars;
}
