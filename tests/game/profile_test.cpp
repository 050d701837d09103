#include "data/profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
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

std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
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

TEST_F(ProfileTest, FirstStartBuildsFromTheMissionsAndWritesNothing) {
    // No file anywhere: the local name is the one tried last.
    EXPECT_THAT(Reload(), StartsWith("---- profile.zsp path: \"profile.zsp\"\n"));
    ZSP_Profile* p = ZSP_Get();
    EXPECT_EQ(p->settings, 0xC2);
    EXPECT_EQ(p->lastVariant, 1);
    ASSERT_EQ(p->missionCount, 2);
    EXPECT_EQ(p->missions[0].levelCount, 3);
    EXPECT_EQ(p->missions[1].levelCount, 1);
    EXPECT_EQ(p->missions[0].dataOffset, 19);
    EXPECT_EQ(p->missions[1].dataOffset, 25);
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
    EXPECT_EQ(ZSP_RecordResult(1, 2, 1, 2), 1);
    EXPECT_EQ(*ZSP_LevelWord(1, 2), 0x0548);
    EXPECT_EQ(ZSP_RecordResult(1, 2, 1, 1), 0);
    EXPECT_EQ(*ZSP_LevelWord(1, 2), 0x0548);
    EXPECT_EQ(ZSP_RecordResult(1, 2, 1, 3), 1);
    EXPECT_EQ(*ZSP_LevelWord(1, 2), 0x054C);
    EXPECT_EQ(ZSP_RecordResult(1, 2, 0, 0), 1);  // the first win of a variant, even without stars
    EXPECT_EQ(*ZSP_LevelWord(1, 2), 0x044C);
    CaptureStdout();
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
        bad[i] = char(bad[i] ^ 0x21);
        WriteFile("xdg/Gleamix/profile.zsp", bad);
        EXPECT_THAT(Reload(), HasSubstr(invalid)) << "byte " << i;
        EXPECT_EQ(*ZSP_LevelWord(1, 1), 0x0700);
    }
    for (size_t n = 0; n < good.size(); ++n) {
        WriteFile("xdg/Gleamix/profile.zsp", good.substr(0, n));
        EXPECT_THAT(Reload(), HasSubstr(invalid)) << "length " << n;
    }
    std::string future = good;
    future[3] = 4;
    WriteFile("xdg/Gleamix/profile.zsp", future);
    EXPECT_THAT(Reload(), HasSubstr(invalid));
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
    Reload();
    EXPECT_EQ(*ZSP_LevelWord(1, 3), 0x0642);
    ZSP_Save();
    EXPECT_TRUE(platform::IsRegularFile(UserFile()));
}

TEST_F(ProfileTest, BlockedFolderFailsTheSave) {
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
    fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ZSP_SetSaveChunkHookForTests([](size_t) { raise(SIGKILL); });
        ZSP_RecordResult(1, 1, 0, 3);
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
    EXPECT_EQ(ZSP_RecordResult(1, 1, 0, 3), 1);
    EXPECT_EQ(GetCapturedStdout().find("----"), std::string::npos);
    EXPECT_FALSE(platform::PathExists(dir_.path() + "/xdg"));
    EXPECT_FALSE(platform::PathExists("profile.zsp"));
}

// Every kind of file the game cannot use as a profile is kept aside, never overwritten: a
// damaged file, one from a newer version, one too large, and what is not a regular file
// (read without blocking).
TEST_F(ProfileTest, UnusableFilesAreKeptAsideBeforeASave) {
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
        EXPECT_THAT(Reload(), HasSubstr(c.log));
        EXPECT_EQ(*ZSP_LevelWord(1, 1), 0x0700);  // a new profile meanwhile
        CaptureStdout();
        EXPECT_EQ(ZSP_Save(), 1);
        EXPECT_THAT(GetCapturedStdout(),
                    HasSubstr("zorvane: Warning: Unreadable zsp file kept as \"" + folder +
                              "profile.zsp.bad\"\n"));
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
    Reload();
    ZSP_RecordResult(1, 1, 0, 2);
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
