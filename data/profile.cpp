#include "data/profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/app_config_keys.h"
#include "data/crc32.h"
#include "data/zcd_file.h"
#include "data/zpk_container.h"
#include "platform/folder_writer.h"
#include "platform/log.h"
#include "platform/os.h"

namespace {

// Stands in for the checksum bytes while the checksum is computed ("ZSP!").
constexpr uint32_t kChecksumPlaceholder = 0x2150535Au;
constexpr const char* kFileName = "profile.zsp";

// Default lets the configuration choose between the per-user and the local path; File loads and
// saves at filePath; Memory touches no profile file, and its saves report success.
enum class Storage { Default, File, Memory };

struct ProfileState {
    std::unique_ptr<ZSP_Profile> profile;
    Storage storage = Storage::Default;
    std::string filePath;
    // Files the last load found but could not use and could not yet keep aside: every save
    // tries again first, and fails while one stays in its way.
    std::vector<std::string> refused;
    // Levels each mission file held when the profile was loaded (the levels the game offers).
    std::vector<uint16_t> fileLevels;
    bool lastSaveFailed = false;
    // What the player is to be told: the first failure of a run of failed saves, and a file
    // the load refused (with the name it was kept under, "" when it stayed in place).
    ZSP_SaveProblem saveProblem = ZSP_SaveProblem::None;
    bool saveNoticeDue = false;
    bool refusedNoticeDue = false;
    std::string refusedKeptAs;
    void (*chunkHook)(size_t) = nullptr;
};

ProfileState& State() {
    static ProfileState state;
    return state;
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint16_t GetU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::vector<uint8_t> HeaderBytes(const ZSP_Profile& p, uint32_t checksum) {
    std::vector<uint8_t> out(p.magic, p.magic + 3);
    out.push_back(p.version);
    PutU32(out, checksum);
    out.push_back(p.settings);
    out.push_back(p.lastMission);
    out.push_back(p.lastVariant);
    out.push_back(p.lastLevel);
    out.push_back(p.missionCount);
    return out;
}

std::vector<uint8_t> TableAndLevels(const ZSP_Profile& p) {
    std::vector<uint8_t> out;
    for (const ZSP_Mission& m : p.missions) {
        PutU16(out, m.dataOffset);
        out.push_back(m.levelCount);
    }
    for (const ZSP_Mission& m : p.missions)
        for (uint16_t word : m.levels) {
            // Records are one byte before version 3. The cast drops the bits above 7 that
            // ZSP_ParseExplained adds when it widens them, so the checksum of an old file covers
            // the values it was read with.
            if (p.version < 3)
                out.push_back(uint8_t(word));
            else
                PutU16(out, word);
        }
    return out;
}

// The offsets this program writes: level data of mission 1, 2, ... right behind the table.
void LayOutOffsets(ZSP_Profile* p) {
    // With missions of 10 and 20 levels the table ends at 13 + 6 = 19, so the first block starts
    // at 19 and the second at 19 + 2 * 10 = 39.
    uint32_t offset = kZspHeaderSize + 3u * p->missionCount;
    for (ZSP_Mission& m : p->missions) {
        m.dataOffset = uint16_t(offset);
        offset += 2u * m.levelCount;
    }
}

std::string LocalPath() {
    return ResolvePath(kFileName);
}

std::string PerUserPath() {
    return platform::UserDataFolder() + "/" + kFileName;
}

// Renames a file that the last load refused out of the way of a save to path: the first free
// name of path.bad, path.bad1, ... False (with its log line) when it stays where it is.
bool KeepRefusedFileAside(const std::string& path, std::string* keptAs = nullptr) {
    std::vector<std::string>& refused = State().refused;
    const auto found = std::find(refused.begin(), refused.end(), path);
    if (found == refused.end()) return true;
    if (!platform::PathExists(path)) {
        refused.erase(found);
        return true;
    }
    constexpr unsigned kMaxKeptCopies = 1000;
    std::string reason = "every name up to .bad999 is taken";
    for (unsigned n = 0; n < kMaxKeptCopies; ++n) {
        const std::string aside = path + ".bad" + (n ? std::to_string(n) : "");
        bool taken = false;
        if (platform::RenameWithoutReplacing(path, aside, &taken, &reason)) {
            LogPrint("zorvane: Warning: Unreadable zsp file kept as \"%s\"", aside.c_str());
            if (keptAs) *keptAs = aside.substr(aside.rfind('/') + 1);
            refused.erase(found);
            return true;
        }
        if (!taken) break;
    }
    LogPrint("zorvane: Error: Can't keep unreadable zsp file \"%s\": %s", path.c_str(),
             reason.c_str());
    return false;
}

// A file the load cannot use: kept aside at once, so the player can be told where it went;
// when that fails now, the next save tries again and fails rather than overwrite it.
void Refuse(const std::string& path) {
    ProfileState& s = State();
    s.refused.push_back(path);
    s.refusedNoticeDue = true;
    s.refusedKeptAs.clear();
    KeepRefusedFileAside(path, &s.refusedKeptAs);
}

// True when the file was read; a file that is there but cannot be read is remembered.
bool LoadFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::string reason;
    const platform::FileRead read =
        platform::ReadRegularFile(path, kZspMaxFileSize, bytes, &reason);
    if (read == platform::FileRead::Refused) {
        LogPrint("zorvane: Warning: Can't read zsp file \"%s\": %s", path.c_str(), reason.c_str());
        Refuse(path);
    }
    return read == platform::FileRead::Ok;
}

uint8_t ProbeCapped(unsigned mission) {
    return uint8_t(std::min<uint16_t>(ZSP_ProbeMissionLevels(uint8_t(mission)), 255));
}

std::unique_ptr<ZSP_Profile> CreateNew() {
    std::vector<uint8_t> counts;
    for (unsigned m = 1; m <= 255; ++m) {
        const uint8_t n = ProbeCapped(m);
        if (n == 0) break;
        counts.push_back(n);
    }
    State().fileLevels.assign(counts.begin(), counts.end());
    return std::make_unique<ZSP_Profile>(ZSP_NewProfile(counts));
}

size_t StoredSize(const ZSP_Profile& p) {
    size_t size = kZspHeaderSize + 3u * p.missions.size();
    for (const ZSP_Mission& m : p.missions) size += 2u * m.levels.size();
    return size;
}

// The mission files of this run meet a profile saved by another: levels and missions the
// profile lacks are added as fresh words (nothing opens that was not opened before), levels
// beyond a shorter or damaged file are kept for a later file that has them again, and the
// file stays within its 65535 bytes.
void FollowMissionFiles(ZSP_Profile* p) {
    std::vector<uint16_t>& fileLevels = State().fileLevels;
    fileLevels.clear();
    for (unsigned m = 1; m <= 255; ++m) {
        const uint8_t n = ProbeCapped(m);
        if (m > p->missions.size()) {
            if (n == 0) break;
            if (StoredSize(*p) + 3 > kZspMaxFileSize) break;
            p->missions.emplace_back();
            p->missionCount = uint8_t(p->missions.size());
        }
        fileLevels.push_back(n);
        ZSP_Mission& mission = p->missions[m - 1];
        if (n <= mission.levels.size()) continue;
        const size_t room = (kZspMaxFileSize - StoredSize(*p)) / 2;
        const size_t grown = std::min<size_t>(n, mission.levels.size() + room);
        if (grown <= mission.levels.size()) continue;
        LogPrint("zorvane: Profile mission %u grows from %u to %u levels", m,
                 unsigned(mission.levels.size()), unsigned(grown));
        mission.levels.resize(grown, kZspFreshLevel);
        mission.levelCount = uint8_t(grown);
    }
    LayOutOffsets(p);
    // The level select opens on the last chosen level of mission 1: keep it on a level there
    // (a mission file that gave nothing this run leaves the stored levels as the bound).
    const unsigned stored = p->missions.empty() ? 0 : p->missions[0].levelCount;
    const unsigned inFile = fileLevels.empty() ? 0 : fileLevels[0];
    const unsigned levels = inFile > 0 ? std::min(inFile, stored) : stored;
    if (p->lastLevel == 0 || p->lastLevel > std::max(1u, levels)) {
        const uint8_t clamped = uint8_t(levels == 0 || p->lastLevel == 0 ? 1 : levels);
        LogPrint(
            "zorvane: Warning: Last level %u of the zsp file is not in mission 1 (%u levels), "
            "using %u",
            unsigned(p->lastLevel), levels, unsigned(clamped));
        p->lastLevel = clamped;
    }
}

std::unique_ptr<ZSP_Profile> Load() {
    ProfileState& s = State();
    if (s.storage == Storage::Memory) return CreateNew();
    s.refused.clear();
    std::string path;
    std::vector<uint8_t> bytes;
    bool opened = false;
    if (s.storage == Storage::File) {
        path = s.filePath;
        opened = LoadFile(path, &bytes);
    } else {
        if (!localSaves) {
            path = PerUserPath();
            opened = LoadFile(path, &bytes);
        }
        if (!opened) {
            path = LocalPath();
            opened = LoadFile(path, &bytes);
        }
    }
    LogPrint("---- %s path: \"%s\"", kFileName, path.c_str());
    if (!opened) return CreateNew();
    auto profile = std::make_unique<ZSP_Profile>();
    if (!ZSP_Parse(bytes.data(), bytes.size(), profile.get())) {
        LogPrint("zorvane: Error: Invalid zsp file \"%s\", replacing with new one.", kFileName);
        Refuse(path);
        return CreateNew();
    }
    FollowMissionFiles(profile.get());
    return profile;
}

// The path a save writes to, creating the per-user folder when needed.
std::string SavePath() {
    ProfileState& s = State();
    if (s.storage == Storage::File) return s.filePath;
    if (localSaves) return LocalPath();
    const std::string folder = platform::UserDataFolder();
    if (platform::PathExists(folder) && platform::IsRegularFile(folder))
        LogPrint(
            "zorvane: Error: Can't create directory \"%s\", possibly file with same name exists",
            folder.c_str());
    else if (!platform::PathExists(folder))
        platform::MakeDirectories(folder);
    return folder + "/" + kFileName;
}

// Writes the bytes to a fresh temporary file beside the target (never through a link, never
// over something already there), syncs it to the disk and renames it over the target once it
// is complete, so an interrupted save or a power cut leaves the previous profile whole.
bool WriteReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason,
                    int* error) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    platform::FolderWriter writer(folder, false);  // the per-user folder is made by SavePath
    writer.SetDurable(true);
    writer.SetChunkHook(State().chunkHook);
    if (writer.Write(path.substr(slash + 1), bytes.data(), bytes.size(), reason)) return true;
    *error = writer.LastError();
    return false;
}

ZSP_SaveProblem ProblemOf(int error) {
    switch (error) {
        case EROFS:
        case EACCES:
        case EPERM:
            return ZSP_SaveProblem::ReadOnly;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ZSP_SaveProblem::DiskFull;
        default:
            return ZSP_SaveProblem::Other;
    }
}

}  // namespace

int localSaves = 0;

void ZSP_ApplyLocalSavesSetting(ZCD_File* config) {
    if (ReadLocalSaves(config)) localSaves = 1;
}

ZSP_Profile ZSP_NewProfile(const std::vector<uint8_t>& levelCounts) {
    ZSP_Profile p;
    // The file is at most 65535 bytes: missions that would not fit are left out.
    size_t count = std::min<size_t>(levelCounts.size(), 255), size = 0;
    // Lowering count ends the loop and drops this mission and all later ones, so numbering stays
    // without gaps. Missions of 255 levels take 3 + 510 = 513 bytes each, so 127 fit and the 128th
    // does not.
    for (size_t i = 0; i < count; ++i) {
        size += 3 + 2 * size_t(levelCounts[i]);
        if (kZspHeaderSize + size > 65535) count = i;
    }
    p.missionCount = uint8_t(count);
    for (size_t i = 0; i < p.missionCount; ++i) {
        ZSP_Mission m;
        m.levelCount = levelCounts[i];
        m.levels.assign(m.levelCount, kZspFreshLevel);
        p.missions.push_back(std::move(m));
    }
    LayOutOffsets(&p);
    return p;
}

// The placeholder makes the result independent of the checksum the profile holds, so the same
// routine serves both checking and writing. Null gives 0.
uint32_t ZSP_Checksum(const ZSP_Profile* p) {
    if (!p) return 0;
    const std::vector<uint8_t> header = HeaderBytes(*p, kChecksumPlaceholder);
    const std::vector<uint8_t> rest = TableAndLevels(*p);
    uint32_t crc = Crc32Update(kCrc32Start, header.data(), header.size());
    crc = Crc32Update(crc, rest.data(), rest.size());
    return Crc32Finish(crc);
}

bool ZSP_Parse(const uint8_t* bytes, size_t length, ZSP_Profile* out) {
    std::string reason;
    size_t dataEnd = 0;
    return ZSP_ParseExplained(bytes, length, out, &reason, &dataEnd);
}

// Fields are gathered in a local profile and moved to out after the last check, so a refusal
// leaves out unchanged. dataEnd is the furthest end of the table or level data accepted so far; it
// is not set if the header or table is refused.
bool ZSP_ParseExplained(const uint8_t* bytes, size_t length, ZSP_Profile* out, std::string* reason,
                        size_t* dataEnd) {
    auto refuse = [&](std::string why) {
        *reason = std::move(why);
        return false;
    };
    if (!bytes || length < kZspHeaderSize)
        return refuse("shorter than a header (" + std::to_string(kZspHeaderSize) + " bytes)");
    ZSP_Profile p;
    std::memcpy(p.magic, bytes, 3);
    p.version = bytes[3];
    p.checksum = GetU32(bytes + 4);
    p.settings = bytes[8];
    p.lastMission = bytes[9];
    p.lastVariant = bytes[10];
    p.lastLevel = bytes[11];
    p.missionCount = bytes[12];
    if (std::memcmp(p.magic, "zsp", 3) != 0) return refuse("wrong magic (not \"zsp\")");
    if (p.version > kZspVersion)
        return refuse("version " + std::to_string(p.version) + " is newer than " +
                      std::to_string(kZspVersion));
    const size_t tableEnd = kZspHeaderSize + 3u * p.missionCount;
    if (length < tableEnd)
        return refuse("the mission table (" + std::to_string(p.missionCount) +
                      " missions) runs past the end of the file");
    *dataEnd = tableEnd;
    const size_t recordSize = p.version == kZspVersion ? 2 : 1;
    for (unsigned i = 0; i < p.missionCount; ++i) {
        const uint8_t* record = bytes + kZspHeaderSize + 3 * i;
        ZSP_Mission m;
        m.dataOffset = GetU16(record);
        m.levelCount = record[2];
        const size_t levelsEnd = size_t(m.dataOffset) + recordSize * m.levelCount;
        if (levelsEnd > length)
            return refuse("the levels of mission " + std::to_string(i + 1) +
                          " run past the end of the file");
        *dataEnd = std::max(*dataEnd, levelsEnd);
        const uint8_t* data = bytes + m.dataOffset;
        for (unsigned n = 0; n < m.levelCount; ++n) {
            if (recordSize == 2) {
                m.levels.push_back(GetU16(data + 2 * n));
            } else {
                // An old byte holds three two-bit star counts, and each count of zero sets its
                // flag in bits 8 to 10. For example, 0x01 has stars in the lowest pair alone and
                // becomes 0x01 | 0x200 | 0x400 = 0x601.
                const uint8_t b = data[n];
                m.levels.push_back(uint16_t(b | ((b & 0x03) ? 0 : 0x100) |
                                            ((b & 0x0C) ? 0 : 0x200) | ((b & 0x30) ? 0 : 0x400)));
            }
        }
        p.missions.push_back(std::move(m));
    }
    // This must come before the version and offsets are updated, since the checksum covers both as
    // they stood in the file.
    if (ZSP_Checksum(&p) != p.checksum) return refuse("checksum mismatch");
    p.version = kZspVersion;
    LayOutOffsets(&p);
    *out = std::move(p);
    return true;
}

// Changes the profile as well as returning its bytes. The version is set first because it decides
// the record width and is itself part of the checksum.
std::vector<uint8_t> ZSP_Serialize(ZSP_Profile* p) {
    p->version = kZspVersion;
    LayOutOffsets(p);  // the checksum covers the table as it will be written
    p->checksum = ZSP_Checksum(p);
    std::vector<uint8_t> out = HeaderBytes(*p, p->checksum);
    const std::vector<uint8_t> rest = TableAndLevels(*p);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Never returns null, since Load falls back to a new profile. The state keeps ownership, and the
// pointer holds until ZSP_ResetForTests.
ZSP_Profile* ZSP_Get() {
    ProfileState& s = State();
    if (!s.profile) s.profile = Load();
    return s.profile.get();
}

bool ZSP_Exists() {
    return State().profile != nullptr;
}

int ZSP_Save() {
    ZSP_Profile* p = ZSP_Get();
    const std::vector<uint8_t> bytes = ZSP_Serialize(p);
    if (State().storage == Storage::Memory) return 1;
    const std::string path = SavePath();
    LogPrint("---- %s path: \"%s\"", kFileName, path.c_str());
    ProfileState& s = State();
    std::string reason = "an unreadable profile is in the way";
    int error = 0;
    const bool saved = KeepRefusedFileAside(path) && WriteReplacing(path, bytes, &reason, &error);
    if (saved) {
        s.lastSaveFailed = false;
        s.saveNoticeDue = false;
        return 1;
    }
    LogPrint("zorvane: Error: Can't create file %s", kFileName);
    LogPrint("zorvane: Error: Saving \"%s\" failed: %s", path.c_str(), reason.c_str());
    // Told once per run of failures: the first failure after a save that worked (or the
    // start); every later save tries the disk again.
    if (!s.lastSaveFailed) {
        s.saveProblem = ProblemOf(error);
        s.saveNoticeDue = true;
    }
    s.lastSaveFailed = true;
    return 0;
}

ZSP_SaveProblem ZSP_TakeSaveNotice() {
    ProfileState& s = State();
    if (!s.saveNoticeDue) return ZSP_SaveProblem::None;
    s.saveNoticeDue = false;
    return s.saveProblem;
}

bool ZSP_TakeRefusedNotice(std::string* keptAs) {
    ProfileState& s = State();
    if (!s.refusedNoticeDue) return false;
    s.refusedNoticeDue = false;
    *keptAs = s.refusedKeptAs;
    return true;
}

bool ZSP_LastSaveFailed() {
    return State().lastSaveFailed;
}

uint8_t ZSP_LevelCount(uint8_t mission) {
    const ZSP_Profile* p = ZSP_Get();
    if (mission == 0 || mission > p->missions.size()) return 0;
    return p->missions[mission - 1].levelCount;
}

uint16_t ZSP_OfferedLevels(uint8_t mission) {
    const uint8_t stored = ZSP_LevelCount(mission);
    const std::vector<uint16_t>& fileLevels = State().fileLevels;
    if (mission == 0 || mission > fileLevels.size()) return 0;
    return std::min<uint16_t>(stored, fileLevels[mission - 1]);
}

// Both numbers count from 1; 0 or one past the end gives null. The pointer leads into the live
// profile, so a change made through it reaches the disk at the next ZSP_Save.
uint16_t* ZSP_LevelWord(uint8_t mission, uint16_t level) {
    ZSP_Profile* p = ZSP_Get();
    if (mission == 0 || mission > p->missions.size()) return nullptr;
    ZSP_Mission& m = p->missions[mission - 1];
    if (level == 0 || level > m.levels.size()) return nullptr;
    return &m.levels[level - 1];
}

int ZSP_RecordResult(uint8_t mission, uint16_t level, uint8_t variant, uint8_t stars) {
    uint16_t* word = ZSP_LevelWord(mission, level);
    if (!word) {
        LogPrint("Warning: level number is above mission levels count. Skiping saving...");
        return ZSP_NOTHING_STORED;
    }
    if (variant > 2) return ZSP_NOTHING_STORED;
    if (stars > 3) stars = 3;
    const uint16_t w = *word;
    const uint16_t mask = ZSP_StarMask(variant), flag = ZSP_NotWonFlag(variant);
    const unsigned stored = (w & mask) >> (2 * variant);
    if (!(stored < stars || (w & flag) || !(w & kZspCompleted))) return ZSP_NOTHING_STORED;
    *word =
        uint16_t((w & ((0x700 ^ flag) | (0x3F ^ mask))) + (stars << (2 * variant)) + kZspCompleted);
    return ZSP_Save() ? ZSP_STORED_SAVED : ZSP_STORED_NOT_SAVED;
}

uint16_t ZSP_ProbeMissionLevels(uint8_t mission) {
    char name[32];
    std::snprintf(name, sizeof name, "mission%d", mission);
    ZCD_FilePtr file(ZCD_Load(name, nullptr, 1));
    if (!file) return 0;
    auto exists = [&](unsigned n) {
        char section[16];
        std::snprintf(section, sizeof section, "level%.3u", n);
        if (ZCD_SeekForSection(file.get(), section)) return true;
        std::snprintf(section, sizeof section, "level%.3ua", n);
        return ZCD_SeekForSection(file.get(), section) != 0;
    };
    // Coarse search in steps of 15 from 90, then a linear search up from the last level
    // found. Missions of fewer than 15 levels are counted too: the linear search then
    // starts at level 1.
    int found = 0, upper = 256, n = 90;
    // With 45 levels, 90, 75 and 60 are absent and 45 is found; the next step, 60, equals upper
    // and ends the loop. The linear search then stops at 46 and gives 45. This relies on level
    // numbers having no gaps.
    while (n > 0 && n < upper) {
        if (exists(unsigned(n))) {
            found = n;
            n += 15;
        } else {
            upper = n;
            n -= 15;
        }
        if (!(found < n)) break;
    }
    int m = found > 0 ? found : 1;
    while (m < upper && exists(unsigned(m))) ++m;
    return uint16_t(m - 1);
}

// Like the two setters below, this leaves a profile already in memory alone; the next save follows
// the new mode.
void ZSP_UseDefaultLocation() {
    State().storage = Storage::Default;
}

void ZSP_UseFile(const std::string& path) {
    State().storage = Storage::File;
    State().filePath = path;
}

void ZSP_UseMemoryOnly() {
    State().storage = Storage::Memory;
}

void ZSP_ResetForTests() {
    ProfileState& s = State();
    s.profile.reset();
    s.lastSaveFailed = s.saveNoticeDue = s.refusedNoticeDue = false;
}

void ZSP_SetSaveChunkHookForTests(void (*hook)(size_t)) {
    State().chunkHook = hook;
}
