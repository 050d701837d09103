#include "data/profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "data/app_config.h"
#include "data/zpk_container.h"
#include "platform/os.h"
#include "support/temp_dir.h"

using testing::HasSubstr;
using testing::StartsWith;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Copies byte for byte, so zero bytes inside the vector survive; building from a C string would
// stop at the first one.
std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// A mission file of n levels ("level001" to "levelNNN").
void WriteMission(int mission, int levels) {
    std::string text;
    char section[32];
    for (int n = 1; n <= levels; ++n) {
        std::snprintf(section, sizeof section, "[level%.3d]$a:1", n);
        text += section;
    }
    WriteFile("assets/xdesc/mission" + std::to_string(mission) + ".zcd", text);
}

class ProfileTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", (dir_.path() + "/xdg").c_str(), 1);
        ZPK_ResetForTests();
        SetResourceDirectory("assets/");
        ZSP_ResetForTests();
        ZSP_UseDefaultLocation();
        WriteFile("assets/xdesc/mission1.zcd", "[level001]$a:1[level002a]$a:1[level003]$a:1");
        WriteFile("assets/xdesc/mission2.zcd", "[level001b]$a:1[level001]$a:1");
    }
    void TearDown() override {
        localSaves = 0;
        ZSP_ResetForTests();
        ZSP_UseMemoryOnly();
        ZPK_ResetForTests();
        unsetenv("XDG_DATA_HOME");
    }
    std::string UserFile() const { return dir_.path() + "/xdg/Gleamix/profile.zsp"; }
    // Loads the profile afresh and returns the log of the load.
    std::string Reload() {
        ZSP_ResetForTests();
        CaptureStdout();
        ZSP_Get();
        return GetCapturedStdout();
    }
    ScopedWorkingDir dir_;
};

}  // namespace

// Loading creates no file, in the user folder or beside the program; the first file comes from
// ZSP_Save().
TEST_F(ProfileTest, FirstStartBuildsFromTheMissionsAndWritesNothing) {
    // No file anywhere: the local name is the one tried last.
    EXPECT_THAT(Reload(), StartsWith("---- profile.zsp path: \"profile.zsp\"\n"));
    ZSP_Profile* p = ZSP_Get();
    EXPECT_EQ(p->settings, 0xC2);
    EXPECT_EQ(p->lastVariant, 1);
    ASSERT_EQ(p->missionCount, 2);
    EXPECT_EQ(p->missions[0].levelCount, 3);
    EXPECT_EQ(p->missions[1].levelCount, 1);
    // The level words start after a 13-byte header and 3 bytes per mission: 13 + 2 * 3 = 19.
    // Mission 1 takes 3 * 2 bytes, which puts mission 2 at 25.
    EXPECT_EQ(p->missions[0].dataOffset, 19);
    EXPECT_EQ(p->missions[1].dataOffset, 25);
    // 0x0700 is a level never won: no stars, not completed, and the three not-won bits set.
    EXPECT_EQ(p->missions[0].levels, (std::vector<uint16_t>(3, 0x0700)));
    EXPECT_FALSE(platform::PathExists(UserFile()));
    EXPECT_FALSE(platform::PathExists("profile.zsp"));

    ASSERT_EQ(ZSP_Save(), 1);
    const std::string file = ReadFileText(UserFile());
    ASSERT_EQ(file.size(), 13u + 6 + 8);
    EXPECT_EQ(file.substr(0, 4), std::string("zsp\x03", 4));
    Reload();
    EXPECT_EQ(ZSP_Get()->missions[0].levels, (std::vector<uint16_t>(3, 0x0700)));
}

TEST_F(ProfileTest, RecordingAWinKeepsTheBest) {
    ZSP_Get();
    // Variant 1 keeps its stars in bits 2 and 3: 2 << 2 = 0x08, plus 0x40 for completed. Its
    // not-won bit 9 is cleared, which turns the high byte from 0x07 into 0x05.
    EXPECT_EQ(ZSP_RecordResult(1, 2, 1, 2), 1);
    EXPECT_EQ(*ZSP_LevelWord(1, 2), 0x0548);
    // Fewer stars than stored change nothing and return 0. The 3 stars that follow fill both bits,
    // so 0x48 becomes 0x4C.
    EXPECT_EQ(ZSP_RecordResult(1, 2, 1, 1), 0);
    EXPECT_EQ(*ZSP_LevelWord(1, 2), 0x0548);
    EXPECT_EQ(ZSP_RecordResult(1, 2, 1, 3), 1);
    EXPECT_EQ(*ZSP_LevelWord(1, 2), 0x054C);
    EXPECT_EQ(ZSP_RecordResult(1, 2, 0, 0), 1);  // the first win of a variant, even without stars
    EXPECT_EQ(*ZSP_LevelWord(1, 2), 0x044C);
    CaptureStdout();
    // Mission 1 ends at level 3, mission 3 does not exist and levels are numbered from 1; the
    // three refusals share one warning.
    EXPECT_EQ(ZSP_RecordResult(1, 4, 0, 3), 0);
    EXPECT_EQ(ZSP_RecordResult(3, 1, 0, 3), 0);
    EXPECT_EQ(ZSP_RecordResult(1, 0, 0, 3), 0);
    EXPECT_EQ(GetCapturedStdout(),
              "Warning: level number is above mission levels count. Skiping saving...\n"
              "Warning: level number is above mission levels count. Skiping saving...\n"
              "Warning: level number is above mission levels count. Skiping saving...\n");
    Reload();
    EXPECT_EQ(*ZSP_LevelWord(1, 2), 0x044C);  // each recorded win was saved
}

TEST_F(ProfileTest, OlderLayoutIsReadAndSavedAsVersionThree) {
    WriteMission(1, 2);  // the mission files this profile was made with
    std::remove("assets/xdesc/mission2.zcd");
    ZSP_Profile old = ZSP_NewProfile({2});
    old.version = 2;
    old.missions[0].dataOffset = 16;
    old.missions[0].levels = {0x05, 0x00};
    old.checksum = ZSP_Checksum(&old);
    std::vector<uint8_t> bytes = {'z', 's', 'p', 2};
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(old.checksum >> (8 * i)));
    bytes.insert(bytes.end(), {0xC2, 1, 1, 1, 1, 16, 0, 2, 0x05, 0x00});
    WriteFile("xdg/Gleamix/profile.zsp", Bytes(bytes));
    const std::string log = Reload();
    EXPECT_EQ(log.find("Invalid"), std::string::npos) << log;
    ZSP_Profile* p = ZSP_Get();
    EXPECT_EQ(p->version, 3);
    EXPECT_EQ(p->missions[0].levels, (std::vector<uint16_t>{0x0405, 0x0700}));
    ASSERT_EQ(ZSP_Save(), 1);
    const std::string file = ReadFileText(UserFile());
    ASSERT_EQ(file.size(), 20u);
    EXPECT_EQ(file[3], 3);
    EXPECT_EQ(file.substr(13, 3), std::string("\x10\x00\x02", 3));
    EXPECT_EQ(file.substr(16), std::string("\x05\x04\x00\x07", 4));
    Reload();
    EXPECT_EQ(ZSP_Get()->missions[0].levels, (std::vector<uint16_t>{0x0405, 0x0700}));
}

TEST_F(ProfileTest, DamagedFilesAreReplaced) {
    ZSP_Get();
    ZSP_RecordResult(1, 1, 0, 3);
    const std::string good = ReadFileText(UserFile());
    ASSERT_EQ(good.size(), 27u);
    const std::string invalid =
        "zorvane: Error: Invalid zsp file \"profile.zsp\", replacing with new one.";
    // Any byte changed (the checksum's own bytes included), any length cut.
    for (size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        // XOR with a nonzero value changes the byte whatever it was, so no round can pass the good
        // file by accident.
        bad[i] = char(bad[i] ^ 0x21);
        WriteFile("xdg/Gleamix/profile.zsp", bad);
        EXPECT_THAT(Reload(), HasSubstr(invalid)) << "byte " << i;
        // Nothing of a refused file is used: the recorded win is absent and the level is as new.
        EXPECT_EQ(*ZSP_LevelWord(1, 1), 0x0700);
    }
    // The loop starts at length 0, so an empty file has to be refused as well.
    for (size_t n = 0; n < good.size(); ++n) {
        WriteFile("xdg/Gleamix/profile.zsp", good.substr(0, n));
        EXPECT_THAT(Reload(), HasSubstr(invalid)) << "length " << n;
    }
    std::string future = good;
    future[3] = 4;
    WriteFile("xdg/Gleamix/profile.zsp", future);
    EXPECT_THAT(Reload(), HasSubstr(invalid));
    // The good bytes load again after all the refusals, so these came from the damage and not from
    // state left behind by earlier rounds.
    WriteFile("xdg/Gleamix/profile.zsp", good);
    EXPECT_EQ(Reload().find("Invalid"), std::string::npos);
    EXPECT_EQ(*ZSP_LevelWord(1, 1), 0x0643);
}

TEST_F(ProfileTest, LocalSavesKeepTheProfileBesideTheProgram) {
    localSaves = 1;
    EXPECT_THAT(Reload(), HasSubstr("---- profile.zsp path: \"profile.zsp\"\n"));
    ZSP_RecordResult(1, 1, 2, 1);
    EXPECT_TRUE(platform::IsRegularFile("profile.zsp"));
    EXPECT_FALSE(platform::PathExists(UserFile()));
    Reload();
    EXPECT_EQ(*ZSP_LevelWord(1, 1), 0x0350);
    EXPECT_THAT(Reload(),
                HasSubstr("---- profile.zsp path: \"" + dir_.path() + "/profile.zsp\"\n"));
}

TEST_F(ProfileTest, LocationComesFromTheConfigurationOnceAndSavesNeverReadItAgain) {
    struct Case {
        const char* config;  // nullptr: no file
        bool besideProgram;
    } cases[] = {
        {"$Local_Saves:true", true},
        {"$Local_Saves:1", false},          // an integer is not a boolean
        {"$Local_Saves:\"yes\"", false},  // nor is a string
        {"$Fullscreen:no", false},          // no key
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config ? c.config : "no config.zcd");
        std::remove("profile.zsp");
        std::remove(UserFile().c_str());
        std::remove("config.zcd");
        if (c.config) WriteFile("config.zcd", c.config);
        localSaves = 0;
        ResetAppConfigForTests();
        ZSP_ApplyLocalSavesSetting(AppConfig());
        // The player edits the file during the run: the profile keeps to where it started.
        WriteFile("config.zcd", c.besideProgram ? "$Local_Saves:no" : "$Local_Saves:yes");
        const std::string load = Reload();
        CaptureStdout();
        ZSP_RecordResult(1, 1, 0, 2);
        ZSP_Save();
        const std::string saves = GetCapturedStdout();
        EXPECT_EQ(platform::IsRegularFile("profile.zsp"), c.besideProgram);
        EXPECT_EQ(platform::IsRegularFile(UserFile()), !c.besideProgram);
        // Both saves went to the same place; the configuration was not loaded again.
        EXPECT_EQ(Count(saves, "---- profile.zsp path: \""), 2u) << saves;
        EXPECT_EQ(Count(saves, "/xdg/"), c.besideProgram ? 0u : 2u) << saves;
        EXPECT_THAT(load + saves, testing::Not(HasSubstr("config.zcd")));
    }
    ResetAppConfigForTests();
}

TEST_F(ProfileTest, ProfileBesideTheProgramMovesToTheUserFolder) {
    ZSP_UseFile("profile.zsp");
    ZSP_Get();
    ZSP_RecordResult(1, 3, 0, 2);
    ZSP_UseDefaultLocation();
    // The user folder holds no profile yet, so the load falls back to the one beside the program.
    // The save after it goes to the user folder.
    Reload();
    EXPECT_EQ(*ZSP_LevelWord(1, 3), 0x0642);
    ZSP_Save();
    EXPECT_TRUE(platform::IsRegularFile(UserFile()));
}

TEST_F(ProfileTest, BlockedFolderFailsTheSave) {
    // A plain file takes the name the folder needs, so the folder cannot be created and the save
    // returns 0.
    WriteFile("xdg/Gleamix", "not a folder");
    ZSP_Get();
    CaptureStdout();
    EXPECT_EQ(ZSP_Save(), 0);
    EXPECT_THAT(GetCapturedStdout(),
                HasSubstr("zorvane: Error: Can't create directory \"" + dir_.path() +
                          "/xdg/Gleamix\", possibly file with same name exists\n"
                          "---- profile.zsp path: \"" +
                          dir_.path() +
                          "/xdg/Gleamix/profile.zsp\"\n"
                          "zorvane: Error: Can't create file profile.zsp\n"));
}

TEST_F(ProfileTest, KillDuringASaveLeavesTheOldFileWhole) {
    ZSP_Get();
    ZSP_RecordResult(1, 1, 0, 1);
    const std::string before = ReadFileText(UserFile());
    // Output still buffered here would be copied into the child and could be printed twice.
    fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGKILL cannot be caught, so the child has no chance to finish or tidy up the save. The
        // hook is set after fork() and so does not affect the parent.
        ZSP_SetSaveChunkHookForTests([](size_t) { raise(SIGKILL); });
        ZSP_RecordResult(1, 1, 0, 3);
        // If the hook were not called, this normal exit would make the WIFSIGNALED check fail, and
        // _exit() would keep the child from running the parent's exit handlers.
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFileText(UserFile()), before);
    EXPECT_EQ(Reload().find("Invalid"), std::string::npos);
    EXPECT_EQ(*ZSP_LevelWord(1, 1), 0x0641);
}

TEST_F(ProfileTest, MemoryOnlyNeverTouchesTheDisk) {
    ZSP_UseMemoryOnly();
    CaptureStdout();
    ZSP_Get();
    // The win is accepted although nothing reaches the disk, and the missing "----" line shows
    // that no path was logged.
    EXPECT_EQ(ZSP_RecordResult(1, 1, 0, 3), 1);
    EXPECT_EQ(GetCapturedStdout().find("----"), std::string::npos);
    EXPECT_FALSE(platform::PathExists(dir_.path() + "/xdg"));
    EXPECT_FALSE(platform::PathExists("profile.zsp"));
}

// Every kind of file the game cannot use as a profile is kept aside, never overwritten: a
// damaged file, one from a newer version, one too large, and what is not a regular file
// (read without blocking).
TEST_F(ProfileTest, UnusableFilesAreKeptAsideWhenRefused) {
    ZSP_Get();
    ZSP_RecordResult(1, 1, 0, 3);
    const std::string good = ReadFileText(UserFile());
    std::string damaged = good, future = good;
    damaged[20] ^= 0x10;
    future[3] = 4;
    struct Case {
        const char* what;
        std::string bytes;  // written as the profile; empty: made by setup
        const char* setup;
        const char* log;
    };
    const std::string folder = dir_.path() + "/xdg/Gleamix/";
    const Case cases[] = {
        {"damaged", damaged, "", "Invalid zsp file \"profile.zsp\", replacing with new one."},
        {"newer version", future, "", "Invalid zsp file \"profile.zsp\", replacing with new one."},
        {"too large", good + std::string(70000, 'x'), "", "larger than 65535 bytes"},
        {"a FIFO", "", "mkfifo xdg/Gleamix/profile.zsp", "not a regular file"},
        {"a folder", "", "mkdir xdg/Gleamix/profile.zsp", "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::system("rm -rf xdg/Gleamix/profile.zsp*");
        if (*c.setup) {
            ASSERT_EQ(std::system(c.setup), 0);
        } else {
            WriteFile("xdg/Gleamix/profile.zsp", c.bytes);
        }
        // Kept aside as soon as it is refused, so the player can be told where it went.
        const std::string log = Reload();
        EXPECT_THAT(log, HasSubstr(c.log));
        EXPECT_THAT(log, HasSubstr("zorvane: Warning: Unreadable zsp file kept as \"" + folder +
                                   "profile.zsp.bad\"\n"));
        std::string keptAs;
        EXPECT_TRUE(ZSP_TakeRefusedNotice(&keptAs));
        EXPECT_EQ(keptAs, "profile.zsp.bad");
        EXPECT_FALSE(ZSP_TakeRefusedNotice(&keptAs));  // told once
        EXPECT_EQ(*ZSP_LevelWord(1, 1), 0x0700);       // a new profile meanwhile
        EXPECT_EQ(ZSP_Save(), 1);
        if (!c.bytes.empty()) {
            EXPECT_EQ(ReadFileText(UserFile() + ".bad"), c.bytes);
        } else {
            EXPECT_TRUE(platform::PathExists(UserFile() + ".bad"));
        }
        EXPECT_EQ(Reload().find("Invalid"), std::string::npos);  // the new one is good
        // A file that loaded well is simply replaced.
        EXPECT_EQ(ZSP_Save(), 1);
        EXPECT_FALSE(platform::PathExists(UserFile() + ".bad1"));
    }
}

TEST_F(ProfileTest, OldBytesSurviveTwoRefusalsInARow) {
    WriteFile("xdg/Gleamix/profile.zsp", "first damaged profile");
    Reload();
    ZSP_RecordResult(1, 1, 0, 3);  // saves
    WriteFile("xdg/Gleamix/profile.zsp", "second damaged profile");
    // The damaged bytes have overwritten the saved 3 stars, so this load starts a new profile and
    // 2 stars count as a first win, giving 0x0642 below.
    Reload();
    ZSP_RecordResult(1, 1, 0, 2);
    // A kept copy takes the next free name, so .bad holds the older bytes and .bad1 the newer
    // ones.
    EXPECT_EQ(ReadFileText(UserFile() + ".bad"), "first damaged profile");
    EXPECT_EQ(ReadFileText(UserFile() + ".bad1"), "second damaged profile");
    Reload();
    EXPECT_EQ(*ZSP_LevelWord(1, 1), 0x0642);
}

TEST_F(ProfileTest, SaveFailsWhenTheRefusedFileCannotBeKeptAside) {
    // Every name for a kept copy taken: the save fails and the refused file stays.
    std::system(
        "mkdir -p xdg/Gleamix && cd xdg/Gleamix && touch profile.zsp.bad && "
        "for i in $(seq 1 999); do touch profile.zsp.bad$i; done");
    // The names run from .bad through .bad1 to .bad999, 1000 in all, and the setup has taken each
    // of them.
    WriteFile("xdg/Gleamix/profile.zsp", "damaged");
    Reload();
    CaptureStdout();
    EXPECT_EQ(ZSP_Save(), 0);
    EXPECT_TRUE(ZSP_LastSaveFailed());
    EXPECT_THAT(GetCapturedStdout(),
                HasSubstr("zorvane: Error: Can't keep unreadable zsp file \"" + UserFile() +
                          "\": every name up to .bad999 is taken\n"
                          "zorvane: Error: Can't create file profile.zsp\n"));
    EXPECT_EQ(ReadFileText(UserFile()), "damaged");
    EXPECT_EQ(ZSP_Save(), 0);  // refused again, not replaced later either
    EXPECT_EQ(ReadFileText(UserFile()), "damaged");
}

// A profile saved while the mission files had other level counts meets this run's files: it
// gains what it lacks as fresh levels and keeps everything it stored.
TEST_F(ProfileTest, TheProfileFollowsTheMissionFilesItMeets) {
    std::remove("assets/xdesc/mission2.zcd");
    struct Case {
        const char* what;
        int storedLevels;     // of mission 1 when the profile was saved; -1: no mission at all
        const char* fileNow;  // "" for a good 50-level file, else its text
        int fileLevels;       // levels the file now holds
        int storedAfter, offered;
    };
    const Case cases[] = {
        {"made while the mission file was empty", -1, "", 50, 50, 50},
        {"made with 45 levels", 45, "", 50, 50, 50},
        {"made with 50 levels, file cut to 45", 50, "", 45, 50, 45},
        {"made with 50 levels, file damaged", 50, "[level001]\xC3\xA9", 0, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::system("rm -rf xdg");
        ZSP_Profile made =
            ZSP_NewProfile(c.storedLevels < 0 ? std::vector<uint8_t>{}
                                              : std::vector<uint8_t>{uint8_t(c.storedLevels)});
        if (c.storedLevels > 0) {
            made.missions[0].levels[0] = 0x0643;  // won with 3 stars in variant 0
            made.missions[0].levels[c.storedLevels - 1] = 0x0548;
        }
        WriteFile("xdg/Gleamix/profile.zsp", Bytes(ZSP_Serialize(&made)));
        if (*c.fileNow)
            WriteFile("assets/xdesc/mission1.zcd", c.fileNow);
        else
            WriteMission(1, c.fileLevels);
        const std::string log = Reload();
        EXPECT_EQ(log.find("Invalid"), std::string::npos) << log;
        EXPECT_EQ(ZSP_LevelCount(1), c.storedAfter);
        EXPECT_EQ(ZSP_OfferedLevels(1), c.offered);
        if (c.storedLevels > 0) {
            EXPECT_EQ(*ZSP_LevelWord(1, 1), 0x0643);
            EXPECT_EQ(*ZSP_LevelWord(1, c.storedLevels), 0x0548);
        }
        for (int n = std::max(c.storedLevels, 0) + 1; n <= c.storedAfter; ++n)
            EXPECT_EQ(*ZSP_LevelWord(1, uint16_t(n)), kZspFreshLevel) << "level " << n;
        // A win on a level the file gained is stored; what a shorter file lacks survives the
        // save for a later, longer file.
        if (c.offered == 50) {
            EXPECT_EQ(ZSP_RecordResult(1, 50, 1, 2), ZSP_STORED_SAVED);
        }
        ASSERT_EQ(ZSP_Save(), 1);
        WriteMission(1, 50);
        Reload();
        EXPECT_EQ(ZSP_OfferedLevels(1), 50);
        if (c.storedLevels > 0) {
            EXPECT_EQ(*ZSP_LevelWord(1, 1), 0x0643);
        }
        EXPECT_EQ(*ZSP_LevelWord(1, 50), 0x0548);
    }
}

TEST_F(ProfileTest, AProfileMatchingItsMissionFilesLoadsUnchanged) {
    ZSP_Get();
    ZSP_RecordResult(1, 2, 1, 2);
    const std::string saved = ReadFileText(UserFile());
    EXPECT_EQ(Reload().find("grows"), std::string::npos);
    ASSERT_EQ(ZSP_Save(), 1);
    EXPECT_EQ(ReadFileText(UserFile()), saved);
}

TEST_F(ProfileTest, ALastLevelOutsideTheMissionIsClamped) {
    std::remove("assets/xdesc/mission2.zcd");
    WriteMission(1, 45);
    struct Case {
        uint8_t stored, loaded;
    };
    const Case cases[] = {{46, 45}, {255, 45}, {0, 1}, {45, 45}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.stored));
        ZSP_Profile made = ZSP_NewProfile({45});
        made.lastLevel = c.stored;
        WriteFile("xdg/Gleamix/profile.zsp", Bytes(ZSP_Serialize(&made)));
        const std::string log = Reload();
        EXPECT_EQ(ZSP_Get()->lastLevel, c.loaded);
        EXPECT_EQ(log.find("Last level") != std::string::npos, c.stored != c.loaded) << log;
    }
    // A mission file damaged this run says nothing about the levels: the stored ones bound it.
    WriteFile("assets/xdesc/mission1.zcd", "[level001]\xC3\xA9");
    ZSP_Profile made = ZSP_NewProfile({45});
    made.lastLevel = 30;
    WriteFile("xdg/Gleamix/profile.zsp", Bytes(ZSP_Serialize(&made)));
    Reload();
    EXPECT_EQ(ZSP_Get()->lastLevel, 30);
}

// Growing stops where the file's 16-bit offsets end: 255 missions of 255 levels do not fit.
TEST_F(ProfileTest, GrowingKeepsTheFileWithinItsLimits) {
    std::remove("assets/xdesc/mission2.zcd");
    for (int m = 1; m <= 200; ++m) WriteMission(m, 255);
    ZSP_Profile empty = ZSP_NewProfile({});
    WriteFile("xdg/Gleamix/profile.zsp", Bytes(ZSP_Serialize(&empty)));
    Reload();
    ZSP_Profile* p = ZSP_Get();
    const std::vector<uint8_t> bytes = ZSP_Serialize(p);
    EXPECT_LE(bytes.size(), kZspMaxFileSize);
    EXPECT_GT(bytes.size(), kZspMaxFileSize - 2 * 255 - 3);
    ASSERT_EQ(ZSP_Save(), 1);
    const std::string saved = ReadFileText(UserFile());
    Reload();
    EXPECT_EQ(Bytes(ZSP_Serialize(ZSP_Get())), saved);
}

namespace {

// What a save did where the disk refuses it, run in a child process that is made unable to
// write (the test may run as root, whom permission bits do not stop: the child then drops to
// an unprivileged user).
struct SaveRun {
    int first = -1, second = -1;    // results of two recorded wins
    int notice = -1, notice2 = -1;  // the save notice after each
    std::string log;
};

enum class Limit { None, ReadOnlyFolder, NoRoomForBytes };

SaveRun RunSaves(Limit limit) {
    SaveRun run;
    fflush(stdout);
    int out[2];
    if (pipe(out) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        // The log goes through a pipe: a file limit would stop a captured file as well.
        close(out[0]);
        dup2(out[1], STDOUT_FILENO);
        if (limit == Limit::ReadOnlyFolder) {
            chmod("xdg/Gleamix", 0555);
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        } else if (limit == Limit::NoRoomForBytes) {
            // As with "ulimit -f 0": writes fail with EFBIG instead of raising SIGXFSZ.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit none{0, 0};
            setrlimit(RLIMIT_FSIZE, &none);
        }
        const int first = ZSP_RecordResult(1, 1, 0, 3);
        const int notice = int(ZSP_TakeSaveNotice());
        const int second = ZSP_RecordResult(1, 2, 1, 1);
        const int notice2 = int(ZSP_TakeSaveNotice());
        std::printf("RESULT %d %d %d %d\n", first, notice, second, notice2);
        std::fflush(stdout);
        _exit(0);
    }
    close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        run.log.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    chmod("xdg/Gleamix", 0755);
    const size_t at = run.log.find("RESULT ");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && at != std::string::npos)
        std::sscanf(run.log.c_str() + at, "RESULT %d %d %d %d", &run.first, &run.notice,
                    &run.second, &run.notice2);
    return run;
}

}  // namespace

// A save the disk refuses is reported (the result stays in memory, the old file whole, the
// player told once); a link or a folder where a temporary file might go changes nothing.
TEST_F(ProfileTest, SavesTheDiskRefusesAreReportedOnce) {
    chmod(dir_.path().c_str(), 0755);
    ZSP_Get();
    ASSERT_EQ(ZSP_Save(), 1);
    const std::string before = ReadFileText(UserFile());
    WriteFile("victim", "outside the profile");
    struct Case {
        const char* what;
        Limit limit;
        const char* setup;
        int first, notice;
        const char* reason;  // in the second log line
    };
    const int none = int(ZSP_SaveProblem::None);
    const Case cases[] = {
        {"read-only folder", Limit::ReadOnlyFolder, "", ZSP_STORED_NOT_SAVED,
         int(ZSP_SaveProblem::ReadOnly), "Permission denied"},
        {"no room on the disk", Limit::NoRoomForBytes, "", ZSP_STORED_NOT_SAVED,
         int(ZSP_SaveProblem::DiskFull), "File too large"},
        {"a link named profile.zsp.tmp", Limit::None,
         "ln -s ../../victim xdg/Gleamix/profile.zsp.tmp", ZSP_STORED_SAVED, none, ""},
        {"a folder named profile.zsp.tmp", Limit::None, "mkdir xdg/Gleamix/profile.zsp.tmp",
         ZSP_STORED_SAVED, none, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::system("rm -rf xdg/Gleamix/profile.zsp.tmp");
        WriteFile("xdg/Gleamix/profile.zsp", before);
        if (*c.setup) {
            ASSERT_EQ(std::system(c.setup), 0);
        }
        const SaveRun run = RunSaves(c.limit);
        EXPECT_EQ(run.first, c.first) << run.log;
        EXPECT_EQ(run.notice, c.notice);
        EXPECT_EQ(run.second, c.first);
        EXPECT_EQ(run.notice2, none);  // once per run of failures
        EXPECT_EQ(ReadFileText("victim"), "outside the profile");
        if (c.first == ZSP_STORED_NOT_SAVED) {
            EXPECT_EQ(ReadFileText(UserFile()), before);
            EXPECT_THAT(run.log, HasSubstr("zorvane: Error: Can't create file profile.zsp\n"
                                           "zorvane: Error: Saving \"" +
                                           UserFile() + "\" failed: cannot write \"" + UserFile() +
                                           "\": " + c.reason + "\n"));
        } else {
            EXPECT_NE(ReadFileText(UserFile()), before);
        }
        EXPECT_EQ(std::system("ls -A xdg/Gleamix | grep -q part"), 256);  // no leftovers
    }
}

TEST_F(ProfileTest, TheSaveNoticeComesOncePerRunOfFailures) {
    ZSP_Get();
    WriteFile("xdg/Gleamix", "a file where the folder belongs");
    EXPECT_EQ(ZSP_RecordResult(1, 1, 0, 1), ZSP_STORED_NOT_SAVED);
    EXPECT_EQ(ZSP_TakeSaveNotice(), ZSP_SaveProblem::Other);
    EXPECT_EQ(ZSP_RecordResult(1, 1, 0, 1), ZSP_NOTHING_STORED);  // no better: nothing to save
    EXPECT_EQ(ZSP_Save(), 0);                                     // every save tries again
    EXPECT_EQ(ZSP_TakeSaveNotice(), ZSP_SaveProblem::None);
    std::remove("xdg/Gleamix");
    EXPECT_EQ(ZSP_RecordResult(1, 1, 0, 2), ZSP_STORED_SAVED);
    EXPECT_EQ(ZSP_TakeSaveNotice(), ZSP_SaveProblem::None);
    Reload();
    EXPECT_EQ(*ZSP_LevelWord(1, 1), 0x0642);  // what failed before reached the file with it
    std::system("rm -rf xdg/Gleamix");
    WriteFile("xdg/Gleamix", "blocked again");
    EXPECT_EQ(ZSP_Save(), 0);
    EXPECT_EQ(ZSP_TakeSaveNotice(), ZSP_SaveProblem::Other);  // a new run is told again
}
