/*
 * Computes a CRC-32 one byte at a time through a 256-entry table filled during static
 * initialisation; callers pass in and get back the running value, so separate blocks can be
 * chained.
 */
#include "data/crc32.h"

#include <array>

namespace {

std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

const std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

uint32_t Crc32Update(uint32_t running, const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i) running = kCrcTable[(running ^ bytes[i]) & 0xFF] ^ (running >> 8);
    return running;
}
