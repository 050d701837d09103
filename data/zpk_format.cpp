/*
 * Reads, checks and writes the asset container. The writer works out every offset in memory,
 * writes header and table as one block and then the payloads in the same order; the reader accepts
 * a file only when its sizes, entry bounds and table checksum agree. Field positions, checksum
 * range and byte inversion must match on both sides, so a change to one needs its counterpart in
 * the other. Payload bytes are not covered by the checksum.
 */
#include "data/zpk_format.h"

#include <memory>
#include <set>

#include "data/crc32.h"

namespace {

// Each byte is widened to unsigned before its shift, since a byte of 128 or more moved up by 24
// would not fit a signed int.
uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Lets a check record its reason and return false in one statement; reason may be null.
bool Fail(std::string* reason, const char* text) {
    if (reason) *reason = text;
    return false;
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

}  // namespace

const ZpkEntry* ZpkTable::Find(uint32_t nameCrc) const {
    for (const ZpkEntry& e : entries)
        if (e.nameCrc == nameCrc) return &e;
    return nullptr;
}

// On failure the table may be partly filled, so the caller must discard it, as ZPK_Open does.
bool ZpkReadTable(std::FILE* file, ZpkTable* table, std::string* reason) {
    *table = ZpkTable{};
    if (fseeko(file, 0, SEEK_END) != 0) return Fail(reason, "cannot seek");
    const off_t size = ftello(file);
    if (size < 0 || fseeko(file, 0, SEEK_SET) != 0) return Fail(reason, "cannot seek");
    if (uint64_t(size) > 0xFFFFFFFFull) return Fail(reason, "larger than 4 GiB");
    table->realSize = uint32_t(size);
    if (table->realSize < kZpkHeaderSize) return Fail(reason, "shorter than its header");

    uint8_t head[kZpkHeaderSize];
    if (std::fread(head, 1, sizeof head, file) != sizeof head)
        return Fail(reason, "header unreadable");
    for (int i = 0; i < 4; ++i) table->header.magic[i] = head[i];
    table->header.tableCrc = ReadLe32(head + 4);
    table->header.entryCount = ReadLe16(head + 8);
    table->header.fileSize = ReadLe32(head + 10);

    // Checked before the entries are allocated, so the header's count cannot ask for a table
    // larger than the file. Three entries need 14 + 3 * 16 = 62 bytes.
    const uint64_t tableEnd = kZpkHeaderSize + uint64_t(kZpkEntrySize) * table->header.entryCount;
    if (table->realSize < tableEnd) return Fail(reason, "shorter than its entry table");

    // The checksum leaves out the magic and its own field. These 6 bytes are the entry count and
    // the file size; the raw entries follow in the loop.
    uint32_t crc = Crc32Update(kCrc32Start, head + 8, 6);
    table->entries.resize(table->header.entryCount);
    for (ZpkEntry& e : table->entries) {
        uint8_t raw[kZpkEntrySize];
        if (std::fread(raw, 1, sizeof raw, file) != sizeof raw)
            return Fail(reason, "entry table unreadable");
        e.nameCrc = ReadLe32(raw);
        e.offset = ReadLe32(raw + 4);
        e.length = ReadLe32(raw + 8);
        e.invertedCount = ReadLe32(raw + 12);
        // The sum needs 64 bits: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits
        // and pass. An empty entry may sit exactly at the end of the file.
        if (uint64_t(e.offset) + e.length > table->realSize)
            return Fail(reason, "an entry points past the end of the file");
        crc = Crc32Update(crc, raw, sizeof raw);
    }
    if (table->realSize != table->header.fileSize)
        return Fail(reason, "file size differs from the size in its header");
    if (Crc32Finish(crc) != table->header.tableCrc)
        return Fail(reason, "entry table checksum mismatch");
    return true;
}

// The out array must hold entry.length bytes. The seek is absolute, so entries can be read in any
// order.
bool ZpkReadPayload(std::FILE* file, const ZpkEntry& entry, uint8_t* out) {
    if (entry.length == 0) return true;
    if (fseeko(file, off_t(entry.offset), SEEK_SET) != 0) return false;
    if (std::fread(out, 1, entry.length, file) != entry.length) return false;
    const uint32_t inverted = entry.invertedCount < entry.length ? entry.invertedCount : entry.length;
    // Complementing twice restores a byte, so this undoes the writer's step: 0x5A is stored as
    // 0xA5.
    for (uint32_t i = 0; i < inverted; ++i) out[i] = uint8_t(~out[i]);
    return true;
}

bool ZpkWriteContainer(const std::string& path, const std::vector<ZpkSource>& assets,
                       std::string* reason) {
    if (assets.size() > kZpkMaxEntries) return Fail(reason, "more than 65535 assets");
    std::set<uint32_t> crcs;
    std::vector<ZpkEntry> entries(assets.size());
    uint64_t offset = kZpkHeaderSize + uint64_t(kZpkEntrySize) * assets.size();
    for (size_t i = 0; i < assets.size(); ++i) {
        const ZpkSource& a = assets[i];
        ZpkEntry& e = entries[i];
        e.nameCrc = Crc32(a.name.data(), a.name.size());
        // Find returns the first match, so a second asset with the same checksum could never be
        // reached.
        if (!crcs.insert(e.nameCrc).second) {
            if (reason) *reason = "two assets share the name checksum of \"" + a.name + "\"";
            return false;
        }
        // Both casts are exact in a container that is accepted: the offset passed the limit in the
        // previous round, and a length too large for 32 bits pushes the running offset over the
        // limit below.
        e.offset = uint32_t(offset);
        e.length = uint32_t(a.bytes.size());
        e.invertedCount = a.invertedCount < e.length ? a.invertedCount : e.length;
        offset += a.bytes.size();
        if (offset > 0xFFFFFFFFull) return Fail(reason, "container would pass 4 GiB");
    }

    std::vector<uint8_t> head(kZpkHeaderSize + kZpkEntrySize * entries.size());
    const ZpkHeader defaults;
    for (int i = 0; i < 4; ++i) head[i] = defaults.magic[i];
    PutLe16(&head[8], uint16_t(entries.size()));
    // After the loop the offset stands just past the last payload, which is the file size that
    // ZpkReadTable compares.
    PutLe32(&head[10], uint32_t(offset));
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* raw = &head[kZpkHeaderSize + kZpkEntrySize * i];
        PutLe32(raw, entries[i].nameCrc);
        PutLe32(raw + 4, entries[i].offset);
        PutLe32(raw + 8, entries[i].length);
        PutLe32(raw + 12, entries[i].invertedCount);
    }
    // Must come after all other fields are set, since it covers every header byte behind this
    // field and the whole table.
    PutLe32(&head[4], Crc32(&head[8], head.size() - 8));

    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
    if (!out) return Fail(reason, "cannot create the output file");
    bool ok = std::fwrite(head.data(), 1, head.size(), out.get()) == head.size();
    for (size_t i = 0; ok && i < assets.size(); ++i) {
        // The inversion works on a copy because the assets belong to the caller.
        std::vector<uint8_t> stored = assets[i].bytes;
        for (uint32_t k = 0; k < entries[i].invertedCount; ++k) stored[k] = uint8_t(~stored[k]);
        if (!stored.empty())
            ok = std::fwrite(stored.data(), 1, stored.size(), out.get()) == stored.size();
    }
    // The flush brings out errors for data still held in the buffer, and it runs even after a
    // failed write.
    ok = std::fflush(out.get()) == 0 && ok;
    return ok ? true : Fail(reason, "write failed");
}
