// A fresh folder for one test, made the working directory while the test runs.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

// A test that ends its process with exit() (a death test's child does) never runs the
// destructor: the folders still standing then are removed on the way out.
class ScopedWorkingDir {
public:
    ScopedWorkingDir() {
        char pattern[] = "/tmp/gleamix-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "/tmp";
        if (made) Standing().push_back(path_);
        if (made && !AtExitRegistered()) {
            AtExitRegistered() = true;
            std::atexit(RemoveStanding);
        }
        char previous[4096];
        previous_ = getcwd(previous, sizeof previous) ? previous : ".";
        if (chdir(path_.c_str()) != 0) path_ = previous_;
    }
    ~ScopedWorkingDir() {
        std::vector<std::string>& standing = Standing();
        standing.erase(std::remove(standing.begin(), standing.end(), path_), standing.end());
        if (chdir(previous_.c_str()) != 0) return;
        std::system(("rm -rf '" + path_ + "'").c_str());
    }
    const std::string& path() const { return path_; }

private:
    static std::vector<std::string>& Standing() {
        static std::vector<std::string> folders;
        return folders;
    }
    static bool& AtExitRegistered() {
        static bool registered = false;
        return registered;
    }
    static void RemoveStanding() {
        std::error_code ignored;
        for (const std::string& folder : Standing()) std::filesystem::remove_all(folder, ignored);
    }

    std::string path_;
    std::string previous_;
};

// Writes bytes to a file under the working directory, creating its folders.
inline void WriteFile(const std::string& relative, const std::string& bytes) {
    const size_t slash = relative.rfind('/');
    if (slash != std::string::npos)
        std::system(("mkdir -p '" + relative.substr(0, slash) + "'").c_str());
    std::ofstream(relative, std::ios::binary) << bytes;
}

inline std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
