/*
 * Measures the process's processor time and memory and counts the machine's processors. The
 * readers share no state and ask the system afresh on every call, so they can be called in any
 * order. CountProcessorCores is the only one with helpers of its own: it picks the processor
 * folders by name and compares the first lines of their topology files.
 */
#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <set>

#include "platform/process.h"

namespace platform {

namespace {

constexpr uint64_t kHundredNanosecondsPerMicrosecond = 10;
constexpr uint64_t kHundredNanosecondsPerSecond = 10000000;
constexpr size_t kSiblingListMax = 4096;

// 2 s and 500 us give 20000000 + 5000 = 20005000 units.
uint64_t ToHundredNanoseconds(const timeval& t) {
    return uint64_t(t.tv_sec) * kHundredNanosecondsPerSecond +
           uint64_t(t.tv_usec) * kHundredNanosecondsPerMicrosecond;
}

// The first line of a small text file without its trailing space; empty when unreadable.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream file(path);
    char line[kSiblingListMax] = {};
    // A line too long for the buffer fails without reaching the end of the file and gives an empty
    // string, not a cut one. An empty file fails at its end and gives an empty string too.
    if (!file.getline(line, sizeof line) && !file.eof()) return std::string();
    std::string text(line);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// Accepts "cpu0" and "cpu12" but not "cpu" or "cpufreq". The tests stop at the first mismatch, so
// a short name is not read past its end.
bool IsProcessorFolder(const char* name) {
    if (name[0] != 'c' || name[1] != 'p' || name[2] != 'u' || name[3] == '\0') return false;
    for (const char* c = name + 3; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
    return true;
}

}  // namespace

bool ReadProcessTimes(ProcessTimes* times) {
    rusage usage{};
    if (!times || getrusage(RUSAGE_SELF, &usage) != 0) return false;
    times->kernel = ToHundredNanoseconds(usage.ru_stime);
    times->user = ToHundredNanoseconds(usage.ru_utime);
    return true;
}

bool ReadResidentSetBytes(uint64_t* bytes) {
    std::ifstream file("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    // statm starts with the total size and then the resident size, both in pages; the first is
    // read only to reach the second.
    if (!bytes || !(file >> size >> resident)) return false;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return false;
    *bytes = uint64_t(resident) * uint64_t(page);
    return true;
}

bool ReadHeapInUseBytes(uint64_t* bytes) {
    if (!bytes) return false;
    const struct mallinfo2 info = mallinfo2();
    *bytes = uint64_t(info.uordblks) + uint64_t(info.hblkhd);  // small blocks and mapped ones
    return true;
}

uint32_t CountOnlineProcessors() {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf answers -1 on failure, which becomes 1.
    return online > 0 ? uint32_t(online) : 1u;
}

uint32_t CountProcessorCores(const std::string& root) {
    // The pointer closes the folder on every return; the deleter is not run for null.
    std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(root.c_str()), closedir);
    if (!folder) return 0;
    // Threads of one core list the same siblings: cpu0 and cpu4 may both say "0,4" and count once,
    // so eight such processors give four cores.
    std::set<std::string> siblingSets;
    while (const dirent* entry = readdir(folder.get())) {
        if (!IsProcessorFolder(entry->d_name)) continue;
        const std::string topology = root + "/" + entry->d_name + "/topology/";
        std::string siblings = ReadFirstLine(topology + "core_cpus_list");
        if (siblings.empty()) siblings = ReadFirstLine(topology + "thread_siblings_list");
        // A processor with neither file adds nothing.
        if (!siblings.empty()) siblingSets.insert(siblings);
    }
    return uint32_t(siblingSets.size());
}

}  // namespace platform
