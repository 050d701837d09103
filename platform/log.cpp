#include "platform/log.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace {

constexpr size_t kLogLineBytes = 1024;  // 1023 characters and the terminating zero

LogObserver g_logObserver = nullptr;

}  // namespace

int LogPrint(const char* format, ...) {
    char line[kLogLineBytes];
    va_list args;
    va_start(args, format);
    int formatted = std::vsnprintf(line, sizeof line, format ? format : "", args);
    va_end(args);
    if (formatted < 0) line[0] = '\0';  // vsnprintf leaves the cut text terminated otherwise
    int written = std::printf("%s\n", line);
    // A log nobody reads any more (standard output closed) is dropped quietly; the next
    // line tries again.
    if (std::fflush(stdout) != 0 || written < 0) std::clearerr(stdout);
    if (g_logObserver) g_logObserver(line);
    return written;
}

void SetLogObserver(LogObserver observer) {
    g_logObserver = observer;
}
