// A level played without a window: the game scene's rules part (the board built and
// started, taps and swipes on cells, the clock, the end of the level and its result), used
// by the simulator, tests, benchmarks and the level checker.
#pragma once

#include <cstdint>
#include <memory>

#include "game/game_dispatcher.h"
#include "game/game_level.h"
#include "game/game_snapshot.h"

class GameSession : public CGameEndListener {
public:
    // Loads the level from the game's files and starts it (objects set up, one tick). Null
    // when the level cannot be built.
    static std::unique_ptr<GameSession> Load(uint8_t mission, uint16_t level, uint8_t variant);
    // Takes a level already built and starts it.
    GameSession(GameLevel* level, uint8_t mission, uint16_t levelNumber, uint8_t variant);
    ~GameSession() override;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // A release over the board: direction 0 is a tap. Ignored off the board and once the
    // level has ended (the game is paused then).
    void Touch(int column, int row, uint8_t direction);
    // Advances the clock frame by frame in 16 ms steps (the last one shorter).
    void Wait(uint32_t milliseconds);
    void Dump() const;
    // Look-ahead: the rule state saved between moves and put back (see game_snapshot.h).
    bool Save(GameSnapshot* out) const { return SaveGameState(m_level, out); }
    bool Restore(const GameSnapshot& snapshot);
    // A win is recorded in the profile unless switched off (a checker trying moves).
    void SetRecordsResults(bool record) { m_recordsResults = record; }

    GameLevel* Level() const { return m_level; }
    LevelEnd End() const { return m_level->end; }
    bool Paused() const { return m_paused; }
    const WinOutcome& Outcome() const { return m_outcome; }

    void ShowWinLayer() override;
    void ShowLossLayer() override;

private:
    GameLevel* m_level;
    uint8_t m_mission;
    uint16_t m_levelNumber;
    uint8_t m_variant;
    bool m_paused = false;
    bool m_recordsResults = true;
    WinOutcome m_outcome;
};
