// The ideas a level is made of, read from its rule keys and its board, and the idea a
// level sets out to teach (its "teach" key, which the game itself never reads).
#pragma once

#include <cstdint>
#include <string>

#include "data/zcd_file.h"
#include "game/game_level.h"

enum Idea : uint16_t {
    kIdeaTap = 1 << 0,         // tapping cheers a smile up
    kIdeaLooks = 1 << 1,       // a smile looks at another one
    kIdeaTurning = 1 << 2,     // smiles may be turned
    kIdeaDiagonals = 1 << 3,   // ... and turned to a diagonal gaze
    kIdeaChains = 1 << 4,      // runs of cheerful smiles form chains
    kIdeaDecay = 1 << 5,       // tappable smiles wear down with time
    kIdeaUntappable = 1 << 6,  // smiles that cannot be tapped ("U" and "S")
    kIdeaStars = 1 << 7,       // bonus stars appear
};
constexpr int kIdeaCount = 8;
// A level that teaches no new idea but asks for the ones before it (a breather).
constexpr uint16_t kTeachReview = 1 << 15;

// The decay period from which nothing wears down within any game.
constexpr int kNoDecay = 60000;

// Ideas of a level just built (before it starts).
uint16_t IdeasUsed(const GameLevel* level);

// "tap", "looks", ... for one idea; the names joined by "+" for a set ("-" when empty).
const char* IdeaName(uint16_t idea);
std::string IdeaNames(uint16_t ideas);
// The ideas a "teach" value names, joined by "+" ("review" gives kTeachReview); 0 when
// it is empty or names an unknown idea.
uint16_t IdeasFromNames(const std::string& names);

// The "teach" value of a level in a variant, read in the game's section order (the last
// one met holds). Empty when the level has none.
std::string TeachText(ZCD_File* file, int level, int variant);
