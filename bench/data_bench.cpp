// Speed of the data layer against a plain read of the same bytes:
//  - loading a 1 MB configuration file and walking every key, beside a memchr scan of it;
//  - ZPK_AssetExists and ZPK_ReadAsset of a small asset in a 65,535-entry container, beside
//    a plain pass over the entry table bytes and a plain seek-and-read of the asset's bytes;
//  - loading a saved profile, which meets the mission files to add what an update brought,
//    beside parsing the profile's bytes alone.
// Each figure carries counters: base_ns (the plain read, same run, per operation) and
// x_base (the ratio); the lookups also give ns_per_entry (time per table entry scanned).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "data/crc32.h"
#include "data/profile.h"
#include "data/zcd_file.h"
#include "data/zpk_container.h"
#include "data/zpk_format.h"
#include "platform/os.h"
#include "platform/quiet_stdout.h"

namespace {

// Processor time of this process in nanoseconds: the figures must not depend on what else
// the machine is running.
double CpuNanoseconds() {
    return double(std::clock()) * (1e9 / CLOCKS_PER_SEC);
}

// Times the plain read in growing batches (at least 50 ms in all) and sets the counters
// beside the figure: its time per operation and the ratio of the measured loop to it.
template <typename PlainRead>
void ReportAgainstPlainRead(benchmark::State& state, double measuredNs, PlainRead read) {
    const double perOperation = measuredNs / double(state.iterations());
    size_t runs = 0;
    double elapsed = 0;
    const double start = CpuNanoseconds();
    for (size_t batch = 1; elapsed < 5e7; batch *= 2) {
        for (size_t i = 0; i < batch; ++i) read();
        runs += batch;
        elapsed = CpuNanoseconds() - start;
    }
    const double basePerOperation = elapsed / double(runs);
    state.counters["base_ns"] = basePerOperation;
    state.counters["x_base"] = perOperation / basePerOperation;
}

// A configuration file of at least 1 MiB in the shape of the game's mission files: sections
// with comments, tagged texts, integers in every width, floats, booleans and arrays.
std::string MakeConfiguration() {
    std::string text;
    char line[512];
    for (int section = 0; text.size() < (1u << 20); ++section) {
        std::snprintf(line, sizeof line,
                      "~ level %d of the generated mission\n"
                      "[level%d]\n"
                      "$name:en.\"Level %d\" $name:ru.\"Uroven %d\"\n"
                      "$size:{8,6}   $chainMood:6   $target:%d\n"
                      "$decay:%d.25 $tapCost:-%d $bonusTime:70000 $colour:#FF80%02X\n"
                      "$help:\"Tap a smile to cheer it up;\\nswipe to turn its gaze.\"\n"
                      "$timed:yes $hidden:off\n"
                      "$cells:{1,2,3,4,5,6,7,8,9,1,2,3,4,5,6,7,8,9,1,2,3,4,5,6}\n"
                      "$stars:{%d,%d,%d}\n",
                      section, section, section, section, section % 40, section % 9, section % 300,
                      section & 0xFF, section, section + 1, section + 2);
        text += line;
    }
    return text;
}

void WalkEveryKey(ZCD_File* file, size_t* keys) {
    for (const ZCD_Section& section : file->sections) {
        file->cursor = section.start;
        file->sectionEnd = section.end;
        while (const ZCD_Key* key = ZCD_NextKey(file)) {
            benchmark::DoNotOptimize(key->values[0].i);
            ++*keys;
        }
    }
}

size_t CountByMemchr(const char* bytes, size_t length, char wanted) {
    size_t found = 0;
    const char* end = bytes + length;
    for (const char* p = bytes; p < end; ++found) {
        p = static_cast<const char*>(std::memchr(p, wanted, size_t(end - p)));
        if (!p) break;
        ++p;
    }
    return found;
}

void BM_ZcdLoadAndWalk1MB(benchmark::State& state) {
    const std::string text = MakeConfiguration();
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t keys = 0;
    double measuredNs = 0;
    {
        platform::QuietStdout quiet;
        const double start = CpuNanoseconds();
        for (auto _ : state) {
            ZCD_FilePtr file(ZCD_LoadFromMemory("bench", bytes, text.size(), nullptr));
            if (!file) {
                state.SkipWithError("the generated configuration does not load");
                return;
            }
            keys = 0;
            WalkEveryKey(file.get(), &keys);
        }
        measuredNs = CpuNanoseconds() - start;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["keys"] = double(keys);
    ReportAgainstPlainRead(state, measuredNs, [&] {
        benchmark::DoNotOptimize(CountByMemchr(text.data(), text.size(), '$'));
    });
}
BENCHMARK(BM_ZcdLoadAndWalk1MB)->Unit(benchmark::kMillisecond);

// A container of 65,535 small assets in a private folder, opened as the game opens it.
class BigContainer {
public:
    static constexpr int kEntries = 65535;

    static BigContainer& Get() {
        static BigContainer container;
        return container;
    }
    static std::string Name(int index) {
        char name[64];
        std::snprintf(name, sizeof name, "sprites/hi/tile%05d.png", index);
        return name;
    }
    bool ok() const { return ok_; }
    const ZpkTable& table() const { return table_; }
    std::FILE* file() const { return file_.get(); }
    // The entry table as bytes, the same bytes a lookup walks.
    const std::vector<uint8_t>& rawTable() const { return rawTable_; }

private:
    BigContainer() {
        char pattern[] = "/tmp/gleamix-bench-XXXXXX";
        if (!mkdtemp(pattern) || chdir(pattern) != 0) return;
        folder_ = pattern;
        std::vector<ZpkSource> assets(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            assets[i].name = Name(i);
            assets[i].bytes.assign(64, uint8_t(i));
            assets[i].invertedCount = 16;
        }
        std::string reason;
        if (!ZpkWriteContainer("assets.zpk", assets, &reason)) return;
        {
            platform::QuietStdout quiet;
            ZPK_ResetForTests();
            if (!ZPK_Open()) return;
            SetResourceDirectory("assets");  // start-up order: container first, then this
        }
        file_.reset(std::fopen("assets.zpk", "rb"));
        std::string why;
        if (!file_ || !ZpkReadTable(file_.get(), &table_, &why)) return;
        rawTable_.resize(size_t(kZpkEntrySize) * kEntries);
        if (fseeko(file_.get(), kZpkHeaderSize, SEEK_SET) != 0 ||
            std::fread(rawTable_.data(), 1, rawTable_.size(), file_.get()) != rawTable_.size())
            return;
        ok_ = true;
    }
    ~BigContainer() {
        if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
    }
    struct FileCloser {
        void operator()(std::FILE* f) const {
            if (f) std::fclose(f);
        }
    };
    bool ok_ = false;
    std::string folder_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    ZpkTable table_;
    std::vector<uint8_t> rawTable_;
};

// The asset's place in the table: 0 is found first, 65534 only after scanning every entry.
void SetLookupCounters(benchmark::State& state, double measuredNs, int index) {
    state.counters["entries_scanned"] = index + 1;
    state.counters["ns_per_entry"] = measuredNs / double(state.iterations()) / (index + 1);
}

void BM_ZpkAssetExists(benchmark::State& state) {
    BigContainer& container = BigContainer::Get();
    if (!container.ok()) return state.SkipWithError("cannot build the container");
    const int index = int(state.range(0));
    const std::string name = BigContainer::Name(index);
    const double start = CpuNanoseconds();
    for (auto _ : state)
        if (!ZPK_AssetExists(name.c_str(), 1)) return state.SkipWithError("asset not found");
    const double measuredNs = CpuNanoseconds() - start;
    SetLookupCounters(state, measuredNs, index);
    // The plain read: the same table bytes the lookup walks, up to the entry, folded
    // 64 bits at a time.
    const std::vector<uint8_t>& raw = container.rawTable();
    const size_t words = size_t(kZpkEntrySize) * size_t(index + 1) / 8;
    ReportAgainstPlainRead(state, measuredNs, [&] {
        uint64_t folded = 0;
        for (size_t i = 0; i < words; ++i) {
            uint64_t word;
            std::memcpy(&word, raw.data() + 8 * i, 8);
            folded ^= word;
        }
        benchmark::DoNotOptimize(folded);
    });
}
BENCHMARK(BM_ZpkAssetExists)->Arg(0)->Arg(BigContainer::kEntries - 1);

void BM_ZpkReadAsset(benchmark::State& state) {
    BigContainer& container = BigContainer::Get();
    if (!container.ok()) return state.SkipWithError("cannot build the container");
    const int index = int(state.range(0));
    const std::string name = BigContainer::Name(index);
    const ZpkEntry* entry = container.table().Find(Crc32(name.data(), name.size()));
    if (!entry) return state.SkipWithError("asset not in the table");
    const double start = CpuNanoseconds();
    for (auto _ : state) {
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(name.c_str(), &length, 1));
        if (!bytes || length != entry->length) return state.SkipWithError("asset not read");
        benchmark::DoNotOptimize(bytes[0]);
    }
    const double measuredNs = CpuNanoseconds() - start;
    SetLookupCounters(state, measuredNs, index);
    // The plain read: seek to the asset's bytes and read them into a fresh buffer.
    std::FILE* file = container.file();
    ReportAgainstPlainRead(state, measuredNs, [&] {
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[entry->length]);
        if (fseeko(file, off_t(entry->offset), SEEK_SET) == 0)
            benchmark::DoNotOptimize(std::fread(bytes.get(), 1, entry->length, file));
        benchmark::DoNotOptimize(bytes[0]);
    });
}
BENCHMARK(BM_ZpkReadAsset)->Arg(0)->Arg(BigContainer::kEntries - 1);

// The folder the benchmark was started in (the build folder), before any case moves.
const std::string kStartFolder = platform::WorkingDirectory();

// A saved profile loaded as at start-up: the file read and parsed, then every mission file
// probed for its levels (the shipped mission 1 beside the profile, and the probe that finds
// no mission 2). The plain read parses the profile's bytes alone.
void BM_ProfileLoadMeetingMissionFiles(benchmark::State& state) {
    std::vector<uint8_t> mission;
    std::string reason;
    if (platform::ReadRegularFile(kStartFolder + "assets_stage/xdesc/mission1.zcd", 1 << 20,
                                  &mission, &reason) != platform::FileRead::Ok) {
        state.SkipWithError("no assets_stage/xdesc/mission1.zcd: run from the build folder");
        return;
    }
    char pattern[] = "/tmp/gleamix-bench-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = pattern;
    std::system("mkdir -p assets/xdesc");
    std::FILE* f = std::fopen("assets/xdesc/mission1.zcd", "wb");
    if (f) {
        std::fwrite(mission.data(), 1, mission.size(), f);
        std::fclose(f);
    }
    std::vector<uint8_t> saved;
    {
        platform::QuietStdout quiet;
        ZPK_ResetForTests();
        SetResourceDirectory("assets");
        ZSP_UseFile(folder + "/profile.zsp");
        ZSP_ResetForTests();
        ZSP_Get();
        ZSP_Save();
        platform::ReadRegularFile(folder + "/profile.zsp", kZspMaxFileSize, &saved, &reason);
    }
    uint16_t levels = 0;
    const double start = CpuNanoseconds();
    {
        platform::QuietStdout quiet;
        for (auto _ : state) {
            ZSP_ResetForTests();
            levels = ZSP_OfferedLevels(1);
            benchmark::DoNotOptimize(levels);
        }
    }
    const double measured = CpuNanoseconds() - start;
    state.counters["levels"] = levels;
    ReportAgainstPlainRead(state, measured, [&] {
        ZSP_Profile parsed;
        benchmark::DoNotOptimize(ZSP_Parse(saved.data(), saved.size(), &parsed));
    });
    ZSP_UseMemoryOnly();
    ZSP_ResetForTests();
    std::system(("rm -rf '" + folder + "'").c_str());
}
BENCHMARK(BM_ProfileLoadMeetingMissionFiles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
