// How a bot picks its move as a player would: it acts at a set pace with the clock running
// between its actions, tries every legal tap and swipe on the board, looks at the outcome
// and keeps the best (one step ahead, and with a search depth of 2 the most promising moves
// are followed by the best reply after the clock has run on). The level checker plays
// whole games with it; the game's hint asks it for one move.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "game/game_session.h"

struct BotAction {
    int16_t column = -1, row = -1;  // -1: let the clock run, touch nothing
    uint8_t direction = 0;          // 0 a tap, else a swipe direction
};

struct BotOptions {
    double pace = 2.0;                  // actions per second of game time
    int depth = 1;                      // 1: one step ahead; 2: best replies to the best moves
    int replies = 4;                    // moves followed by replies at depth 2
    uint32_t gameTimeLimitMs = 240000;  // a game longer than this is lost (no progress)
    double wallSecondsLimit = 5.0;      // a game taking longer than this to compute is lost
    bool trace = false;                 // prints every move and the moods after it (stderr)
    bool careless = false;              // takes the worst move instead (to drive losses)
    bool noTurns = false;               // a player who never swipes
};

// The bot's judgement move by move. PlayLevel plays with it on its own session; a driver
// playing the level elsewhere (the soak plays the real game scene) copies the board's state
// into a session of the same level and asks it for the next move.
class LevelBot {
public:
    LevelBot(GameSession& session, const BotOptions& options, uint32_t seed)
        : m_session(session), m_options(options), m_random(seed) {}

    // The best move on the session's board now; the session is left as it was found.
    BotAction Choose();
    // Plays a move on the session.
    void Apply(const BotAction& action);
    // Game time between two moves at the options' pace.
    uint32_t IntervalMs() const;

private:
    std::vector<BotAction> Candidates() const;
    double Try(const BotAction& action);
    void Deepen(const std::vector<BotAction>& actions,
                std::vector<std::pair<double, size_t>>* ranked, const GameSnapshot& start);
    void LookAheadWait(uint32_t milliseconds);

    GameSession& m_session;
    const BotOptions& m_options;
    std::mt19937 m_random;
};

// Every move the board allows now: taps on smiles that can rise, swipes of smiles that may
// turn to an allowed gaze they do not have yet, taps on shown stars.
std::vector<BotAction> LegalActions(const GameLevel* level);
