// The --version answer every command-line tool gives: its name and the game's version.
#pragma once

#include <cstdio>
#include <cstring>

#include "platform/version.h"

// Prints "TOOL (Gleamix) VERSION" and returns true when an argument is "--version".
inline bool AnswerVersion(const char* tool, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") != 0) continue;
        std::printf("%s (Gleamix) %s\n", tool, VersionString().c_str());
        return true;
    }
    return false;
}
