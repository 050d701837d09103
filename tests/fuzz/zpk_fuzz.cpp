// Any bytes at all as an asset container: the checks must refuse or accept them without
// reading out of bounds, every accepted entry's payload must be readable, and the game's
// own open and lookup must agree. Also joins input-derived paths.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/zpk_container.h"
#include "data/zpk_format.h"
#include "fuzz/fuzz_folder.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A private folder for the container, used as the resource folder so the game finds it there
// (libFuzzer keeps the working directory for its corpus and artifacts).
std::string g_folder;
std::string ContainerPath() {
    return g_folder + "/assets.zpk";
}

bool WriteContainer(const uint8_t* data, size_t size) {
    FilePtr out(std::fopen(ContainerPath().c_str(), "wb"));
    if (!out) return false;
    if (size && std::fwrite(data, 1, size, out.get()) != size) return false;
    return std::fclose(out.release()) == 0;
}

void CheckJoin(const std::string& base, const std::string& name) {
    char out[kAssetPathMax];
    JoinAssetPath(base.c_str(), name.c_str(), out);
    if (std::strlen(out) >= kAssetPathMax) __builtin_trap();
    JoinAssetPath(base, name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    // In memory when the machine offers it: the container is rewritten for every input.
    g_folder = fuzz_support::MakeFuzzFolder("/dev/shm", "zpk");
    if (g_folder.empty()) g_folder = fuzz_support::MakeFuzzFolder("/tmp", "zpk");
    if (g_folder.empty()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteContainer(data, size)) std::abort();

    FilePtr file(std::fopen(ContainerPath().c_str(), "rb"));
    if (!file) std::abort();
    ZpkTable table;
    std::string reason;
    const bool valid = ZpkReadTable(file.get(), &table, &reason);
    if (valid) {
        for (const ZpkEntry& entry : table.entries) {
            if (uint64_t(entry.offset) + entry.length > size) __builtin_trap();
            std::vector<uint8_t> payload(entry.length);
            if (!ZpkReadPayload(file.get(), entry, payload.data())) __builtin_trap();
        }
    } else if (reason.empty()) {
        __builtin_trap();  // a refusal always says why
    }

    // The game's open runs the same checks and must reach the same verdict.
    ZPK_ResetForTests();
    SetResourceDirectory(g_folder.c_str());
    if (ZPK_Open() != (valid ? 1 : 0)) __builtin_trap();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Paths joined from the input: split at the first zero byte into base and name.
    const size_t cut = text.find('\0');
    const std::string base = text.substr(0, cut).substr(0, 400);
    const std::string rest = cut == std::string::npos ? "" : text.substr(cut + 1);
    CheckJoin(base, rest.substr(0, rest.find('\0')).substr(0, 400));

    // A lookup by an input-derived name, only below the private folder: an absolute or
    // climbing name would read any file on this machine.
    const std::string name = base.substr(0, 300);
    const bool outside = name.empty() || name[0] == '/' || name[0] == '\\' ||
                         (name.size() > 1 && name[1] == ':') ||
                         name.find("..") != std::string::npos;
    if (outside) return 0;
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> asset(ZPK_ReadAsset(name.c_str(), &length, 1));
    if (bool(asset) != bool(ZPK_AssetExists(name.c_str(), 1))) __builtin_trap();
    return 0;
}
