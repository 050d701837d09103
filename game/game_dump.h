// The whole board state as text in the log: the clock, every chain, the chain memberships
// of every cell and every smile's mood parts. A debugging aid (F7 in a game); changes nothing.
#pragma once

struct GameLevel;

void DumpGameState(const GameLevel* level);
