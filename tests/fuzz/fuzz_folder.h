// A scratch folder for one fuzz run, <base>/gleamix-fuzz-<name>-<pid>-XXXXXX: removed when the
// run exits normally, and found by its process id by scripts/run-fuzz when it does not (a
// crash, or libFuzzer's own fast exit).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fuzz_support {

inline std::vector<std::string>& MadeFolders() {
    static std::vector<std::string> folders;
    return folders;
}

inline void RemoveMadeFolders() {
    std::error_code ignored;
    for (const std::string& folder : MadeFolders()) std::filesystem::remove_all(folder, ignored);
}

// The folder's path, or "" when base has no room for it.
inline std::string MakeFuzzFolder(const char* base, const char* name) {
    std::string pattern = std::string(base) + "/gleamix-fuzz-" + name + "-" +
                          std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return "";
    if (MadeFolders().empty()) std::atexit(RemoveMadeFolders);
    MadeFolders().push_back(pattern);
    return pattern;
}

}  // namespace fuzz_support
