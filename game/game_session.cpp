/*
 * Forwards touches and time to the board rules and turns the end they declare into a result.
 * Touches, frames and waits start by emptying the change list, so it holds just the latest step.
 * The end comes back through the listener in the middle of a step and sets m_paused; touches are
 * then refused and the clock stands still until a restore brings back a level that has not ended.
 */
#include "game/game_session.h"

#include <algorithm>

#include "game/board_rules.h"
#include "game/chains.h"
#include "game/game_dump.h"
#include "game/game_log.h"
#include "game/level_clock.h"
#include "platform/os.h"

std::unique_ptr<GameSession> GameSession::Load(uint8_t mission, uint16_t level, uint8_t variant) {
    GameLevel* built = LoadGameLevel(mission, level, variant);
    if (!built) return nullptr;
    return std::make_unique<GameSession>(built, mission, level, variant);
}

GameSession::GameSession(GameLevel* level, uint8_t mission, uint16_t levelNumber, uint8_t variant,
                         bool startClock)
    : m_level(level), m_mission(mission), m_levelNumber(levelNumber), m_variant(variant) {
    // Set before the board is, so an end declared during set-up or the first tick already finds
    // its listener.
    m_level->endListener = this;
    // The stars fall from the level's own stream, a copy of the game's generator; the
    // generator then goes on past the draws they took, as if they had been its own.
    m_level->randomState = platform::RandomState();
    SetupBoard(*m_level);
    platform::SetRandomState(m_level->randomState);
    if (startClock) StartClock();
}

GameSession::~GameSession() {
    // Cleared first, so nothing below can call back into a session being destroyed. The level is
    // freed after this body, with m_level, so its cells can still be logged here.
    m_level->endListener = nullptr;
    CleanupChains(*m_level, false, true);
    LogReleasedCells(*m_level, m_drawn);
}

void GameSession::StartClock() {
    m_level->changes.clear();
    StartBoardClock(*m_level);
}

void GameSession::Touch(int column, int row, uint8_t direction) {
    m_level->changes.clear();
    const int cell = m_level->IndexOf(column, row);
    if (m_paused || cell < 0) {
        RecordRefusal(*m_level, cell, Refusal::NotValid);
        return;
    }
    TouchCell(*m_level, cell, direction);
}

void GameSession::Frame(uint32_t milliseconds) {
    m_level->changes.clear();
    if (!m_paused) UpdateGameClock(*m_level, milliseconds);
}

void GameSession::Wait(uint32_t milliseconds) {
    m_level->changes.clear();
    // A tick can end the level, so the pause is tested before each step: Wait(40) runs 16, 16 and
    // 8 ms unless the level ends on the way.
    while (milliseconds > 0 && !m_paused) {
        const uint32_t step = std::min<uint32_t>(16, milliseconds);
        UpdateGameClock(*m_level, step);
        milliseconds -= step;
    }
}

void GameSession::Dump() const {
    DumpGameState(m_level.get());
}

bool GameSession::Restore(const GameSnapshot& snapshot) {
    if (!RestoreGameState(*m_level, snapshot)) return false;
    // The session pauses exactly when its level has ended.
    m_paused = m_level->end != LevelEnd::None;
    // Drops the result of a win that a look-ahead reached and the restore has undone.
    if (m_level->end != LevelEnd::Won) m_outcome = WinOutcome();
    return true;
}

void GameSession::ShowWinLayer() {
    GameLog(":: Creating winer game layer [START]");
    // A presenter that declines stops the end before the pause and the record; with no presenter
    // both still happen.
    if (m_presenter && !m_presenter->BeginEnd()) return;
    m_paused = true;
    if (m_recordsResults) {
        m_outcome = RecordWin(*m_level, m_mission, m_levelNumber, m_variant,
                              m_hintTaken ? kStarsAfterHint : 3);
    } else {
        m_outcome = WinOutcome();
        PackWinStars(*m_level, m_outcome.starValues, &m_outcome.starsEarned);
    }
    if (m_presenter) m_presenter->ResultRecorded(m_outcome);
    PlayGameSound("sfx_evnvict");
    if (m_presenter) m_presenter->PresentWin(m_outcome);
    GameLog(":: Creating winer game layer [DONE]");
}

void GameSession::ShowLossLayer() {
    GameLog(":: Creating loser game layer [START]");
    if (m_presenter && !m_presenter->BeginEnd()) return;
    m_paused = true;
    PlayGameSound("sfx_evnlost");
    if (m_presenter) m_presenter->PresentLoss();
    GameLog(":: Creating loser game layer [DONE]");
}
