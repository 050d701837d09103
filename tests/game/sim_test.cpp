#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

namespace {

struct Outcome {
    std::string out;
    int code = -1;
};

// Runs a command line through the shell, collecting standard output.
Outcome Shell(const std::string& command) {
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string kSim = std::string(GLEAMIX_BUILD_DIR) + "/gleamix-sim";
const std::string kZsp = std::string(GLEAMIX_BUILD_DIR) + "/zsp";

class SimTest : public testing::Test {
protected:
    void SetUp() override {
        WriteFile("game/assets/xdesc/interface.zcd", "[GamingScene]$objs_min_scale:1.0");
        WriteFile("game/assets/xdesc/mission1.zcd",
                  "$ctime:100$decay:1000$ctaps:1$cturn:2$chmod:7$chlen:2$chadd:1$happy:2"
                  "$swing:\"<<>>\"$stars:{0,900,900}$osdec:50\n"
                  "[level001]$field:\"^^8O ^^6O\n=+-- <<2U\"\n"
                  "[level002]$decay:1$field:\"^^3O ^^9S\"\n");
        setenv("XDG_DATA_HOME", (dir_.path() + "/xdg").c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }
    Outcome Sim(const std::string& args, const std::string& script) {
        WriteFile("script.txt", script);
        return Shell(kSim + " --dir game " + args + " script.txt 2>/dev/null");
    }
    ScopedWorkingDir dir_;
};

}  // namespace

TEST_F(SimTest, ScriptedGameToAWin) {
    const Outcome run = Sim("--mission 1 --level 1 --variant 0",
                            "# collect the star, then cheer everyone up\n"
                            "tap 0 1\n"
                            "tap 1 0\n"
                            "wait 40\n"
                            "dump\n"
                            "tap 0 0\n"
                            "swipe 1 1 2\n"
                            "tap 1 0\n"
                            "tap 1 0\n"
                            "tap 0 0\n");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("gleamix: Creating horisontal chain {0, 0} - {1, 0}"));
    EXPECT_THAT(run.out, HasSubstr(":: Creating winer game layer [START]\n"));
    EXPECT_THAT(run.out, HasSubstr(":: Creating winer game layer [DONE]\n"));
    EXPECT_THAT(run.out, HasSubstr("\nDumpGameState ----------------- Turn: 01, Time: 0\n"));
    EXPECT_THAT(run.out, Not(HasSubstr("loser")));
    EXPECT_THAT(run.out, EndsWith("result: won turns=4 taps=3 stars=3,0,0\n"));
    // The player's profile is never written.
    EXPECT_FALSE(std::ifstream(dir_.path() + "/xdg/Gleamix/profile.zsp").good());
}

TEST_F(SimTest, ScriptedGameToALoss) {
    const Outcome run = Sim("--mission 1 --level 2 --variant 1 --seed 7", "wait 250\ntap 0 0\n");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr(":: Creating loser game layer [START]\n"
                                   ":: Creating loser game layer [DONE]\n"));
    EXPECT_THAT(run.out, EndsWith("result: lost turns=2 taps=0 stars=0,0,0\n"));
}

TEST_F(SimTest, ProfileOnRequestAndTheProfileTool) {
    const Outcome run = Sim("--mission 1 --level 1 --variant 2 --profile ../saved.zsp",
                            "tap 0 1\ntap 1 0\ntap 0 0\ntap 1 0\ntap 1 0\nswipe 1 1 2\n");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("---- profile.zsp path: \"../saved.zsp\""));
    const Outcome check = Shell(kZsp + " check saved.zsp");
    EXPECT_EQ(check.code, 0) << check.out;
    const Outcome dump = Shell(kZsp + " dump saved.zsp");
    EXPECT_EQ(dump.code, 0);
    EXPECT_THAT(dump.out, HasSubstr("version    3\n"));
    EXPECT_THAT(dump.out, HasSubstr("settings   0xC2  language=English music=on sound=on\n"));
    EXPECT_THAT(dump.out, HasSubstr("  mission 1: offset 16, 2 levels (2 bytes each)\n"
                                    "    level   1: 0x0350  stars a=0 b=0 c=1  completed=yes  "
                                    "won: a=no b=no c=yes\n"
                                    "    level   2: 0x0700"));

    std::string bytes = ReadFileText("saved.zsp");
    bytes[bytes.size() - 1] ^= 1;
    WriteFile("broken.zsp", bytes);
    EXPECT_EQ(Shell(kZsp + " check broken.zsp").code, 1);
    EXPECT_THAT(Shell(kZsp + " dump broken.zsp").out, HasSubstr("invalid"));
    EXPECT_EQ(Shell(kZsp + " check missing.zsp 2>/dev/null").code, 2);
}

TEST_F(SimTest, BadCommandLinesAndLevels) {
    EXPECT_EQ(Shell(kSim + " --mission 1 --level 1 2>/dev/null").code, 2);
    EXPECT_EQ(Shell(kSim + " --mission 0 --level 1 --variant 0 2>/dev/null").code, 2);
    EXPECT_EQ(Shell(kSim + " --mission 1 --level 1 --variant 3 2>/dev/null").code, 2);
    EXPECT_EQ(
        Shell(kSim + " --dir game --mission 1 --level 9 --variant 0 </dev/null 2>/dev/null").code,
        1);
    const Outcome run =
        Sim("--mission 1 --level 1 --variant 0", "tap\ntap 9 9\nswipe 0 0 999\nwait -5\n");
    EXPECT_EQ(run.code, 0);
    EXPECT_THAT(run.out, EndsWith("result: playing turns=0 taps=0 stars=0,0,0\n"));
    // Commands from standard input when no script is named.
    const Outcome piped = Shell("printf 'tap 0 1\\r\\n' | " + kSim +
                                " --dir game --mission 1 --level 1 --variant 0 2>/dev/null");
    EXPECT_THAT(piped.out, EndsWith("result: playing turns=0 taps=1 stars=3,0,0\n"));
}
