/*
 * Redirects the descriptor rather than the stream, so output written straight to the descriptor is
 * silenced too.
 */
#include "platform/quiet_stdout.h"

#include <unistd.h>

#include <cstdio>

namespace platform {

QuietStdout::QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    std::FILE* null = std::fopen("/dev/null", "w");
    if (null) {
        dup2(fileno(null), STDOUT_FILENO);
        std::fclose(null);
    }
}

QuietStdout::~QuietStdout() {
    // Text still buffered must leave before the old output returns.
    std::fflush(stdout);
    if (saved_ >= 0) {
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
}

}  // namespace platform
