// The figures of the debug overlay: frame rate, the process's processor load and memory.
// Each function keeps its own process-wide sample and asks the system again only when its
// interval has passed (frame rate and processor once a second, memory twice a second), so
// calling them every frame costs a tick-count read.
#pragma once

#include <cstdint>

#include "platform/process.h"

// Frames per second over the last whole second or more; 0 during the first second.
float GetFrameRate();
// Processor load of the process over the last second or more, in percent of the whole
// machine's physical cores (a process keeping one of 8 logical processors on 4 cores busy
// shows about 50); 0 during the first second.
float GetCpuUsage();
// The process's working set in KiB, refreshed at most every 500 ms; 0 during the first
// half second.
int GetMemoryUsage();
// Adds the machine's physical cores and logical processors to the counts. When the core
// topology cannot be read, both counts become the processor count (logged).
void CountProcessors(uint32_t* cores, uint32_t* logical);

constexpr uint32_t kFrameRateIntervalMs = 1000;
constexpr uint32_t kCpuUsageIntervalMs = 1000;
constexpr uint32_t kMemoryUsageIntervalMs = 500;

// Where the figures come from. Tests hand in their own clock and readings; setting the
// sources also starts every sample afresh.
struct DebugStatsSources {
    uint32_t (*tickCount)();        // milliseconds, wrapping in 32 bits
    unsigned int (*totalFrames)();  // frames the director has finished
    bool (*processTimes)(platform::ProcessTimes* times);
    bool (*residentBytes)(uint64_t* bytes);
    uint32_t (*onlineProcessors)();
    uint32_t (*processorCores)();  // 0 when the topology cannot be read
};
// The game's own sources: the system clock, the director, /proc and /sys.
DebugStatsSources SystemDebugStatsSources();
void SetDebugStatsSources(const DebugStatsSources& sources);
