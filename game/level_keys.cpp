/*
 * Turns the keys of a level into fields of a GameLevel. A key is looked up by name in a table, and
 * its reader checks the value before storing it, so an unsuitable value leaves what an earlier
 * section set. Just the board text can fail: it is split, checked as a whole and then written into
 * the cells. Since sections are applied one after another to the same level, readers overwrite and
 * do not add up.
 */
#include "game/level_keys.h"

#include <cstring>
#include <vector>

#include "game/board_notation.h"
#include "game/game_level.h"

namespace {

// A plain value has a count of 0 and sits at index 0; the items of a list are numbered from 1.
// Testing the count first keeps a list from being read as a single value.
bool Single(const ZCD_Key* key, int (*test)(const ZCD_Key*, unsigned)) {
    return key->count == 0 && test(key, 0);
}

bool IsFalse(const ZCD_Key* key) {
    return Single(key, ZCD_IsBool) && !ZCD_GetBool(key, 0);
}

// Text and flag are set together, so a value of another kind neither clears an earlier text nor
// marks a missing one as present.
void ReadText(const ZCD_Key* key, std::string* text, bool* has) {
    if (!Single(key, ZCD_IsString)) return;
    *text = ZCD_GetString(key, 0);
    *has = true;
}

void ReadBool(const ZCD_Key* key, bool* out) {
    if (Single(key, ZCD_IsBool)) *out = ZCD_GetBool(key, 0) != 0;
}

void ReadInt16(const ZCD_Key* key, uint16_t* out) {
    if (Single(key, ZCD_IsInt)) *out = ZCD_GetInt16(key, 0);
}

// A limit: a whole number, or false to switch it off.
void ReadLimit16(const ZCD_Key* key, uint16_t* out) {
    // A plain true matches neither branch and leaves the limit unchanged.
    if (Single(key, ZCD_IsInt))
        *out = ZCD_GetInt16(key, 0);
    else if (IsFalse(key))
        *out = kLimitOff;
}

// Works in two passes: the first checks every token, the second writes the level. All the refusals
// come before the first write, so a refused board leaves the level's previous cells and sizes
// intact.
bool ApplyField(GameLevel* level, const char* text, std::string* error) {
    std::vector<std::string> tokens;
    int rows = 0;
    if (!SplitBoard(text, &tokens, &rows)) {
        *error = "more than 1024 tokens";
        return false;
    }
    if (tokens.empty()) {
        *error = "no token";
        return false;
    }
    // Rounds down when the rows are uneven: 11 tokens in 2 rows give 5 columns. Token 10 is still
    // stored, but at column 0 of row 2, beyond the last row, which is 1. Code that walks the cells
    // must therefore not take their number for rows times columns.
    const int columns = int(tokens.size()) / rows;
    // Both sizes are stored in eight bits below, where 256 would become 0.
    if (rows > 255 || columns > 255) {
        *error = "more than 255 rows or columns";
        return false;
    }
    std::vector<SmileToken> smiles(tokens.size());
    for (size_t k = 0; k < tokens.size(); ++k) {
        const std::string& t = tokens[k];
        // Empty and star tokens keep a default entry in smiles, so that list stays in step with
        // the token index.
        if (t == "::::" || t[0] == '=') continue;
        if (!ParseSmileToken(t, &smiles[k])) {
            *error = "smile token \"" + t + "\" shorter than four characters";
            return false;
        }
    }
    level->rows = uint8_t(rows);
    level->columns = uint8_t(columns);
    // A later section may bring a second board, so the star counts start again from zero and the
    // cells are replaced.
    level->starSlots[0] = level->starSlots[1] = level->starSlots[2] = 0;
    level->cells.assign(tokens.size(), BoardCell());
    bool moodOne = false;
    int happy = 0;
    // Counts down with an unsigned index: the test comes before the decrement, so the last pass
    // has k at 0 and the loop ends without using a wrapped value.
    for (size_t k = tokens.size(); k-- > 0;) {
        const std::string& t = tokens[k];
        BoardCell& cell = level->cells[k];
        cell.column = int16_t(k % size_t(columns));
        cell.row = int16_t(k / size_t(columns));
        if (t == "::::") {
            cell.kind = kKindEmpty;
        } else if (t[0] == '=') {
            // Only the low three bits count, one for each star. A mask of 5 raises starSlots[0]
            // and starSlots[2] and leaves starSlots[1] alone.
            const uint8_t mask = uint8_t(ParseStarToken(t) & 7);
            cell.kind = kKindStar;
            cell.star.shownStar = cell.star.starMask = mask;
            for (int i = 0; i < 3; ++i)
                if (mask & (1 << i)) ++level->starSlots[i];
        } else {
            const SmileToken& s = smiles[k];
            cell.kind = kKindSmile;
            cell.smile.baseMood = s.mood;
            cell.smile.gaze = s.gaze;
            cell.smile.canTurn = s.canTurn;
            cell.smile.canTap = s.canTap;
            // A base mood of 0 (no digit) shows as mood 1 as well.
            if (s.mood <= 1) moodOne = true;
            if (s.mood == 9) ++happy;
        }
    }
    // One smile of mood 0 or 1 is enough to make the count -1. Moods 9, 9 and 4 give 2, while 9, 9
    // and 1 give -1.
    level->happyCount = int16_t(moodOne ? -1 : happy);
    return true;
}

using KeyReader = bool (*)(GameLevel* level, const ZCD_Key* key, std::string* error);

// A reader returns false only to refuse the level; a value it merely ignores returns true.
struct LevelKey {
    const char* name;
    KeyReader read;
};

// Every key of a level; the readers test the value's shape and kind before reading.
const LevelKey kLevelKeys[] = {
    {"field",
     [](GameLevel* l, const ZCD_Key* k, std::string* e) {
         // The kind is tested first, so ApplyField sees only a single string and any other value
         // passes as ignored.
         return !Single(k, ZCD_IsString) || ApplyField(l, ZCD_GetString(k, 0), e);
     }},
    {"title", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadText(k, &l->title, &l->hasTitle);
         return true;
     }},
    {"layer", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadText(k, &l->backgroundName, &l->hasBackground);
         return true;
     }},
    {"music", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadText(k, &l->musicName, &l->hasMusic);
         return true;
     }},
    {"swing", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         if (Single(k, ZCD_IsString)) l->allowedGazes = ParseSwing(ZCD_GetString(k, 0));
         return true;
     }},
    {"block", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadBool(k, &l->block);
         return true;
     }},
    {"happy", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         if (Single(k, ZCD_IsInt)) l->happyTarget = int16_t(ZCD_GetInt16(k, 0));
         return true;
     }},
    {"ltime", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         // The time limit is 32 bits wide and has its own off value, so it can't share
         // ReadLimit16.
         if (Single(k, ZCD_IsInt))
             l->timeLimit = uint32_t(ZCD_GetInt32(k, 0));
         else if (IsFalse(k))
             l->timeLimit = kTimeLimitOff;
         return true;
     }},
    {"lmove", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadLimit16(k, &l->moveLimit);
         return true;
     }},
    {"lturn", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadLimit16(k, &l->turnLimit);
         return true;
     }},
    {"ltaps", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadLimit16(k, &l->tapLimit);
         return true;
     }},
    {"ctime", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         // UpdateGameClock compares this with milliseconds gathered since the last turn. At 1000
         // and frames of 16 ms, the turn comes on frame 63, at 1008 ms.
         if (Single(k, ZCD_IsInt)) l->tickPeriod = uint32_t(ZCD_GetInt32(k, 0));
         return true;
     }},
    {"cturn", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadInt16(k, &l->turnCost);
         return true;
     }},
    {"ctaps", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadInt16(k, &l->tapCost);
         return true;
     }},
    {"decay", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadInt16(k, &l->decayPeriod);
         return true;
     }},
    {"dturn", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadBool(k, &l->turnResetsDecay);
         return true;
     }},
    {"dtaps", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadBool(k, &l->tapResetsDecay);
         return true;
     }},
    {"chlen", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadInt16(k, &l->chainLength);
         return true;
     }},
    {"chmod", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadInt16(k, &l->chainMood);
         return true;
     }},
    {"chadd", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadInt16(k, &l->chainBonus);
         return true;
     }},
    {"osdec", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadInt16(k, &l->starStagePeriod);
         return true;
     }},
    {"ostap", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         ReadInt16(k, &l->starTapCost);
         return true;
     }},
    {"stars", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         // exactly three whole numbers
         if (k->count != 3) return true;
         // All three items are tested before any is stored, so a mixed list can't replace just
         // some of the thresholds.
         for (unsigned i = 1; i <= 3; ++i)
             if (!ZCD_IsInt(k, i)) return true;
         for (unsigned i = 0; i < 3; ++i) l->starThresholds[i] = ZCD_GetInt16(k, i + 1);
         return true;
     }},
    {"light", [](GameLevel* l, const ZCD_Key* k, std::string*) {
         if (!Single(k, ZCD_IsInt)) return true;
         // The colour is packed with red in the high byte: 0xFF8000 gives 1.0, about 0.502 and 0.
         // Bits above the lowest 24 are masked away.
         const uint32_t rgb = uint32_t(ZCD_GetInt32(k, 0));
         l->light[0] = float((rgb >> 16) & 0xFF) / 255;
         l->light[1] = float((rgb >> 8) & 0xFF) / 255;
         l->light[2] = float(rgb & 0xFF) / 255;
         return true;
     }},
};

}  // namespace

bool ApplyLevelKeyChecked(GameLevel* level, const ZCD_Key* key, std::string* error) {
    if (!key || !key->name) return true;
    // Names are compared exactly, case included. No name appears twice in the table, so the order
    // of its rows does not matter.
    for (const LevelKey& row : kLevelKeys)
        if (!std::strcmp(key->name, row.name)) return row.read(level, key, error);
    return true;
}
