// Gleamix: started from its data folder (assets.zpk and config.zcd in the working directory).
// --help and --version are answered before any window is made, and a machine without a
// display is told so at once instead of playing to nobody.
#include <cstdio>

#include "platform/os.h"
#include "platform/window.h"
#include "shell/app_delegate.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
    platform::IgnoreSignalsOfFailedWrites();
    switch (FindStartRequest(argc, argv)) {
        case StartRequest::Help:
            std::fputs(UsageText(platform::UserDataFolder()).c_str(), stdout);
            return 0;
        case StartRequest::Version:
            std::fputs(VersionText().c_str(), stdout);
            return 0;
        case StartRequest::Play:
            break;
    }
    if (!platform::HasGraphicalSession()) {
        std::fputs("no display: Gleamix needs a graphical session\n", stderr);
        return 1;
    }
    return RunGleamix(argc, argv);
}
