// Board objects as the view draws them: every board cell has a sprite bound to its cell of
// the model (an empty cell's shows nothing), and a smile is drawn with four helpers (eyes, mask, decay
// timer, chain marker). They read the model and never change it; the board view
// (board_view.h) makes them and updates them from the changes each rule step reports.
#pragma once

#include <cstdint>

#include "data/sprite_list.h"
#include "game/board_cells.h"
#include "scene/CCSprite.h"
#include "view/board_display.h"

class BoardView;
struct GameLevel;

constexpr uint8_t kNoEyesEntry = 205;

// Common base: the cell, the board it is drawn on, the frame last shown.
class CBaseObj : public scenegraph::CCSprite {
public:
    CBaseObj(int16_t column, int16_t row);
    // A picture of its own (the level background, the cell cursor's ring).
    explicit CBaseObj(const char* spriteName);

    virtual void SetSpriteName(const char* name);
    virtual void SetCellSize(float width, float height);
    virtual void SetCellPosition(const scenegraph::CCPoint& point);
    virtual void AttachTo(scenegraph::CCNode* parent, int zOrder);
    virtual int GetKind() const { return kKindBase; }
    virtual void UpdateTimer() {}
    virtual void UpdateShader() {}

    int16_t Column() const { return m_column; }
    int16_t Row() const { return m_row; }
    const BoardView* Board() const { return m_board; }
    void SetBoard(const BoardView* board) { m_board = board; }
    // The model the board shows (null off a board).
    const GameLevel* Level() const;
    const SpriteDescriptor& FrameInfo() const { return m_frame; }

protected:
    SpriteDescriptor m_frame;  // path left empty
    int16_t m_column = 0, m_row = 0;
    const BoardView* m_board = nullptr;
};

// An empty cell: it draws nothing and stands on no layer.
class CEmpty : public CBaseObj {
public:
    using CBaseObj::CBaseObj;
    int GetKind() const override { return kKindEmpty; }
};

class CSEyes : public CBaseObj {
public:
    using CBaseObj::CBaseObj;
    int GetKind() const override { return kKindEyes; }
};

class CSMask : public CBaseObj {
public:
    using CBaseObj::CBaseObj;
    int GetKind() const override { return kKindMask; }
};

class CChain : public CBaseObj {
public:
    using CBaseObj::CBaseObj;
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
    void UpdateTimer() override;
    void UpdateShader() override;

    CSmile* Owner() const { return m_owner; }
    float SecondsPerTick() const { return m_secondsPerTick; }
    void SetSecondsPerTick(float seconds) { m_secondsPerTick = seconds; }
    TimerDisplay& Display() { return m_display; }

private:
    CSmile* m_owner;
    float m_secondsPerTick = 0;
    TimerDisplay m_display;
};

class CSmile : public CBaseObj {
public:
    CSmile(int16_t column, int16_t row);
    ~CSmile() override;

    int GetKind() const override { return kKindSmile; }
    void SetCellSize(float width, float height) override;
    void SetCellPosition(const scenegraph::CCPoint& point) override;
    void UpdateTimer() override;
    void UpdateShader() override;

    // Makes the helpers, shows the sprites of the smile's mood and gaze, tints the mask and
    // adds everything to the board's layers (nothing is added for a mood and gaze without
    // an eyes picture).
    void SetupSmile();
    // Shows the sprites of the smile's mood and gaze (paused: the clock stands). 1 when
    // anything changed.
    int RefreshSprites(bool paused);
    void ShowChainMarker(bool shown);

    // The smile in the model.
    const SmileState& Model() const;
    bool Paused() const { return m_paused; }
    CSTime* Timer() const { return m_timer.get(); }
    CChain* ChainMarker() const { return m_chainMarker.get(); }
    CSMask* Mask() const { return m_mask.get(); }
    CSEyes* Eyes() const { return m_eyes.get(); }

private:
    void ShowEntry(uint8_t entry);

    uint8_t m_eyesEntry = kNoEyesEntry;
    bool m_paused = false;
    scenegraph::CCRefPtr<CChain> m_chainMarker;
    scenegraph::CCRefPtr<CSEyes> m_eyes;
    scenegraph::CCRefPtr<CSMask> m_mask;
    scenegraph::CCRefPtr<CSTime> m_timer;
};

class COStar : public CBaseObj {
public:
    COStar(int16_t column, int16_t row);
    int GetKind() const override { return kKindStar; }
    // Sizes the holder and remembers that scale as the base of every star it shows.
    void SetCellSize(float width, float height) override;
    // Shows "spr_star_1x" hidden on the star layer.
    void SetupStar();

    // The star holder in the model.
    const StarState& Model() const;
    float CellScale() const { return m_cellScale; }

private:
    float m_cellScale = 1;  // the scale the cell gave the holder
};

// The eyes entry for a mood and gaze (index into the 81 entries), kNoEyesEntry when the
// pair has none; its sprite name.
uint8_t EyesEntry(int mood, uint8_t gaze);
const char* EyesSpriteName(uint8_t entry);
