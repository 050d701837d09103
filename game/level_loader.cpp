// Loading a level: the "GamingScene" display keys of "interface", then the level's keys from
// the top of the mission file and its level sections, later ones replacing earlier ones.
#include <algorithm>
#include <cstdio>

#include "data/profile.h"
#include "game/game_level.h"
#include "game/game_log.h"
#include "game/level_keys.h"
#include "platform/log.h"

namespace {

// ---------------------------------------------------------------- "interface" keys

ZCD_Key* SceneKey(ZCD_File* file, const char* name) {
    // With no file the key is null, which the readers below take as absent. A level can therefore
    // be built without display settings.
    return file ? ZCD_FindKey(file, name, "GamingScene") : nullptr;
}

// The count must match exactly: a list with too many items is turned down just like a short one.
// Items are numbered from 1, hence the loop bounds.
bool AllOf(const ZCD_Key* key, unsigned count, int (*test)(const ZCD_Key*, unsigned)) {
    if (!key || key->count != count) return false;
    for (unsigned i = 1; i <= count; ++i)
        if (!test(key, i)) return false;
    return true;
}

// Writes only when the key holds one float, so the caller must put the default into out
// beforehand.
void ReadFloat(ZCD_File* file, const char* name, float* out) {
    ZCD_Key* key = SceneKey(file, name);
    if (key && key->count == 0 && ZCD_IsFloat(key, 0)) *out = ZCD_GetFloat(key, 0);
}

void ReadBoolKey(ZCD_File* file, const char* name, bool* out) {
    ZCD_Key* key = SceneKey(file, name);
    if (key && key->count == 0 && ZCD_IsBool(key, 0)) *out = ZCD_GetBool(key, 0) != 0;
}

// Takes all the values or none; item i + 1 of the key goes to out[i].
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
    // These defaults must be set before the reads below, which leave a value alone when its key is
    // absent or of another kind.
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
        // The first size falls back to the common star scale, so spr_star_scale has to be read
        // before this loop. A valid size key then replaces both numbers; without one, the second
        // keeps its own default.
        star.size[i][0] = star.scale;
        std::snprintf(name, sizeof name, "spr_star_size%d", i + 1);
        ReadFloats(file, name, star.size[i], 2);
        std::snprintf(name, sizeof name, "spr_star_fade%d", i + 1);
        ReadFloats(file, name, star.fade[i], 2);
    }
    ReadFloat(file, "spr_star_wait3", &star.wait3);
    ZCD_Key* move = SceneKey(file, "spr_star_move2");
    // This list mixes kinds, a bool and then three floats, so AllOf can't check it. Nothing is
    // stored unless all four items fit.
    if (move && move->count == 4 && ZCD_IsBool(move, 1) && ZCD_IsFloat(move, 2) &&
        ZCD_IsFloat(move, 3) && ZCD_IsFloat(move, 4)) {
        star.moveOn = ZCD_GetBool(move, 1) != 0;
        // Item 1 was the switch, so the floats are items 2 to 4.
        for (int i = 0; i < 3; ++i) star.move[i] = ZCD_GetFloat(move, unsigned(i + 2));
    }
    ReadFloats(file, "spr_star_tong3", star.tong, 5);
    ReadFloats(file, "spr_star_shak3", star.shak, 5);
    ReadFloats(file, "spr_star_srot3", star.srot, 2);
}

// Applies every key of a section; false when it has none. Remembers the first refusal.
bool ApplySection(GameLevel* level, ZCD_File* file, const char* section, std::string* error) {
    // A missing section is no error: BuildGameLevel ignores this result, and the level goes on
    // with what the other sections gave.
    if (!ZCD_SeekForSection(file, section)) return false;
    while (ZCD_Key* key = ZCD_NextKey(file)) {
        std::string reason;
        // A refusal does not stop the section, and the remaining keys are still applied. The first
        // reason is kept, so a good board in a later section does not make up for a refused one.
        if (!ApplyLevelKeyChecked(level, key, &reason) && error->empty()) *error = reason;
    }
    return true;
}

// Null for any other kind tells LogReleasedCells to skip the cell.
const char* ReleaseName(ObjectKind kind) {
    switch (kind) {
        case kKindEmpty:
            return "OBJ_Empty";
        case kKindSmile:
            return "OBJ_Smile";
        case kKindStar:
            return "OBJ_OStar";
        default:
            return nullptr;
    }
}

}  // namespace

// For callers that need only the verdict; the reason is dropped.
bool ApplyLevelKey(GameLevel* level, const ZCD_Key* key) {
    std::string error;
    return ApplyLevelKeyChecked(level, key, &error);
}

// Returns a level the caller owns and must give to ReleaseGameLevel, or null when there is no
// mission file or the level was refused.
GameLevel* BuildGameLevel(ZCD_File* interfaceFile, ZCD_File* missionFile, uint8_t mission,
                          uint16_t levelNumber, uint8_t variant) {
    if (!missionFile) return nullptr;
    GameLevel* level = new GameLevel();
    ReadInterface(interfaceFile, level);
    // Variant 0 is letter a, 1 is b and so on.
    const char letter = char('a' + variant);
    char section[32];
    std::string error;
    // The sections run from general to particular, and the order decides which value wins. Level 7
    // of variant 1 reads the top of the file, then levelxxxb, level007 and level007b.
    ApplySection(level, missionFile, nullptr, &error);
    std::snprintf(section, sizeof section, "levelxxx%c", letter);
    ApplySection(level, missionFile, section, &error);
    // The number is padded to at least three digits: 7 becomes 007, while 1000 keeps its four.
    std::snprintf(section, sizeof section, "level%.3u", unsigned(levelNumber));
    ApplySection(level, missionFile, section, &error);
    std::snprintf(section, sizeof section, "level%.3u%c", unsigned(levelNumber), letter);
    ApplySection(level, missionFile, section, &error);
    // Checked only when nothing was refused, so a bad board is reported by its own reason and not
    // as a missing one.
    if (error.empty() && level->cells.empty()) error = "no \"field\"";
    if (!error.empty()) {
        GameLog("gleamix: Error: level %u of mission %u refused: %s", unsigned(levelNumber),
                unsigned(mission), error.c_str());
        // The half-built level has no other owner yet, so it is freed before returning null.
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
    // No interface file is passed, so the display settings keep their defaults, and the level
    // counts as part of mission 1.
    return BuildGameLevel(nullptr, file.get(), 1, levelNumber, variant);
}

GameLevel* LoadGameLevel(uint8_t mission, uint16_t levelNumber, uint8_t variant) {
    ZCD_FilePtr interfaceFile(ZCD_Load("interface", nullptr, 1));
    // Uses LogPrint directly, so the warning appears even while the game log is muted.
    if (!interfaceFile)  // the board's look keeps its defaults; the level itself is whole
        LogPrint("zorvane: Warning: Layout \"xdesc/interface.zcd\" can't be read; "
                 "\"GamingScene\" goes on with its defaults");
    char name[32];
    std::snprintf(name, sizeof name, "mission%d", mission);
    ZCD_FilePtr missionFile(ZCD_Load(name, nullptr, 1));
    // Unlike the interface, the mission file is required.
    if (!missionFile) return nullptr;
    return BuildGameLevel(interfaceFile.get(), missionFile.get(), mission, levelNumber, variant);
}

void ReleaseGameLevel(GameLevel* level) {
    delete level;
}

void LogReleasedCells(const GameLevel& level, bool drawn) {
    static const char* const kHelpers[] = {"OBJ_SEyes", "OBJ_SMask", "OBJ_STime", "OBJ_Chain"};
    // Uneven rows can leave more cells than the board has places. Those extra cells are logged
    // below too, but without helper lines.
    const size_t onBoard = size_t(level.CellCount());
    for (size_t i = 0; i < level.cells.size(); ++i) {
        const BoardCell& cell = level.cells[i];
        const char* name = ReleaseName(cell.kind);
        if (!name) continue;
        // Positions are logged from 1, so the cell at column 0, row 0 reads [01, 01].
        GameLog("Destroying %s at [%.2d, %.2d]...", name, cell.column + 1, cell.row + 1);
        // A drawn smile's eyes, mask, timer and chain marker go with it.
        if (drawn && cell.IsSmile() && i < onBoard)
            for (const char* helper : kHelpers)
                GameLog("Destroying %s at [%.2d, %.2d]...", helper, cell.column + 1,
                        cell.row + 1);
    }
}

uint16_t CountMissionLevels(uint8_t mission) {
    // The offered number is used when ZSP_Exists says so; otherwise the levels are probed.
    if (ZSP_Exists()) return ZSP_OfferedLevels(mission);
    return ZSP_ProbeMissionLevels(mission);
}
