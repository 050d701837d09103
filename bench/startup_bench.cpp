// Start-up and memory of the real game, measured from outside.
//
// Start-up: from the spawn of ./gleamix to its first presented frame (the main menu), against
// bench_startup_reference, a minimal SDL2 and OpenGL program's first presented frame; runs
// interleaved so a busy machine slows both alike. The game runs with GLEAMIX_PROBE_FRAMES=1
// (it logs a "probe:" line after that frame and quits); every log line is stamped as it
// arrives on the pipe, and the breakdown is the time between the lines that end each step.
//
// Memory: the game's resident memory at the main menu (after 60 frames) and in mission 1's
// largest level (started directly, after 300 frames), beside the bytes of textures, decoded
// audio and OpenAL buffers it counts, and the reference's resident memory at its first frame.
//
// The game gets a private profile folder and OpenAL Soft's null driver, so it decodes and
// plays its music as on a machine with a sound card.
//
// Usage: bench_startup [rounds] [-v]   (from the build folder, needs a display)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct StampedLine {
    double ms;  // since the spawn
    std::string text;
};

// Runs a program with extra environment entries, stamping each line of its standard output.
std::vector<StampedLine> RunStamped(const std::vector<std::string>& argv,
                                    const std::vector<std::string>& extraEnvironment) {
    std::vector<StampedLine> lines;
    int out[2];
    if (pipe(out) != 0) return lines;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> environment = extraEnvironment;
    for (char** e = environ; *e; ++e) environment.push_back(*e);
    std::vector<char*> envp, args;
    for (std::string& e : environment) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (std::string& a : argCopy) args.push_back(&a[0]);
    args.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return lines;
    }
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        pending.append(buffer, size_t(n));
        for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            lines.push_back({ms, pending.substr(0, eol)});
            pending.erase(0, eol + 1);
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return lines;
}

// The time of the first line containing the text, or -1.
double TimeOf(const std::vector<StampedLine>& lines, const char* text) {
    for (const StampedLine& l : lines)
        if (l.text.find(text) != std::string::npos) return l.ms;
    return -1;
}

const StampedLine* LineWith(const std::vector<StampedLine>& lines, const char* text) {
    for (const StampedLine& l : lines)
        if (l.text.find(text) != std::string::npos) return &l;
    return nullptr;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The steps of the game's start-up, each ended by the first log line holding its text.
struct Step {
    const char* name;
    const char* endsWith;
};
const Step kSteps[] = {
    {"process start, window and OpenGL context", "probe: window and context"},
    {"container open", "zorvane: Loaded container"},
    {"configuration", "zorvane: ZCD loaded xdesc/../config.zcd"},
    {"sprite list (window icon)", "probe: window icon"},
    {"launch: sound device, profile, language", "probe: launched"},
    {"main menu built: sprite list, textures", "Showing CGameMenuScene"},
    {"first frame: upload, draw, present", "probe: frame 1 presented"},
};

// "probe: ... resident R bytes; textures T, decoded audio A, OpenAL buffers B bytes"
struct Memory {
    double resident = 0, textures = 0, audio = 0, buffers = 0;
};
bool ParseMemory(const std::vector<StampedLine>& lines, Memory* m) {
    const StampedLine* line = LineWith(lines, "presented; resident");
    unsigned long long r = 0, t = 0, a = 0, b = 0;
    unsigned frame = 0;
    if (!line || std::sscanf(line->text.c_str(),
                             "probe: frame %u presented; resident %llu bytes; textures %llu, "
                             "decoded audio %llu, OpenAL buffers %llu bytes",
                             &frame, &r, &t, &a, &b) != 5)
        return false;
    *m = {double(r), double(t), double(a), double(b)};
    return true;
}

double MiB(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

void PrintMemory(const char* where, const Memory& m) {
    const double counted = m.textures + m.audio + m.buffers;
    const double budget = 1.5 * counted + 40.0 * 1024 * 1024;
    std::printf("%-26s %9.1f %9.1f %9.1f %9.1f %9.1f %7.2f  %s\n", where, MiB(m.resident),
                MiB(m.textures), MiB(m.audio), MiB(m.buffers), MiB(budget), m.resident / budget,
                m.resident < budget ? "within" : "over");
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0)
            verbose = true;
        else
            rounds = std::max(1, std::min(100, std::atoi(argv[i])));
    }
    char folder[] = "/tmp/gleamix-startup-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string conf = std::string(folder) + "/alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = null\n";
    const std::vector<std::string> environment = {
        "ALSOFT_CONF=" + conf, "XDG_DATA_HOME=" + std::string(folder), "GLEAMIX_UNATTENDED=1"};
    auto gameEnvironment = [&](int frames) {
        std::vector<std::string> e = environment;
        e.push_back("GLEAMIX_PROBE_FRAMES=" + std::to_string(frames));
        return e;
    };

    std::vector<double> game, reference;
    std::vector<std::vector<double>> steps(std::size(kSteps));
    double referenceResident = 0;
    for (int r = 0; r < rounds; ++r) {
        const std::vector<StampedLine> lines = RunStamped({"./gleamix"}, gameEnvironment(1));
        const std::vector<StampedLine> ref = RunStamped({"./bench_startup_reference"}, environment);
        const double g = TimeOf(lines, "probe: frame 1 presented");
        const double f = TimeOf(ref, "presented");
        if (g < 0 || f < 0) {
            std::fprintf(stderr, "bench_startup: %s gave no first frame\n",
                         g < 0 ? "./gleamix" : "./bench_startup_reference");
            for (const StampedLine& l : (g < 0 ? lines : ref))
                std::fprintf(stderr, "  %s\n", l.text.c_str());
            return 1;
        }
        game.push_back(g);
        reference.push_back(f);
        if (const StampedLine* l = LineWith(ref, "resident"))
            referenceResident =
                std::strtod(l->text.c_str() + l->text.find("resident") + 9, nullptr);
        double previous = 0;
        for (size_t s = 0; s < std::size(kSteps); ++s) {
            const double at = TimeOf(lines, kSteps[s].endsWith);
            steps[s].push_back(at < 0 ? 0 : at - previous);
            if (at >= 0) previous = at;
        }
        if (verbose && r == 0)
            for (const StampedLine& l : lines) std::printf("%9.1f ms  %s\n", l.ms, l.text.c_str());
    }

    double load[3] = {0, 0, 0};
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = 0;
        std::fclose(f);
    }
    std::printf("load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("start-up to the first presented frame, %d rounds interleaved (medians)\n", rounds);
    std::printf("  game (main menu)   %8.1f ms\n", Median(game));
    std::printf("  reference          %8.1f ms\n", Median(reference));
    std::printf("  ratio              %8.2fx (goal: within 1.5x)\n",
                Median(game) / Median(reference));
    std::printf("breakdown of the game's start-up (medians of each step)\n");
    for (size_t s = 0; s < std::size(kSteps); ++s)
        std::printf("  %-44s %8.1f ms\n", kSteps[s].name, Median(steps[s]));

    Memory menu, level;
    const bool menuRead = ParseMemory(RunStamped({"./gleamix"}, gameEnvironment(60)), &menu);
    const bool levelRead =
        ParseMemory(RunStamped({"./gleamix", "/m1", "/l45", "/d2"}, gameEnvironment(300)), &level);
    std::printf("memory in MiB (goal: resident under 1.5 x counted bytes + 40 MiB)\n");
    std::printf("%-26s %9s %9s %9s %9s %9s %7s\n", "", "resident", "textures", "audio", "AL bufs",
                "budget", "ratio");
    if (menuRead) PrintMemory("main menu (60 frames)", menu);
    if (levelRead) PrintMemory("level 45c (300 frames)", level);
    std::printf("%-26s %9.1f  (a bare SDL2 and OpenGL window at its first frame)\n", "reference",
                MiB(referenceResident));
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    return menuRead && levelRead ? 0 : 1;
}
