/*
 * Writes files below one folder that is held open as a descriptor, resolving each step of a name
 * relative to the folder before it. Write checks the parts of the name, walks or creates the
 * subfolders without following links, puts the bytes into a temporary file beside the target and
 * renames it into place, so the target holds its old content or the complete new one. The
 * constructor only remembers a failed open; Write reports it through Open. Other refusals pass
 * through Fail, which records the system's error code, or 0 when a rule of this code was the
 * cause.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/folder_writer.h"
#include "platform/os.h"

namespace platform {

namespace {

// Closes a descriptor on every way out of a scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    // Two owners would close the same number twice, and by then it could belong to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    // The swap hands the old descriptor to the temporary on the right, whose destructor closes it.
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    // Gives up ownership, so that Write can close the file itself and see the result.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Empty pieces are kept for Write to reject: "a//b" gives "a", "" and "b". Even an empty name
// gives one part, so the result always has a last element.
std::vector<std::string> SplitParts(const std::string& relative) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = relative.find('/', start);
        parts.push_back(relative.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// What stands at name inside the folder fd, without following a link: the reason it cannot
// be used as wanted, or "" when it can.
std::string Obstacle(int fd, const std::string& name, const std::string& shown, bool wantFolder) {
    struct stat st {};
    // A name that cannot be examined, usually because nothing is there, is no obstacle; the open
    // or create that Write tries reports the real error.
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return "";
    if (S_ISLNK(st.st_mode)) return Quoted(shown) + " is a symbolic link";
    if (wantFolder && !S_ISDIR(st.st_mode)) return Quoted(shown) + " is not a folder";
    if (!wantFolder && S_ISDIR(st.st_mode)) return Quoted(shown) + " is a folder";
    if (!wantFolder && !S_ISREG(st.st_mode)) return Quoted(shown) + " is not a regular file";
    return "";
}

// The system may take fewer bytes than offered, so the loop advances by what was written. With a
// hook the pieces are at most 512 bytes and it hears the running total: 1200 bytes written in full
// pieces report 512, 1024 and 1200.
bool WriteAll(int fd, const uint8_t* bytes, size_t size, void (*chunkHook)(size_t)) {
    const size_t chunk = chunkHook ? 512 : size;
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd, bytes + done, std::min(chunk, size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so the caller is given one to report.
            if (n == 0) errno = EIO;
            return false;
        }
        done += size_t(n);
        if (chunkHook) chunkHook(done);
    }
    return true;
}

}  // namespace

FolderWriter::FolderWriter(const std::string& folder, bool createMissing) : folder_(folder) {
    // The result is not needed: if the folder could not be made, the open below fails and keeps
    // the reason.
    if (createMissing && !PathExists(folder)) MakeDirectories(folder);
    fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Kept at once, since later calls overwrite errno before Write gets to report it.
    if (fd_ < 0) openError_ = errno;
}

FolderWriter::~FolderWriter() {
    if (fd_ >= 0) close(fd_);
}

bool FolderWriter::Fail(std::string* reason, std::string why, int error) {
    *reason = std::move(why);
    lastError_ = error;
    return false;
}

bool FolderWriter::Open(std::string* reason) const {
    if (fd_ >= 0) return true;
    *reason = "cannot open the folder " + Quoted(folder_) + ": " +
              (openError_ == ENOTDIR ? "not a folder" : std::strerror(openError_));
    return false;
}

bool FolderWriter::Write(const std::string& relative, const uint8_t* bytes, size_t size,
                         std::string* reason) {
    lastError_ = 0;
    if (!Open(reason)) {
        lastError_ = openError_;
        return false;
    }
    const std::vector<std::string> parts = SplitParts(relative);
    // An absolute name shows up as an empty first part. That and ".." would lead out of the
    // folder, and a zero byte would cut the name short in the system calls.
    for (const std::string& part : parts) {
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos)
            return Fail(reason, "not a plain relative name", 0);
    }
    std::string shown = folder_;
    // A duplicate, because the walk closes each folder it leaves while fd_ must stay open for the
    // next Write.
    Descriptor folder(dup(fd_));
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        shown += "/" + parts[i];
        const char* name = parts[i].c_str();
        int next = openat(folder.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT) {
            // If something else created the name in between, the second open decides whether it is
            // usable.
            if (mkdirat(folder.get(), name, 0755) != 0 && errno != EEXIST) {
                // Saved before the message is built, which may itself change errno.
                const int error = errno;
                return Fail(reason, "cannot create " + Quoted(shown) + ": " + std::strerror(error),
                            error);
            }
            next = openat(folder.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            const int error = errno;
            const std::string obstacle = Obstacle(folder.get(), name, shown, true);
            if (!obstacle.empty()) return Fail(reason, obstacle, 0);
            return Fail(reason, "cannot open " + Quoted(shown) + ": " + std::strerror(error),
                        error);
        }
        // Steps down into the subfolder and closes the one above it.
        folder = Descriptor(next);
    }

    const std::string& leaf = parts.back();
    shown += "/" + leaf;
    const std::string obstacle = Obstacle(folder.get(), leaf, shown, false);
    if (!obstacle.empty()) return Fail(reason, obstacle, 0);
    // A fresh name beside the target: O_EXCL never opens what is already there.
    std::string temporary;
    Descriptor file(-1);
    for (unsigned attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
        // For "map.dat" and process 4321 the first try is ".map.dat.part4321-0". Cutting the leaf
        // at 200 bytes keeps the whole name under the usual limit of 255.
        temporary = "." + leaf.substr(0, 200) + ".part" + std::to_string(getpid()) + "-" +
                    std::to_string(attempt);
        file = Descriptor(openat(folder.get(), temporary.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        // Only a name in use is worth another number; other errors would just repeat.
        if (file.get() < 0 && errno != EEXIST) break;
    }
    if (file.get() < 0) {
        const int error = errno;
        return Fail(reason, "cannot write " + Quoted(shown) + ": " + std::strerror(error), error);
    }
    bool written = WriteAll(file.get(), bytes, size, chunkHook_);
    // The content is synced before the rename, so that after a crash the name does not stand for
    // data that never reached the disk.
    if (written && durable_) written = fsync(file.get()) == 0;
    // Taken before close, which may overwrite it.
    int error = errno;
    // close can report a write error that was held back until now, so it counts towards success.
    const bool closed = close(file.release()) == 0;
    if (written && !closed) error = errno;
    // renameat replaces a name, never what a link at that name points to.
    bool renamed = written && closed &&
                   renameat(folder.get(), temporary.c_str(), folder.get(), leaf.c_str()) == 0;
    if (written && closed && !renamed) error = errno;
    if (!renamed) {
        unlinkat(folder.get(), temporary.c_str(), 0);
        return Fail(reason, "cannot write " + Quoted(shown) + ": " + std::strerror(error), error);
    }
    // The target already has its new content here; a failure means only that the rename may not
    // survive a crash.
    if (durable_ && fsync(folder.get()) != 0) {
        const int error = errno;
        return Fail(reason, "cannot write " + Quoted(shown) + ": " + std::strerror(error), error);
    }
    return true;
}

}  // namespace platform
