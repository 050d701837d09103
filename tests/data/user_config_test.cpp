#include "data/user_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "data/app_config.h"
#include "data/app_config_keys.h"
#include "data/zpk_container.h"
#include "platform/os.h"
#include "support/temp_dir.h"

using testing::HasSubstr;
using testing::Not;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

constexpr const char kShipped[] =
    "~ the game's own settings\n"
    "$MusicVolume: 70.0\n"
    "$SoundVolume: 80.0\n"
    "$MaxFrameRate: 60.0\n"
    "$UseShaderEf: yes\n";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A working folder with the game's config.zcd and a per-user settings folder of its own.
class UserSettings : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old) oldConfigHome_ = old;
        hadConfigHome_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", (dir_.path() + "/home-config").c_str(), 1);
        ZPK_ResetForTests();
        SetResourceDirectory("assets/");
        ResetAppConfigForTests();
        WriteFile("config.zcd", kShipped);
    }
    void TearDown() override {
        ResetAppConfigForTests();
        ZPK_ResetForTests();
        if (hadConfigHome_)
            setenv("XDG_CONFIG_HOME", oldConfigHome_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    std::string UserPath() const { return dir_.path() + "/home-config/Gleamix/config.zcd"; }
    void WriteUser(const std::string& text) { WriteFile("home-config/Gleamix/config.zcd", text); }

    ScopedWorkingDir dir_;
    std::string oldConfigHome_;
    bool hadConfigHome_ = false;
};

}  // namespace

TEST_F(UserSettings, ThePlayersKeysOverrideTheGamesKeyByKey) {
    struct Case {
        const char* user;
        float music, sound;
        bool shaders;
        const char* logged;  // a line the layering must log ("" when it must say nothing)
    };
    const Case cases[] = {
        // no file: the game's values
        {nullptr, 0.70f, 0.80f, true, ""},
        // a key overriding, the others left to the game
        {"$MusicVolume: 25.0\n", 0.25f, 0.80f, true, ""},
        {"$UseShaderEf: no\n$soundvolume: 0.0\n", 0.70f, 0.0f, false, ""},
        // a key of another kind than the game's keeps the game's value, silently
        {"$MusicVolume: 25\n$UseShaderEf: 0\n", 0.70f, 0.80f, true, ""},
        // out of range: clamped, with the line
        {"$SoundVolume: 150.0\n", 0.70f, 1.0f, true,
         "zorvane: Warning: soundvolume 150 in"},
        {"$MusicVolume: -5.0\n", 0.0f, 0.80f, true, "is outside 0.0 to 100.0, using 0.0"},
        // keys the game does not know, comments, other sections: no effect on the rest
        {"~ mine\n$FutureKey: {1, 2}\n$MusicVolume: 40.0 ~ quieter\n[Other]\n$MusicVolume: 5.0\n",
         0.40f, 0.80f, true, ""},
    };
    for (const Case& c : cases) {
        ResetAppConfigForTests();
        std::remove(UserPath().c_str());
        if (c.user) WriteUser(c.user);
        CaptureStdout();
        ASSERT_TRUE(LoadAppConfig());
        const std::string log = GetCapturedStdout();
        const std::string what = c.user ? c.user : "(none)";
        EXPECT_FLOAT_EQ(ReadMusicVolume(AppConfig()), c.music) << what;
        EXPECT_FLOAT_EQ(ReadSoundVolume(AppConfig()), c.sound) << what;
        EXPECT_EQ(ReadUseShaderEffects(AppConfig()), c.shaders) << what;
        if (*c.logged)
            EXPECT_THAT(log, HasSubstr(c.logged)) << what;
        else
            EXPECT_THAT(log, Not(HasSubstr("Warning"))) << what;
    }
}

TEST_F(UserSettings, WhereTheProfileLivesIsNotThePlayersFileToDecide) {
    WriteFile("config.zcd", std::string(kShipped) + "$Local_Saves: yes\n");
    WriteUser("$Local_Saves: no\n");
    CaptureStdout();
    ASSERT_TRUE(LoadAppConfig());
    EXPECT_THAT(GetCapturedStdout(), HasSubstr("Local_Saves in \"" + UserPath() + "\" is ignored"));
    EXPECT_TRUE(ReadLocalSaves(AppConfig()));
}

TEST_F(UserSettings, ABrokenOrUnreadableFileIsMovedAsideAndTheGamesValuesUsed) {
    // Line 3, column 7: a key name with a "*" in it.
    WriteUser("$MusicVolume: 25.0\n~ fine so far\n$Sound*Volume: 10.0\n");
    CaptureStdout();
    ASSERT_TRUE(LoadAppConfig());
    EXPECT_THAT(GetCapturedStdout(),
                HasSubstr("User settings \"" + UserPath() + "\" broken at line 3, column 7, kept as \"" +
                          UserPath() + ".bad\"; using the game's own settings"));
    EXPECT_FLOAT_EQ(ReadMusicVolume(AppConfig()), 0.70f);
    EXPECT_FALSE(platform::PathExists(UserPath()));
    EXPECT_EQ(ReadText(UserPath() + ".bad"), "$MusicVolume: 25.0\n~ fine so far\n$Sound*Volume: 10.0\n");

    // The next broken file takes the next name; the first one stays as it was.
    WriteUser("[unclosed\n");
    CaptureStdout();
    ASSERT_TRUE(LoadAppConfig());
    EXPECT_THAT(GetCapturedStdout(), HasSubstr("kept as \"" + UserPath() + ".bad1\""));
    EXPECT_TRUE(platform::PathExists(UserPath() + ".bad"));

    // A folder where the file should be cannot be read: moved aside the same way.
    ASSERT_TRUE(platform::MakeDirectories(UserPath()));
    CaptureStdout();
    ASSERT_TRUE(LoadAppConfig());
    EXPECT_THAT(GetCapturedStdout(), HasSubstr("Can't read user settings \"" + UserPath() + "\""));
    EXPECT_TRUE(platform::PathExists(UserPath() + ".bad2"));
    EXPECT_FLOAT_EQ(ReadMusicVolume(AppConfig()), 0.70f);
}

TEST_F(UserSettings, ASavedChangeKeepsEverythingTheGameDoesNotKnow) {
    const std::string mine =
        "~ my own notes\n"
        "$FutureKey: {1, \"two\"}   ~ from a later version\n"
        "$MusicVolume: 40.0 ~ quieter\n"
        "[Other]\n"
        "$Something: 1\n";
    WriteUser(mine);
    ASSERT_TRUE(LoadAppConfig());

    ASSERT_TRUE(SaveUserSetting("MusicVolume", ConfigFloatText(75.0f)));
    ASSERT_TRUE(SaveUserSetting("MaxFrameRate", ConfigFloatText(30.0f)));
    const std::string saved = ReadText(UserPath());
    EXPECT_EQ(saved,
              "~ my own notes\n"
              "$FutureKey: {1, \"two\"}   ~ from a later version\n"
              "$MusicVolume: 75.0 ~ quieter\n"
              "$MaxFrameRate: 30.0\n"
              "[Other]\n"
              "$Something: 1\n");
    // Every later reader sees the change.
    EXPECT_FLOAT_EQ(ReadMusicVolume(AppConfig()), 0.75f);
    EXPECT_FLOAT_EQ(ReadMaxFrameRate(AppConfig()), 30.0f);

    // A change to the value already stored writes nothing.
    WriteUser(saved + "~ touched by hand\n");
    ASSERT_TRUE(LoadAppConfig());
    ASSERT_TRUE(SaveUserSetting("MusicVolume", "75.0"));
    EXPECT_EQ(ReadText(UserPath()), saved + "~ touched by hand\n");
}

TEST(UserSettingsText, KeysAreSetWhereTheyStandOrAddedToTheTopSection) {
    struct Case {
        const char* text;
        const char* name;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"", "Fullscreen", "yes", "$Fullscreen: yes\n"},
        {"$a: 1", "WindowSize", "{1024, 600}", "$a: 1\n$WindowSize: {1024, 600}\n"},
        // found without regard to case, the value's own spelling replaced
        {"$windowsize : { 800 ,480 } ~ old\n", "WindowSize", "{1024, 600}",
         "$windowsize : {1024, 600} ~ old\n"},
        // only the first of two is what readers see, so only it changes
        {"$MusicVolume:1.0\n$MusicVolume:2.0\n", "MusicVolume", "3.5",
         "$MusicVolume:3.5\n$MusicVolume:2.0\n"},
        // a key of a section is another key
        {"$x: 1\n[Sec]\n$Fullscreen: no\n", "Fullscreen", "yes",
         "$x: 1\n$Fullscreen: yes\n[Sec]\n$Fullscreen: no\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetConfigKeyInText(c.text, c.name, c.value), c.expected) << c.text;

    for (const auto& [value, text] : {std::pair{30.0f, "30.0"}, std::pair{75.0f, "75.0"},
                                       std::pair{12.5f, "12.5"}, std::pair{0.0f, "0.0"}})
        EXPECT_EQ(ConfigFloatText(value), text);
}

TEST_F(UserSettings, AFailedWriteKeepsTheOldFileAndPlayGoesOn) {
    WriteUser("$MusicVolume: 40.0\n");
    ASSERT_TRUE(LoadAppConfig());

    // A full disk, as "ulimit -f" makes one: the write stops part way.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old;
    tight.rlim_cur = 4096;  // room for the log, not for the new file
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    CaptureStdout();
    const bool saved = SaveUserSetting("Note", "\"" + std::string(8000, 'a') + "\"");
    const std::string log = GetCapturedStdout();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_THAT(log, HasSubstr("Can't save user settings \"" + UserPath() + "\""));
    EXPECT_EQ(ReadText(UserPath()), "$MusicVolume: 40.0\n");

    // A settings folder that cannot be made (its parent is read-only): reported, no crash.
    ResetAppConfigForTests();
    WriteFile("locked/.keep", "");
    ASSERT_EQ(chmod((dir_.path() + "/locked").c_str(), 0555), 0);
    setenv("XDG_CONFIG_HOME", (dir_.path() + "/locked").c_str(), 1);
    ASSERT_TRUE(LoadAppConfig());
    CaptureStdout();
    const bool lockedSaved = SaveUserSetting("Fullscreen", "yes");
    const std::string lockedLog = GetCapturedStdout();
    chmod((dir_.path() + "/locked").c_str(), 0755);
    if (geteuid() != 0) {  // root writes anywhere
        EXPECT_FALSE(lockedSaved);
        EXPECT_THAT(lockedLog, HasSubstr("Can't save user settings \"" + dir_.path() +
                                         "/locked/Gleamix/config.zcd\""));
    }
    EXPECT_FLOAT_EQ(ReadMusicVolume(AppConfig()), 0.70f);
}
