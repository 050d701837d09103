/*
 * Reads a mission's menu settings from its file in two passes with the same key reader.
 * ReadMissionDesc takes the variant's own section first, then the section found with a null name;
 * a value already set is kept, so the second pass only fills gaps. LoadMissionDesc finds the file
 * by mission number and returns an empty description when it does not load.
 */
#include "game/mission_desc.h"

#include <cstdio>
#include <cstring>

#include "game/board_notation.h"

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
    // Variant 0 reads "missionxa", variant 2 "missionxc".
    std::snprintf(section, sizeof section, "missionx%c", char('a' + variant));
    // Without the variant's section the second pass is skipped too.
    if (!ZCD_SeekForSection(file, section)) return desc;
    // A flag, not a test for an empty list, so costs that parse to nothing still block a later
    // key.
    bool costsSet = false;
    auto readKeys = [&] {
        while (ZCD_Key* key = ZCD_NextKey(file)) {
            // A count of 0 marks a lone value at index 0; list elements run from 1 to count.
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
                    for (unsigned i = 1; i <= key->count && list.size() <= 255; ++i) {
                        if (!ZCD_IsString(key, i)) {
                            // One element that is not a string discards the whole list, and a
                            // later key may still supply it.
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
