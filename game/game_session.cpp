/*
 * Drives one level from start to release: touches go to the object in the cell, time goes to
 * UpdateGameClock. The session registers as the level's end listener, so the end comes back
 * through ShowWinLayer or ShowLossLayer, which set m_paused. Touch and Wait then do nothing until
 * Restore puts back a state that has not ended.
 */
#include "game/game_session.h"

#include <algorithm>

#include "game/board_objects.h"
#include "game/chains.h"
#include "game/game_dump.h"
#include "game/game_log.h"

std::unique_ptr<GameSession> GameSession::Load(uint8_t mission, uint16_t level, uint8_t variant) {
    GameLevel* built = LoadGameLevel(mission, level, variant);
    if (!built) return nullptr;
    return std::make_unique<GameSession>(built, mission, level, variant);
}

GameSession::GameSession(GameLevel* level, uint8_t mission, uint16_t levelNumber, uint8_t variant)
    : m_level(level), m_mission(mission), m_levelNumber(levelNumber), m_variant(variant) {
    m_level->endListener = this;
    StartBoard(m_level);
}

GameSession::~GameSession() {
    // Cleared first, so the clean-up below cannot call back into a session being destroyed.
    m_level->endListener = nullptr;
    CleanupChains(m_level, false, true);
    ReleaseGameLevel(m_level);
}

void GameSession::Touch(int column, int row, uint8_t direction) {
    if (m_paused) return;
    CBaseObj* object = m_level->At(column, row);
    if (object) object->OnTouch(direction);
}

void GameSession::Wait(uint32_t milliseconds) {
    // The pause is tested before each step, so the clock stops partway once the level ends;
    // Wait(40) runs steps of 16, 16 and 8.
    while (milliseconds > 0 && !m_paused) {
        const uint32_t step = std::min<uint32_t>(16, milliseconds);
        UpdateGameClock(m_level, step, false);
        milliseconds -= step;
    }
}

void GameSession::Dump() const {
    DumpGameState(m_level);
}

bool GameSession::Restore(const GameSnapshot& snapshot) {
    if (!RestoreGameState(m_level, snapshot)) return false;
    // The session pauses exactly when its level has ended.
    m_paused = m_level->end != LevelEnd::None;
    // A win reached after the save must not leave its stars behind.
    if (m_level->end != LevelEnd::Won) m_outcome = WinOutcome();
    return true;
}

void GameSession::ShowWinLayer() {
    GameLog(":: Creating winer game layer [START]");
    m_paused = true;
    if (m_recordsResults) {
        m_outcome = RecordWin(m_level, m_mission, m_levelNumber, m_variant);
    } else {
        m_outcome = WinOutcome();
        PackWinStars(m_level, m_outcome.starValues, &m_outcome.starsEarned);
    }
    PlayGameSound("sfx_evnvict");
    GameLog(":: Creating winer game layer [DONE]");
}

void GameSession::ShowLossLayer() {
    GameLog(":: Creating loser game layer [START]");
    m_paused = true;
    PlayGameSound("sfx_evnlost");
    GameLog(":: Creating loser game layer [DONE]");
}
