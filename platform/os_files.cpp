/*
 * Wraps the system's file calls so that callers get a plain result and a readable reason instead
 * of errno. The path questions use stat, which follows symbolic links, while the reader opens the
 * file first and then judges the descriptor it holds. To save a file durably, write a temporary
 * one, pass it to SyncFile, and only then call ReplaceFile, which syncs the folder but not the
 * file's content. The functions share no state, so those two steps are the one order a caller has
 * to keep.
 */
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os.h"

namespace platform {

std::string WorkingDirectory() {
    std::vector<char> buffer(4096);
    if (!getcwd(buffer.data(), buffer.size())) return "./";
    std::string dir(buffer.data());
    // The root folder already ends in a slash and must not become "//".
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::string RegularFileProblem(const std::string& path) {
    struct stat st {};
    // The empty path is tested first, so errno is read only after stat has failed. ENOTDIR counts
    // as missing too: below a plain file, as in "notes.txt/a", nothing can exist.
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return path.empty() || errno == ENOENT || errno == ENOTDIR ? "no such file"
                                                                   : std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    return "";
}

FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes,
                         std::string* reason) {
    bytes->clear();
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting.
    const int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // An empty problem means a regular file is there but could not be opened, for instance for
        // lack of permission; that is Refused, not Missing.
        const std::string problem = RegularFileProblem(path);
        *reason = problem.empty() ? std::strerror(errno) : problem;
        return problem == "no such file" ? FileRead::Missing : FileRead::Refused;
    }
    struct stat st {};
    FileRead result = FileRead::Refused;
    // Asking the descriptor and not the path means that the file checked is the file read, even if
    // the name is given to another one meanwhile.
    if (fstat(fd, &st) != 0) {
        *reason = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        *reason = "is a folder";
    } else if (!S_ISREG(st.st_mode)) {
        *reason = "not a regular file";
    } else if (uint64_t(st.st_size) > maxBytes) {
        *reason = "larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        result = FileRead::Ok;
        uint8_t chunk[1 << 16];
        // The size is checked again while reading: the file may grow after fstat.
        for (;;) {
            const ssize_t got = read(fd, chunk, sizeof chunk);
            // A signal interrupted the call before it read anything, so the read is simply
            // repeated.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                *reason = std::strerror(errno);
                result = FileRead::Refused;
                break;
            }
            if (got == 0) break;
            // Exactly maxBytes is allowed: with a limit of 100000, 65536 bytes followed by 34464
            // pass, and one byte more is refused.
            if (bytes->size() + size_t(got) > maxBytes) {
                *reason = "larger than " + std::to_string(maxBytes) + " bytes";
                result = FileRead::Refused;
                break;
            }
            bytes->insert(bytes->end(), chunk, chunk + got);
        }
    }
    close(fd);
    // A read that failed halfway has already stored some chunks; they are dropped so that content
    // comes only with Ok.
    if (result != FileRead::Ok) bytes->clear();
    return result;
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to, bool* taken,
                            std::string* reason) {
    *taken = false;
    // The kernel checks the name and moves the file in one step, so a file created at the last
    // moment is not overwritten.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) {
        *taken = true;
        return false;
    }
    // These two codes say that the file system or the kernel lacks the flag; other errors are real
    // failures of the rename.
    if (errno != EINVAL && errno != ENOSYS) {
        *reason = std::strerror(errno);
        return false;
    }
    // A file system without the no-replace rename: look first, then rename.
    struct stat st {};
    // lstat does not follow links, so even a link that points nowhere counts as a name in use.
    if (lstat(to.c_str(), &st) == 0) {
        *taken = true;
        return false;
    }
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    *reason = std::strerror(errno);
    return false;
}

bool MakeDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i) {
        // Each slash and the end of the text complete a prefix: "a/b" creates "a", then "a/b". A
        // leading slash leaves the prefix empty, and it is skipped.
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty() && !PathExists(partial)) {
                // EEXIST is no failure: another process may have created the folder since the
                // check.
                if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
            }
        }
        if (i < path.size()) partial += path[i];
    }
    struct stat st {};
    // PathExists also accepts a plain file, so the last word is whether a folder really stands
    // there.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SyncFile(std::FILE* file) {
    // The stream's buffer has to reach the kernel first, because fsync covers only what the kernel
    // already holds.
    return file && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool ReplaceFile(const std::string& tempPath, const std::string& finalPath) {
    // The rename swaps the name in one step, so a reader finds the old file or the new one. Both
    // paths must lie on the same file system.
    if (std::rename(tempPath.c_str(), finalPath.c_str()) != 0) return false;
    const size_t slash = finalPath.rfind('/');
    // The slash is kept so that "/save.dat" yields "/" and not an empty name.
    const std::string folder = slash == std::string::npos ? "." : finalPath.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);  // best effort: some file systems refuse to sync a folder
        close(fd);
    }
    return true;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // Started without HOME (a service, env -i): the account's own home still holds its data.
    const struct passwd* account = getpwuid(getuid());
    if (account && account->pw_dir && *account->pw_dir) return account->pw_dir;
    return ".";
}

std::string UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        base = HomeFolder() + "/.local/share";
    }
    // base cannot be empty here, which back() requires: one branch checked the variable, the other
    // appended text.
    if (base.back() != '/') base += '/';
    return base + "Gleamix";
}

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace platform
