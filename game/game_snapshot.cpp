/*
 * Copies whole levels out and back, leaving out what belongs to the running session: its listener
 * and its change list.
 */
#include "game/game_snapshot.h"

bool SaveGameState(const GameLevel& level, GameSnapshot* out) {
    if (level.cleanupNesting != 0) return false;
    out->level = level;
    out->level.changes.clear();
    out->level.endListener = nullptr;
    return true;
}

bool RestoreGameState(GameLevel& level, const GameSnapshot& snapshot) {
    const GameLevel& saved = snapshot.level;
    if (level.cleanupNesting != 0 || saved.cleanupNesting != 0 ||
        saved.cells.size() != level.cells.size() || saved.columns != level.columns ||
        saved.rows != level.rows)
        return false;
    // Compared before anything is written, so a refusal leaves the level as it was.
    for (size_t i = 0; i < saved.cells.size(); ++i)
        if (saved.cells[i].kind != level.cells[i].kind) return false;
    // The snapshot's listener is null, so the live one is carried across the assignment.
    CGameEndListener* listener = level.endListener;
    level = saved;
    level.endListener = listener;
    level.changes.clear();
    return true;
}
