// The level checker's bot playing whole games: it moves by the bot's move choice at the
// options' pace, with the clock running between its moves.
#pragma once

#include "game/move_choice.h"

struct GameRecord {
    LevelEnd end = LevelEnd::None;
    bool outOfBudget = false;  // stopped by a limit: counted as lost
    uint32_t elapsedMs = 0;
    uint16_t turns = 0;
    int actions = 0;
    int stars = 0;  // collected stars (at most 3)
    uint16_t turnsUsed = 0;  // swipes that turned a smile
};

// Plays the session's level to its end (or a limit) at the options' pace. seed varies the
// bot's choice among equally good moves.
GameRecord PlayLevel(GameSession& session, const BotOptions& options, uint32_t seed);
