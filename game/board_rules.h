// The rules of the board, acting on the plain data of a GameLevel: a smile's mood and how
// taps, turns, gazes, chains and time change it; a star holder's life from its hidden start
// to collection or loss. Every change is appended to the level's change list as it happens;
// the rules write the game's log lines and play its sounds, and never draw.
//
// Cells are named by their index in the level's cells (row-major on the board).
#pragma once

#include <cstdint>

#include "game/game_level.h"

// clamp(base + delta, 1, 9) setting: as base (a tap or a decay step) or as the new delta (a
// look or a chain). Returns 1 when something changed, else 0.
int SetMood(GameLevel& level, int cell, int value, bool asBase, MoodCause cause, int source);
int AddMoodDelta(GameLevel& level, int cell, int amount, MoodCause cause, int source);
int ChangeChainNeighbours(GameLevel& level, int cell, int step, int source);
// Every smile in the eight cells around cell changes its chain neighbour count by step.
void ChangeNeighbourChains(GameLevel& level, int cell, int step);
// A turn of a smile's gaze; refused (with the reason recorded) when the level's "swing"
// does not allow the direction or the smile already looks that way.
int TurnTo(GameLevel& level, int cell, uint8_t gaze);
int ApplyGaze(GameLevel& level, int cell, uint8_t oldGaze, uint8_t newGaze, int oldMood,
              int newMood);

// A touch on a cell: direction 0 is a tap, any other a swipe. Logs "TAP" on an empty cell.
void TouchCell(GameLevel& level, int cell, uint8_t direction);
// One cell's tick: a smile's decay, a star holder's appearance and ageing.
void TickCell(GameLevel& level, int cell);
// Runs every board cell's tick in cell order.
void TickAllCells(GameLevel& level);

// Scene start for the rules, in two steps so a view can build what the first tick draws
// with in between. SetupBoard resolves a negative happy target and sets up the star
// holders in cell order (drawing from the level's random stream); StartBoardClock marks the
// level started and ticks every smile and star holder once. StartBoard runs both.
void SetupBoard(GameLevel& level);
void StartBoardClock(GameLevel& level);
void StartBoard(GameLevel& level);

// The end of the level, declared by SetMood: the first one holds and reaches the listener.
void DeclareVictory(GameLevel& level);
void DeclareLoss(GameLevel& level);

// Appends a refusal to the change list.
void RecordRefusal(GameLevel& level, int cell, Refusal reason);
