// levelcheck: a bot plays every level of a mission file, many seeded games per level and
// variant, beside a newcomer, a bot that never turns and a random player, and prints what a
// designer needs to tune the mission.
//
//   levelcheck [--check] [--games N] [--pace-games N] [--seed N] [--pace P] [--depth D]
//              [--level N] [--variant a|b|c] [--no-pace] [--no-models] [--jobs N]
//              [--budget SECONDS] [--log] FILE
//
// FILE is a mission file (for example assets/xdesc/mission1.zcd). Per level and variant it
// prints the full bot's win rate, the median time and turns of its won games, the stars
// collected, the slowest pace (actions per second) at which it still wins, the other
// players' win rates, whether the level can be lost, its decay period, when its stars
// appear against the quickest win, and what it teaches against the ideas it uses. With
// --check it exits with 1 and names every level that breaks a rule of docs/levels.md (the
// full bot under 90 %, a weaker player winning a standard or hard level from level 12 on, a
// turning lesson won without turning, decay not falling from a to c, a late star, an idea
// before its lesson, a chore at a calm pace, a jump in difficulty, missing star costs). A
// file that does not load, or a level the loader refuses, is named with the reason. Exit
// code 2 for bad arguments or an unreadable file. --jobs plays levels in that many worker
// processes (by default one per processor the tool may run on).
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "data/profile.h"
#include "platform/quiet_stdout.h"
#include "tools/levelcheck/level_check.h"
#include "tools/tool_version.h"

namespace {

struct Options {
    CheckOptions check;
    bool verdicts = false;
    bool log = false;
    std::string file;
};

void Usage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: levelcheck [--check] [--games N] [--pace-games N] [--seed N] [--pace P] "
        "[--depth 1|2] [--level N] [--variant a|b|c] [--no-pace] [--no-models] [--jobs N] "
        "[--budget SECONDS] [--log] FILE\n"
        "       levelcheck --help | --version\n"
        "\n"
        "A bot plays every level and variant of the mission file FILE, beside a newcomer,\n"
        "a bot that never turns and a random player, and prints one row each: win rates,\n"
        "times, stars, the slowest winning pace, decay, and the ideas taught and used.\n"
        "--check judges the rows and exits 1 when a level fails; --level and --variant\n"
        "pick one level; --jobs plays that many levels side by side.\n");
}

// The processors this process may run on (a taskset narrows them).
int ProcessorsToUse() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

bool ParseLong(const char* text, long low, long high, long* out) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno || end == text || *end || value < low || value > high) return false;
    *out = value;
    return true;
}

bool ParseDouble(const char* text, double low, double high, double* out) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (errno || end == text || *end || !(value >= low && value <= high)) return false;
    *out = value;
    return true;
}

bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        long number = 0;
        double real = 0;
        if (arg == "--check") {
            o->verdicts = true;
        } else if (arg == "--no-models") {
            o->check.models = false;
        } else if (arg == "--jobs" && next && ParseLong(next, 1, 256, &number)) {
            o->check.jobs = int(number), ++i;
        } else if (arg == "--no-pace") {
            o->check.findPace = false;
        } else if (arg == "--trace") {
            o->check.bot.trace = true;
        } else if (arg == "--log") {
            o->log = true;
        } else if (arg == "--games" && next && ParseLong(next, 1, 100000, &number)) {
            o->check.games = int(number), ++i;
        } else if (arg == "--pace-games" && next && ParseLong(next, 1, 100000, &number)) {
            o->check.paceGames = int(number), ++i;
        } else if (arg == "--seed" && next && ParseLong(next, 0, 2147483647L, &number)) {
            o->check.seed = uint32_t(number), ++i;
        } else if (arg == "--level" && next && ParseLong(next, 1, 999, &number)) {
            o->check.onlyLevel = int(number), ++i;
        } else if (arg == "--depth" && next && ParseLong(next, 1, 2, &number)) {
            o->check.bot.depth = int(number), ++i;
        } else if (arg == "--pace" && next && ParseDouble(next, 0.05, 50, &real)) {
            o->check.bot.pace = real, ++i;
        } else if (arg == "--budget" && next && ParseDouble(next, 0.01, 3600, &real)) {
            o->check.bot.wallSecondsLimit = real, ++i;
        } else if (arg == "--variant" && next && next[0] >= 'a' && next[0] <= 'c' && !next[1]) {
            o->check.onlyVariant = next[0] - 'a', ++i;
        } else if (!arg.empty() && arg[0] != '-' && o->file.empty()) {
            o->file = arg;
        } else {
            return false;
        }
    }
    return !o->file.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswerVersion("levelcheck", argc, argv)) return 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            Usage(stdout);
            return 0;
        }
    }
    Options options;
    options.check.jobs = ProcessorsToUse();
    if (!ParseOptions(argc, argv, &options)) {
        Usage(stderr);
        return 2;
    }
    std::ifstream in(options.file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "levelcheck: cannot read \"%s\"\n", options.file.c_str());
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ZSP_UseMemoryOnly();  // the bot's wins never reach a player's profile

    std::printf("%s\n", ResultHeading().c_str());
    std::fflush(stdout);
    // The game's log stays quiet around the games; each row goes out as soon as it is known.
    std::unique_ptr<platform::QuietStdout> quiet;
    if (!options.log) quiet = std::make_unique<platform::QuietStdout>();
    auto printRow = [&](const LevelResult& result) {
        quiet.reset();
        std::printf("%s\n", ResultRow(result).c_str());
        std::fflush(stdout);
        if (!options.log) quiet = std::make_unique<platform::QuietStdout>();
    };
    const MissionCheck check = CheckMissionText(text.str(), options.file, options.check, printRow);
    quiet.reset();
    for (const std::string& failure : check.failures)
        std::printf("%s%s\n", options.verdicts ? "FAIL " : "note ", failure.c_str());
    if (!check.loaded) return options.verdicts ? 1 : 2;
    if (options.verdicts) {
        std::printf("levelcheck: %d levels, %zu results, %zu failures\n", check.levelCount,
                    check.results.size(), check.failures.size());
        return check.failures.empty() ? 0 : 1;
    }
    return 0;
}
