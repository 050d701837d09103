// gleamix-sim: plays one level without a window, for level designers and bug reports.
//
//   gleamix-sim [--dir DIR] --mission M --level L --variant V [--seed N] [--profile FILE]
//               [SCRIPT]
//
// Works in DIR as the game does there ("assets.zpk", "config.zcd", loose files under
// "assets/"), builds the level as the game scene would (objects set up, one tick, nothing
// drawn) and reads commands from SCRIPT or standard input, one per line:
//   tap C R        a tap on cell (C, R)
//   swipe C R D    a swipe from cell (C, R) in direction D (1 left, 2 right, 4 up, 8 down,
//                  21 up-left, 38 up-right, 73 down-left, 138 down-right); the game
//                  refuses any other code, as no smile can look that way
//   wait MS        the clock runs MS milliseconds, frame by frame in 16 ms steps
//   dump           the game state dump
//   # ...          a comment
// Every log line goes to standard output; the last line is
//   result: won|lost|playing turns=T taps=N stars=a,b,c
// The player's profile is never touched: results stay in memory unless --profile names a
// profile file to use (named on standard error; a profile that cannot be written makes the
// exit code 1). SCRIPT and FILE are taken relative to the folder the simulator was started
// in, not to DIR. Exit code 2 for a wrong command line or an unreadable script.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "data/profile.h"
#include "data/zpk_container.h"
#include "game/game_session.h"
#include "platform/os.h"
#include "platform/log.h"
#include "platform/version.h"

namespace {

struct Options {
    std::string dir;  // empty: found by DefaultDataFolder
    long mission = -1, level = -1, variant = -1;
    unsigned long seed = 1;
    std::string profile;
    std::string script;
};

const char kUsage[] =
    "usage: gleamix-sim [--dir DIR] --mission M --level L --variant V [--seed N] "
    "[--profile FILE] [SCRIPT]\n"
    "       gleamix-sim --help | --version\n"
    "DIR holds assets.zpk (or loose files under assets/); by default the folder it is started\n"
    "in when that holds them, else the installed game's data folder.\n";

// A whole decimal number within [low, high].
bool ParseNumber(const std::string& text, long low, long high, long* out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || value < low || value > high) return false;
    *out = value;
    return true;
}

enum class Parsed { Run, Help, Version, Wrong };

// Fills o from the command line; Wrong after a message that names the argument at fault.
Parsed ParseOptions(int argc, char** argv, Options* o) {
    auto wrong = [](const std::string& why) {
        std::fprintf(stderr, "gleamix-sim: %s\n%s", why.c_str(), kUsage);
        return Parsed::Wrong;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return Parsed::Help;
        if (arg == "--version") return Parsed::Version;
        const bool takesValue = arg == "--dir" || arg == "--profile" || arg == "--mission" ||
                                arg == "--level" || arg == "--variant" || arg == "--seed";
        if (takesValue && i + 1 >= argc) return wrong(arg + " needs a value");
        const std::string v = takesValue ? argv[++i] : "";
        auto number = [&](long low, long high, long* out) {
            return ParseNumber(v, low, high, out);
        };
        auto range = [&](long low, long high) {
            return wrong(arg + " takes a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + v + "\"");
        };
        long seed = 0;
        if (arg == "--dir") {
            o->dir = v;
        } else if (arg == "--profile") {
            if (v.empty()) return wrong("--profile needs a file name");
            o->profile = v;
        } else if (arg == "--mission") {
            if (!number(1, 255, &o->mission)) return range(1, 255);
        } else if (arg == "--level") {
            if (!number(1, 65535, &o->level)) return range(1, 65535);
        } else if (arg == "--variant") {
            if (!number(0, 2, &o->variant)) return range(0, 2);
        } else if (arg == "--seed") {
            if (!number(0, 4294967295L, &seed)) return range(0, 4294967295L);
            o->seed = (unsigned long)seed;
        } else if (!arg.empty() && arg[0] == '-') {
            return wrong("unknown option \"" + arg + "\"");
        } else if (o->script.empty()) {
            o->script = arg;
        } else {
            return wrong("a second SCRIPT \"" + arg + "\" (one is read)");
        }
    }
    if (o->mission < 0 || o->level < 0 || o->variant < 0)
        return wrong("--mission, --level and --variant are needed");
    return Parsed::Run;
}

bool HoldsGameData(const std::filesystem::path& dir) {
    std::error_code error;
    return platform::IsRegularFile((dir / "assets.zpk").string()) ||
           std::filesystem::is_directory(dir / "assets", error);
}

// The data folder when --dir names none: the folder the simulator was started in when it
// holds the game's data (a build folder), else the installed game's, found from where the
// simulator itself is installed. Empty, with the folders it looked in, when none holds it.
std::string DefaultDataFolder(std::string* lookedIn) {
    if (HoldsGameData(".")) return ".";
    *lookedIn = "\"" + platform::WorkingDirectory() + "\"";
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    for (const char* installed : {"../share/gleamix", "../share/games/gleamix"}) {
        const std::filesystem::path dir =
            std::filesystem::weakly_canonical(self.parent_path() / installed, error);
        if (error) continue;
        if (platform::IsRegularFile((dir / "assets.zpk").string())) return dir.string();
        *lookedIn += ", \"" + dir.string() + "\"";
    }
    return "";
}

// A path named on the command line, made absolute against the folder the simulator was
// started in, so it still means the same file once the simulator works in DIR.
std::string FromStartFolder(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    return platform::WorkingDirectory() + path;
}

// Errors and warnings logged while a level is built: they say why it cannot be.
void RepeatRefusalOnStderr(const char* line) {
    if (std::strstr(line, "Error") || std::strstr(line, "Warning"))
        std::fprintf(stderr, "gleamix-sim: %s\n", line);
}

// Runs one script line; false (with a message on standard error) when it is not a command.
bool RunCommand(GameSession& session, const std::string& line, int lineNumber) {
    std::istringstream in(line);
    std::string command;
    if (!(in >> command) || command[0] == '#') return true;
    std::string a, b, c, extra;
    in >> a >> b >> c;
    const bool tooMany = static_cast<bool>(in >> extra);
    long column = 0, row = 0, number = 0;
    if (command == "tap" && c.empty() && !tooMany && ParseNumber(a, 0, 1000, &column) &&
        ParseNumber(b, 0, 1000, &row)) {
        session.Touch(int(column), int(row), 0);
        return true;
    }
    if (command == "swipe" && !tooMany && ParseNumber(a, 0, 1000, &column) &&
        ParseNumber(b, 0, 1000, &row) && ParseNumber(c, 0, 255, &number)) {
        session.Touch(int(column), int(row), uint8_t(number));
        return true;
    }
    if (command == "wait" && b.empty() && ParseNumber(a, 0, 86400000L, &number)) {
        session.Wait(uint32_t(number));
        return true;
    }
    if (command == "dump" && a.empty()) {
        session.Dump();
        return true;
    }
    std::fprintf(stderr, "gleamix-sim: line %d ignored, not a command: %s\n", lineNumber,
                 line.c_str());
    return false;
}

const char* EndText(LevelEnd end) {
    switch (end) {
        case LevelEnd::Won:
            return "won";
        case LevelEnd::Lost:
            return "lost";
        default:
            return "playing";
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    switch (ParseOptions(argc, argv, &options)) {
        case Parsed::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case Parsed::Version:
            std::printf("gleamix-sim (Gleamix) %s\n", VersionString().c_str());
            return 0;
        case Parsed::Wrong:
            return 2;
        case Parsed::Run:
            break;
    }
    options.script = FromStartFolder(options.script);
    options.profile = FromStartFolder(options.profile);
    std::ifstream scriptFile;
    if (!options.script.empty()) {
        const std::string problem = platform::RegularFileProblem(options.script);
        if (problem.empty()) scriptFile.open(options.script);
        if (!problem.empty() || !scriptFile) {
            std::fprintf(stderr, "gleamix-sim: cannot read script \"%s\": %s\n",
                         options.script.c_str(),
                         problem.empty() ? std::strerror(errno) : problem.c_str());
            return 2;
        }
    }
    if (options.dir.empty()) {
        std::string lookedIn;
        options.dir = DefaultDataFolder(&lookedIn);
        if (options.dir.empty()) {
            std::fprintf(stderr,
                         "gleamix-sim: no game data (assets.zpk) in %s; name the data folder "
                         "with --dir\n",
                         lookedIn.c_str());
            return 2;
        }
    } else if (!HoldsGameData(options.dir)) {
        std::fprintf(stderr, "gleamix-sim: no game data (assets.zpk or assets/) in \"%s\"\n",
                     options.dir.c_str());
        return 2;
    }
    std::error_code error;
    std::filesystem::current_path(options.dir, error);
    if (error) {
        std::fprintf(stderr, "gleamix-sim: cannot work in \"%s\": %s\n", options.dir.c_str(),
                     error.message().c_str());
        return 2;
    }

    SetResourceDirectory("assets/");
    if (platform::IsRegularFile("assets.zpk") && !ZPK_Open()) return 1;
    if (options.profile.empty()) {
        ZSP_UseMemoryOnly();
    } else {
        std::fprintf(stderr, "gleamix-sim: profile file \"%s\"\n", options.profile.c_str());
        ZSP_UseFile(options.profile);
    }
    platform::SeedRandom(uint32_t(options.seed));

    SetLogObserver(RepeatRefusalOnStderr);
    std::unique_ptr<GameSession> session = GameSession::Load(
        uint8_t(options.mission), uint16_t(options.level), uint8_t(options.variant));
    SetLogObserver(nullptr);
    if (!session) {
        std::fprintf(stderr, "gleamix-sim: level %ld of mission %ld cannot be built\n",
                     options.level, options.mission);
        return 1;
    }
    std::istream& in = options.script.empty() ? std::cin : scriptFile;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        RunCommand(*session, line, ++lineNumber);
    }
    const GameLevel* level = session->Level();
    char result[128];
    std::snprintf(result, sizeof result, "result: %s turns=%u taps=%u stars=%u,%u,%u",
                  EndText(session->End()), unsigned(level->turnCounter), unsigned(level->tapsUsed),
                  unsigned(level->starSlots[0]), unsigned(level->starSlots[1]),
                  unsigned(level->starSlots[2]));
    session.reset();  // the level is released as the game scene releases it
    std::printf("%s\n", result);
    std::fflush(stdout);
    if (!options.profile.empty() && ZSP_LastSaveFailed()) {
        std::fprintf(stderr, "gleamix-sim: cannot write the profile file \"%s\"\n",
                     options.profile.c_str());
        return 1;
    }
    return 0;
}
