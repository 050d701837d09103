// The player profile "profile.zsp": settings, the last chosen level and, per level of every
// mission, the best star count of each mission variant. One process-wide object, loaded or
// created on first use and written back whole after every change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ZCD_File;

constexpr uint8_t kZspVersion = 3;
constexpr size_t kZspHeaderSize = 13;
constexpr uint16_t kZspFreshLevel = 0x0700;  // no stars, not completed, no variant won
constexpr uint16_t kZspCompleted = 0x40;
// The largest profile file: its offsets are 16 bits. The game and the profile tool read no
// further than this.
constexpr size_t kZspMaxFileSize = 65535;

struct ZSP_Mission {
    uint16_t dataOffset = 0;
    uint8_t levelCount = 0;
    std::vector<uint16_t> levels;  // levelCount level words
};

struct ZSP_Profile {
    char magic[3] = {'z', 's', 'p'};
    uint8_t version = kZspVersion;
    uint32_t checksum = 0;
    uint8_t settings = 0xC2;  // music on, sound on, English
    uint8_t lastMission = 1;
    uint8_t lastVariant = 1;
    uint8_t lastLevel = 1;
    uint8_t missionCount = 0;
    std::vector<ZSP_Mission> missions;  // missionCount records
};

// 1: the profile lives beside the program instead of in the per-user folder (the
// configuration's "Local_Saves", taken once at start-up). Both the load and every save go
// by it, so a profile never moves during a run.
extern int localSaves;
// Start-up's step: sets localSaves when the configuration's Local_Saves is the boolean true
// (any other kind, or no key, leaves it alone).
void ZSP_ApplyLocalSavesSetting(ZCD_File* config);

// The profile, loaded from its file or created from the mission files on the first call.
ZSP_Profile* ZSP_Get();
// True once ZSP_Get has made the profile.
bool ZSP_Exists();
// Writes the whole profile (version 3) through a temporary file that replaces the old one
// only when it is complete: 1 when written, 0 when it cannot be (the old file stays whole).
int ZSP_Save();
// True when the latest save could not write the file.
bool ZSP_LastSaveFailed();
// Why saves fail, as the player is told.
enum class ZSP_SaveProblem { None, ReadOnly, DiskFull, Other };
// The first failure of a run of failed saves, once; None when there is nothing new to tell
// (saves work, or the player was told already). A save that works ends the run.
ZSP_SaveProblem ZSP_TakeSaveNotice();
// True once after a load that found a profile file it could not use; keptAs is the name it
// was kept under beside the new one ("profile.zsp.bad", ...), "" when it could not be moved.
bool ZSP_TakeRefusedNotice(std::string* keptAs);
uint32_t ZSP_Checksum(const ZSP_Profile* profile);
// What recording a result did.
enum : int {
    ZSP_NOTHING_STORED = 0,    // not better than the stored result, or no such level
    ZSP_STORED_SAVED = 1,      // stored and written to the file
    ZSP_STORED_NOT_SAVED = 2,  // stored in memory; the file could not be written
};
// Records a won level: only a better result, the first win of the variant or the first
// completion changes the word, and then the profile is saved.
int ZSP_RecordResult(uint8_t mission, uint16_t level, uint8_t variant, uint8_t stars);

// Stored level count of a mission (from 1); 0 for a mission beyond the table.
uint8_t ZSP_LevelCount(uint8_t mission);
// Levels of a mission the game offers: those its mission file held when the profile was
// loaded, within the stored count. The profile may store more (a shorter or damaged file
// never drops progress), never fewer.
uint16_t ZSP_OfferedLevels(uint8_t mission);
// The level word of level n (from 1) of mission m, or null beyond the stored counts.
uint16_t* ZSP_LevelWord(uint8_t mission, uint16_t level);
// Star field and not-won flag of a variant inside a level word.
inline uint16_t ZSP_StarMask(uint8_t variant) {
    return uint16_t(3u << (2 * variant));
}
inline uint16_t ZSP_NotWonFlag(uint8_t variant) {
    return uint16_t(0x100u << variant);
}
inline uint8_t ZSP_Stars(uint16_t word, uint8_t variant) {
    return (word >> (2 * variant)) & 3;
}

// Number of levels in the mission file "mission%d" (levels "level%.3d" or with "a" after
// it, numbered from 1 without gaps; at most 255), counted when no profile answers yet.
uint16_t ZSP_ProbeMissionLevels(uint8_t mission);

// --- the file format, for the loader, the profile tool and tests
// Parses a file; false when the magic, version, checksum or length fails. Old layouts come
// back as version 3 words with their offsets laid out as this program writes them.
bool ZSP_Parse(const uint8_t* bytes, size_t length, ZSP_Profile* out);
// ZSP_Parse that also says why a file is refused (magic, version, checksum, which table is
// short) and where the profile's data ends: bytes past dataEnd are never read.
bool ZSP_ParseExplained(const uint8_t* bytes, size_t length, ZSP_Profile* out, std::string* reason,
                        size_t* dataEnd);
// The bytes of the file as ZSP_Save writes them (offsets recomputed, checksum stored).
std::vector<uint8_t> ZSP_Serialize(ZSP_Profile* profile);
// A new profile with the given level counts, every level word fresh.
ZSP_Profile ZSP_NewProfile(const std::vector<uint8_t>& levelCounts);

// A profile file that was there but could not be used (unreadable or invalid) is never
// overwritten: the load renames it to the first free name of "profile.zsp.bad",
// "profile.zsp.bad1", ... beside it; when that fails, every save tries again first and
// fails while it cannot.
//
// Where the profile lives. Default: the per-user folder (or beside the program with
// localSaves). A path: that file for load and save. Memory: never read or written, saves
// succeed without touching the disk (the simulator's default).
void ZSP_UseDefaultLocation();
void ZSP_UseFile(const std::string& path);
void ZSP_UseMemoryOnly();
// Forgets the profile (tests, tools).
void ZSP_ResetForTests();
// Called after each chunk a save writes to its temporary file (tests interrupt saves here).
void ZSP_SetSaveChunkHookForTests(void (*hook)(size_t bytesWritten));
