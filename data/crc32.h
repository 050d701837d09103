// The published CRC-32 (reflected polynomial 0xEDB88320): one routine for the container's
// table check, asset-name lookup and the profile's checksum.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kCrc32Start = 0xFFFFFFFFu;

// Continues a running CRC (start with kCrc32Start, finish with Crc32Finish).
uint32_t Crc32Update(uint32_t running, const void* data, size_t length);
inline uint32_t Crc32Finish(uint32_t running) { return ~running; }

// The CRC-32 of one block of bytes.
inline uint32_t Crc32(const void* data, size_t length) {
    return Crc32Finish(Crc32Update(kCrc32Start, data, length));
}
