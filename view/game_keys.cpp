// The game's keys and controller buttons: the commands of the key table (pause, restart,
// state dump, freeze, leave) and the board played without a pointer. A cell cursor stands
// for the pointer; Enter (or A) taps the smile under it and Shift with an arrow (the pad's X
// with a direction, or the right stick) turns it. Taps and turns are handed to the game's
// input delegate as touches at the cursor's cell, so they obey every rule a touch obeys.
#include <algorithm>

#include "data/sprite_list.h"
#include "game/board_objects.h"
#include "game/game_dump.h"
#include "game/game_log.h"
#include "scene/CCSprite.h"
#include "shell/log_console.h"
#include "view/game_scene_internal.h"

using namespace cocos2d;

namespace {

enum class Command {
    None,
    Up,
    Down,
    Left,
    Right,
    Activate,
    Pause,
    Restart,
    DumpState,
    Freeze,
    Leave
};

// What a key gives in a game.
struct KeyCommand {
    int key;
    Command command;
};
const KeyCommand kKeyCommands[] = {
    {platform::kVkPause, Command::Pause}, {platform::kVkEscape, Command::Pause},
    {platform::kVkSpace, Command::Pause}, {kVkF5, Command::Restart},
    {kVkF7, Command::DumpState},          {kVkF8, Command::Freeze},
    {platform::kVkF12, Command::Leave},   {platform::kVkReturn, Command::Activate},
    {platform::kVkUp, Command::Up},       {platform::kVkDown, Command::Down},
    {platform::kVkLeft, Command::Left},   {platform::kVkRight, Command::Right},
};

Command CommandOf(const platform::Event& event) {
    if (event.type != platform::EventType::KeyDown) return Command::None;
    // Alt+Enter switches full screen.
    if (event.key == platform::kVkReturn && event.alt) return Command::None;
    for (const KeyCommand& row : kKeyCommands)
        if (row.key == event.key) return row.command;
    return Command::None;
}

uint8_t DirectionOf(Command command) {
    switch (command) {
        case Command::Up:
            return kDirUp;
        case Command::Down:
            return kDirDown;
        case Command::Left:
            return kDirLeft;
        case Command::Right:
            return kDirRight;
        default:
            return 0;
    }
}

// The direction a stick points to (y -1 is up), diagonals included; 0 at the centre.
uint8_t StickDirection(const platform::Event& event) {
    uint8_t flags = 0;
    if (event.x < 0) flags |= kDirLeft;
    if (event.x > 0) flags |= kDirRight;
    if (event.y < 0) flags |= kDirUp;
    if (event.y > 0) flags |= kDirDown;
    return DirectionOfFlags(flags);
}

// A pause, win or loss panel is over the board: its buttons take the directions and Enter.
bool PanelShown(CGameScene* scene) {
    return scene->getChildByTag(kTagPause) || scene->getChildByTag(kTagWin) ||
           scene->getChildByTag(kTagLoss);
}

// The centre of a cell as a touch finds it (the board's exact geometry).
CCPoint CellPoint(const GameLevel* level, int column, int row) {
    return CCPoint(level->boardLeft + float(2 * column + 1) * level->halfCellWidth,
                   level->boardTop - float(2 * row + 1) * level->halfCellHeight);
}

// Enter or A: a touch that begins and ends on the cursor's cell. Without a cell it lands
// below the board, where it still closes a help page or the intro but touches no cell.
void TapAtCursor(CGameScene* scene) {
    const GameSceneState* state = scene->State();
    const GameLevel* level = scene->Level();
    const CCPoint point = state->cursor.HasCell()
                              ? CellPoint(level, state->cursor.Column(), state->cursor.Row())
                              : CCPoint(level->boardLeft, -10000);
    SendBoardTouch(point, point);
}

// A turn: a swipe from the cursor's cell to its neighbour in the direction (design y grows
// upwards), which the board reads as that direction.
void TurnAtCursor(CGameScene* scene, uint8_t direction) {
    if (!direction || !scene->State()->cursor.HasCell()) return;
    const GameLevel* level = scene->Level();
    const BoardCursor& cursor = scene->State()->cursor;
    const CCPoint begin = CellPoint(level, cursor.Column(), cursor.Row());
    const float dx = direction & kDirLeft ? -1.f : direction & kDirRight ? 1.f : 0.f;
    const float dy = direction & kDirUp ? 1.f : direction & kDirDown ? -1.f : 0.f;
    SendBoardTouch(begin, CCPoint(begin.x + dx * 2 * level->halfCellWidth,
                                  begin.y + dy * 2 * level->halfCellHeight));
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
        ring->setPosition(CellCentre(scene->Level(), state->cursor.Column(), state->cursor.Row()));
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

void RunCommand(Command command, CGameScene* scene, GameSceneState* state) {
    switch (command) {
        case Command::Pause:
            TogglePause(scene, state);
            break;
        case Command::Restart:
            PlayGameSound("sfx_muinext");
            CreateGameScene(state->level, state->mission, state->variant);
            break;
        case Command::DumpState:
            state->dumpFlag = !state->dumpFlag;
            DumpGameState(scene->Level());
            break;
        case Command::Freeze:
            ToggleFreeze(scene, state);
            break;
        case Command::Leave:
            PlayGameSound("sfx_muiback");
            UnregisterGameInput();
            CloseGameScene();
            break;
        default:
            break;
    }
}

// A direction: the cursor moves, or with the turn modifier held the smile under it turns.
bool BoardDirection(CGameScene* scene, uint8_t direction, bool turning, bool repeat) {
    GameSceneState* state = scene->State();
    if (PanelShown(scene) || state->help) return false;
    state->cursorWanted = true;
    if (turning) {
        if (!repeat) TurnAtCursor(scene, state->turns.Press(direction, state->keyClockMs));
    } else {
        // a turn still waiting acts on the cell it was pressed on
        TurnAtCursor(scene, state->turns.Flush());
        if (CurrentGameScene() == scene) scene->State()->cursor.Move(direction);
    }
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
    const Command command = CommandOf(event);
    if (command == Command::None) return false;
    if (const uint8_t direction = DirectionOf(command))
        return BoardDirection(scene, direction, event.shift, event.repeat);
    if (command == Command::Activate && PanelShown(scene)) return false;
    // A held key repeats its key-down: only the first press is a command.
    if (event.repeat) return true;
    TurnAtCursor(scene, state->turns.Flush());
    if (CurrentGameScene() != scene) return true;
    if (command == Command::Activate) {
        state->cursorWanted = true;
        TapAtCursor(scene);
        if (CurrentGameScene() == scene) RefreshRing(scene);
        return true;
    }
    RunCommand(command, scene, state);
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
    if (frame.width > 0 && frame.height > 0 && level->mapWidth > 0 && level->mapHeight > 0) {
        ring->setScaleX(2 * level->halfCellWidth * level->mapScaleX / level->mapWidth);
        ring->setScaleY(2 * level->halfCellHeight * level->mapScaleY / level->mapHeight);
    }
    ring->setVisible(false);
    scene->addChild(ring, kZCursor);
}
