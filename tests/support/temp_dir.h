// A fresh folder for one test, made the working directory while the test runs.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

class ScopedWorkingDir {
public:
    ScopedWorkingDir() {
        char pattern[] = "/tmp/gleamix-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "/tmp";
        char previous[4096];
        previous_ = getcwd(previous, sizeof previous) ? previous : ".";
        if (chdir(path_.c_str()) != 0) path_ = previous_;
    }
    ~ScopedWorkingDir() {
        if (chdir(previous_.c_str()) != 0) return;
        std::system(("rm -rf '" + path_ + "'").c_str());
    }
    const std::string& path() const { return path_; }

private:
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
