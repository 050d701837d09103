#include "screens/screens.h"

#include "game/game_level.h"
#include "scene/CCDirector.h"
#include "scene/CCMenuFocus.h"
#include "screens/help_layer.h"
#include "screens/level_intro_layer.h"
#include "screens/level_select.h"
#include "screens/loss_layer.h"
#include "screens/pause_layer.h"
#include "screens/screen_layout.h"
#include "screens/win_layer.h"
#include "view/board_layout.h"
#include "view/game_scene.h"

using scenegraph::CCLayer;

namespace {

// The focus ring's picture (assets/art/20-menu.art): its corners end 36 units in, and the
// frame's inner edge lies 13 units inside the canvas, so a margin of 14 leaves the button
// clear.
scenegraph::CCFocusRingLook FocusRingLook() {
    scenegraph::CCFocusRingLook look;
    look.frame = ListSpriteFrame("gui_focus");
    look.corner = 36;
    look.margin = 14;
    return look;
}

CCLayer* MakeIntro(uint16_t level, uint8_t variant) {
    const GameLevel* played = CurrentGameLevel();
    // Null when there is no current level or it has no title. Otherwise the pointer borrows the
    // level's own string and is valid only while that string lives unchanged.
    const char* title = played && played->hasTitle ? played->title.c_str() : nullptr;
    return CBegGameLayer::create(level, variant, title, GameIntroFinished);
}

CCLayer* MakePause(GameAction resume, GameAction retry, GameAction leave, GameAction help) {
    return CPausingLayer::create(resume, retry, leave, help);
}

// What the level being played took so far (all of it, once it is won).
LevelFigures CurrentFigures() {
    const GameLevel* level = CurrentGameLevel();
    LevelFigures figures;
    if (!level) return figures;
    figures.known = true;
    figures.timeMs = level->elapsedTime;
    figures.taps = level->tapsUsed;
    figures.turns = level->turnsUsed;
    return figures;
}

// The smile that lost the level: the first one at the lowest mood (a level is lost the
// moment one falls to 1), and its cell on the board.
FallenSmile FallenSmileOf(const GameLevel* level, const BoardLayout* layout) {
    FallenSmile fallen;
    if (!level || !layout) return fallen;
    int lowest = 10;
    for (int row = 0; row < level->rows; ++row)
        for (int column = 0; column < level->columns; ++column) {
            const SmileState* smile = level->SmileAt(column, row);
            if (!smile) continue;
            const int mood = smile->Mood();
            if (mood >= lowest) continue;
            lowest = mood;
            const scenegraph::CCPoint centre = CellCentre(*layout, column, row);
            const float w = 2 * layout->halfCellWidth, h = 2 * layout->halfCellHeight;
            fallen.known = true;
            fallen.box = scenegraph::CCRect(centre.x - w / 2, centre.y - h / 2, w, h);
        }
    return fallen;
}

CCLayer* MakeWin(const WinResult& result) {
    return CWinGameLayer::create(result, CurrentFigures);
}

CCLayer* MakeLoss(GameAction help, GameAction retry, GameAction leave) {
    return CLosGameLayer::create(help, retry, leave, FallenSmileOf(CurrentGameLevel(), CurrentBoardLayout()));
}

}  // namespace

void RegisterScreens() {
    GameSceneLayerMakers makers;
    makers.intro = MakeIntro;
    makers.pause = MakePause;
    makers.help = SCR_GetHelpEntryLayer;
    makers.win = MakeWin;
    makers.loss = MakeLoss;
    makers.resultRecorded = LevelSelectResultRecorded;
    SetGameSceneLayerMakers(makers);
    scenegraph::CCDirector::sharedDirector()->getMenuFocus()->setRingSource(FocusRingLook);
}
