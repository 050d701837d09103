// One level in play: the board as a grid of objects, the rule values read from the mission
// file, the board geometry in design units and the run-time counters. Also the mission
// description (star costs, menu texts) and the level count of a mission.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/zcd_file.h"

namespace scenegraph {
class CCNode;
}

class CBaseObj;
struct ChainNode;
struct ChainMembership;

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
constexpr uint8_t kNoGaze = 255;  // a smile of an unknown state letter
constexpr uint16_t kLimitOff = 0xFFFF;
constexpr uint32_t kTimeLimitOff = 0xFFFFFFFFu;
constexpr unsigned kMaxBoardTokens = 1024;
// The design area is 800 x 480 points; the top kStatusBandHeight points show the level's goal
// and progress, and the board is laid out in the kBoardAreaHeight points below them.
constexpr float kStatusBandHeight = 40;
constexpr float kBoardAreaHeight = 480 - kStatusBandHeight;

// Declared by SetMood when a level ends; the game scene (or a headless session) shows the
// win or loss layer. Only the first declaration of a level reaches the listener.
class CGameEndListener {
public:
    virtual ~CGameEndListener() = default;
    virtual void ShowWinLayer() = 0;
    virtual void ShowLossLayer() = 0;
};

// The layers the game scene puts board sprites on. A level without layers is played
// headless: the rules run and no sprite is looked up or shown.
struct BoardLayers {
    scenegraph::CCNode* chains = nullptr;
    scenegraph::CCNode* stars = nullptr;
    scenegraph::CCNode* masks = nullptr;
    scenegraph::CCNode* faces = nullptr;
    scenegraph::CCNode* eyes = nullptr;
    scenegraph::CCNode* timers = nullptr;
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
    CBaseObj* background = nullptr;
    // One object per token of the board notation; the first columns x rows form the board
    // (row-major), any further ones were made but are never placed.
    std::vector<CBaseObj*> cells;
    uint8_t columns = 0;
    uint8_t rows = 0;
    float halfCellWidth = 0, halfCellHeight = 0;
    float mapScaleX = 1, mapScaleY = 1;
    float mapWidth = 1, mapHeight = 1;
    float smileOffsetX = 1, smileOffsetY = 1, chainScale = 1;
    float light[3] = {0, 0, 0};
    uint8_t spriteQuality = 1;
    float minObjectScale = 1;
    float boardLeft = 0, boardTop = 0;
    std::string title, backgroundName, musicName;
    bool hasTitle = false, hasBackground = false, hasMusic = false;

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
    RGBBytes stateColours[4];  // normal, no-look, frozen, immobile
    StarDisplay starDisplay;
    ChainNode* chains = nullptr;  // in order of first attachment
    uint8_t starSlots[3] = {0, 0, 0};
    bool tickPending = false;
    uint32_t tickAccumulator = 0;
    int32_t started = 0;

    // Run-time state of this program beyond the counters above.
    uint32_t chainSerial = 0;                       // identities printed for chains
    int cleanupNesting = 0;                         // chain clean-up held while above 0
    ChainMembership* pendingMemberships = nullptr;  // detached, freed at the next clean-up
    uint32_t lastTimerUpdate = 0;                   // elapsed time of the last timer refresh
    const BoardLayers* layers = nullptr;            // null: headless
    bool shaderEffects = false;  // "UseShaderEf": chain markers and timers drawn by shaders
    CGameEndListener* endListener = nullptr;
    LevelEnd end = LevelEnd::None;  // the first end declared holds

    int CellCount() const { return int(columns) * int(rows); }
    // The object of a board cell, or null off the board.
    CBaseObj* At(int column, int row) const {
        if (column < 0 || row < 0 || column >= columns || row >= rows) return nullptr;
        return cells[size_t(row) * columns + size_t(column)];
    }
};

// Builds the level (mission from 1, level from 1, variant 0-2) from "interface" and the
// mission file; null when either cannot be loaded or the board is not valid.
GameLevel* LoadGameLevel(uint8_t mission, uint16_t level, uint8_t variant);
// The same from files already loaded (interface may be null: display defaults), with the
// view's frame size for the board's sprite quality.
GameLevel* BuildGameLevel(ZCD_File* interfaceFile, ZCD_File* missionFile, uint8_t mission,
                          uint16_t level, uint8_t variant, int frameWidth, int frameHeight,
                          int qualityObjs);
// The same from a mission text in memory with no "interface" (display defaults) and the
// design frame of 800 x 480: level checkers, benchmarks and fuzzing.
GameLevel* BuildGameLevelFromText(const std::string& missionText, uint16_t level, uint8_t variant);
// Applies one level key; unknown keys and values of the wrong kind are ignored. False when
// a "field" was refused (the level is then not valid).
bool ApplyLevelKey(GameLevel* level, const ZCD_Key* key);
void ReleaseGameLevel(GameLevel* level);

// Number of levels of a mission: the profile's stored count once the profile exists,
// else counted from the mission file.
uint16_t CountMissionLevels(uint8_t mission);

struct MissionDesc {
    std::string bottomText;
    bool hasBottomText = false;
    std::vector<std::string> musicList;
    std::string music;
    bool hasMusic = false;
    std::vector<uint16_t> starCosts;
};
MissionDesc LoadMissionDesc(uint8_t mission, uint8_t variant);
// The same from a mission file already loaded (variant 0-2).
MissionDesc ReadMissionDesc(ZCD_File* missionFile, uint8_t variant);

// --- pieces of the notation, for the loader and tests
struct SmileToken {
    uint8_t gaze = 0;
    int8_t mood = 0;
    bool canTurn = false, canTap = false;
};
// Splits a board text into lines of tokens (CR and/or LF between lines, spaces or tabs
// between tokens). False when it has more than kMaxBoardTokens tokens.
bool SplitBoard(const char* text, std::vector<std::string>* tokens, int* rows);
// The gaze of two direction characters ("<", ">", "^", "_").
uint8_t ParseGaze(char first, char second);
// False for a token shorter than four characters.
bool ParseSmileToken(const std::string& token, SmileToken* out);
uint8_t ParseSwing(const char* text);
// Star costs of an "lcost" text, read column by column.
std::vector<uint16_t> ParseStarCosts(const char* text);
// The board's sprite quality on the quality ladder for a frame and a cell template.
uint8_t ChooseBoardQuality(int frameWidth, int frameHeight, int columns, int rows,
                           float minObjectScale, int qualityObjs, int* cellWidth, int* cellHeight);
