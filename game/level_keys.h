// The keys of a level in a mission file ("field", "title", "ltime", "chlen" and the rest):
// one table row per key says which value it takes and where it goes.
#pragma once

#include <string>

#include "data/zcd_file.h"

struct GameLevel;

// Applies one key; a key it does not know, or a value of the wrong kind, is ignored. False
// (with the reason) when a "field" was refused: the level is then not valid.
bool ApplyLevelKeyChecked(GameLevel* level, const ZCD_Key* key, std::string* error);
