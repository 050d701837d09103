// Board notation written by the program: generated boards for level checkers, benchmarks and
// fuzzing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The token of a smile: gaze (0, straight or diagonal flags), mood digit, state letter.
std::string SmileTokenText(uint8_t gaze, int mood, char state);

// A mission text with the given top-section keys and one level (level001) whose board of
// columns x rows cells is drawn with pick(n), which answers 0 to n - 1: mostly smiles of any
// gaze, mood 2 to 9 and state, some empty cells and star holders.
std::string GeneratedMission(int columns, int rows, const std::string& keys,
                             const std::function<int(int)>& pick);

// The nine gazes a smile can have, in the order the eyes sprites are searched.
extern const uint8_t kAllGazes[9];
