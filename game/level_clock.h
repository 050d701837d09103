// The level clock: the turn counter advancing with the time played, and the input guard
// that refuses input arriving without a valid game.
#pragma once

#include <cstdint>

#include "game/game_level.h"

// One frame of the level clock, in whole milliseconds: the elapsed time and tick accumulator
// grow, pending ticks run, and the turn counter advances every tick period.
void UpdateGameClock(GameLevel& level, uint32_t milliseconds);
// A frame time in seconds, as the scheduler reports it, in whole milliseconds. The fraction
// of a millisecond that float seconds lose on the way (0.016f s is 15.9999996 ms) is
// restored, so a frame of 16 ms counts 16.
uint32_t FrameMilliseconds(float seconds);

// Input is valid only while a built, undisposed scene with its state and level exists;
// otherwise logs "gleamix: WARNING - Invalid using CGameDispatcher !!!".
bool GameInputValid(bool sceneExists, bool built, bool disposed, bool hasState,
                    const GameLevel* level);
