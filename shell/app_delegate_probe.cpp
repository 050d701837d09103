#include "shell/app_delegate_probe.h"

#include <cstdlib>

#include "platform/process.h"
#include "scene/CCDirector.h"
#include "scene/CCTexture2D.h"
#include "shell/log_console.h"
#include "sound/oal_player.h"

namespace {

unsigned int g_probeFrame = 0;  // the presented frame to report after; 0: no probe

void ReportAndQuit(unsigned int presented) {
    if (presented != g_probeFrame) return;
    uint64_t resident = 0;
    platform::ReadResidentSetBytes(&resident);
    LogPrint(
        "probe: frame %u presented; resident %llu bytes; textures %llu, decoded audio %llu, "
        "OpenAL buffers %llu bytes",
        presented, static_cast<unsigned long long>(resident),
        static_cast<unsigned long long>(scenegraph::CCTexture2D::liveBytes()),
        static_cast<unsigned long long>(OAL_DecodedBytes()),
        static_cast<unsigned long long>(OAL_BufferBytes()));
    scenegraph::CCDirector::sharedDirector()->end();
}

}  // namespace

void ProbeMark(const char* step) {
    if (g_probeFrame) LogPrint("probe: %s", step);
}

void InstallFrameProbe() {
    const char* frames = std::getenv("GLEAMIX_PROBE_FRAMES");
    if (!frames) return;
    const long n = std::strtol(frames, nullptr, 10);
    if (n < 1 || n > 1000000) return;
    g_probeFrame = unsigned(n);
    scenegraph::CCDirector::sharedDirector()->setFramePresentedHook(&ReportAndQuit);
}
