/*
 * Runs the built gleamix-sim and zsp programs as child processes and checks their exit codes and
 * printed text, for games, profiles and bad command lines. SimTest gives each test a temporary
 * working folder with a tiny two-level mission; the test writes its input there, calls Sim or
 * Shell and matches the Outcome. Sim drops standard error, so tests that look for messages call
 * Shell with 2>&1. zsp reads back the profiles the simulator saved, which checks writer and reader
 * against each other.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/os.h"
#include "support/temp_dir.h"

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

namespace {

// code stays -1 when the pipe could not be opened or the child did not exit normally, so it
// matches no expected exit code.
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
    // pclose waits for the child and gives its status. Closing before the output has ended could
    // cut off a child still writing.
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
        // Keys before the first [level] block hold for the whole mission, and a level can override
        // them, as level 2 does with $decay:1. In level 1 the smiles at 8 and 6 have to reach 9
        // for $happy:2, and the star shows from the start.
        WriteFile("game/assets/xdesc/mission1.zcd",
                  "$ctime:100$decay:1000$ctaps:1$cturn:2$chmod:7$chlen:2$chadd:1$happy:2"
                  "$swing:\"<<>>\"$stars:{0,900,900}$osdec:50\n"
                  "[level001]$field:\"^^8O ^^6O\n=+-- <<2U\"\n"
                  "[level002]$decay:1$field:\"^^3O ^^9S\"\n");
        // Moves the default profile place into the temporary folder, so no run can reach the
        // profile of whoever runs the tests.
        setenv("XDG_DATA_HOME", (dir_.path() + "/xdg").c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }
    // Standard error is dropped so that tests can match the very end of the output, the result
    // line.
    Outcome Sim(const std::string& args, const std::string& script) {
        WriteFile("script.txt", script);
        return Shell(kSim + " --dir game " + args + " script.txt 2>/dev/null");
    }
    ScopedWorkingDir dir_;
};

}  // namespace

TEST_F(SimTest, ScriptedGameToAWin) {
    // The result line shows which moves counted: turns=4 is two smile taps at $ctaps 1 and one
    // swipe at $cturn 2; taps=3 is those two taps and the star, which costs no turn. The other
    // taps change nothing.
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
    // The tap takes the second smile from 6 to 7, so two neighbours are at $chmod 7 or more,
    // enough for $chlen 2.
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
    // Level 2 decays every turn: 3 -> 2 -> 1 takes two turns of about 100 ms, both inside the
    // wait. The tap comes after the loss, so taps stays 0.
    const Outcome run = Sim("--mission 1 --level 2 --variant 1 --seed 7", "wait 250\ntap 0 0\n");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr(":: Creating loser game layer [START]\n"
                                   ":: Creating loser game layer [DONE]\n"));
    EXPECT_THAT(run.out, EndsWith("result: lost turns=2 taps=0 stars=0,0,0\n"));
}

const char kWinVariantC[] = "tap 0 1\ntap 1 0\ntap 0 0\ntap 1 0\ntap 1 0\nswipe 1 1 2\n";

TEST_F(SimTest, ProfileOnRequestAndTheProfileTool) {
    // FILE is named relative to where the simulator starts, like SCRIPT, not to --dir.
    WriteFile("script.txt", kWinVariantC);
    const Outcome run = Shell(kSim + " --dir game --mission 1 --level 1 --variant 2 " +
                              "--profile saved.zsp script.txt 2>&1");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_THAT(run.out,
                HasSubstr("gleamix-sim: profile file \"" + dir_.path() + "/saved.zsp\"\n"));
    EXPECT_THAT(run.out, HasSubstr("---- profile.zsp path: \"" + dir_.path() + "/saved.zsp\""));
    const Outcome check = Shell(kZsp + " check saved.zsp");
    EXPECT_EQ(check.code, 0) << check.out;
    const Outcome dump = Shell(kZsp + " dump saved.zsp");
    EXPECT_EQ(dump.code, 0);
    EXPECT_THAT(dump.out, HasSubstr("version    3\n"));
    EXPECT_THAT(dump.out, HasSubstr("settings   0xC2  language=English music=on sound=on\n"));
    // Offset 16 is the 13-byte header plus one 3-byte mission entry. Variant 2 was played, so only
    // c is marked as won.
    EXPECT_THAT(dump.out, HasSubstr("  mission 1: offset 16, 2 levels (2 bytes each)\n"
                                    "    level   1: 0x0350  stars a=0 b=0 c=1  completed=yes  "
                                    "won: a=no b=no c=yes\n"
                                    "    level   2: 0x0700"));

    std::string bytes = ReadFileText("saved.zsp");
    // One flipped bit in the last byte keeps size and layout intact, so only the checksum can
    // tell.
    bytes[bytes.size() - 1] ^= 1;
    WriteFile("broken.zsp", bytes);
    // 1 means the file was read and is invalid; 2 is for a file that cannot be read or a wrong
    // command.
    EXPECT_EQ(Shell(kZsp + " check broken.zsp").code, 1);
    EXPECT_THAT(Shell(kZsp + " dump broken.zsp").out, HasSubstr("invalid: checksum mismatch"));

    // A profile the game refused is kept aside before the simulator's save replaces it.
    WriteFile("script.txt", kWinVariantC);
    const Outcome again = Shell(kSim + " --dir game --mission 1 --level 1 --variant 2 " +
                                "--profile broken.zsp script.txt 2>&1");
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_THAT(again.out, HasSubstr("zorvane: Warning: Unreadable zsp file kept as \"" +
                                     dir_.path() + "/broken.zsp.bad\""));
    EXPECT_EQ(ReadFileText("broken.zsp.bad"), bytes);
    EXPECT_EQ(Shell(kZsp + " check broken.zsp").code, 0);
}

// zsp reads only regular files no larger than a profile, and says why a file is invalid.
TEST_F(SimTest, ProfileToolRefusesBadInputWithTheReason) {
    const Outcome made = Sim("--mission 1 --level 1 --variant 2 --profile saved.zsp", kWinVariantC);
    ASSERT_EQ(made.code, 0) << made.out;
    const std::string good = ReadFileText("saved.zsp");
    // Header 13, one mission entry 3, two levels of 2 bytes: 20 in all. The cases change bytes at
    // fixed places, so another layout has to stop the test here.
    ASSERT_EQ(good.size(), 13u + 3 + 4);
    auto changed = [&](size_t at, char value) {
        std::string b = good;
        b[at] = value;
        return b;
    };
    // Nobody writes to the FIFO, so a plain blocking open for reading would wait for ever.
    ASSERT_EQ(std::system("mkfifo pipe && mkdir folder"), 0);
    struct Case {
        const char* what;
        std::string arguments;  // a file "case.zsp" holds bytes when they are given
        std::string bytes;
        int exitCode;
        std::string message;
    };
    // The sizes sit next to the limits: 65536 bytes is one over the largest, 12 one short of a
    // header, 19 one short of the levels. Seven missions would need 13 + 7 * 3 = 34 bytes of the
    // 20. The last byte counts in the checksum, yet cutting it off is reported as missing levels,
    // so that bound is checked first.
    const Case cases[] = {
        {"help", "--help", "", 0, "usage: zsp dump FILE | zsp check FILE"},
        {"version", "check case.zsp --version", "", 0, "zsp (Gleamix) "},
        {"a folder", "check folder", "", 2, "zsp: cannot read \"folder\": is a folder"},
        {"a folder to dump", "dump folder", "", 2, "zsp: cannot read \"folder\": is a folder"},
        {"a FIFO without a writer", "check pipe", "", 2,
         "zsp: cannot read \"pipe\": not a regular file"},
        {"/dev/zero", "dump /dev/zero", "", 2,
         "zsp: cannot read \"/dev/zero\": not a regular file"},
        {"no such file", "check missing.zsp", "", 2,
         "zsp: cannot read \"missing.zsp\": no such file"},
        {"larger than a profile", "check case.zsp", good + std::string(65536 - good.size(), 'x'), 2,
         "zsp: cannot read \"case.zsp\": larger than 65535 bytes"},
        {"no command", "case.zsp", good, 2, "usage: zsp dump FILE | zsp check FILE"},
        {"short of a header", "check case.zsp", good.substr(0, 12), 1,
         "case.zsp: invalid: shorter than a header (13 bytes)"},
        {"wrong magic", "check case.zsp", changed(0, 'Z'), 1,
         "case.zsp: invalid: wrong magic (not \"zsp\")"},
        {"newer version", "check case.zsp", changed(3, 4), 1,
         "case.zsp: invalid: version 4 is newer than 3"},
        {"checksum", "check case.zsp", changed(19, good[19] ^ 1), 1,
         "case.zsp: invalid: checksum mismatch"},
        {"mission table short", "check case.zsp", changed(12, 7), 1,
         "case.zsp: invalid: the mission table (7 missions) runs past the end of the file"},
        {"levels short", "dump case.zsp", good.substr(0, 19), 1,
         "invalid: the levels of mission 1 run past the end of the file"},
        {"data past the end", "check case.zsp", good + "tail", 0,
         "case.zsp: valid\nnote: 4 bytes past the end of the profile data (at 20) are never "
         "read\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows without bytes leave case.zsp alone. The --version row names it before any row has
        // created it, so the option must be answered without the file.
        if (!c.bytes.empty()) WriteFile("case.zsp", c.bytes);
        // "timeout": a FIFO that blocked would otherwise hang the suite.
        const Outcome run = Shell("timeout 20 " + kZsp + " " + c.arguments + " 2>&1");
        EXPECT_EQ(run.code, c.exitCode) << run.out;
        EXPECT_THAT(run.out, HasSubstr(c.message));
    }
}

TEST_F(SimTest, BadCommandLinesAndLevels) {
    ASSERT_EQ(std::system("mkfifo pipe && mkdir folder"), 0);
    // The variant digit comes last so that one row can cut it off and put 2 there.
    const std::string level = " --dir game --mission 1 --level 1 --variant 0";
    struct Case {
        std::string arguments;
        int exitCode;
        std::string message;  // in standard output and error
    };
    // The order matters for pipe: it is first refused as a script and left in place, then a later
    // row uses it as the profile and has it moved aside. A seed of -1 must be refused, not wrapped
    // into a large unsigned number.
    const Case cases[] = {
        {"--help", 0, "usage: gleamix-sim [--dir DIR] --mission M"},
        {"--version --help", 0, "gleamix-sim (Gleamix) "},
        // Without --dir, a folder without data (and no installed game beside the build):
        // the message names where it looked.
        {"--mission 1 --level 1 --variant 0", 2,
         "gleamix-sim: no game data (assets.zpk) in \"" + dir_.path() + "/\""},
        {"--dir folder --mission 1 --level 1 --variant 0", 2,
         "gleamix-sim: no game data (assets.zpk or assets/) in \"folder\""},
        {"--mission 1 --level 1", 2, "--mission, --level and --variant are needed"},
        {"--mission 0 --level 1 --variant 0", 2,
         "--mission takes a whole number from 1 to 255, not \"0\""},
        {"--mission 1 --level 70000 --variant 0", 2,
         "--level takes a whole number from 1 to 65535, not \"70000\""},
        {"--mission 1 --level 1 --variant 3", 2,
         "--variant takes a whole number from 0 to 2, not \"3\""},
        {"--mission 1 --level 1 --variant 0 --seed -1", 2,
         "--seed takes a whole number from 0 to 4294967295, not \"-1\""},
        {"--mission 1 --level 1 --variant", 2, "--variant needs a value"},
        {"--mission 1 --level 1 --variant 0 --fast", 2, "unknown option \"--fast\""},
        {level + " folder", 2, "cannot read script \"" + dir_.path() + "/folder\": is a folder"},
        {level + " pipe", 2, "cannot read script \"" + dir_.path() + "/pipe\": not a regular file"},
        {level + " missing.txt", 2, "missing.txt\": no such file"},
        {" --dir game --mission 1 --level 9 --variant 0", 1,
         "gleamix-sim: gleamix: Error: level 9 of mission 1 refused: no \"field\"\n"
         "gleamix-sim: level 9 of mission 1 cannot be built\n"},
        {" --dir game --mission 2 --level 1 --variant 0", 1,
         "gleamix-sim: zorvane: Warning: ZCD can't find file \"xdesc/mission2.zcd\".\n"
         "gleamix-sim: level 1 of mission 2 cannot be built\n"},
        // A profile that cannot be used: the FIFO is read without blocking and kept aside;
        // a folder that does not exist cannot take the file, and the exit code says so.
        {level + " --profile pipe win.txt", 0, "Unreadable zsp file kept as"},
        {level.substr(0, level.size() - 1) + "2 --profile no/such/folder/p.zsp win.txt", 1,
         "gleamix-sim: cannot write the profile file \"" + dir_.path() + "/no/such/folder/p.zsp\""},
    };
    WriteFile("win.txt", kWinVariantC);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // A row that names no script would read commands from standard input; /dev/null makes that
        // input empty, so it cannot wait.
        const Outcome run = Shell("timeout 20 " + kSim + " " + c.arguments + " </dev/null 2>&1");
        EXPECT_EQ(run.code, c.exitCode) << run.out;
        EXPECT_THAT(run.out, HasSubstr(c.message));
    }
    // The FIFO itself was renamed, not copied: pipe.bad exists and is still not a regular file.
    EXPECT_TRUE(platform::IsRegularFile("pipe.bad") == false && platform::PathExists("pipe.bad"));
    // A missing argument, a cell off the board, an impossible direction and a negative time: the
    // run passes over each one, counts no turn or tap and still exits with 0.
    const Outcome run =
        Sim("--mission 1 --level 1 --variant 0", "tap\ntap 9 9\nswipe 0 0 999\nwait -5\n");
    EXPECT_EQ(run.code, 0);
    EXPECT_THAT(run.out, EndsWith("result: playing turns=0 taps=0 stars=0,0,0\n"));
    // Commands from standard input when no script is named.
    const Outcome piped = Shell("printf 'tap 0 1\\r\\n' | " + kSim +
                                " --dir game --mission 1 --level 1 --variant 0 2>/dev/null");
    // The carriage return before the line feed does not spoil the last number: the tap reaches the
    // star, worth 3.
    EXPECT_THAT(piped.out, EndsWith("result: playing turns=0 taps=1 stars=3,0,0\n"));
}
