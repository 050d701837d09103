// Runs a built tool the way a user would and collects what it printed and its exit code.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string Quoted(const std::string& word) {
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs tool with the arguments in the current (test) folder; stdout and stderr apart.
inline ToolRun RunTool(const char* tool, const std::string& arguments) {
    const std::string command =
        Quoted(tool) + " " + arguments + " >tool-stdout.txt 2>tool-stderr.txt </dev/null";
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFileText("tool-stdout.txt");
    run.err = ReadFileText("tool-stderr.txt");
    return run;
}
