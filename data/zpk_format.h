// The asset container "assets.zpk": a 14-byte header, a table of 16-byte entries found by
// the CRC-32 of the asset's name, and the payloads. All integers little-endian.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr uint32_t kZpkHeaderSize = 14;
constexpr uint32_t kZpkEntrySize = 16;
constexpr uint32_t kZpkMaxEntries = 65535;

struct ZpkHeader {
    uint8_t magic[4] = {'Z', 'P', 'K', '1'};  // not read back: the reader ignores these bytes
    uint32_t tableCrc = 0;
    uint16_t entryCount = 0;
    uint32_t fileSize = 0;
};

struct ZpkEntry {
    uint32_t nameCrc = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
    uint32_t invertedCount = 0;  // leading payload bytes stored as their complement
};

struct ZpkTable {
    ZpkHeader header;
    uint32_t realSize = 0;
    std::vector<ZpkEntry> entries;

    // The first entry in table order whose name CRC matches, or null.
    const ZpkEntry* Find(uint32_t nameCrc) const;
};

// Reads and checks header and table: sizes, every entry inside the file, the table CRC.
// On failure returns false with a short reason ("shorter than its header", ...).
bool ZpkReadTable(std::FILE* file, ZpkTable* table, std::string* reason);

// Reads one entry's payload, complementing its first invertedCount bytes (at most length).
bool ZpkReadPayload(std::FILE* file, const ZpkEntry& entry, uint8_t* out);

// One asset to pack: its name and bytes, and how many leading bytes to store inverted.
struct ZpkSource {
    std::string name;
    std::vector<uint8_t> bytes;
    uint32_t invertedCount = 0;
};

// Writes a container holding the assets in the given order. Fails (with a reason) on more
// than 65535 assets, duplicate names, or a file that would pass 4 GiB.
bool ZpkWriteContainer(const std::string& path, const std::vector<ZpkSource>& assets,
                       std::string* reason);
