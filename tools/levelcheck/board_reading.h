// What the checker's players and judges read off a board: the smiles with their moods,
// gazes and kinds, and the stars shown now. Everything that looks into the cells of a level
// goes through here.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game_level.h"

struct SmileOnBoard {
    int column = 0, row = 0;
    int mood = 0;     // as shown, 1 to 9
    int rawMood = 0;  // base plus delta, unclamped
    uint8_t gaze = 0;
    bool canTap = false, canTurn = false;
};

struct CellPosition {
    int column = 0, row = 0;
};

std::vector<SmileOnBoard> SmilesOf(const GameLevel* level);
// Holders showing a star that a tap would collect now.
std::vector<CellPosition> ShownStars(const GameLevel* level);
// The smile in a cell, or null when the cell holds none or lies off the board.
bool SmileAt(const GameLevel* level, int column, int row, SmileOnBoard* out);
