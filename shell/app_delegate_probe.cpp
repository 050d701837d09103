#include "shell/app_delegate_probe.h"

#include <cstdlib>
#include <cstring>

#include "platform/os.h"
#include "platform/process.h"
#include "scene/CCDirector.h"
#include "scene/CCTexture2D.h"
#include "shell/log_console.h"
#include "sound/oal_player.h"

namespace {

unsigned int g_probeFrame = 0;  // the presented frame to report after; 0: no probe
bool g_probeRate = false;       // count presented frames every second
uint32_t g_rateSince = 0;       // tick count of the last count
unsigned int g_rateFrames = 0;  // frames presented at the last count
unsigned int g_rateRun = 0;     // frames run (drawn or not) at the last count

// The frames presented tell what was drawn; the frames run tell the pacing, as a frame
// where nothing changed is run but not drawn.
void CountFrames(unsigned int presented) {
    const uint32_t now = platform::TickCount();
    const unsigned int run = scenegraph::CCDirector::sharedDirector()->getTotalFrames();
    if (g_rateSince == 0) {
        g_rateSince = now;
        g_rateFrames = presented;
        g_rateRun = run;
        return;
    }
    if (now - g_rateSince < 1000) return;
    LogPrint("probe: presented %u frames in %u ms", presented - g_rateFrames, now - g_rateSince);
    LogPrint("probe: ran %u frames in %u ms", run - g_rateRun, now - g_rateSince);
    g_rateSince = now;
    g_rateFrames = presented;
    g_rateRun = run;
}

void ReportAndQuit(unsigned int presented) {
    if (g_probeRate) CountFrames(presented);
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
    const char* rate = std::getenv("GLEAMIX_PROBE_FPS");
    g_probeRate = rate && std::strcmp(rate, "1") == 0;
    const char* frames = std::getenv("GLEAMIX_PROBE_FRAMES");
    const long n = frames ? std::strtol(frames, nullptr, 10) : 0;
    if (n >= 1 && n <= 1000000) g_probeFrame = unsigned(n);
    if (g_probeFrame || g_probeRate)
        scenegraph::CCDirector::sharedDirector()->setFramePresentedHook(&ReportAndQuit);
}
