/*
 * Describes a level as a set of idea bits, gained either from the built board and its rules
 * (IdeasUsed) or from the names in its "teach" text (TeachText, then IdeasFromNames). Both give
 * the same kind of mask, so what a level teaches can be compared with what it uses. TeachText
 * moves the file's read position, so it must not be called in the middle of another walk over the
 * keys.
 */
#include "tools/levelcheck/level_ideas.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/levelcheck/board_reading.h"

namespace {

// Entry i names bit i, so the order must follow the Idea enum: "chains" is entry 4 and kIdeaChains
// is 1 << 4.
const char* const kNames[kIdeaCount] = {"tap",    "looks", "turning",    "diagonals",
                                        "chains", "decay", "untappable", "stars"};

bool LooksAtSmile(const GameLevel* level, const SmileOnBoard& smile) {
    // The bits 1, 2, 4 and 8 step left, right, up and down, so gaze 6 gives dx 1, dy -1.
    // Unfiltered, 255 would pass for a look up and left.
    if (smile.gaze == 0 || smile.gaze == 255) return false;
    const int dx = (smile.gaze & 1) ? -1 : (smile.gaze & 2) ? 1 : 0;
    const int dy = (smile.gaze & 4) ? -1 : (smile.gaze & 8) ? 1 : 0;
    SmileOnBoard seen;
    return (dx || dy) && SmileAt(level, smile.column + dx, smile.row + dy, &seen);
}

}  // namespace

uint16_t IdeasUsed(const GameLevel* level) {
    uint16_t ideas = 0;
    bool anyTurns = false, anyTaps = false;
    for (const SmileOnBoard& smile : SmilesOf(level)) {
        anyTaps |= smile.canTap;
        anyTurns |= smile.canTurn;
        if (!smile.canTap) ideas |= kIdeaUntappable;
        if (LooksAtSmile(level, smile)) ideas |= kIdeaLooks;
    }
    if (anyTaps) ideas |= kIdeaTap;
    // Turning needs both a smile that can turn and a gaze it may take; either alone leaves the
    // idea out.
    if (anyTurns && level->allowedGazes) ideas |= kIdeaTurning;
    if (anyTurns && (level->allowedGazes & 0xF0)) ideas |= kIdeaDiagonals;
    if (level->chainMood <= 9 && level->chainLength > 0) ideas |= kIdeaChains;
    if (anyTaps && level->decayPeriod < kNoDecay) ideas |= kIdeaDecay;
    for (int i = 0; i < 3; ++i)
        if (level->starSlots[i] && level->starThresholds[i] < kNoDecay) ideas |= kIdeaStars;
    return ideas;
}

const char* IdeaName(uint16_t idea) {
    if (idea == kTeachReview) return "review";
    // Matches single bits only, so a mask of several ideas gives "?"; IdeaNames handles sets.
    for (int i = 0; i < kIdeaCount; ++i)
        if (idea == (1u << i)) return kNames[i];
    return "?";
}

std::string IdeaNames(uint16_t ideas) {
    std::string names;
    for (int i = 0; i < kIdeaCount; ++i) {
        if (!(ideas & (1u << i))) continue;
        if (!names.empty()) names += '+';
        names += kNames[i];
    }
    if (ideas & kTeachReview) names += names.empty() ? "review" : "+review";
    return names.empty() ? "-" : names;
}

namespace {

uint16_t IdeaFromName(const std::string& name) {
    if (name == "review") return kTeachReview;
    for (int i = 0; i < kIdeaCount; ++i)
        if (name == kNames[i]) return uint16_t(1u << i);
    return 0;
}

}  // namespace

uint16_t IdeasFromNames(const std::string& names) {
    uint16_t ideas = 0;
    size_t start = 0;
    // The <= lets an empty last piece be looked up, so "" and "tap+" both give 0, while
    // "tap+looks" gives 3.
    while (start <= names.size()) {
        size_t end = names.find('+', start);
        if (end == std::string::npos) end = names.size();
        const uint16_t idea = IdeaFromName(names.substr(start, end - start));
        if (!idea) return 0;
        ideas |= idea;
        start = end + 1;
    }
    return ideas;
}

std::string TeachText(ZCD_File* file, int level, int variant) {
    const char letter = char('a' + variant);
    char names[3][32];
    std::snprintf(names[0], sizeof names[0], "levelxxx%c", letter);
    std::snprintf(names[1], sizeof names[1], "level%.3d", level);
    std::snprintf(names[2], sizeof names[2], "level%.3d%c", level, letter);
    const char* const sections[4] = {nullptr, names[0], names[1], names[2]};  // top first
    std::string teach;
    // Later sections override earlier ones: for level 7 in variant b the order is the null
    // section, levelxxxb, level007, level007b. Within a section the last "teach" string wins too.
    for (const char* section : sections) {
        if (!ZCD_SeekForSection(file, section)) continue;
        while (ZCD_Key* key = ZCD_NextKey(file))
            if (!std::strcmp(key->name, "teach") && ZCD_IsString(key, 0))
                teach = ZCD_GetString(key, 0);
    }
    return teach;
}
