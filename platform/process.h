// What the process costs the machine, for the debug overlay: processor time used, memory
// held, and the machine's processors. Reads /proc, getrusage, sysconf and the processor
// topology under /sys; every reader answers false or 0 when its source cannot be read.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Processor time the process has used since it started, in 100-nanosecond units.
struct ProcessTimes {
    uint64_t kernel = 0;
    uint64_t user = 0;
};
bool ReadProcessTimes(ProcessTimes* times);

// The process's resident set size in bytes (its working set).
bool ReadResidentSetBytes(uint64_t* bytes);

// Bytes of the C heap handed out and not yet freed (what a leak grows; the resident set also
// holds the driver's mappings and freed memory the allocator keeps).
bool ReadHeapInUseBytes(uint64_t* bytes);

// Logical processors online (at least 1).
uint32_t CountOnlineProcessors();

// Physical cores: the distinct sibling sets ("topology/core_cpus_list", or the older
// "thread_siblings_list") of the processors "cpuN" under root; 0 when none can be read.
constexpr char kProcessorTopologyRoot[] = "/sys/devices/system/cpu";
uint32_t CountProcessorCores(const std::string& root = kProcessorTopologyRoot);

}  // namespace platform
