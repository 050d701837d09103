// One level in play as plain data: the board's cells, the rule values read from the mission
// file, the display parameters the level asks its view for, and the run-time counters. A
// copy of a GameLevel is a complete copy of the game (its random stream included): a
// look-ahead or a hint plays on a copy and leaves the game as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/zcd_file.h"
#include "game/board_cells.h"
#include "game/board_changes.h"
#include "game/chains.h"

// Directions and gazes: straight flags, and diagonals that add their own flag to two
// straight ones.
enum Direction : uint8_t {
    kDirLeft = 1,
    kDirRight = 2,
    kDirUp = 4,
    kDirDown = 8,
    kDirUpLeft = 1 + 4 + 16,
    kDirUpRight = 2 + 4 + 32,
    kDirDownLeft = 1 + 8 + 64,
    kDirDownRight = 2 + 8 + 128,
};
// The direction of a set of straight flags: one horizontal with one vertical flag gives
// their diagonal, left with right or up with down cancel out (0).
uint8_t DirectionOfFlags(uint8_t flags);
// True for the nine directions a smile can look in (0 and the eight above).
bool IsKnownDirection(uint8_t direction);
constexpr uint8_t kNoGaze = 255;  // a smile of an unknown state letter
constexpr uint16_t kLimitOff = 0xFFFF;
constexpr uint32_t kTimeLimitOff = 0xFFFFFFFFu;
constexpr unsigned kMaxBoardTokens = 1024;

// Declared by SetMood when a level ends, in the middle of the step that ended it (the win
// or loss layer comes up right there, between the rule lines of that step). Only the first
// declaration of a level reaches the listener.
class CGameEndListener {
public:
    virtual ~CGameEndListener() = default;
    virtual void ShowWinLayer() = 0;
    virtual void ShowLossLayer() = 0;
};

struct RGBBytes {
    uint8_t r = 255, g = 255, b = 255;
};

// Display parameters of the bonus stars ("GamingScene" of "interface").
struct StarDisplay {
    float scale = 1;
    bool sync[3] = {false, false, false};
    float size[3][2] = {{1, 0}, {1, 0}, {1, 0}};
    float fade[3][2] = {{1, 0}, {1, 0}, {1, 0}};
    float wait3 = 40;
    bool moveOn = false;
    float move[3] = {0, 0, 0};
    float tong[5] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    float shak[5] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    float srot[2] = {-10, 10};
};

enum class LevelEnd : uint8_t { None, Won, Lost };

struct GameLevel {
    // One cell per token of the board notation; the first columns x rows form the board
    // (row-major), any further ones were made but are never placed.
    std::vector<BoardCell> cells;
    uint8_t columns = 0;
    uint8_t rows = 0;
    std::string title, backgroundName, musicName;
    bool hasTitle = false, hasBackground = false, hasMusic = false;

    // What the level's view shows it with ("GamingScene" of "interface", "light").
    float smileOffsetX = 1, smileOffsetY = 1, chainScale = 1;
    float minObjectScale = 1;
    float light[3] = {0, 0, 0};
    RGBBytes stateColours[4];  // normal, no-look, frozen, immobile
    StarDisplay starDisplay;

    uint32_t elapsedTime = 0;
    uint32_t timeLimit = 0;
    uint16_t turnCounter = 0;
    uint16_t moveLimit = 0;
    uint16_t turnsUsed = 0, turnLimit = 0;
    uint16_t tapsUsed = 0, tapLimit = 0;
    uint32_t tickPeriod = 0;
    uint16_t turnCost = 0, tapCost = 0, decayPeriod = 0;
    bool turnResetsDecay = false, tapResetsDecay = false;
    uint8_t allowedGazes = 0;
    bool block = false;
    int16_t happyTarget = 0;
    int16_t happyCount = 0;
    uint16_t chainLength = 0, chainMood = 0, chainBonus = 0;
    uint16_t starStagePeriod = 0, starTapCost = 0;
    uint16_t starThresholds[3] = {0, 0, 0};
    std::vector<ChainNode> chains;   // in order of first attachment
    std::vector<ChainNode> forming;  // made by a rising or splitting smile, joined by none yet
    uint8_t starSlots[3] = {0, 0, 0};
    bool tickPending = false;
    uint32_t tickAccumulator = 0;
    int32_t started = 0;

    uint32_t chainSerial = 0;  // identities printed for chains
    int cleanupNesting = 0;    // chain clean-up held while above 0
    uint32_t randomState = 0;  // the level's own random stream (where the stars fall)
    LevelEnd end = LevelEnd::None;  // the first end declared holds
    BoardChanges changes;           // what the current rule step changed, in order

    // Told of the end of the level; set by the session that plays this copy.
    CGameEndListener* endListener = nullptr;

    int CellCount() const { return int(columns) * int(rows); }
    // The index of a board cell, or -1 off the board.
    int IndexOf(int column, int row) const {
        if (column < 0 || row < 0 || column >= columns || row >= rows) return -1;
        return row * columns + column;
    }
    // The cell at a board position, or null off the board.
    BoardCell* At(int column, int row) {
        const int i = IndexOf(column, row);
        return i < 0 ? nullptr : &cells[size_t(i)];
    }
    const BoardCell* At(int column, int row) const {
        const int i = IndexOf(column, row);
        return i < 0 ? nullptr : &cells[size_t(i)];
    }
    // The smile at a board position, or null (off the board, or not a smile).
    SmileState* SmileAt(int column, int row) {
        BoardCell* c = At(column, row);
        return c && c->IsSmile() ? &c->smile : nullptr;
    }
    const SmileState* SmileAt(int column, int row) const {
        const BoardCell* c = At(column, row);
        return c && c->IsSmile() ? &c->smile : nullptr;
    }
};

// Builds the level (mission from 1, level from 1, variant 0-2) from "interface" and the
// mission file; null when either cannot be loaded or the board is not valid.
GameLevel* LoadGameLevel(uint8_t mission, uint16_t level, uint8_t variant);
// The same from files already loaded (interface may be null: display defaults).
GameLevel* BuildGameLevel(ZCD_File* interfaceFile, ZCD_File* missionFile, uint8_t mission,
                          uint16_t level, uint8_t variant);
// The same from a mission text in memory with no "interface" (display defaults): level
// checkers, benchmarks and fuzzing.
GameLevel* BuildGameLevelFromText(const std::string& missionText, uint16_t level, uint8_t variant);
// Applies one level key; unknown keys and values of the wrong kind are ignored. False when
// a "field" was refused (the level is then not valid).
bool ApplyLevelKey(GameLevel* level, const ZCD_Key* key);
// Frees the level without a word (a copy, or a level that was never played). The board's
// release lines are the session's (LogReleasedCells).
void ReleaseGameLevel(GameLevel* level);
// Logs "Destroying OBJ_... at [%.2d, %.2d]..." for every cell, in cell order, as the level
// is released; a board cell's smile is followed by its four helper sprites when the level
// was drawn.
void LogReleasedCells(const GameLevel& level, bool drawn);

// Number of levels of a mission: the levels the profile offers once it exists (those of the
// mission file it met), else counted from the mission file.
uint16_t CountMissionLevels(uint8_t mission);
