// The level checker's bot playing whole games: it moves by the bot's move choice at the
// options' pace, with the clock running between its moves.
#pragma once

#include <chrono>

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

// The limits every player of the checker keeps to: the game's own time and the wall time
// since the game started.
class GameBudget {
public:
    explicit GameBudget(const BotOptions& options)
        : m_options(options), m_started(std::chrono::steady_clock::now()) {}
    bool Spent(const GameLevel& level) const {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
        return level.elapsedTime >= m_options.gameTimeLimitMs ||
               wall > m_options.wallSecondsLimit;
    }

private:
    const BotOptions& m_options;
    std::chrono::steady_clock::time_point m_started;
};

// Plays the session's level to its end (or a limit) at the options' pace. seed varies the
// bot's choice among equally good moves.
GameRecord PlayLevel(GameSession& session, const BotOptions& options, uint32_t seed);
