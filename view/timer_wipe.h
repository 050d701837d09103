// The decay timers' darkening wipe (shader effects off) is drawn by the filled-polygon node:
// the game's timers reach it through the hooks of view/board_display.h, installed here.
#pragma once

// Installs the filled-polygon node as every timer's wipe. Idempotent; the game scene calls it
// before it sets the board up.
void UseFilledPolygonForTimerWipes();
