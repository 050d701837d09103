// Copies every log line into a file while it lives, for the recorded logs the guard compares
// (the program's own output mixes the lines with its figures and the test runner's).
#pragma once

#include <cstdio>
#include <string>

#include "platform/log.h"

class LogFile {
public:
    // Opens (truncates) path; an empty path copies nothing. ok() is false when it cannot.
    explicit LogFile(const std::string& path) {
        if (path.empty()) return;
        File() = std::fopen(path.c_str(), "wb");
        if (File()) SetLogObserver(Copy);
    }
    ~LogFile() {
        if (!File()) return;
        SetLogObserver(nullptr);
        std::fclose(File());
        File() = nullptr;
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    static bool ok(const std::string& path) { return path.empty() || File(); }

private:
    static std::FILE*& File() {
        static std::FILE* file = nullptr;
        return file;
    }
    static void Copy(const char* line) {
        std::fputs(line, File());
        std::fputc('\n', File());
    }
};
