// The game's keys and controller buttons: the commands of the key table (pause, restart,
// state dump, freeze, leave) and the board played without a pointer. A cell cursor stands
// for the pointer; Enter (or A) taps the smile under it and Shift with an arrow (the pad's X
// with a direction, or the right stick) turns it. Taps and turns are handed to the game's
// input delegate as touches at the cursor's cell, so they obey every rule a touch obeys.
#include <algorithm>

#include "data/sprite_list.h"
#include "game/game_dump.h"
#include "game/game_log.h"
#include "scene/CCInputBindings.h"
#include "scene/CCSprite.h"
#include "platform/log.h"
#include "view/board_objects.h"
#include "view/game_scene_internal.h"

using namespace scenegraph;

namespace {

static_assert(kInputLeft == kDirLeft && kInputRight == kDirRight && kInputUp == kDirUp &&
                  kInputDown == kDirDown,
              "input directions are board directions");

// A pause, win or loss panel is over the board: its buttons take the directions and Enter.
bool PanelShown(CGameScene* scene) {
    return scene->getChildByTag(kTagPause) || scene->getChildByTag(kTagWin) ||
           scene->getChildByTag(kTagLoss);
}

// The centre of a cell as a touch finds it (the board's exact geometry).
CCPoint CellPoint(const BoardLayout& layout, int column, int row) {
    return CCPoint(layout.boardLeft + float(2 * column + 1) * layout.halfCellWidth,
                   layout.boardTop - float(2 * row + 1) * layout.halfCellHeight);
}

// A point below the board: a tap there touches no cell but closes a help page or the intro.
CCPoint BelowTheBoard(const BoardLayout& layout) {
    return CCPoint(layout.boardLeft, -10000);
}

// Enter or A: a touch that begins and ends on the cursor's cell. Without a cell it lands
// below the board, where it still closes a help page or the intro but touches no cell.
void TapAtCursor(CGameScene* scene) {
    const GameSceneState* state = scene->State();
    const BoardLayout& layout = *scene->Layout();
    const CCPoint point = state->cursor.HasCell()
                              ? CellPoint(layout, state->cursor.Column(), state->cursor.Row())
                              : BelowTheBoard(layout);
    SendBoardTouch(point, point);
}

// A turn: a swipe from the cursor's cell to its neighbour in the direction (design y grows
// upwards), which the board reads as that direction.
void TurnAtCursor(CGameScene* scene, uint8_t direction) {
    if (!direction || !scene->State()->cursor.HasCell()) return;
    const BoardLayout& layout = *scene->Layout();
    const BoardCursor& cursor = scene->State()->cursor;
    const CCPoint begin = CellPoint(layout, cursor.Column(), cursor.Row());
    const float dx = direction & kDirLeft ? -1.f : direction & kDirRight ? 1.f : 0.f;
    const float dy = direction & kDirUp ? 1.f : direction & kDirDown ? -1.f : 0.f;
    SendBoardTouch(begin, CCPoint(begin.x + dx * 2 * layout.halfCellWidth,
                                  begin.y + dy * 2 * layout.halfCellHeight));
}

// Shows the ring on the cursor's cell while it is wanted and the board is what the player
// looks at; hides it otherwise.
void RefreshRing(CGameScene* scene) {
    GameSceneState* state = scene->State();
    CCSprite* ring = state->cursorRing.get();
    if (!ring) return;
    const bool shown = state->cursorWanted && state->cursor.HasCell() && !state->gameOver &&
                       !state->help && !PanelShown(scene);
    ring->setVisible(shown);
    if (shown)
        ring->setPosition(CellCentre(*scene->Layout(), state->cursor.Column(), state->cursor.Row()));
}

// Escape, Pause and Space: the pause layer comes or goes.
void TogglePause(CGameScene* scene, GameSceneState* state) {
    if (scene->getChildByTag(kTagPause)) {
        ResumeAction();
    } else if (!state->paused && !state->gameOver && !state->help) {
        SetPaused(true);
        ShowPauseLayer();
    }
}

// F8 freezes and thaws the clock without a layer, only while the level is being played.
void ToggleFreeze(CGameScene* scene, GameSceneState* state) {
    if (scene->getChildByTag(kTagPause) || state->gameOver || state->help || state->introShown)
        return;
    SetPaused(!state->paused);
}

void RunCommand(InputCommand command, CGameScene* scene, GameSceneState* state) {
    switch (command) {
        case InputCommand::Pause:
            TogglePause(scene, state);
            break;
        case InputCommand::Restart:
            PlayGameSound("sfx_muinext");
            CreateGameScene(state->level, state->mission, state->variant);
            break;
        case InputCommand::DumpState:
            state->dumpFlag = !state->dumpFlag;
            DumpGameState(scene->Level());
            break;
        case InputCommand::Freeze:
            ToggleFreeze(scene, state);
            break;
        case InputCommand::Leave:
            PlayGameSound("sfx_muiback");
            UnregisterGameInput();
            CloseGameScene();
            break;
        default:
            break;
    }
}

bool IsDiagonal(uint8_t flags) {
    return (flags & (kDirLeft | kDirRight)) && (flags & (kDirUp | kDirDown));
}

// A direction (straight flags; the D-pad gives two at once for a diagonal): the cursor moves,
// or with the turn modifier held the smile under it turns.
bool BoardDirection(CGameScene* scene, uint8_t direction, bool turning, bool repeat) {
    GameSceneState* state = scene->State();
    if (PanelShown(scene) || state->help) return false;
    state->cursorWanted = true;
    if (turning && IsDiagonal(direction)) {
        // a diagonal of the D-pad needs no waiting for a second direction
        TurnAtCursor(scene, state->turns.Flush());
        if (!repeat && CurrentGameScene() == scene)
            TurnAtCursor(scene, DirectionOfFlags(direction));
    } else if (turning) {
        if (!repeat) TurnAtCursor(scene, state->turns.Press(direction, state->keyClockMs));
    } else {
        // a turn still waiting acts on the cell it was pressed on
        TurnAtCursor(scene, state->turns.Flush());
        for (uint8_t straight : {kDirLeft, kDirRight, kDirUp, kDirDown})
            if ((direction & straight) && CurrentGameScene() == scene)
                scene->State()->cursor.Move(straight);
    }
    if (CurrentGameScene() == scene) RefreshRing(scene);
    return true;
}

// The right stick aims a turn at the smile under the cursor.
bool BoardAim(CGameScene* scene, uint8_t direction) {
    GameSceneState* state = scene->State();
    if (PanelShown(scene) || state->help) return false;
    state->cursorWanted = true;
    TurnAtCursor(scene, state->turns.Aim(DirectionOfFlags(direction), state->keyClockMs));
    if (CurrentGameScene() == scene) RefreshRing(scene);
    return true;
}

}  // namespace

bool GameKeyHook(const platform::Event& event) {
    if (!GameSceneEntered()) return false;
    if (!GameInputGuard()) return false;
    CGameScene* scene = CurrentGameScene();
    CCRefPtr<CGameScene> hold(scene);  // a command may close the scene
    GameSceneState* state = scene->State();
    const InputAction action = InputActionOf(event, InputContext::Game);
    switch (action.command) {
        case InputCommand::Move:
            return BoardDirection(scene, action.direction, action.turning, action.repeat);
        case InputCommand::Aim:
            return BoardAim(scene, action.direction);
        case InputCommand::Activate:
        case InputCommand::Pause:
        case InputCommand::Restart:
        case InputCommand::DumpState:
        case InputCommand::Freeze:
        case InputCommand::Leave:
            break;
        default:
            return false;  // the back key, pages and the rest are the menus'
    }
    if (action.command == InputCommand::Activate && PanelShown(scene)) {
        // Enter is the panel's, unless a help page opened over it covers its buttons: then
        // Enter closes the page, as a tap does.
        if (!state->help) return false;
        const CCPoint below = BelowTheBoard(*scene->Layout());
        if (!action.repeat) SendBoardTouch(below, below);
        return true;
    }
    // A held key repeats its key-down: only the first press is a command.
    if (action.repeat) return true;
    TurnAtCursor(scene, state->turns.Flush());
    if (CurrentGameScene() != scene) return true;
    if (action.command == InputCommand::Activate) {
        state->cursorWanted = true;
        TapAtCursor(scene);
        if (CurrentGameScene() == scene) RefreshRing(scene);
        return true;
    }
    RunCommand(action.command, scene, state);
    return true;
}

void AdvanceGameKeys(float dt) {
    CGameScene* scene = CurrentGameScene();
    if (!scene || scene->IsDisposed() || !scene->State()) return;
    GameSceneState* state = scene->State();
    state->keyClockMs += uint32_t(std::max(0.f, dt) * 1000 + 0.5f);
    if (const uint8_t turn = state->turns.Update(state->keyClockMs)) {
        if (GameSceneEntered() && GameInputGuard()) TurnAtCursor(scene, turn);
        if (CurrentGameScene() != scene) return;
    }
    RefreshRing(scene);
}

void SetUpBoardCursor(CGameScene* scene) {
    GameSceneState* state = scene->State();
    const GameLevel* level = scene->Level();
    const BoardLayout& layout = *scene->Layout();
    state->cursor.Reset(level->columns, level->rows, CursorStops(*level));
    if (!SPR_GetSprite("spr_cursor", 0)) {
        LogPrint("zorvane: Warning: no sprite \"spr_cursor\": the cell cursor is not drawn");
        return;
    }
    CBaseObj* ring = new CBaseObj("spr_cursor");
    state->cursorRing.reset(ring);
    ring->release();  // the holder keeps it
    // drawn at the cell template's scale, as the faces are: the ring's canvas is a little
    // larger than a cell and reaches over its edge
    const SpriteDescriptor& frame = ring->FrameInfo();
    if (frame.width > 0 && frame.height > 0 && layout.mapWidth > 0 && layout.mapHeight > 0) {
        ring->setScaleX(2 * layout.halfCellWidth * layout.mapScaleX / layout.mapWidth);
        ring->setScaleY(2 * layout.halfCellHeight * layout.mapScaleY / layout.mapHeight);
    }
    ring->setVisible(false);
    scene->addChild(ring, kZCursor);
}
