// The verdicts that tell a puzzle from a chore: a level from the twelfth on that a newcomer
// or a random player wins in its standard or hard variant does not need what it teaches;
// a turning lesson the full bot wins without a swipe teaches nothing; decay must bite
// harder from variant to variant; stars must show before the quickest win; an idea may
// only be used once the level whose help page teaches it has come; a gentle level must be
// won within a minute at one action a second.
#pragma once

#include <string>
#include <vector>

#include "tools/levelcheck/level_check.h"

constexpr double kWeakWinRate = 0.2;  // at most one game in five for the weaker players
constexpr int kWeakFromLevel = 12;    // ... from this level on, in variants b and c
constexpr double kCalmPace = 1.0;     // actions a second of the calm player (variant a)
constexpr double kCalmMedianSeconds = 60;

// Appends one line per verdict, naming the level (fileName: level 7b: ...).
void JudgeDesign(const std::vector<LevelResult>& results, const std::string& fileName,
                 std::vector<std::string>* failures);
