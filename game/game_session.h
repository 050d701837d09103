// A level in play, and the only thing that advances one: the game scene feeds it the
// player's touches and the frame time, the simulator, the level checker and the soak feed it
// theirs. It starts the board (stars placed from the level's own random stream, one tick),
// ends the level when a smile declares it (the result recorded in the profile, the end
// shown by a presenter when there is one), and releases the board with its log lines.
//
// After every step (a touch, a frame, a wait) Changes() lists what the step changed, in
// order, for the caller to take (see board_changes.h).
#pragma once

#include <cstdint>
#include <memory>

#include "game/game_level.h"
#include "game/game_snapshot.h"
#include "game/level_result.h"

// How the end of a level is shown: the game scene's win and loss layers. The session calls
// these in the middle of the step that ended the level, between its rule lines.
class LevelEndPresenter {
public:
    virtual ~LevelEndPresenter() = default;
    // The level has ended: false when there is nothing to show it on (the end stops there).
    virtual bool BeginEnd() = 0;
    // A win was recorded (outcome.recorded: the profile changed).
    virtual void ResultRecorded(const WinOutcome& outcome) = 0;
    virtual void PresentWin(const WinOutcome& outcome) = 0;
    virtual void PresentLoss() = 0;
};

class GameSession : public CGameEndListener {
public:
    // Loads the level from the game's files and starts it (objects set up, one tick). Null
    // when the level cannot be built.
    static std::unique_ptr<GameSession> Load(uint8_t mission, uint16_t level, uint8_t variant);
    // Takes a level already built and sets it up; with startClock it also starts its clock
    // (a view that draws the board starts it once its sprites are made).
    GameSession(GameLevel* level, uint8_t mission, uint16_t levelNumber, uint8_t variant,
                bool startClock = true);
    ~GameSession() override;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The level is started: every smile and star holder ticks once.
    void StartClock();
    // A release over the board: direction 0 is a tap. Refused off the board and once the
    // level has ended (the game is paused then).
    void Touch(int column, int row, uint8_t direction);
    // One frame of the clock, in whole milliseconds.
    void Frame(uint32_t milliseconds);
    // Advances the clock frame by frame in 16 ms steps (the last one shorter).
    void Wait(uint32_t milliseconds);
    void Dump() const;
    // What the last step changed, in order.
    const BoardChanges& Changes() const { return m_level->changes; }
    // Look-ahead: the game saved between moves and put back (see game_snapshot.h).
    bool Save(GameSnapshot* out) const { return SaveGameState(*m_level, out); }
    bool Restore(const GameSnapshot& snapshot);
    // A win is recorded in the profile unless switched off (a checker trying moves).
    void SetRecordsResults(bool record) { m_recordsResults = record; }
    // The end is shown by the presenter (not owned; null: in the log alone).
    void SetPresenter(LevelEndPresenter* presenter) { m_presenter = presenter; }
    // The player took a hint: a win from now on keeps at most kStarsAfterHint stars.
    void NoteHintTaken() { m_hintTaken = true; }
    bool HintTaken() const { return m_hintTaken; }
    // The board is drawn: its smiles' helper sprites are released with it (and logged).
    void SetDrawn(bool drawn) { m_drawn = drawn; }

    GameLevel* Level() const { return m_level.get(); }
    uint8_t Mission() const { return m_mission; }
    uint16_t LevelNumber() const { return m_levelNumber; }
    uint8_t Variant() const { return m_variant; }
    LevelEnd End() const { return m_level->end; }
    bool Paused() const { return m_paused; }
    const WinOutcome& Outcome() const { return m_outcome; }

    void ShowWinLayer() override;
    void ShowLossLayer() override;

private:
    struct LevelDeleter {
        void operator()(GameLevel* level) const { ReleaseGameLevel(level); }
    };
    std::unique_ptr<GameLevel, LevelDeleter> m_level;
    uint8_t m_mission;
    uint16_t m_levelNumber;
    uint8_t m_variant;
    bool m_paused = false;
    bool m_recordsResults = true;
    bool m_drawn = false;
    bool m_hintTaken = false;
    LevelEndPresenter* m_presenter = nullptr;
    WinOutcome m_outcome;
};
