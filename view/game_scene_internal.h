// Inside the game scene: the scene object with its state, the process-wide references the
// scene, its input and its actions share, and the tags and z-orders of the layers laid over
// the board. Only view/ and its tests include this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/zcd_file.h"
#include "game/game_level.h"
#include "game/game_session.h"
#include "game/move_hint.h"
#include "platform/input.h"
#include "scene/CCLayer.h"
#include "scene/CCLayerColor.h"
#include "scene/CCScene.h"
#include "scene/CCSpriteBatchNode.h"
#include "view/board_cursor.h"
#include "view/board_display.h"
#include "view/board_feedback.h"
#include "view/board_view.h"
#include "view/debug_overlay.h"
#include "view/game_scene.h"
#include "view/status_band.h"

// Tags of the layers over the board, and their z-orders.
enum GameLayerTag : int {
    kTagIntro = 0xF00D1,
    kTagStartHelp = 0xF00D2,  // help before a level never completed
    kTagHelp = 0xF00D3,       // help asked for by a button, mission-complete help
    kTagLoss = 0xF00D4,
    kTagPause = 0xF00D5,
    kTagWin = 0xF00D6,
};
constexpr int kZIntro = 1000;
constexpr int kZStartHelp = 2000;
constexpr int kZHelp = 3000;
constexpr int kZResultLayer = 1001;  // pause, win and loss

// Z-orders of the scene's own layers.
constexpr int kZBackground = 10;
constexpr int kZChains = 20;
constexpr int kZMasks = 21;
constexpr int kZStars = 30;
constexpr int kZFaces = 40;
constexpr int kZEyes = 50;
constexpr int kZTimers = 51;
constexpr int kZFeedback = 55;  // the board's answers to the player, over the smiles
constexpr int kZCursor = 60;  // the cell cursor's ring, over every board layer
constexpr int kZStatusBand = 55;  // over the board, under the cursor ring that may reach into it
constexpr int kZOverlay = 8000;

namespace scenegraph {
class CCLabelBMFont;
class CCSprite;
}  // namespace scenegraph

// The debug counters, in the order they are made.
enum DebugCounter { kCounterTime, kCounterMoves, kCounterTurns, kCounterTaps, kDebugCounterCount };

struct GameSceneState {
    scenegraph::CCRefPtr<scenegraph::CCLayer> background;
    scenegraph::CCRefPtr<scenegraph::CCSpriteBatchNode> chains, stars, masks, faces, eyes;
    scenegraph::CCRefPtr<scenegraph::CCLayer> timers;
    scenegraph::CCRefPtr<scenegraph::CCLayerColor> overlay;
    BoardLayers boardLayers;                   // the batches above, as the board objects see them
    std::unique_ptr<BoardView> board;          // the board's sprites, bound to the session's level
    std::unique_ptr<ObjectUniforms> uniforms;  // the board's shaders; null with effects off
    std::unique_ptr<BoardFeedback> feedback;   // what each step changed, shown for a moment
    std::unique_ptr<MoveHint> hint;            // made at the first hint asked for

    // The intro is held until a tap or its own end dismisses it; introShown stays set from
    // then until play starts (also when no intro layer could be made).
    scenegraph::CCRefPtr<scenegraph::CCLayer> intro;
    bool introShown = false;
    scenegraph::CCRefPtr<scenegraph::CCLayer> help;  // the help page being shown

    ZCD_FilePtr cutscene;  // held open while the scene lives
    std::string previousMusic;
    bool hadMusic = false;

    uint8_t mission = 0;
    uint16_t level = 0;
    uint8_t variant = 0;
    bool dumpFlag = false;
    bool paused = false;
    bool gameOver = false;
    uint8_t banner[2] = {0, 0};   // "adm_baner_gpos": read, no effect
    DebugOverlayPtr performance;  // in the overlay layer, with the debug display on
    scenegraph::CCLabelBMFont* counters[kDebugCounterCount] = {};  // children of the overlay
    uint32_t lastCounterRefresh = 0;

    // Play with keys or a controller: the cell cursor and its ring (a child of the scene; null
    // when the art has no ring), whether the ring is wanted (from the first board key until
    // the mouse is used), the turn waiting for a second direction, the clock it is timed by
    // (the sum of the frame times, milliseconds).
    BoardCursor cursor;
    scenegraph::CCRefPtr<scenegraph::CCSprite> cursorRing;
    bool cursorWanted = false;
    TurnInput turns;
    uint32_t keyClockMs = 0;

    // The status band over the top of the board (a child of the scene).
    CStatusBand* band = nullptr;
};

// The screen a level is played on. Its session is the level: the scene feeds it the
// player's touches and the frame time and shows what each step changed on the board view;
// the session calls back (as the level's end presenter) when a smile ends the level.
class CGameScene : public scenegraph::CCScene, public LevelEndPresenter {
public:
    // Allocates the scene, makes it current and builds it. On failure logs the warning,
    // destroys it and returns null (no scene is current then); on success disposes the
    // previously created scene and returns the new one, autoreleased.
    static CGameScene* Make(uint16_t level, uint8_t mission, uint8_t variant);
    ~CGameScene() override;

    // Frees the session (its level's release lines) and the state and empties the scene;
    // safe on a half-built scene and once only.
    void Dispose();

    bool IsBuilt() const { return m_built; }
    bool IsDisposed() const { return m_disposed; }
    GameSceneState* State() const { return m_state.get(); }
    GameSession* Session() const { return m_session.get(); }
    GameLevel* Level() const { return m_session ? m_session->Level() : nullptr; }
    // The board's sprites and layout (null before the board is built).
    BoardView* Board() const { return m_state ? m_state->board.get() : nullptr; }
    const BoardLayout* Layout() const { return Board() ? &Board()->Layout() : nullptr; }

    // A touch on a cell (direction 0 a tap), played by the session and shown on the board.
    void TouchCell(int column, int row, uint8_t direction);

    void onEnterTransitionDidFinish() override;
    void visit() override;
    bool BeginEnd() override;
    void ResultRecorded(const WinOutcome& outcome) override;
    void PresentWin(const WinOutcome& outcome) override;
    void PresentLoss() override;

    // The level clock, scheduled every frame.
    void UpdateFrame(float dt);

private:
    CGameScene() = default;
    bool Build(uint16_t level, uint8_t mission, uint8_t variant);
    bool BuildBoardLayers(int smiles);
    void ShowFirstLesson(GameSceneState& state);
    void RefreshCounters();
    void ShowChanges();

    std::unique_ptr<GameSceneState> m_state;
    std::unique_ptr<GameSession> m_session;
    bool m_built = false;
    bool m_disposed = false;
};

// The process-wide state of the game scene, in one place: the scene being played and the
// last one created (each cleared by the destructor of the scene it names), whether the
// current scene's entering fade has finished (the actions and keys wait for it), and the
// makers of the layers over the board.
struct GameSceneRegistry {
    CGameScene* current = nullptr;      // not owned
    CGameScene* lastCreated = nullptr;  // disposed when a newer scene is built, not owned
    bool entered = false;
    GameSceneLayerMakers makers;
};
GameSceneRegistry& GameScenes();
CGameScene* CurrentGameScene();
bool GameSceneEntered();
const GameSceneLayerMakers& GameLayerMakers();

// The dispatcher's input guard on the current scene (logs its warning when it fails).
bool GameInputGuard();
// The layer with that tag in the current scene, or null.
scenegraph::CCNode* GameLayer(int tag);
// Removes the remembered help page from the scene (with clean-up) and forgets it.
void CloseHelpLayer(GameSceneState* state);
// Shows the level intro over the paused board ("sfx_evnload" first).
void ShowIntroLayer(CGameScene* scene);
// The help page for a help entry, added with its tag and z-order and remembered as shown;
// null when none exists.
scenegraph::CCLayer* ShowHelpLayer(CGameScene* scene, uint16_t entry, bool fromMenu, int tag, int z);

// The function keys of the game's commands (virtual-key codes).
constexpr int kVkF5 = platform::kVkF1 + 4;  // restart
constexpr int kVkF7 = platform::kVkF1 + 6;  // state dump
constexpr int kVkF8 = platform::kVkF1 + 7;  // freeze without the pause layer

// The game's keys and controller buttons (game_keys.cpp), installed as the view's key
// callback while the game's input is registered. True when the event was the game's: the
// scene has entered, the input guard passed and the key or button means something here.
// While a pause, win or loss panel is shown the directions and Enter (A) are left to the
// panel's buttons.
bool GameKeyHook(const platform::Event& event);
// Each frame, while the game's input is registered: the clock of the turn window runs and
// the cursor's ring follows the cursor.
void AdvanceGameKeys(float dt);
// Puts the cell cursor on the board's first stop and makes its ring (hidden until the first
// board key).
void SetUpBoardCursor(CGameScene* scene);

// A touch handed to the game's input delegate as the touch dispatcher would hand it: it
// begins at one point and, when claimed, ends at the other (design points). Keys and buttons
// tap and swipe through it, so every guard of a touch applies.
void SendBoardTouch(const scenegraph::CCPoint& begin, const scenegraph::CCPoint& end);

// Where a release on the board acts: the cell the touch began in and the direction from it
// to the release cell. A release in the starting cell is a tap, unless the drag moved more
// than a third of a cell: then it is a swipe along the drag (the nearest of the eight
// directions). valid is false for a touch that began off the board.
struct BoardGesture {
    bool valid = false;
    int column = -1, row = -1;
    uint8_t direction = 0;
};
BoardGesture MapBoardGesture(const BoardLayout& layout, float beginX, float beginY, float endX,
                             float endY);
// The direction of a drag that stayed in its cell, in cells right and up; 0 (a tap) for a
// drag of a third of a cell or less.
uint8_t DirectionOfDragInCell(float cellsRight, float cellsUp);
