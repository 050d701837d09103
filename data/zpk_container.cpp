/*
 * Finds assets by name and returns their bytes, trying a loose file on disk before the entry in
 * the container. ZPK_Open resolves the container's path, checks its table and keeps the file open;
 * ZPK_ReadAsset and ZPK_AssetExists then look entries up by the CRC of the name. Path handling is
 * purely textual in NormalisePath, and ResolvePath adds the tests for what exists on disk. The
 * open container, the resource folder and the captured working directory are process-wide, so the
 * resource folder has to be set before ZPK_Open or any lookup that depends on it.
 */
#include "data/zpk_container.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "data/crc32.h"
#include "data/zpk_format.h"
#include "platform/os.h"
#include "platform/log.h"

namespace {

constexpr const char* kContainerName = "assets.zpk";

// Lets FilePtr close the file on each early return of the functions below.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Process-wide state of the container: its path, the open file and the checked table.
struct Container {
    // Raised last in ZPK_Open and lowered first in CloseContainer, so a true value means that file
    // and table belong together.
    bool open = false;
    std::string path;
    FilePtr file;
    ZpkTable table;
};
Container g_container;
std::string g_resourceDirectory;
std::string g_workingDirectory;  // captured once, with a trailing "/"

const std::string& WorkingDirectory() {
    // Captured on first use. A later change of the process's folder goes unnoticed until
    // ZPK_ResetForTests clears the text.
    if (g_workingDirectory.empty()) g_workingDirectory = platform::WorkingDirectory();
    return g_workingDirectory;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAbsolute(const std::string& path) {
    // A colon as second character counts as a drive, so "C:/data" is absolute although it has no
    // leading separator.
    return (!path.empty() && IsSeparator(path[0])) || (path.size() >= 2 && path[1] == ':');
}

std::string NormalisePath(const std::string& base, const std::string& name) {
    // A root ("/") comes only from the start of the joined text: a name never escapes its
    // base by starting with a separator.
    std::string work = base;
    // An empty base gets no separator, which would turn a relative name into a rooted one. Doubled
    // separators do no harm, since the loop skips runs of them.
    if (!work.empty() && !IsSeparator(work.back())) work += '/';
    work += name;
    const bool rooted = !work.empty() && IsSeparator(work[0]);

    std::vector<std::string> parts;
    size_t keptDotDots = 0;  // leading ".." that nothing before them could cancel
    size_t i = 0;
    while (i < work.size()) {
        while (i < work.size() && IsSeparator(work[i])) ++i;
        size_t start = i;
        while (i < work.size() && !IsSeparator(work[i])) ++i;
        // Reached when only trailing separators were left, so "a/b/" gives "a/b".
        if (i == start) break;
        std::string part = work.substr(start, i - start);
        if (part == ".") continue;
        if (part == "..") {
            // A drive at the front is never cancelled: "C:/.." stays "C:".
            const bool isDrive = parts.size() == 1 && parts[0].size() == 2 && parts[0][1] == ':';
            // Parts beyond the kept ".." are real components that can be cancelled. For
            // "a/../../b" the first ".." removes "a", the second finds nothing and is kept, and
            // the result is "../b". Under a root or a drive the surplus ".." is dropped instead.
            if (parts.size() > keptDotDots && !isDrive) {
                parts.pop_back();
            } else if (!rooted && !isDrive) {
                parts.push_back(part);  // ".." above the start stays
                ++keptDotDots;
            }
            continue;
        }
        parts.push_back(std::move(part));
    }
    // A root without components gives "/", and a relative path that cancels out completely gives
    // an empty text.
    std::string out = rooted ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '/';
        out += parts[k];
    }
    return out;
}

// Strictly less, to leave room for the terminating zero: 259 characters fit, 260 do not.
bool FitsPathLimit(const std::string& path) { return path.size() < kAssetPathMax; }

// The path where a loose file would override the asset, or "" when it cannot exist.
// Local mode resolves the name first; both modes test the lexically normalised path, since
// Linux walks ".." only through folders that exist.
std::string DiskPathFor(const char* name, bool fromAssets) {
    std::string path;
    if (fromAssets) {
        path = JoinAssetPath(g_resourceDirectory, name);
    } else {
        const std::string resolved = ResolvePath(name);
        // The "./" base vanishes in normalisation, so a relative result stays relative to the
        // process's current folder.
        path = JoinAssetPath(IsAbsolute(resolved) ? "" : "./", resolved);
    }
    // Callers take the empty text as no file on disk and go on to the container.
    return FitsPathLimit(path) ? path : std::string();
}

const ZpkEntry* FindInContainer(const char* name) {
    if (!g_container.open) return nullptr;
    // The CRC covers the name exactly as given, without normalising. "a/../b" can therefore match
    // a loose file "b", but in the container only an entry packed under that same spelling.
    return g_container.table.Find(Crc32(name, std::strlen(name)));
}

// Pointers returned by FindInContainer point into this table and must not be used after this call.
// The stored path stays.
void CloseContainer() {
    g_container.open = false;
    g_container.file.reset();
    g_container.table = ZpkTable{};
}

}  // namespace

char* JoinAssetPath(const char* base, const char* name, char* out) {
    // The join is built completely before out is written, so out may be the same buffer as base or
    // name.
    std::string joined = JoinAssetPath(std::string(base ? base : ""), std::string(name ? name : ""));
    if (!FitsPathLimit(joined)) joined.clear();
    std::memcpy(out, joined.c_str(), joined.size() + 1);
    return out;
}

std::string JoinAssetPath(const std::string& base, const std::string& name) {
    return NormalisePath(base, name);
}

void SetResourceDirectory(const char* name) {
    g_resourceDirectory = name ? name : "";
    // ResolvePath puts the name directly behind this text, so the separator has to be there. An
    // empty folder stays empty and adds nothing.
    if (!g_resourceDirectory.empty() && !IsSeparator(g_resourceDirectory.back()))
        g_resourceDirectory += '/';
}

const std::string& GetResourceDirectory() { return g_resourceDirectory; }

std::string ResolvePath(const char* name) {
    const std::string given = name ? name : "";
    // Absolute names are only normalised; neither their existence nor their length is tested.
    if (IsAbsolute(given)) return NormalisePath("", given);
    // A resource folder given as an absolute path is used as it stands.
    const std::string resourceName = g_resourceDirectory + given;
    // The resource folder is tried first, so when both places hold the name the one there wins.
    const std::string inResources = IsAbsolute(resourceName)
                                        ? NormalisePath("", resourceName)
                                        : NormalisePath(WorkingDirectory(), resourceName);
    if (FitsPathLimit(inResources) && platform::PathExists(inResources)) return inResources;
    const std::string inWorkingDirectory = NormalisePath(WorkingDirectory(), given);
    if (FitsPathLimit(inWorkingDirectory) && platform::PathExists(inWorkingDirectory))
        return inWorkingDirectory;
    // Nothing was found: the name goes back unnormalised, and the caller's own attempt to open it
    // decides.
    return given;
}

uint8_t* ReadWholeFile(const char* path, uint32_t* length) {
    uint32_t unused = 0;
    // A caller that passes null for the length gets a local one, which spares the later writes a
    // test.
    if (!length) length = &unused;
    *length = 0;
    std::vector<uint8_t> bytes;
    bool ok = false;
    // On Linux fopen can open a folder for reading, so the kind of path is tested first.
    if (path && platform::IsRegularFile(path)) {
        FilePtr file(std::fopen(path, "rb"));
        if (file && fseeko(file.get(), 0, SEEK_END) == 0) {
            const off_t size = ftello(file.get());
            // The length is reported in 32 bits, so a file of 4 GiB or more is refused, not cut
            // short.
            if (size >= 0 && uint64_t(size) <= 0xFFFFFFFFull &&
                fseeko(file.get(), 0, SEEK_SET) == 0) {
                bytes.resize(size_t(size));
                // An empty file succeeds here, with zero bytes asked for and zero read. A short
                // read counts as failure.
                ok = std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
            }
        }
    }
    if (!ok) {
        const std::string text = std::string("Get data from file(") + (path ? path : "") + ") failed!";
        platform::ShowNotice("Notification", text.c_str());
        return nullptr;
    }
    // At least one byte is allocated, so an empty file still gives an array that the caller
    // releases with delete[].
    auto* out = new (std::nothrow) uint8_t[bytes.size() ? bytes.size() : 1];
    if (!out) return nullptr;
    if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
    *length = uint32_t(bytes.size());
    return out;
}

int ZPK_Open() {
    // The old container is given up before the new one is tried, so each failure below leaves none
    // open.
    CloseContainer();
    g_container.path = ResolvePath(kContainerName);
    FilePtr file(platform::IsRegularFile(g_container.path)
                     ? std::fopen(g_container.path.c_str(), "rb")
                     : nullptr);
    if (!file) {
        LogPrint("ERROR: Can't read %s file", kContainerName);
        return 0;
    }
    std::string reason;
    if (!ZpkReadTable(file.get(), &g_container.table, &reason)) {
        // The table is read straight into the shared state, and a failed read may leave it partly
        // filled.
        g_container.table = ZpkTable{};
        LogPrint("ERROR: Bad format %s file", kContainerName);
        return 0;
    }
    g_container.file = std::move(file);
    g_container.open = true;
    LogPrint("zorvane: Loaded container: \"%s\" (entries: %d) HDD support: %s", kContainerName,
             int(g_container.table.header.entryCount), "allowed");
    return 1;
}

uint8_t* ZPK_ReadAsset(const char* name, uint32_t* length, int fromAssets) {
    if (!name || !length) return nullptr;
    const std::string diskPath = DiskPathFor(name, fromAssets != 0);
    if (!diskPath.empty() && platform::IsRegularFile(diskPath)) {
        LogPrint("Get from HDD \"%s\"", diskPath.c_str());
        // A loose file settles the matter: if reading it fails, the container is not tried and
        // *length becomes 0.
        return ReadWholeFile(diskPath.c_str(), length);
    }
    // Applies the disk path limit to container names too, so a name of 260 characters or more is
    // not found in either place.
    if (std::strlen(name) >= kAssetPathMax) return nullptr;
    const ZpkEntry* entry = FindInContainer(name);
    if (!entry) return nullptr;
    auto* out = new (std::nothrow) uint8_t[entry->length ? entry->length : 1];
    if (!out) {
        LogPrint("zorvane: Error: not enough memory for asset \"%s\" (%u bytes)", name,
                 unsigned(entry->length));
        return nullptr;
    }
    // *length is written only after this succeeds, so a failed payload read leaves the caller's
    // value alone.
    if (!ZpkReadPayload(g_container.file.get(), *entry, out)) {
        LogPrint("zorvane: Error: can't read asset \"%s\" from %s", name, kContainerName);
        delete[] out;
        return nullptr;
    }
    *length = entry->length;
    return out;
}

// Repeats the tests of ZPK_ReadAsset in the same order, so a change to one lookup has to be made
// in both. It reads no payload: a found asset can still fail to load.
int ZPK_AssetExists(const char* name, int fromAssets) {
    if (!name) return 0;
    const std::string diskPath = DiskPathFor(name, fromAssets != 0);
    if (!diskPath.empty() && platform::IsRegularFile(diskPath)) return 1;
    if (std::strlen(name) >= kAssetPathMax) return 0;
    return FindInContainer(name) ? 1 : 0;
}

// The resource folder ends up empty, so it has to be set again before assets are looked up under
// it.
void ZPK_ResetForTests() {
    CloseContainer();
    g_container.path.clear();
    g_workingDirectory.clear();
    g_resourceDirectory.clear();
}
