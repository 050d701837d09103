// The hint button: the move the level checker's bot would make now, shown on the board until
// the next touch. Worked out on the hint's own copy of the level, so the game goes on exactly
// as without it; it costs the result its third star (the band strikes that slot out).
#include "game/game_log.h"
#include "game/move_hint.h"
#include "view/game_scene_internal.h"
#include "view/status_band.h"

void HintButtonAction() {
    CGameScene* scene = CurrentGameScene();
    if (!scene || scene->IsDisposed() || !scene->State() || !scene->Session() ||
        !GameSceneEntered())
        return;
    GameSceneState& state = *scene->State();
    if (state.help || state.paused || state.gameOver || !state.feedback) return;
    if (!state.hint) state.hint = MoveHint::ForLevel(*scene->Session());
    BotAction move;
    if (!state.hint || !state.hint->Suggest(*scene->Session(), &move)) return;
    scene->Session()->NoteHintTaken();
    if (state.band) state.band->StrikeThirdStar();
    state.feedback->ShowHint(move.column, move.row, move.direction);
    GameLog("gleamix: Hint: (%d, %d), direction %d", move.column, move.row, move.direction);
}
