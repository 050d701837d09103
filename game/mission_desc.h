// A mission's description: the star costs that unlock its levels and the texts of its menu,
// from the "missionx" sections of its mission file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/zcd_file.h"

struct MissionDesc {
    std::string bottomText;
    bool hasBottomText = false;
    std::vector<std::string> musicList;
    std::string music;
    bool hasMusic = false;
    std::vector<uint16_t> starCosts;
};
MissionDesc LoadMissionDesc(uint8_t mission, uint8_t variant);
// The same from a mission file already loaded (variant 0-2).
MissionDesc ReadMissionDesc(ZCD_File* missionFile, uint8_t variant);
