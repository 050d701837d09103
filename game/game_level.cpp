/*
 * Turns the keys of the "interface" and mission files into a GameLevel, and frees it again.
 * LoadGameLevel opens both files and passes them to BuildGameLevel, which reads the display values
 * first and then applies four mission sections from the general to the specific, so a later key
 * overwrites an earlier one. Keys go through ApplyKey, where "field" builds the cells from the
 * board text with the help of values already in the level. A refusal travels back as a text, and a
 * non-empty text makes BuildGameLevel release the level and return null. The notation parsers and
 * the mission description readers work without a level.
 */
#include "game/game_level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/app_config.h"
#include "data/app_config_keys.h"
#include "data/profile.h"
#include "data/sprite_list.h"
#include "game/board_objects.h"
#include "game/chains.h"
#include "game/game_log.h"
#include "scene/CCDirector.h"
#include "scene/CCEGLView.h"
#include "platform/log.h"

namespace {

// ---------------------------------------------------------------- "interface" keys

ZCD_Key* SceneKey(ZCD_File* file, const char* name) {
    // A null file gives a null key, which the readers below treat as a missing one, so the
    // defaults stay. This lets BuildGameLevel run without an interface file.
    return file ? ZCD_FindKey(file, name, "GamingScene") : nullptr;
}

// A list key keeps its elements at 1 to count, while a single value has count 0 and sits at index
// 0. The exact count is required, so a list that is too long is refused like one that is too
// short.
bool AllOf(const ZCD_Key* key, unsigned count, int (*test)(const ZCD_Key*, unsigned)) {
    if (!key || key->count != count) return false;
    for (unsigned i = 1; i <= count; ++i)
        if (!test(key, i)) return false;
    return true;
}

// Leaves *out untouched when the key is missing, is a list or is not a float, so the caller must
// put the default there first.
void ReadFloat(ZCD_File* file, const char* name, float* out) {
    ZCD_Key* key = SceneKey(file, name);
    if (key && key->count == 0 && ZCD_IsFloat(key, 0)) *out = ZCD_GetFloat(key, 0);
}

void ReadBoolKey(ZCD_File* file, const char* name, bool* out) {
    ZCD_Key* key = SceneKey(file, name);
    if (key && key->count == 0 && ZCD_IsBool(key, 0)) *out = ZCD_GetBool(key, 0) != 0;
}

// All or nothing: one element of the wrong type or a wrong count leaves the whole array as it was.
// Element i + 1 of the key goes to out[i], and out must have room for count floats.
void ReadFloats(ZCD_File* file, const char* name, float* out, unsigned count) {
    ZCD_Key* key = SceneKey(file, name);
    if (!AllOf(key, count, ZCD_IsFloat)) return;
    for (unsigned i = 0; i < count; ++i) out[i] = ZCD_GetFloat(key, i + 1);
}

void ReadColour(ZCD_File* file, const char* name, RGBBytes* out) {
    ZCD_Key* key = SceneKey(file, name);
    if (!AllOf(key, 3, ZCD_IsInt)) return;
    out->r = ZCD_GetInt8(key, 1);
    out->g = ZCD_GetInt8(key, 2);
    out->b = ZCD_GetInt8(key, 3);
}

void ReadInterface(ZCD_File* file, GameLevel* level) {
    static const char* const kColours[4] = {"spr_normal_col", "spr_nolook_col", "spr_freeze_col",
                                            "spr_nomove_col"};
    for (int i = 0; i < 4; ++i) ReadColour(file, kColours[i], &level->stateColours[i]);
    // These must be set before the reads below, since ReadFloat writes nothing for a missing key.
    level->smileOffsetX = level->smileOffsetY = level->chainScale = level->minObjectScale = 1;
    ReadFloat(file, "spr_smile_ofsx", &level->smileOffsetX);
    ReadFloat(file, "spr_smile_ofsy", &level->smileOffsetY);
    ReadFloat(file, "spr_chain_scal", &level->chainScale);
    ReadFloat(file, "objs_min_scale", &level->minObjectScale);
    StarDisplay& star = level->starDisplay;
    ReadFloat(file, "spr_star_scale", &star.scale);
    for (int i = 0; i < 3; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "spr_star_sync%d", i + 1);
        ReadBoolKey(file, name, &star.sync[i]);
        // The default size follows the common scale, so "spr_star_scale" has to be read before
        // this loop. With a scale of 0.5 and no "spr_star_size2", size[1] becomes {0.5, 0}; a
        // valid pair replaces both numbers.
        star.size[i][0] = star.scale;
        std::snprintf(name, sizeof name, "spr_star_size%d", i + 1);
        ReadFloats(file, name, star.size[i], 2);
        std::snprintf(name, sizeof name, "spr_star_fade%d", i + 1);
        ReadFloats(file, name, star.fade[i], 2);
    }
    ReadFloat(file, "spr_star_wait3", &star.wait3);
    ZCD_Key* move = SceneKey(file, "spr_star_move2");
    // The list mixes a bool with three floats, so AllOf with its single test cannot check it.
    // Element 1 is the switch, and elements 2 to 4 go to move[0] to move[2].
    if (move && move->count == 4 && ZCD_IsBool(move, 1) && ZCD_IsFloat(move, 2) &&
        ZCD_IsFloat(move, 3) && ZCD_IsFloat(move, 4)) {
        star.moveOn = ZCD_GetBool(move, 1) != 0;
        for (int i = 0; i < 3; ++i) star.move[i] = ZCD_GetFloat(move, unsigned(i + 2));
    }
    ReadFloats(file, "spr_star_tong3", star.tong, 5);
    ReadFloats(file, "spr_star_shak3", star.shak, 5);
    ReadFloats(file, "spr_star_srot3", star.srot, 2);
}

// ---------------------------------------------------------------- the board

bool IsSeparator(char c) {
    return c == ' ' || c == '\t';
}
bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// Gives up the reference the cell list holds on its objects. Leaving the parent comes first, while
// that reference still keeps the object alive. The list ends empty with both dimensions 0, so
// ApplyField can build a new board when a later section has its own "field".
void ReleaseCells(GameLevel* level) {
    for (CBaseObj* object : level->cells) {
        object->removeFromParentAndCleanup(true);  // a shown object leaves its layer
        object->release();
    }
    level->cells.clear();
    level->columns = level->rows = 0;
}

int QualityObjsSetting() {
    return ReadQualityObjs(AppConfig());
}

// The frame the board is shown in: the view's, or the design size without a view.
void FrameSize(int* width, int* height) {
    *width = 800;
    *height = 480;
    scenegraph::CCEGLView* view = scenegraph::CCDirector::sharedDirector()->getOpenGLView();
    if (!view) return;
    const scenegraph::CCSize size = view->getFrameSize();
    if (size.width >= 1 && size.height >= 1) {
        *width = int(size.width);
        *height = int(size.height);
    }
}

// The values of one load that a "field" key needs but the level does not store. The initial values
// are the design size with no quality shift.
struct LoadContext {
    int frameWidth = 800, frameHeight = 480, qualityObjs = 0;
};

// The pixels of a frame's height the board has (the band above it takes the rest).
int BoardAreaPixels(int frameHeight) {
    // Takes the same share of the real frame as kBoardAreaHeight has of the 480 design units, cut
    // down to whole pixels. A frame 960 pixels high gives twice kBoardAreaHeight.
    return int(double(frameHeight) * kBoardAreaHeight / 480);
}

// Divides by columns and rows, so both must be above 0. ApplyField sets them from a non-empty
// token list before it calls this.
void ComputeGeometry(GameLevel* level) {
    const SpriteDescriptor* map = SPR_GetSprite("spr_maprect", 0);
    float w = map ? map->width : 1, h = map ? map->height : 1;
    // Written as a negation so that NaN is caught too, and both sides fall back together to keep
    // the cell square.
    if (!(w > 0) || !(h > 0)) w = h = 1;  // a broken cell template: square cells
    level->mapWidth = w;
    level->mapHeight = h;
    level->mapScaleX = map && map->sourceWidth > 0 ? map->sourceWidth / w : 1;
    level->mapScaleY = map && map->sourceHeight > 0 ? map->sourceHeight / h : 1;
    // The board fills the design area below the status band, centred in it.
    const float columns = level->columns, rows = level->rows;
    const float halfArea = kBoardAreaHeight / 2;
    // Two limits compete: the width allows 400 / columns for half a cell, the height halfArea /
    // rows. The smaller one wins, and w / h carries it over to the other side so the cell keeps
    // its proportions. With a square template and 10 columns the width allows 40, a cell of 80
    // units, unless the rows need less.
    level->halfCellWidth = std::min(w / h * halfArea / rows, 400 / columns);
    level->halfCellHeight = std::min(h / w * 400 / columns, halfArea / rows);
    // 400 is the middle of the 800 unit design width. With 10 columns of half width 40 the board
    // starts at 0; a narrower board moves right by half of the spare room. The top edge lies above
    // the middle of the area, as y grows upwards.
    level->boardLeft = 400 - level->halfCellWidth * columns;
    level->boardTop = halfArea + level->halfCellHeight * rows;
}

// Every refusal happens before ReleaseCells, so a refused text leaves the present board and its
// counters as they were.
bool ApplyField(GameLevel* level, const char* text, const LoadContext& context,
                std::string* error) {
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
    // SplitBoard counts a row when it meets the first token of a line, so there are at least as
    // many tokens as rows and the result is 1 or more. The division drops a remainder: 11 tokens
    // in 3 rows give 3 columns, and the last 2 tokens become cells past the board.
    const int columns = int(tokens.size()) / rows;
    // The level stores both dimensions in a uint8_t, so a larger value would wrap.
    if (rows > 255 || columns > 255) {
        *error = "more than 255 rows or columns";
        return false;
    }
    // Smile tokens are parsed in a pass of their own, because a bad one must be found before the
    // old cells are released. The results keep the token's index for the building loop; entries of
    // empty cells and stars stay unused.
    std::vector<SmileToken> smiles(tokens.size());
    for (size_t k = 0; k < tokens.size(); ++k) {
        const std::string& t = tokens[k];
        if (t == "::::" || t[0] == '=') continue;
        if (!ParseSmileToken(t, &smiles[k])) {
            *error = "smile token \"" + t + "\" shorter than four characters";
            return false;
        }
    }
    ReleaseCells(level);
    level->rows = uint8_t(rows);
    level->columns = uint8_t(columns);
    // Must be cleared before the stars are made, since their constructor is handed this array.
    level->starSlots[0] = level->starSlots[1] = level->starSlots[2] = 0;

    int cellWidth = 0, cellHeight = 0;
    const uint8_t quality =
        ChooseBoardQuality(context.frameWidth, BoardAreaPixels(context.frameHeight), columns, rows,
                           level->minObjectScale, context.qualityObjs, &cellWidth, &cellHeight);
    LogPrint("zorvane: Cell size: %dx%d, Map: %dx%d, Resolution: %dx%d", cellWidth, cellHeight,
             columns, rows, context.frameWidth, context.frameHeight);
    // Set before ComputeGeometry, which looks up the cell sprite, so that lookup happens under the
    // new quality.
    SPR_SetQuality(quality);
    level->spriteQuality = quality;
    ComputeGeometry(level);

    level->cells.assign(tokens.size(), nullptr);
    bool moodOne = false;
    int happy = 0;
    // Builds from the last token to the first, so stars are handed starSlots in reverse board
    // order. The test compares before it decrements, which lets the unsigned k reach 0 in the body
    // and then stop.
    for (size_t k = tokens.size(); k-- > 0;) {
        const std::string& t = tokens[k];
        const int16_t column = int16_t(k % size_t(columns)), row = int16_t(k / size_t(columns));
        CBaseObj* object;
        if (t == "::::") {
            object = new CEmpty(column, row);
        } else if (t[0] == '=') {
            // A '+' in the first four places after '=' sets bits 0 to 3, and the mask below keeps
            // the lower three. "=+-+" gives 1 + 4 = 5; a '+' in the fourth place adds 8, which is
            // cut off again.
            uint8_t mask = 0;
            for (size_t i = 1; i < t.size() && i <= 4; ++i)
                if (t[i] == '+') mask |= uint8_t(1 << (i - 1));
            object = new COStar(column, row, uint8_t(mask & 7), level->starSlots);
        } else {
            const SmileToken& s = smiles[k];
            object = new CSmile(column, row, s.mood, s.gaze, s.canTurn, s.canTap);
            // A base mood of 0 (no digit) shows as mood 1 as well.
            if (s.mood <= 1) moodOne = true;
            if (s.mood == 9) ++happy;
        }
        object->SetLevel(level);
        level->cells[k] = object;
    }
    // A single smile of mood 0 or 1 makes the count -1, whatever the others show. Moods 9, 9, 5
    // give 2, while 9, 9, 1 give -1.
    level->happyCount = int16_t(moodOne ? -1 : happy);
    return true;
}

// Returns false for a refused "field" alone; that branch is also the one that fills in error.
// Unknown names and values of the wrong type fall through to true without changing the level.
bool ApplyKey(GameLevel* level, const ZCD_Key* key, const LoadContext& context,
              std::string* error) {
    if (!key || !key->name) return true;
    const char* name = key->name;
    const bool single = key->count == 0;
    auto isString = [&] { return single && ZCD_IsString(key, 0); };
    auto isInt = [&] { return single && ZCD_IsInt(key, 0); };
    auto isBool = [&] { return single && ZCD_IsBool(key, 0); };
    auto isFalse = [&] { return isBool() && !ZCD_GetBool(key, 0); };
    // An integer sets the limit and a false switches it off with kLimitOff. A true says nothing
    // about a number, so it keeps the value of an earlier section.
    auto limit16 = [&](uint16_t* out) {
        if (isInt())
            *out = ZCD_GetInt16(key, 0);
        else if (isFalse())
            *out = kLimitOff;
    };

    if (!std::strcmp(name, "field")) {
        if (isString()) return ApplyField(level, ZCD_GetString(key, 0), context, error);
    } else if (!std::strcmp(name, "title")) {
        if (isString()) level->title = ZCD_GetString(key, 0), level->hasTitle = true;
    } else if (!std::strcmp(name, "layer")) {
        if (isString()) level->backgroundName = ZCD_GetString(key, 0), level->hasBackground = true;
    } else if (!std::strcmp(name, "music")) {
        if (isString()) level->musicName = ZCD_GetString(key, 0), level->hasMusic = true;
    } else if (!std::strcmp(name, "swing")) {
        if (isString()) level->allowedGazes = ParseSwing(ZCD_GetString(key, 0));
    } else if (!std::strcmp(name, "block")) {
        if (isBool()) level->block = ZCD_GetBool(key, 0) != 0;
    } else if (!std::strcmp(name, "happy")) {
        if (isInt()) level->happyTarget = int16_t(ZCD_GetInt16(key, 0));
    } else if (!std::strcmp(name, "ltime")) {
        // Same rule as limit16, but with the 32-bit value and its own "off" mark.
        if (isInt())
            level->timeLimit = uint32_t(ZCD_GetInt32(key, 0));
        else if (isFalse())
            level->timeLimit = kTimeLimitOff;
    } else if (!std::strcmp(name, "lmove")) {
        limit16(&level->moveLimit);
    } else if (!std::strcmp(name, "lturn")) {
        limit16(&level->turnLimit);
    } else if (!std::strcmp(name, "ltaps")) {
        limit16(&level->tapLimit);
    } else if (!std::strcmp(name, "ctime")) {
        if (isInt()) level->tickPeriod = uint32_t(ZCD_GetInt32(key, 0));
    } else if (!std::strcmp(name, "cturn")) {
        if (isInt()) level->turnCost = ZCD_GetInt16(key, 0);
    } else if (!std::strcmp(name, "ctaps")) {
        if (isInt()) level->tapCost = ZCD_GetInt16(key, 0);
    } else if (!std::strcmp(name, "decay")) {
        if (isInt()) level->decayPeriod = ZCD_GetInt16(key, 0);
    } else if (!std::strcmp(name, "dturn")) {
        if (isBool()) level->turnResetsDecay = ZCD_GetBool(key, 0) != 0;
    } else if (!std::strcmp(name, "dtaps")) {
        if (isBool()) level->tapResetsDecay = ZCD_GetBool(key, 0) != 0;
    } else if (!std::strcmp(name, "chlen")) {
        if (isInt()) level->chainLength = ZCD_GetInt16(key, 0);
    } else if (!std::strcmp(name, "chmod")) {
        if (isInt()) level->chainMood = ZCD_GetInt16(key, 0);
    } else if (!std::strcmp(name, "chadd")) {
        if (isInt()) level->chainBonus = ZCD_GetInt16(key, 0);
    } else if (!std::strcmp(name, "osdec")) {
        if (isInt()) level->starStagePeriod = ZCD_GetInt16(key, 0);
    } else if (!std::strcmp(name, "ostap")) {
        if (isInt()) level->starTapCost = ZCD_GetInt16(key, 0);
    } else if (!std::strcmp(name, "stars")) {
        // The three thresholds change together or not at all, so a short list cannot mix with
        // those of an earlier section.
        if (AllOf(key, 3, ZCD_IsInt))
            for (unsigned i = 0; i < 3; ++i) level->starThresholds[i] = ZCD_GetInt16(key, i + 1);
    } else if (!std::strcmp(name, "light")) {
        if (isInt()) {
            // The colour is packed as 0xRRGGBB and spread to the range 0 to 1. 0xFF8000 gives 1,
            // 128 / 255 = about 0.502, and 0.
            const uint32_t rgb = uint32_t(ZCD_GetInt32(key, 0));
            level->light[0] = float((rgb >> 16) & 0xFF) / 255;
            level->light[1] = float((rgb >> 8) & 0xFF) / 255;
            level->light[2] = float(rgb & 0xFF) / 255;
        }
    }
    return true;
}

// Applies every key of a section; false when it has none. Remembers the first refusal.
bool ApplySection(GameLevel* level, ZCD_File* file, const char* section, const LoadContext& context,
                  std::string* error) {
    if (!ZCD_SeekForSection(file, section)) return false;
    while (ZCD_Key* key = ZCD_NextKey(file)) {
        std::string reason;
        // The keys after a refused one are still applied. error is shared by all sections of a
        // load, so a "field" refused in a general section fails the level even when a more
        // specific section brings a valid one.
        if (!ApplyKey(level, key, context, &reason) && error->empty()) *error = reason;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- notation

bool SplitBoard(const char* text, std::vector<std::string>* tokens, int* rows) {
    tokens->clear();
    *rows = 0;
    // Rows are counted by lines that hold a token, so blank lines and the two characters of a CR
    // LF add none. "ab cd", an empty line and "ef gh" give 4 tokens in 2 rows. A null text gives
    // no tokens and counts as success.
    bool lineHasToken = false;
    for (const char* p = text; p && *p;) {
        if (IsLineBreak(*p)) {
            lineHasToken = false;
            ++p;
            continue;
        }
        if (IsSeparator(*p)) {
            ++p;
            continue;
        }
        const char* start = p;
        while (*p && !IsLineBreak(*p) && !IsSeparator(*p)) ++p;
        // Tested before adding, so exactly kMaxBoardTokens tokens pass and the next one fails. The
        // tokens found so far stay in the list.
        if (tokens->size() >= kMaxBoardTokens) return false;
        tokens->emplace_back(start, size_t(p - start));
        if (!lineHasToken) ++*rows;
        lineHasToken = true;
    }
    return true;
}

uint8_t DirectionOfFlags(uint8_t flags) {
    // Masking drops the diagonals' own bits, so a ready diagonal may be passed in: kDirUpLeft is
    // 21, leaves left and up, and comes out as 21 again.
    const uint8_t horizontal = flags & (kDirLeft | kDirRight);
    const uint8_t vertical = flags & (kDirUp | kDirDown);
    // Opposite flags on one axis cancel the whole direction, not just that axis: left, right and
    // up together give 0.
    if (horizontal == (kDirLeft | kDirRight) || vertical == (kDirUp | kDirDown)) return 0;
    if (!horizontal || !vertical) return uint8_t(horizontal | vertical);
    if (horizontal == kDirLeft) return vertical == kDirUp ? kDirUpLeft : kDirDownLeft;
    return vertical == kDirUp ? kDirUpRight : kDirDownRight;
}

// Both characters must be known, otherwise the gaze is 0. A doubled character is a straight gaze,
// as "<<" leaves one flag; "<^" becomes the up-left diagonal, in either order; "<>" cancels to 0.
uint8_t ParseGaze(char first, char second) {
    auto flag = [](char c) -> uint8_t {
        switch (c) {
            case '<':
                return kDirLeft;
            case '>':
                return kDirRight;
            case '^':
                return kDirUp;
            case '_':
                return kDirDown;
            default:
                return 0;
        }
    };
    const uint8_t a = flag(first), b = a ? flag(second) : 0;
    if (!a || !b) return 0;
    return DirectionOfFlags(uint8_t(a | b));
}

// Reads four places: two for the gaze, one for the mood, one for the state letter. "<<3o" looks
// left with mood 3 and can be turned and tapped. Characters after the fourth are ignored, and out
// is untouched when the token is too short.
bool ParseSmileToken(const std::string& token, SmileToken* out) {
    if (token.size() < 4) return false;
    out->gaze = ParseGaze(token[0], token[1]);
    out->mood = (token[2] >= '0' && token[2] <= '9') ? int8_t(token[2] - '0') : 0;
    switch (token[3]) {
        case 'O':
        case 'o':
            out->canTurn = true, out->canTap = true;
            break;
        case 'N':
        case 'n':
            out->canTurn = false, out->canTap = true;
            break;
        case 'U':
        case 'u':
            out->canTurn = true, out->canTap = false;
            break;
        case 'S':
        case 's':
            out->canTurn = false, out->canTap = false;
            break;
        default:
            // An unknown letter also overrides the gaze already parsed above.
            out->canTurn = out->canTap = false, out->gaze = kNoGaze;
            break;
    }
    return true;
}

uint8_t ParseSwing(const char* text) {
    uint8_t mask = 0;
    if (!text) return 0;
    // Moves on by one character, so neighbouring pairs overlap. "<< ^^" sets 1 and 4, while "<<^^"
    // also finds "<^" in the middle and gives 1 + 16 + 4 = 21. Pairs that match nothing, such as
    // "<>" or one with a space, are skipped.
    for (size_t j = 0; text[j] && text[j + 1]; ++j) {
        const char a = text[j], b = text[j + 1];
        auto pair = [&](char x, char y) { return (a == x && b == y) || (a == y && b == x); };
        if (a == '<' && b == '<')
            mask |= 1;
        else if (a == '>' && b == '>')
            mask |= 2;
        else if (a == '^' && b == '^')
            mask |= 4;
        else if (a == '_' && b == '_')
            mask |= 8;
        else if (pair('<', '^'))
            mask |= 16;
        else if (pair('>', '^'))
            mask |= 32;
        else if (pair('<', '_'))
            mask |= 64;
        else if (pair('>', '_'))
            mask |= 128;
    }
    return mask;
}

std::vector<uint16_t> ParseStarCosts(const char* text) {
    // Lines end at CR LF, or LF alone (files written on Linux); lines without any token
    // (a trailing line break) do not count.
    std::vector<std::vector<uint16_t>> lines;
    std::vector<uint16_t> current;
    auto endLine = [&] {
        if (!current.empty()) lines.push_back(current);
        current.clear();
    };
    for (const char* p = text; p && *p;) {
        if (*p == '\n' || *p == '\r') {
            // In a CR LF the LF ends the line; a CR on its own ends it too. Reading p[1] is within
            // the text, as *p is not the terminator.
            if (*p == '\n' || p[1] != '\n') endLine();
            ++p;
            continue;
        }
        if (IsSeparator(*p)) {
            ++p;
            continue;
        }
        const char* start = p;
        while (*p && !IsSeparator(*p) && *p != '\n' && *p != '\r') ++p;
        // A token that does not start with a number counts as 0. Values are held to the range of
        // uint16_t before the cast: "70000" becomes 65535 and "-5" becomes 0.
        const long value = std::strtol(std::string(start, size_t(p - start)).c_str(), nullptr, 10);
        current.push_back(uint16_t(std::min(65535L, std::max(0L, value))));
    }
    endLine();
    if (lines.empty()) return {};
    // The shortest line decides how many values are taken from all lines, so the table has no
    // gaps. Empty lines were never stored, so this is at least 1.
    size_t fewest = lines[0].size();
    for (const auto& line : lines) fewest = std::min(fewest, line.size());
    const size_t count = std::min<size_t>(lines.size() * fewest, 255);
    std::vector<uint16_t> costs(count, 0);
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = 0; j < fewest; ++j) {
            // The table is read down its columns. Lines "10 20 30" and "40 50 60" give 10, 40, 20,
            // 50, 30, 60: the 50 has i = 1 and j = 1, so index 1 + 1 * 2 = 3. The test drops what
            // lies beyond the cap of 255.
            const size_t index = i + j * lines.size();
            if (index < count) costs[index] = lines[i][j];
        }
    return costs;
}

uint8_t ChooseBoardQuality(int frameWidth, int frameHeight, int columns, int rows,
                           float minObjectScale, int qualityObjs, int* cellWidth, int* cellHeight) {
    // The scale is a divisor below, so zero, negative and non-finite values count as 1.
    const float scale = std::isfinite(minObjectScale) && minObjectScale > 0 ? minObjectScale : 1;
    auto cell = [&](int frame, int count) {
        const double v = double(frame) / std::max(1, count) / scale;
        // Limited before the cast, because converting a double outside the range of int is
        // undefined. A frame of 800 with 10 columns gives 80 at scale 1 and 160 at scale 0.5.
        return int(std::min(1e9, std::max(-1e9, v)));
    };
    *cellWidth = cell(frameWidth, columns);
    *cellHeight = cell(frameHeight, rows);
    // Climbs from the lowest quality for as long as the cell is at least 1.25 times the template
    // of the present one in both directions. A template 60 wide needs a cell of 75 to move on. A
    // missing template ends the climb where it stands.
    uint8_t q = SPRQ_LOWRES;
    while (q != SPRQ_XHDRES) {
        const SpriteDescriptor* map = SPR_GetSprite("spr_maprect", q);
        if (!map) break;
        if (double(*cellWidth) * 100 < double(map->width) * 125 ||
            double(*cellHeight) * 100 < double(map->height) * 125)
            break;
        q = SPR_QualityUp(q);
    }
    // The setting shifts the result by whole steps, up when positive and down when negative; at
    // most one of the two loops runs.
    for (int i = 0; i < qualityObjs; ++i) q = SPR_QualityUp(q);
    for (int i = 0; i > qualityObjs; --i) q = SPR_QualityDown(q);
    return q;
}

// ---------------------------------------------------------------- the level

bool ApplyLevelKey(GameLevel* level, const ZCD_Key* key) {
    // Makes a fresh context from the present view and setting, so a "field" applied here is fitted
    // to the current frame. The reason for a refusal is dropped and the caller gets just the
    // result.
    LoadContext context;
    FrameSize(&context.frameWidth, &context.frameHeight);
    context.qualityObjs = QualityObjsSetting();
    std::string error;
    return ApplyKey(level, key, context, &error);
}

GameLevel* BuildGameLevel(ZCD_File* interfaceFile, ZCD_File* missionFile, uint8_t mission,
                          uint16_t levelNumber, uint8_t variant, int frameWidth, int frameHeight,
                          int qualityObjs) {
    if (!missionFile) return nullptr;
    GameLevel* level = new GameLevel();
    // Has to come before the sections, because a "field" reads minObjectScale to choose the sprite
    // quality.
    ReadInterface(interfaceFile, level);
    LoadContext context{frameWidth, frameHeight, std::min(3, std::max(-3, qualityObjs))};
    const char letter = char('a' + variant);
    char section[32];
    std::string error;
    // For level 7 and variant 1 the order is the null section, "levelxxxb", "level007" and
    // "level007b". A section that does not exist is simply passed over.
    ApplySection(level, missionFile, nullptr, context, &error);
    std::snprintf(section, sizeof section, "levelxxx%c", letter);
    ApplySection(level, missionFile, section, context, &error);
    std::snprintf(section, sizeof section, "level%.3u", unsigned(levelNumber));
    ApplySection(level, missionFile, section, context, &error);
    std::snprintf(section, sizeof section, "level%.3u%c", unsigned(levelNumber), letter);
    ApplySection(level, missionFile, section, context, &error);
    // A level needs a board from at least one section; an earlier refusal keeps its own message.
    if (error.empty() && level->cells.empty()) error = "no \"field\"";
    if (!error.empty()) {
        GameLog("gleamix: Error: level %u of mission %u refused: %s", unsigned(levelNumber),
                unsigned(mission), error.c_str());
        ReleaseGameLevel(level);
        return nullptr;
    }
    return level;
}

GameLevel* BuildGameLevelFromText(const std::string& missionText, uint16_t levelNumber,
                                  uint8_t variant) {
    ZCD_FilePtr file(ZCD_LoadFromMemory("xdesc/mission1.zcd",
                                        reinterpret_cast<const uint8_t*>(missionText.data()),
                                        missionText.size(), nullptr));
    if (!file) return nullptr;
    // The fixed frame and the quality shift of 0 make the result independent of the view and the
    // user's setting.
    return BuildGameLevel(nullptr, file.get(), 1, levelNumber, variant, 800, 480, 0);
}

GameLevel* LoadGameLevel(uint8_t mission, uint16_t levelNumber, uint8_t variant) {
    ZCD_FilePtr interfaceFile(ZCD_Load("interface", nullptr, 1));
    if (!interfaceFile) return nullptr;
    char name[32];
    std::snprintf(name, sizeof name, "mission%d", mission);
    ZCD_FilePtr missionFile(ZCD_Load(name, nullptr, 1));
    if (!missionFile) return nullptr;
    int width = 800, height = 480;
    FrameSize(&width, &height);
    // Both files are closed when this returns. The level does not need them any more, as it keeps
    // its names in strings of its own.
    return BuildGameLevel(interfaceFile.get(), missionFile.get(), mission, levelNumber, variant,
                          width, height, QualityObjsSetting());
}

void ReleaseGameLevel(GameLevel* level) {
    if (!level) return;
    if (level->background) {
        level->background->removeFromParentAndCleanup(true);
        level->background->release();
    }
    level->background = nullptr;
    ReleaseCells(level);  // smiles free their memberships without touching chains
    for (ChainNode* chain = level->chains; chain;) {
        // Read before the delete, since the link lies in the node that is freed.
        ChainNode* next = chain->next;
        delete chain;
        chain = next;
    }
    level->chains = nullptr;
    FreeMemberships(level->pendingMemberships);
    delete level;
}

uint16_t CountMissionLevels(uint8_t mission) {
    if (ZSP_Exists()) return ZSP_LevelCount(mission);
    return ZSP_ProbeMissionLevels(mission);
}

MissionDesc LoadMissionDesc(uint8_t mission, uint8_t variant) {
    char name[32];
    std::snprintf(name, sizeof name, "mission%d", mission);
    ZCD_FilePtr file(ZCD_Load(name, nullptr, 1));
    if (!file) return MissionDesc();
    return ReadMissionDesc(file.get(), variant);
}

MissionDesc ReadMissionDesc(ZCD_File* missionFile, uint8_t variant) {
    MissionDesc desc;
    ZCD_File* file = missionFile;
    char section[16];
    std::snprintf(section, sizeof section, "missionx%c", char('a' + variant));
    // Without the variant's section the description stays empty; the null section is not read on
    // its own.
    if (!ZCD_SeekForSection(file, section)) return desc;
    // A separate flag, because a cost text without numbers parses to an empty list and must still
    // count as given.
    bool costsSet = false;
    // The first valid value wins here, the reverse of BuildGameLevel, where the last one does.
    // That is why the variant's section is read before the null section, which then fills in what
    // is still open.
    auto readKeys = [&] {
        while (ZCD_Key* key = ZCD_NextKey(file)) {
            const bool single = key->count == 0;
            if (!std::strcmp(key->name, "lcost")) {
                if (single && ZCD_IsString(key, 0) && !costsSet) {
                    desc.starCosts = ParseStarCosts(ZCD_GetString(key, 0));
                    costsSet = true;
                }
            } else if (!std::strcmp(key->name, "uimus")) {
                if (single && ZCD_IsString(key, 0) && !desc.hasMusic) {
                    desc.music = ZCD_GetString(key, 0);
                    desc.hasMusic = true;
                } else if (!single && desc.musicList.empty()) {
                    std::vector<std::string> list;
                    // Takes at most 256 names, since the size is tested before each push. One
                    // element that is not a string empties the list, and a later "uimus" list may
                    // then still set it.
                    for (unsigned i = 1; i <= key->count && list.size() <= 255; ++i) {
                        if (!ZCD_IsString(key, i)) {
                            list.clear();
                            break;
                        }
                        list.push_back(ZCD_GetString(key, i));
                    }
                    desc.musicList = std::move(list);
                }
            } else if (!std::strcmp(key->name, "uibot")) {
                if (single && ZCD_IsString(key, 0) && !desc.hasBottomText) {
                    desc.bottomText = ZCD_GetString(key, 0);
                    desc.hasBottomText = true;
                }
            }
        }
    };
    readKeys();
    ZCD_SeekForSection(file, nullptr);
    readKeys();
    return desc;
}
