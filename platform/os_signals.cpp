/*
 * With both signals ignored, the write itself fails with an error code.
 */
#include <csignal>

#include "platform/os.h"

namespace platform {

void IgnoreSignalsOfFailedWrites() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
