#include "shell/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/version.h"

namespace {

TEST(CommandLine, SwitchesAsTheGameReadsThem) {
    struct Case {
        const char* line;
        int soundAllowed;
        int mission, level, variant;
        bool direct;
    } cases[] = {
        {"", 1, 0, 0, 0, false},
        // Quotes separate instead of grouping: a quoted path becomes several tokens, and none
        // of them starts with "/" unless a word of the path does.
        {"\"C:\\Games\\My Folder\\gleamix\"", 1, 0, 0, 0, false},
        {"\"/home/me/my games\" /m2", 1, 2, 0, 0, false},
        {"/m3 /l12 /d1", 1, 3, 12, 1, true},
        {"/m3", 1, 3, 0, 0, false},
        {"/M3\t/L12\"/D2\"", 1, 3, 12, 2, true},
        {"/s-", 0, 0, 0, 0, false},
        {"/S-", 0, 0, 0, 0, false},
        {"/s", 1, 0, 0, 0, false},                      // too short to switch anything
        {"/sx-", 1, 0, 0, 0, false},                    // only the exact token switches sound off
        {"/m1 /m2 /m3", 1, 3, 0, 0, false},             // later tokens win
        {"/mx /l", 1, 0, 0, 0, false},                  // no digits read as 0
        {"/m255 /l65535 /d2", 1, 255, 65535, 2, true},  // the largest numbers that fit
        {"m3 -l2 /", 1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const StartSwitches s = ParseCommandLine(c.line);
        EXPECT_EQ(s.soundAllowed, c.soundAllowed);
        EXPECT_EQ(s.mission, c.mission);
        EXPECT_EQ(s.level, c.level);
        EXPECT_EQ(s.variant, c.variant);
        EXPECT_EQ(s.DirectStart(), c.direct);
    }
}

// Numbers that do not fit their switch are refused with a line naming the switch, never cut
// to their low bits (which would open mission 1 level 1 variant a for /m257 /l65537 /d256).
TEST(CommandLine, NumbersOutOfRangeAreRefused) {
    struct Case {
        const char* line;
        int mission, level, variant;
        const char* log;
    } cases[] = {
        {"/m257 /l65537 /d256", 0, 0, 0,
         "zorvane: Warning: Switch \"/m257\" is out of range (mission 0 to 255), ignored\n"
         "zorvane: Warning: Switch \"/l65537\" is out of range (level 0 to 65535), ignored\n"
         "zorvane: Warning: Switch \"/d256\" is out of range (variant 0 to 2), ignored\n"},
        {"/m300", 0, 0, 0,
         "zorvane: Warning: Switch \"/m300\" is out of range (mission 0 to 255), ignored\n"},
        {"/m2 /m-1 /l4 /d3", 2, 4, 0,  // a refused switch keeps the earlier value
         "zorvane: Warning: Switch \"/m-1\" is out of range (mission 0 to 255), ignored\n"
         "zorvane: Warning: Switch \"/d3\" is out of range (variant 0 to 2), ignored\n"},
        {"/m99999999999", 0, 0, 0,
         "zorvane: Warning: Switch \"/m99999999999\" is out of range (mission 0 to 255), "
         "ignored\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        testing::internal::CaptureStdout();
        const StartSwitches s = ParseCommandLine(c.line);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
        EXPECT_EQ(s.mission, c.mission);
        EXPECT_EQ(s.level, c.level);
        EXPECT_EQ(s.variant, c.variant);
    }
}

TEST(CommandLine, OnlyTheProgramsArgumentsCount) {
    // The program's own path is never a switch, even when it starts with "/".
    const char* argv[] = {"/m7", "/l2", "/d1", nullptr};
    const StartSwitches s = ParseArguments(3, argv);
    EXPECT_EQ(s.mission, 0);
    EXPECT_EQ(s.level, 2);
    EXPECT_EQ(s.variant, 1);

    const char* spaced[] = {"gleamix", "/m1 /l4", nullptr};
    HandleCommandLine(2, spaced);
    EXPECT_EQ(startMission, 1);
    EXPECT_EQ(startLevel, 4);
    EXPECT_EQ(soundAllowed, 1);
    const char* quiet[] = {"gleamix", "/S-", nullptr};
    HandleCommandLine(2, quiet);
    EXPECT_EQ(soundAllowed, 0);
    EXPECT_EQ(startMission, 0);  // reset before every parse
}

// --help and --version are answered before the window is made; the switches do not see them
// (they do not start with "/"), and every other word is left to the switches.
TEST(CommandLine, HelpAndVersionAreFoundBeforeTheGameStarts) {
    struct Case {
        std::vector<const char*> args;
        StartRequest request;
    } cases[] = {
        {{}, StartRequest::Play},
        {{"/m1", "/l2"}, StartRequest::Play},
        {{"--help"}, StartRequest::Help},
        {{"-h"}, StartRequest::Help},
        {{"--version"}, StartRequest::Version},
        {{"/s-", "--version", "--help"}, StartRequest::Version},  // the first one counts
        {{"--help", "--version"}, StartRequest::Help},
        {{"help", "version", "--helpme", "-version"}, StartRequest::Play},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"gleamix"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        EXPECT_EQ(FindStartRequest(int(argv.size()), argv.data()), c.request);
        const StartSwitches s = ParseArguments(int(argv.size()), argv.data());
        if (c.request != StartRequest::Play) {
            EXPECT_FALSE(s.DirectStart());
        }
    }
    const char* argv0Only[] = {"--help", nullptr};
    EXPECT_EQ(FindStartRequest(1, argv0Only), StartRequest::Play);  // the program's own path
}

TEST(CommandLine, HelpNamesTheSwitchesAndTheProfileFolder) {
    const std::string text = UsageText("/home/player/.local/share/Gleamix");
    for (const char* part : {"/s-", "/mN /lN /dN", "--version", "assets.zpk", "config.zcd",
                             "/home/player/.local/share/Gleamix/profile.zsp", "Alt+Enter", "F5"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(VersionText(), "Gleamix " + VersionString() + "\n");
    EXPECT_THAT(VersionString(), ::testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+"));
}

}  // namespace
