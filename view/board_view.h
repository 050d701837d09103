// The board on screen: one sprite per cell of the model (an empty cell's draws nothing), on the layers the
// game scene gives it, updated from the changes every rule step reports (moods and gazes
// change faces and eyes, chains show their markers, stars appear, age, break up and fly).
// It reads the model and never changes it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game_level.h"
#include "scene/CCObject.h"
#include "view/board_layout.h"

namespace scenegraph {
class CCNode;
}

class CBaseObj;
class CSmile;
class COStar;

// The layers board sprites go on.
struct BoardLayers {
    scenegraph::CCNode* chains = nullptr;
    scenegraph::CCNode* stars = nullptr;
    scenegraph::CCNode* masks = nullptr;
    scenegraph::CCNode* faces = nullptr;
    scenegraph::CCNode* eyes = nullptr;
    scenegraph::CCNode* timers = nullptr;
};

class BoardView {
public:
    // level must outlive the view (it is the session's, which a restore overwrites in place).
    BoardView(const GameLevel& level, const BoardLayout& layout, const BoardLayers& layers,
              bool shaderEffects);
    ~BoardView();
    BoardView(const BoardView&) = delete;
    BoardView& operator=(const BoardView&) = delete;

    // Makes the sprites of the board in cell order: smiles with their helpers, star holders
    // hidden; each placed on its cell's centre and sized to 90 % of the cell.
    void Build();
    // Shows what a rule step changed.
    void Apply(const BoardChanges& changes);
    // Without shader effects: the timers' wipes follow the level time, at most every 20 ms.
    void RefreshTimerWipes();
    // A paused game holds its clocks.
    void SetPaused(bool paused);

    CBaseObj* At(int column, int row) const;
    CSmile* SmileAt(int column, int row) const;
    COStar* StarAt(int column, int row) const;
    const GameLevel& Level() const { return m_level; }
    const BoardLayout& Layout() const { return m_layout; }
    const BoardLayers& Layers() const { return m_layers; }
    bool ShaderEffects() const { return m_shaderEffects; }
    // Faces show their mood pips (the configuration's MoodMarks; set before Build).
    bool MoodMarks() const { return m_moodMarks; }
    void SetMoodMarks(bool marks) { m_moodMarks = marks; }

private:

    const GameLevel& m_level;
    BoardLayout m_layout;
    BoardLayers m_layers;
    bool m_shaderEffects;
    bool m_moodMarks;
    std::vector<scenegraph::CCRefPtr<CBaseObj>> m_objects;  // one per board cell
    uint32_t m_lastTimerUpdate = 0;  // level time of the last wipe refresh
};
