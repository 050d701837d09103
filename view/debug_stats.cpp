#include "view/debug_stats.h"

#include "platform/os.h"
#include "scene/CCDirector.h"
#include "platform/log.h"

namespace {

// Frames presented, not frames run: a frame that changed nothing is not drawn.
unsigned int DirectorTotalFrames() {
    return scenegraph::CCDirector::sharedDirector()->getPresentedFrames();
}

uint32_t SystemProcessorCores() {
    return platform::CountProcessorCores();
}

DebugStatsSources g_sources = SystemDebugStatsSources();

// A sample taken at most once per interval; its time starts at the first call.
struct Sample {
    bool started = false;
    uint32_t time = 0;

    // True (and the sample time moves to now) when the interval has passed since the last
    // sample; the first call only starts the clock.
    bool Due(uint32_t interval, uint32_t* elapsed) {
        const uint32_t now = g_sources.tickCount();
        if (!started) {
            started = true;
            time = now;
            return false;
        }
        *elapsed = now - time;  // wraps correctly across the 32-bit tick count
        if (*elapsed < interval) return false;
        time = now;
        return true;
    }
};

struct FrameRateState {
    Sample sample;
    unsigned int frames = 0;
    float rate = 0.0f;
};
struct CpuUsageState {
    Sample sample;
    platform::ProcessTimes times;  // zero at first: the first figure counts all time so far
    float load = 0.0f;
    uint32_t cores = 0;
    uint32_t logical = 0;
};
struct MemoryUsageState {
    Sample sample;
    int kib = 0;
};

FrameRateState g_frameRate;
CpuUsageState g_cpuUsage;
MemoryUsageState g_memoryUsage;

constexpr double kHundredNanosecondsPerMillisecond = 10000.0;

}  // namespace

DebugStatsSources SystemDebugStatsSources() {
    return DebugStatsSources{platform::TickCount,
                             DirectorTotalFrames,
                             platform::ReadProcessTimes,
                             platform::ReadResidentSetBytes,
                             platform::CountOnlineProcessors,
                             SystemProcessorCores};
}

void SetDebugStatsSources(const DebugStatsSources& sources) {
    g_sources = sources;
    g_frameRate = FrameRateState{};
    g_cpuUsage = CpuUsageState{};
    g_memoryUsage = MemoryUsageState{};
}

float GetFrameRate() {
    uint32_t elapsed = 0;
    if (g_frameRate.sample.Due(kFrameRateIntervalMs, &elapsed)) {
        const unsigned int frames = g_sources.totalFrames();
        g_frameRate.rate = float((frames - g_frameRate.frames) * 1000.0 / elapsed);
        g_frameRate.frames = frames;
    }
    return g_frameRate.rate;
}

void CountProcessors(uint32_t* cores, uint32_t* logical) {
    if (!cores || !logical) return;
    const uint32_t processors = g_sources.onlineProcessors();
    const uint32_t physical = g_sources.processorCores();
    if (physical == 0) {
        LogPrint("\nGetLogicalProcessorInformation is not supported.\n");
        *cores = processors;
        *logical = processors;
        return;
    }
    *cores += physical;
    *logical += processors;
}

float GetCpuUsage() {
    CpuUsageState& s = g_cpuUsage;
    if (!s.sample.started && s.cores == 0) CountProcessors(&s.cores, &s.logical);
    uint32_t elapsed = 0;
    if (!s.sample.Due(kCpuUsageIntervalMs, &elapsed)) return s.load;
    platform::ProcessTimes now;
    if (!g_sources.processTimes(&now)) return s.load;
    // Processor time over wall time, as a percentage of one processor...
    const uint64_t used = (now.user - s.times.user) + (now.kernel - s.times.kernel);
    double load = double(used) / (elapsed * kHundredNanosecondsPerMillisecond) * 100.0;
    // ...then of the physical cores, which the logical processors share.
    if (s.logical > 0) load = load * s.cores / s.logical;
    s.times = now;
    s.load = float(load);
    return s.load;
}

int GetMemoryUsage() {
    uint32_t elapsed = 0;
    uint64_t bytes = 0;
    if (g_memoryUsage.sample.Due(kMemoryUsageIntervalMs, &elapsed) &&
        g_sources.residentBytes(&bytes)) {
        g_memoryUsage.kib = int(bytes / 1024);
    }
    return g_memoryUsage.kib;
}
