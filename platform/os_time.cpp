/*
 * Reads the monotonic clock as milliseconds and the wall clock as local time fields.
 */
#include <time.h>

#include "platform/os.h"

namespace platform {

uint32_t TickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    // Keeps the low 32 bits, so the count wraps after about 49.7 days.
    return uint32_t(ms);
}

LocalTime CurrentLocalTime() {
    LocalTime result;
    const time_t now = time(nullptr);
    tm local{};
    if (!localtime_r(&now, &local)) return result;
    result.seconds = local.tm_sec;
    result.minutes = local.tm_min;
    result.hours = local.tm_hour;
    result.day = local.tm_mday;
    // tm_mon counts from 0: January is 0.
    result.month = local.tm_mon;
    return result;
}

}  // namespace platform
