// Gleamix: started from its data folder (assets.zpk and config.zcd in the working directory).
#include "platform/os.h"
#include "shell/app_delegate.h"

int main(int argc, char** argv) {
    platform::IgnoreSignalsOfFailedWrites();
    return RunGleamix(argc, argv);
}
