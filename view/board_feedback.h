// The board answers every action: what a rule step changed shows for a moment over the
// board. A tap squashes and springs the face with a sparkle; a look that lifts or pulls a
// smile draws a beam from the looker to it (warm for cheer, cool for sadness), one after the
// other in the order the cascade ran; a new chain glows along its members; a smile reaching
// 9 pops; a refused action shakes the smile (with a soft refusal sound); a smile falling to
// 2 pulses once (with a soft warning). Every effect is over within 300 ms and never holds
// the input; with reduced motion each is a short flash in place.
#pragma once

#include <cstdint>
#include <vector>

#include "game/board_changes.h"
#include "game/game_level.h"
#include "scene/CCObject.h"
#include "scene/CCSprite.h"

namespace scenegraph {
class CCNode;
class CCSpriteBatchNode;
}  // namespace scenegraph

class BoardView;

enum class FeedbackKind : uint8_t {
    Squash,  // a tapped face springs back, a sparkle over it
    Beam,    // from the looker (source) to the smile it changed
    Glow,    // a member of a chain just formed
    Pop,     // the smile reached 9
    Shake,   // the action was refused
    Pulse,   // the smile fell to mood 2
};

struct FeedbackCue {
    FeedbackKind kind = FeedbackKind::Squash;
    int16_t cell = -1;        // where it shows
    int16_t source = -1;      // a beam's looker
    bool warm = true;         // a beam of cheer (else of sadness)
    uint16_t delayMs = 0;     // later steps of a cascade start later, so the eye can follow
    const char* sound = nullptr;
};

// The sounds of a refusal and of the warning.
constexpr const char* kRefusalSound = "sfx_objdeny";
constexpr const char* kWarningSound = "sfx_objwarn";
// How long the longest effect lasts, and how far apart the steps of a cascade start.
constexpr uint16_t kFeedbackMs = 300;
constexpr uint16_t kCascadeStepMs = 40;

// What one rule step's changes ask the board to show, in order. The level is the board
// after the step (chains are looked up there; a refusal shakes only a smile).
std::vector<FeedbackCue> FeedbackFor(const GameLevel& level, const BoardChanges& changes);

// Draws the cues over a board: the sprites come from the chain halo's atlas, in one batch
// laid over the faces; the faces themselves squash and shake.
class BoardFeedback {
public:
    // parent: the node the effect batch goes on (at zOrder); the board must outlive this.
    BoardFeedback(BoardView& board, scenegraph::CCNode* parent, int zOrder, bool reducedMotion);
    ~BoardFeedback();
    BoardFeedback(const BoardFeedback&) = delete;
    BoardFeedback& operator=(const BoardFeedback&) = delete;

    // Shows (and sounds) what the step changed.
    void Show(const BoardChanges& changes);
    void Play(const std::vector<FeedbackCue>& cues);
    bool ReducedMotion() const { return m_reducedMotion; }
    // The hint: a pulsing ring on the cell to tap, or an arrow from the cell the way to
    // swipe; it stays until ClearHint (the next touch).
    void ShowHint(int column, int row, uint8_t direction);
    void ClearHint();
    // The first lesson: a hand pointing at the smile to tap (cleared with the hint).
    void ShowLesson(int column, int row);
    bool HintShown() const { return !m_hint.empty(); }
    // A paused game holds the hint's pulse (a still screen draws nothing).
    void SetPaused(bool paused);
    // The effect batch (null when the halo art is missing: nothing is drawn then).
    scenegraph::CCSpriteBatchNode* Batch() const { return m_batch.get(); }

private:
    void Flash(const FeedbackCue& cue);
    void Squash(int cell);
    void Shake(int cell);
    void Beam(const FeedbackCue& cue);
    void Burst(int cell, float fromScale, float toScale, uint8_t r, uint8_t g, uint8_t b,
               float delay, float seconds);
    void Sparkle(int cell);

    BoardView& m_board;
    bool m_reducedMotion;
    scenegraph::CCRefPtr<scenegraph::CCSpriteBatchNode> m_batch;
    std::vector<scenegraph::CCRefPtr<scenegraph::CCSprite>> m_hint;
};
