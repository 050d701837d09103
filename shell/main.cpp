// Gleamix: started from its data folder (assets.zpk and config.zcd in the working directory).
#include "shell/app_delegate.h"

int main(int argc, char** argv) {
    return RunGleamix(argc, argv);
}
