// Writes the guard's corpus of random boards and scripts: a mission of random levels and one
// simulator script per level, all drawn from one fixed seed, so the same corpus comes out on
// every run and on every machine (std::mt19937's output is fixed by the language; no library
// distribution is used).
//
//     guard_make_corpus FOLDER
//
// writes FOLDER/assets/xdesc/mission2.zcd, FOLDER/scripts/NNN.txt (one per level) and
// FOLDER/cases.txt, a line "mission level variant seed script" per game to play. With
// MISSION (a mission file already in FOLDER/assets/xdesc/mission1.zcd), every level and
// variant of it also gets a script, FOLDER/scripts/m1_LLL_V.txt, that cheers its cells up
// pass by pass, turns a few, lets time run and dumps the state on the way.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr unsigned kSeed = 20270101;
constexpr int kLevels = 90;

class Draw {
public:
    int Pick(int n) { return n <= 1 ? 0 : int(generator_() % unsigned(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }

private:
    std::mt19937 generator_{kSeed};
};

// Gazes as the board notation writes them, the nowhere gaze and two odd spellings included.
const char* const kGazeTexts[] = {"..", "<<", ">>", "^^", "__", "<^", ">^",
                                  "<_", ">_", "^<", "_>", "<>", "xy"};
const char kStates[] = {'O', 'O', 'O', 'N', 'U', 'S'};
// Every pair of neighbouring characters of a swing text allows one gaze.
const char* const kSwingPairs[] = {"<<", ">>", "^^", "__", "<^", ">^", "<_", ">_"};
// Directions of a swipe: the eight the game knows, none, and codes it does not know.
const int kDirections[] = {1, 2, 4, 8, 21, 38, 73, 138, 1,   2, 4,
                           8, 0, 3, 5, 16, 32, 64, 128, 255, 12};

std::string Cell(Draw& d) {
    const int kind = d.Pick(24);
    if (kind == 0) return "::::";
    if (kind == 1) {
        std::string holder = "=";
        for (int k = 0; k < 3; ++k) holder += d.Chance(60) ? '+' : '-';
        return holder;
    }
    std::string smile = kGazeTexts[d.Pick(int(sizeof kGazeTexts / sizeof *kGazeTexts))];
    const int mood = d.Chance(3) ? 1 : 2 + d.Pick(8);
    smile += char('0' + mood);
    smile += kStates[d.Pick(int(sizeof kStates))];
    return smile;
}

std::string Swing(Draw& d) {
    std::string swing;
    const int pairs = d.Pick(6);
    for (int i = 0; i < pairs; ++i) swing += kSwingPairs[d.Pick(8)];
    return swing;
}

std::string YesNo(Draw& d) {
    return d.Chance(50) ? "yes" : "no";
}

// One level: its keys and board; the board's size goes to columns and rows.
std::string Level(Draw& d, int number, int* columns, int* rows) {
    *columns = 1 + d.Pick(d.Chance(15) ? 12 : 7);
    *rows = 1 + d.Pick(d.Chance(15) ? 9 : 6);
    char head[32];
    std::snprintf(head, sizeof head, "[level%03d]\n", number);
    std::string text = head;
    text += "$title: \"Corpus\"\n";
    text += "$ctime: " + std::to_string(50 + 50 * d.Pick(10)) + "\n";
    text += "$ctaps: " + std::to_string(d.Pick(3)) + "\n";
    text += "$cturn: " + std::to_string(d.Pick(3)) + "\n";
    const int decay = d.Chance(30) ? 60000 : 1 + d.Pick(12);
    text += "$decay: " + std::to_string(decay) + "\n";
    text += "$dtaps: " + YesNo(d) + "\n$dturn: " + YesNo(d) + "\n$block: " + YesNo(d) + "\n";
    const bool chains = d.Chance(65);
    text += "$chlen: " + std::to_string(2 + d.Pick(3)) + "\n";
    text += "$chmod: " + std::to_string(chains ? 5 + d.Pick(5) : 10) + "\n";
    text += "$chadd: " + std::to_string(d.Pick(3)) + "\n";
    const int first = 1 + d.Pick(8);
    text += "$stars: {" + std::to_string(first) + ", " + std::to_string(first + 1 + d.Pick(10)) +
            ", " + std::to_string(d.Chance(30) ? 60000 : first + 5 + d.Pick(20)) + "}\n";
    text += "$osdec: " + std::to_string(1 + d.Pick(5)) + "\n";
    text += "$ostap: " + std::to_string(d.Pick(3)) + "\n";
    const int cells = *columns * *rows;
    text += "$happy: " + std::to_string(d.Chance(50) ? -1 : d.Pick(cells + 1)) + "\n";
    if (d.Chance(85)) text += "$swing: \"" + Swing(d) + "\"\n";
    text += "$field: \"\n";
    for (int r = 0; r < *rows; ++r) {
        text += "  ";
        for (int c = 0; c < *columns; ++c) text += (c ? " " : "") + Cell(d);
        text += "\n";
    }
    text += "\"\n";
    return text;
}

// A script of taps, swipes, waits and dumps; a few lines the simulator refuses or that name
// cells beside the board.
std::string Script(Draw& d, int columns, int rows) {
    std::string script = "# corpus game\ndump\n";
    const int lines = 10 + d.Pick(50);
    for (int i = 0; i < lines; ++i) {
        const int column = d.Chance(5) ? columns + d.Pick(3) : d.Pick(columns);
        const int row = d.Chance(5) ? rows + d.Pick(3) : d.Pick(rows);
        const std::string cell = std::to_string(column) + " " + std::to_string(row);
        const int kind = d.Pick(100);
        if (kind < 35) {
            script += "tap " + cell + "\n";
        } else if (kind < 65) {
            const int direction =
                kDirections[d.Pick(int(sizeof kDirections / sizeof *kDirections))];
            script += "swipe " + cell + " " + std::to_string(direction) + "\n";
        } else if (kind < 85) {
            static const int kWaits[] = {0, 1, 15, 16, 17, 100, 250, 499, 500, 1000, 3000};
            script += "wait " + std::to_string(kWaits[d.Pick(11)]) + "\n";
        } else if (kind < 95) {
            script += "dump\n";
        } else {
            static const char* const kRefused[] = {"tap 1",        "swipe 0 0", "wait -5",
                                                   "dump now",     "jump 1 1",  "tap a b",
                                                   "swipe 0 0 300"};
            script += std::string(kRefused[d.Pick(7)]) + "\n";
        }
    }
    script += "dump\n";
    return script;
}

// Board sizes of every section of a mission file that holds a field: "level001" and
// "level001b" alike, as columns and rows.
std::map<std::string, std::pair<int, int>> FieldSizes(const std::string& path) {
    std::map<std::string, std::pair<int, int>> sizes;
    std::ifstream in(path);
    std::string line, section;
    bool inField = false;
    while (std::getline(in, line)) {
        if (inField) {
            if (line.find('"') != std::string::npos) {
                inField = false;
                continue;
            }
            std::istringstream cells(line);
            std::string cell;
            int columns = 0;
            while (cells >> cell) ++columns;
            if (columns == 0) continue;
            auto& size = sizes[section];
            size.first = std::max(size.first, columns);
            ++size.second;
        } else if (!line.empty() && line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
        } else if (line.rfind("$field:", 0) == 0) {
            inField = true;
        }
    }
    return sizes;
}

// Cheers every cell up pass by pass (a tap each), turns one cell a pass and lets the clock
// run between passes, with a dump after the first and the last pass and at the end.
std::string MissionScript(Draw& d, int columns, int rows) {
    std::string script = "# mission game\n";
    for (int pass = 0; pass < 4; ++pass) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c)
                script += "tap " + std::to_string(c) + " " + std::to_string(r) + "\n";
            script += "wait " + std::to_string(50 + 50 * d.Pick(6)) + "\n";
        }
        script += "swipe " + std::to_string(d.Pick(columns)) + " " + std::to_string(d.Pick(rows)) +
                  " " + std::to_string(kDirections[d.Pick(8)]) + "\n";
        if (pass == 0 || pass == 3) script += "dump\n";
    }
    script += "wait 4000\ndump\n";
    return script;
}

bool Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: guard_make_corpus FOLDER [MISSION]\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const char* sub : {"", "/assets", "/assets/xdesc", "/scripts"})
        mkdir((folder + sub).c_str(), 0755);
    Draw d;
    std::string mission =
        "~ Random boards for the guard, written by guard_make_corpus: do not edit by hand.\n"
        "[missionxa]\n$lcost: \"0\"\n[missionxb]\n$lcost: \"0\"\n[missionxc]\n$lcost: \"0\"\n";
    std::string cases;
    for (int level = 1; level <= kLevels; ++level) {
        int columns = 0, rows = 0;
        mission += Level(d, level, &columns, &rows);
        char name[32];
        std::snprintf(name, sizeof name, "scripts/%03d.txt", level);
        if (!Write(folder + "/" + name, Script(d, columns, rows))) {
            std::fprintf(stderr, "guard_make_corpus: cannot write %s\n", name);
            return 1;
        }
        const unsigned seed = unsigned(d.Pick(1 << 30));
        cases += "2 " + std::to_string(level) + " " + std::to_string(level % 3) + " " +
                 std::to_string(seed) + " " + name + "\n";
    }
    if (argc == 3) {
        const auto sizes = FieldSizes(argv[2]);
        for (int level = 1;; ++level) {
            char base[16];
            std::snprintf(base, sizeof base, "level%03d", level);
            bool any = false;
            for (int variant = 0; variant < 3; ++variant) {
                auto it = sizes.find(base + std::string(1, char('a' + variant)));
                if (it == sizes.end()) it = sizes.find(base);
                if (it == sizes.end()) continue;
                any = true;
                char name[40];
                std::snprintf(name, sizeof name, "scripts/m1_%03d_%d.txt", level, variant);
                if (!Write(folder + "/" + name,
                           MissionScript(d, it->second.first, it->second.second))) {
                    std::fprintf(stderr, "guard_make_corpus: cannot write %s\n", name);
                    return 1;
                }
                cases += "1 " + std::to_string(level) + " " + std::to_string(variant) + " " +
                         std::to_string(level * 3 + variant) + " " + name + "\n";
            }
            if (!any) break;
        }
    }
    if (!Write(folder + "/assets/xdesc/mission2.zcd", mission) ||
        !Write(folder + "/cases.txt", cases)) {
        std::fprintf(stderr, "guard_make_corpus: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
