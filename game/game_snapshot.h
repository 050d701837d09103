// A saved game: a copy of the level between two moves, its random stream included. A player
// (or the level checker, or a hint) tries moves on the game, looks at the board and puts
// the saved game back; nothing it tried changes what happens next.
#pragma once

#include "game/game_level.h"

struct GameSnapshot {
    GameLevel level;
};

// Saves the level into out (its buffers are reused). False while a mood change is still
// running (chain clean-up held): a game is only saved between moves.
bool SaveGameState(const GameLevel& level, GameSnapshot* out);
// Puts a game saved from the same level back. False (and nothing changed) when the
// snapshot does not fit the level's board. The level keeps its end listener.
bool RestoreGameState(GameLevel& level, const GameSnapshot& snapshot);
