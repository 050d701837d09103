// Board objects: every cell holds one, a smile is drawn with four helpers. All are engine
// sprites; the rules of the game live in CSmile (moods, gazes, taps, turns, decay, chain
// neighbours) and COStar (bonus stars appearing, ageing and being collected).
#pragma once

#include <cstdint>

#include "data/sprite_list.h"
#include "game/board_display.h"
#include "game/chains.h"
#include "game/game_level.h"
#include "scene/CCSprite.h"

enum ObjectKind : int {
    kKindBase = 0,
    kKindEmpty = 1,
    kKindSmile = 2,
    kKindEyes = 3,
    kKindChain = 4,
    kKindStar = 5,
    kKindMask = 6,
    kKindTimer = 7,
};

constexpr uint8_t kNoEyesEntry = 205;
constexpr uint8_t kNoStar = 255;

// Common base: the cell, the running level, the frame last shown.
class CBaseObj : public scenegraph::CCSprite {
public:
    CBaseObj(int16_t column, int16_t row);
    // The level background: shows the named sprite.
    explicit CBaseObj(const char* spriteName);
    ~CBaseObj() override;

    virtual void SetSpriteName(const char* name);
    virtual void SetCellSize(float width, float height);
    virtual void SetCellPosition(const scenegraph::CCPoint& point);
    virtual void AttachTo(scenegraph::CCNode* parent, int zOrder);
    virtual int GetKind() const { return kKindBase; }
    virtual void OnTouch(uint8_t direction);
    virtual void OnTick() {}
    virtual void UpdateTimer() {}
    virtual void UpdateShader() {}

    int16_t Column() const { return m_column; }
    int16_t Row() const { return m_row; }
    GameLevel* Level() const { return m_level; }
    void SetLevel(GameLevel* level) { m_level = level; }
    const SpriteDescriptor& FrameInfo() const { return m_frame; }
    // True when this object draws (its level has board layers).
    bool Shows() const { return m_level && m_level->layers; }

protected:
    const char* m_logName = nullptr;  // "Destroying ..." line on release
    SpriteDescriptor m_frame;         // path left empty
    int16_t m_column = 0, m_row = 0;
    GameLevel* m_level = nullptr;
};

class CEmpty : public CBaseObj {
public:
    CEmpty(int16_t column, int16_t row) : CBaseObj(column, row) { m_logName = "OBJ_Empty"; }
    int GetKind() const override { return kKindEmpty; }
};

class CSEyes : public CBaseObj {
public:
    CSEyes(int16_t column, int16_t row) : CBaseObj(column, row) { m_logName = "OBJ_SEyes"; }
    int GetKind() const override { return kKindEyes; }
};

class CSMask : public CBaseObj {
public:
    CSMask(int16_t column, int16_t row) : CBaseObj(column, row) { m_logName = "OBJ_SMask"; }
    int GetKind() const override { return kKindMask; }
};

class CChain : public CBaseObj {
public:
    CChain(int16_t column, int16_t row) : CBaseObj(column, row) { m_logName = "OBJ_Chain"; }
    int GetKind() const override { return kKindChain; }
};

class CSmile;

// The decay clock over a smile's mask: its own picture is transparent, the clock is drawn
// by its shader or its darkening polygon (board_display.h).
class CSTime : public CBaseObj {
public:
    CSTime(int16_t column, int16_t row, CSmile* owner);
    int GetKind() const override { return kKindTimer; }
    // Shows the picture, then brings the clock up to date.
    void SetSpriteName(const char* name) override;
    void OnTick() override { UpdateShader(); }
    void UpdateTimer() override;
    void UpdateShader() override;

    CSmile* Owner() const { return m_owner; }
    float SecondsPerTick() const { return m_secondsPerTick; }
    void SetSecondsPerTick(float seconds) { m_secondsPerTick = seconds; }
    TimerDisplay& Display() { return m_display; }

private:
    CSmile* m_owner;
    float m_secondsPerTick = 0;
    uint32_t m_word = 0;
    TimerDisplay m_display;
};

struct GameSnapshotAccess;

class CSmile : public CBaseObj {
    friend struct GameSnapshotAccess;  // saves and restores the rule state for look-ahead

public:
    CSmile(int16_t column, int16_t row, int8_t baseMood, uint8_t gaze, bool canTurn, bool canTap);
    ~CSmile() override;

    int GetKind() const override { return kKindSmile; }
    void SetCellSize(float width, float height) override;
    void SetCellPosition(const scenegraph::CCPoint& point) override;
    void OnTouch(uint8_t direction) override;
    void OnTick() override;
    void UpdateTimer() override;

    int SetMood(int value, bool asBase);
    int AddMoodDelta(int amount);
    int ChangeChainNeighbours(int step);
    int TurnTo(uint8_t gaze);
    int ApplyGaze(uint8_t oldGaze, uint8_t newGaze, int oldMood, int newMood);
    int RefreshSprites(bool paused);
    void AttachChain(ChainNode* chain);
    void DetachChain(ChainNode* chain);
    void SetupSmile();

    // base + delta, unclamped (what chains and sprites look at)
    int RawMood() const { return m_baseMood + m_moodDelta; }
    // clamp(base + delta, 1, 9)
    int Mood() const;
    int8_t BaseMood() const { return m_baseMood; }
    int8_t MoodDelta() const { return m_moodDelta; }
    uint8_t Gaze() const { return m_gaze; }
    bool CanTurn() const { return m_canTurn; }
    bool CanTap() const { return m_canTap; }
    int8_t ChainNeighbours() const { return m_chainNeighbours; }
    uint16_t DecayStamp() const { return m_decayStamp; }
    uint16_t MoodChangeStamp() const { return m_moodStamp; }
    ChainMembership* Memberships() const { return m_memberships; }
    bool Paused() const { return m_paused; }
    // The sprites that draw the smile with its face (null before scene start or headless).
    CSTime* Timer() const { return m_timer; }
    CChain* ChainMarker() const { return m_chainMarker; }
    CSMask* Mask() const { return m_mask; }
    CSEyes* Eyes() const { return m_eyes; }

private:
    CSmile* LookedAt(uint8_t gaze) const;
    void ChangeNeighbourChains(int step);
    void ShowEntry(uint8_t entry);

    uint16_t m_decayStamp = 0;
    uint16_t m_moodStamp = 0;
    uint8_t m_eyesEntry = kNoEyesEntry;
    int8_t m_moodDelta = 0;
    int8_t m_baseMood;
    uint8_t m_gaze;
    bool m_canTurn;
    bool m_canTap;
    bool m_paused = false;
    int8_t m_chainNeighbours = 0;
    CChain* m_chainMarker = nullptr;
    CSEyes* m_eyes = nullptr;
    CSMask* m_mask = nullptr;
    CSTime* m_timer = nullptr;
    ChainMembership* m_memberships = nullptr;
};

class COStar : public CBaseObj {
    friend struct GameSnapshotAccess;

public:
    COStar(int16_t column, int16_t row, uint8_t starMask, uint8_t* starSlots);
    int GetKind() const override { return kKindStar; }
    // Sizes the holder and remembers that scale as the base of every star it shows.
    void SetCellSize(float width, float height) override;
    void OnTouch(uint8_t direction) override;
    void OnTick() override;
    void SetupStar();

    uint8_t ShownStar() const { return m_shownStar; }
    int8_t Stage() const { return m_stage; }
    uint8_t NextStar() const { return m_nextStar; }
    uint8_t StarMask() const { return m_starMask; }
    uint16_t Threshold(int star) const { return m_thresholds[star]; }
    float CellScale() const { return m_cellScale; }

private:
    void ShowStage();

    uint32_t m_reserved = 0;
    uint8_t m_shownStar;  // the star mask until SetupStar, then the star shown
    int8_t m_stage = -13;
    uint8_t m_nextStar = kNoStar;
    uint8_t m_starIds[3] = {0, 1, 2};
    uint16_t m_thresholds[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    uint16_t m_stageStamp = 0;
    uint8_t m_starMask;
    float m_cellScale = 1;  // the scale the cell gave the holder
};

// The eyes entry for a mood and gaze (index into the 81 entries), kNoEyesEntry when the
// pair has none; its sprite name.
uint8_t EyesEntry(int mood, uint8_t gaze);
const char* EyesSpriteName(uint8_t entry);

// Runs every board cell's tick in cell order.
void TickAllCells(GameLevel* level);

// Scene start for the rules, in two steps so the game scene can build what the first tick
// draws with (the shader uniforms) in between. SetupBoard resolves a negative happy target
// and sets up smiles and star holders in cell order (with sprites when the level has board
// layers, placed at their cell centres); StartBoardClock marks the level started and ticks
// every smile and star holder once. StartBoard runs both (headless play).
void SetupBoard(GameLevel* level);
void StartBoardClock(GameLevel* level);
void StartBoard(GameLevel* level);
// Centre of a cell in design coordinates.
scenegraph::CCPoint CellCentre(const GameLevel* level, int column, int row);
