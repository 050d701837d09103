// The win layer: a panel telling that the level is done, with up to three earned stars over
// an empty star frame and three buttons (next level, replay, leave), while flowers grow out
// of random points of the screen and then drift from edge to edge for as long as the layer
// lives. Section "GameLvlDone" of "interface".
#pragma once

#include <cstdint>

#include "game/level_result.h"
#include "screens/result_panel.h"
#include "screens/screen_layout.h"

namespace scenegraph {
class CCSpriteBatchNode;
}

// How flowers drift once grown: ranges [min, max] drawn from for every leg.
struct FlowerDrift {
    float sizes[2] = {0.8f, 1.2f};   // scales
    int fades[2] = {128, 256};       // opacities (low 8 bits used)
    float speeds[2] = {10.f, 20.f};  // points per second
    float turns[2] = {10.f, 20.f};   // spin per leg, full turns
};

// What the level took, shown beside the stars.
struct LevelFigures {
    bool known = false;  // false: the panel shows no line of figures
    uint32_t timeMs = 0;
    unsigned taps = 0, turns = 0;
};
// Where the layer reads them: the level is declared won from inside the move that won it,
// before that move is counted, so the line is filled in again on the next frame.
using LevelFiguresSource = LevelFigures (*)();
// The time as the panel shows it: minutes and seconds ("1:05").
std::string FiguresTime(uint32_t timeMs);

class CWinGameLayer : public CResultPanelLayer {
public:
    // Null when "interface" cannot be loaded. A null next action disables the next button.
    static CWinGameLayer* create(const WinResult& result, LevelFiguresSource figures = nullptr);
    ~CWinGameLayer() override;

    scenegraph::CCSpriteBatchNode* Flowers() const { return m_flowers; }
    // The line of time, taps and turns on the card, or null.
    scenegraph::CCLabelBMFont* Figures() const { return m_figures; }
    // The star pictures over the frame (frame first), children of the panel.
    unsigned StarCount() const { return m_starCount; }
    scenegraph::CCSprite* Star(unsigned index) const { return index < 4 ? m_stars[index] : nullptr; }

    // Starts the next drift leg of one flower toward an edge of the visible area.
    void DriftFlower(scenegraph::CCNode* flower);

private:
    bool init(const WinResult& result, LevelFiguresSource figures);
    void AddFigures(const LayoutSection& keys);
    void RefreshFigures();
    void AddFlowers(int count, int firstKind, const float growTime[2], const int growFades[2],
                    const float growAngles[2]);
    void AddStars(const uint8_t values[3], const scenegraph::CCPoint& at);

    FlowerDrift m_drift;
    scenegraph::CCSpriteBatchNode* m_flowers = nullptr;
    scenegraph::CCSprite* m_stars[4] = {};
    unsigned m_starCount = 0;
    scenegraph::CCLabelBMFont* m_figures = nullptr;
    LevelFiguresSource m_figuresSource = nullptr;
    std::string m_figuresFormat;
};

// Where the next leg of a flower at (x, y) heads: an edge of the visible area, preferring the
// far side. Draws from RandomFraction.
scenegraph::CCPoint FlowerTarget(const scenegraph::CCRect& visible, const scenegraph::CCPoint& at);
// A flower's rotation before its next leg: at 360 or more its whole degrees modulo 360, at 0
// or less 0.
float NormalisedFlowerRotation(float rotation);
