// zpk: packs, lists, checks and unpacks the game's asset container ("assets.zpk").
// The container stores only the CRC-32 of each asset name, so listing and extracting need
// the names from elsewhere: a names list (one per line) or the folder that was packed.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "data/crc32.h"
#include "data/zpk_format.h"
#include "platform/folder_writer.h"
#include "platform/os.h"
#include "tools/tool_version.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxNameLength = 259;  // the game finds no asset with a longer name

// The limits 65535 and 259 are typed out in this text, so a change to kZpkMaxEntries or
// kMaxNameLength has to be made here too.
const char kUsage[] =
    "Usage: zpk <command> ...\n"
    "\n"
    "  zpk pack DIR OUT [--invert N]\n"
    "      Packs every regular file under DIR into the container OUT, named by its path\n"
    "      relative to DIR with \"/\" between folders, in sorted order. --invert N stores the\n"
    "      first N bytes of each payload complemented. Refuses more than 65535 files, names\n"
    "      longer than 259 bytes and names whose CRC-32 collide. Symbolic links to files are\n"
    "      packed and named; links to folders, dangling links and loops are named and skipped.\n"
    "  zpk list FILE [--names LIST] [--dir DIR]\n"
    "      One line per entry: name CRC (hex), offset, length, inverted count, and the name\n"
    "      when LIST (a text file, one asset name per line) or the packed folder DIR has it\n"
    "      (control characters and backslashes in names are written as C escapes).\n"
    "  zpk verify FILE\n"
    "      Runs the game's start-up checks on FILE: exit 0 when it would open, else 1 and\n"
    "      the reason.\n"
    "  zpk extract FILE DIR --names LIST\n"
    "      Writes every asset of LIST found in FILE to DIR/<name>, creating folders. Never\n"
    "      writes through a symbolic link inside DIR: names that are absolute, climb out of\n"
    "      DIR, hold a NUL byte or pass through a link are refused, and the link is named.\n"
    "      Names not in the container are reported. Exit 1 when a name was refused or an\n"
    "      asset could not be written.\n"
    "\n"
    "  zpk --help | --version\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 bad command line.\n";

// Lets FilePtr close its file on every return path, so the commands below need no fclose of their
// own.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Returns the exit status 2 besides printing, so a command can leave with a plain return of this
// call. The text is only read during the call, which is why callers may pass c_str() of a
// temporary string.
int UsageError(const char* what) {
    std::fprintf(stderr, "zpk: %s\n\n%s", what, kUsage);
    return 2;
}

// A whole regular file of at most 4 GiB (a container's limit).
bool ReadBytes(const fs::path& path, std::vector<uint8_t>* out, std::string* reason) {
    return platform::ReadRegularFile(path.string(), 0xFFFFFFFFull, out, reason) ==
           platform::FileRead::Ok;
}

// A name as one printable line: control characters, DEL and backslashes as C escapes.
std::string Printable(const std::string& name) {
    std::string out;
    // Read as unsigned char so that bytes from 128 up, such as those of UTF-8 letters, are not
    // negative and do not fall under c < 32; they pass through unchanged.
    for (unsigned char c : name) {
        // Doubling the backslash keeps the output unambiguous: a real newline gives \n, while a
        // name holding a backslash and an n gives \\n.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 32 || c == 127) {
            // Room for a backslash, an x, two hex digits and the closing zero. Two digits are
            // enough because c is at most 127 here: a carriage return, byte 13, becomes \x0d.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out;
}

// The path with links and ".." resolved as far as it exists; empty when that fails.
fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist yet, which Pack needs for an
    // output still to be written. Code that compares two results must rule out the empty one, or
    // two failures would look like the same file.
    fs::path result = fs::weakly_canonical(path, ec);
    return ec ? fs::path() : result;
}

// Compares the text of the paths only, so both should be resolved beforehand. With the folder
// /a/b, the path /a/b/c gives "c" and is inside, while /a/x gives "../x" and is not. An empty
// result, as when only one path is absolute, counts as outside.
bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// Whether a symbolic link found in a packed folder is packed (a link to a regular file),
// saying so on standard error either way.
bool ReportLink(const fs::path& link, const fs::path& dir) {
    std::error_code ec;
    // status follows the link, so target describes what the link leads to, and a dangling or
    // looping link shows up in ec.
    const fs::file_status target = fs::status(link, ec);
    const std::string shown = Printable(link.string());
    if (ec) {
        std::fprintf(stderr, "zpk: skipping the symbolic link \"%s\": %s\n", shown.c_str(),
                     ec == std::errc::too_many_symbolic_link_levels ? "it loops"
                                                                    : "its target does not exist");
        return false;
    }
    if (fs::is_directory(target)) {
        std::fprintf(stderr, "zpk: skipping the symbolic link \"%s\": it leads to a folder\n",
                     shown.c_str());
        return false;
    }
    if (!fs::is_regular_file(target)) {
        std::fprintf(stderr, "zpk: skipping the symbolic link \"%s\": not a regular file\n",
                     shown.c_str());
        return false;
    }
    // The resolved path serves the message only: a link that leaves the folder is still packed,
    // with a note. dir is resolved as well, since it may itself be reached through a link.
    const fs::path resolved = Canonical(link);
    std::fprintf(stderr, "zpk: packing the symbolic link \"%s\" to \"%s\"%s\n", shown.c_str(),
                 Printable(resolved.string()).c_str(),
                 IsInside(resolved, Canonical(dir)) ? "" : " (outside the folder)");
    return true;
}

// Every regular file under dir as its relative path with "/" separators, sorted bytewise
// so the same folder always packs to the same container. Links count when they lead to a
// regular file; with reportLinks every link is named on standard error.
bool CollectFiles(const fs::path& dir, bool reportLinks, std::vector<std::string>* names,
                  std::string* reason) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        *reason = "\"" + dir.string() + "\" is not a folder";
        return false;
    }
    // With its default options the iterator does not descend through links to folders, so a link
    // back to a parent cannot make the walk endless. A folder that may not be opened ends the walk
    // with an error instead of being passed over.
    fs::recursive_directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code statError;
        // Links are tested first because is_regular_file follows them and would accept one without
        // the report. Both ways of judging a link accept the same ones, so list --dir knows the
        // links pack accepted, just without the messages.
        if (it->is_symlink(statError)) {
            if (!(reportLinks ? ReportLink(it->path(), dir) : it->is_regular_file(statError)))
                continue;
        } else if (!it->is_regular_file(statError)) {
            continue;
        }
        // For the folder "data" and the file data/ui/a.png the name is "ui/a.png". The CRC is
        // taken over exactly this text, so another spelling of the path would not match.
        names->push_back(it->path().lexically_relative(dir).generic_string());
    }
    // Errors from the constructor and from increment both just end the loop, so this check is what
    // tells a broken walk from a finished one. names may be partly filled by then.
    if (ec) {
        *reason = "cannot walk \"" + dir.string() + "\": " + ec.message();
        return false;
    }
    std::sort(names->begin(), names->end());
    return true;
}

// Text file, one asset name per line (a trailing carriage return is dropped, empty lines
// are skipped).
bool ReadNamesList(const std::string& path, std::vector<std::string>* names) {
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadBytes(path, &bytes, &reason)) {
        std::fprintf(stderr, "zpk: cannot read the names list \"%s\": %s\n", path.c_str(),
                     reason.c_str());
        return false;
    }
    std::string line;
    // Ends the current line. The carriage return is dropped before the test for emptiness, so a
    // blank line ending in one is skipped too. Spaces stay part of the name.
    auto flush = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names->push_back(line);
        line.clear();
    };
    for (uint8_t b : bytes) {
        if (b == '\n')
            flush();
        else
            line += char(b);
    }
    // The last line may lack a newline, and its name would be lost without this call. After a
    // closing newline, line is empty and nothing is added.
    flush();
    return true;
}

bool ParseCount(const char* text, uint32_t* out) {
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an older error would
    // otherwise be taken for one of its own.
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // Refuses empty text, trailing characters as in "12x", and values above 4294967295. The
    // leading minus has its own test because strtoull accepts one and wraps the number into the
    // unsigned range.
    if (!*text || *end || errno || v > 0xFFFFFFFFull || text[0] == '-') return false;
    *out = uint32_t(v);
    return true;
}

// A lone "-" counts as an ordinary argument. A path that begins with "-" has to be written as
// "./-name" to be taken as one.
bool IsOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// Settles everything about the names (count, length, CRC) before reading any payload, so a folder
// refused for its names costs no file reads and leaves the old container alone.
int Pack(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    uint32_t invert = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--invert") {
            if (i + 1 >= args.size()) return UsageError("pack: --invert needs a byte count");
            // ++i steps onto the count, so the loop does not take it for a folder; the error text
            // then quotes args[i], which is already the count.
            if (!ParseCount(args[++i].c_str(), &invert))
                return UsageError(
                    ("pack: --invert needs a byte count, not \"" + args[i] + "\"").c_str());
        } else if (IsOption(args[i])) {
            return UsageError(("pack: unknown option \"" + args[i] + "\"").c_str());
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() < 2) return UsageError("pack needs DIR and OUT");
    if (positional.size() > 2)
        return UsageError(
            ("pack: unexpected argument \"" + positional[2] + "\" after DIR and OUT").c_str());
    const fs::path dir = positional[0];
    const std::string out = positional[1];

    std::vector<std::string> names;
    std::string reason;
    if (!CollectFiles(dir, true, &names, &reason)) {
        std::fprintf(stderr, "zpk: %s\n", reason.c_str());
        return 1;
    }
    // A container written into the folder it packs must not swallow its previous self.
    const std::string temporary = out + ".part";
    // Both are resolved because dir and out may spell the same place differently. The ".part" file
    // is included since an interrupted run can leave one behind.
    const fs::path outputs[] = {Canonical(out), Canonical(temporary)};
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& name) {
                                   // Resolving each file also drops a link that leads to the
                                   // output. A file that cannot be resolved stays in the list: its
                                   // empty path must not match an output path that failed to
                                   // resolve as well.
                                   const fs::path file = Canonical(dir / name);
                                   return !file.empty() &&
                                          (file == outputs[0] || file == outputs[1]);
                               }),
                names.end());
    // Counted after the removal above, so an earlier container in the folder does not use up an
    // entry.
    if (names.size() > kZpkMaxEntries) {
        std::fprintf(stderr, "zpk: \"%s\" holds %zu files; a container takes at most %u\n",
                     dir.c_str(), names.size(), unsigned(kZpkMaxEntries));
        return 1;
    }
    // Holds pointers into names, which must not be sorted, grown or shrunk from here on.
    std::map<uint32_t, const std::string*> byCrc;
    for (const std::string& name : names) {
        // The length is in bytes, not characters: 259 pass and 260 are refused.
        if (name.size() > kMaxNameLength) {
            std::fprintf(stderr, "zpk: name \"%s\" is %zu bytes long; the game finds at most %zu\n",
                         name.c_str(), name.size(), kMaxNameLength);
            return 1;
        }
        // emplace leaves an existing entry as it is, so on a clash the iterator leads to the
        // earlier name and both can be reported. The two could not be told apart in a container
        // that keeps only the CRC.
        const auto [it, fresh] = byCrc.emplace(Crc32(name.data(), name.size()), &name);
        if (!fresh) {
            std::fprintf(stderr, "zpk: \"%s\" and \"%s\" have the same name CRC %08x\n",
                         it->second->c_str(), name.c_str(), unsigned(it->first));
            return 1;
        }
    }

    std::vector<ZpkSource> sources(names.size());
    // 64 bits wide, since several files can add up to more than 4 GiB.
    uint64_t total = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        sources[i].name = names[i];
        sources[i].invertedCount = invert;
        // Each payload stays in memory until the container is written, so a large folder needs as
        // much memory. One unreadable file ends the pack before any output is begun.
        if (!ReadBytes(dir / names[i], &sources[i].bytes, &reason)) {
            std::fprintf(stderr, "zpk: cannot read \"%s\": %s\n", (dir / names[i]).c_str(),
                         reason.c_str());
            return 1;
        }
        total += sources[i].bytes.size();
    }

    // Written beside the target and renamed, so a failed pack never leaves half a container.
    if (!ZpkWriteContainer(temporary, sources, &reason)) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "zpk: cannot write \"%s\": %s\n", out.c_str(), reason.c_str());
        return 1;
    }
    // Appending ".part" keeps the temporary file in the same folder as out, so the rename stays
    // within one folder; on POSIX it replaces an existing container in one step.
    if (std::rename(temporary.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "zpk: cannot write \"%s\": %s\n", out.c_str(), std::strerror(errno));
        // Comes after the message because remove may change errno, which the message still needs.
        std::remove(temporary.c_str());
        return 1;
    }
    std::printf("zpk: packed %zu files (%llu bytes) into %s\n", names.size(),
                (unsigned long long)total, out.c_str());
    return 0;
}

// Opens a container and runs the start-up checks on it; false with the reason printed.
bool OpenChecked(const std::string& path, FilePtr* file, ZpkTable* table) {
    // An empty answer means no objection. Asking before fopen matters for something like a FIFO,
    // where opening for reading can block.
    const std::string problem = platform::RegularFileProblem(path);
    if (!problem.empty()) {
        std::fprintf(stderr, "zpk: %s: cannot read: %s\n", path.c_str(), problem.c_str());
        return false;
    }
    file->reset(std::fopen(path.c_str(), "rb"));
    if (!*file) {
        std::fprintf(stderr, "zpk: %s: cannot read: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::string reason;
    // On failure the file stays with the caller's FilePtr, which closes it.
    if (!ZpkReadTable(file->get(), table, &reason)) {
        std::fprintf(stderr, "zpk: %s: bad container: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

int Verify(const std::vector<std::string>& args) {
    if (args.size() != 1) return UsageError("verify needs FILE");
    FilePtr file;
    ZpkTable table;
    // list and extract open their container through the same function, so what verify rejects they
    // reject too, with the same message.
    if (!OpenChecked(args[0], &file, &table)) return 1;
    std::printf("%s: ok, %u entries, %u bytes\n", args[0].c_str(),
                unsigned(table.header.entryCount), unsigned(table.realSize));
    return 0;
}

// Names by their CRC, from a names list and from the relative paths of a folder.
void AddKnownNames(const std::vector<std::string>& names, std::map<uint32_t, std::string>* known) {
    // emplace keeps the first name for a CRC, so when two sources disagree, the option given first
    // on the command line wins.
    for (const std::string& n : names) known->emplace(Crc32(n.data(), n.size()), n);
}

int List(const std::vector<std::string>& args) {
    if (args.empty()) return UsageError("list needs FILE");
    std::map<uint32_t, std::string> known;
    // After FILE the arguments come in pairs of option and value, hence the step of two. Options
    // may be repeated, and their names add up in known.
    for (size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return UsageError("option without its value");
        std::vector<std::string> names;
        if (args[i] == "--names") {
            if (!ReadNamesList(args[i + 1], &names)) return 1;
        } else if (args[i] == "--dir") {
            std::string reason;
            if (!CollectFiles(args[i + 1], false, &names, &reason)) {
                std::fprintf(stderr, "zpk: %s\n", reason.c_str());
                return 1;
            }
        } else {
            return UsageError(
                ("list: unknown option \"" + args[i] + "\" (list takes --names LIST and --dir DIR)")
                    .c_str());
        }
        AddKnownNames(names, &known);
    }
    FilePtr file;
    ZpkTable table;
    if (!OpenChecked(args[0], &file, &table)) return 1;
    for (const ZpkEntry& e : table.entries) {
        const auto name = known.find(e.nameCrc);
        // The blank is printed only along with a name, so nameless lines have none at the end. The
        // string from Printable lives until printf returns, which keeps its c_str() valid.
        std::printf("%08x %u %u %u%s%s\n", unsigned(e.nameCrc), unsigned(e.offset),
                    unsigned(e.length), unsigned(e.invertedCount), name == known.end() ? "" : " ",
                    name == known.end() ? "" : Printable(name->second).c_str());
    }
    return 0;
}

// The name as a path below the output folder, or "" when it is absolute or climbs out.
// Both separators count, like the game's own loose-file lookup.
std::string SafeRelativePath(const std::string& name) {
    // The test for a colon in second place catches drive prefixes such as "C:x", which need no
    // leading separator.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':'))
        return "";
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= name.size()) {
        const size_t next = name.find_first_of("/\\", i);
        // When no separator is left, substr takes the rest and i moves to size() + 1, which ends
        // the loop. A name ending in a separator yields one last empty part, which is skipped.
        const std::string part = name.substr(i, next == std::string::npos ? next : next - i);
        i = next == std::string::npos ? name.size() + 1 : next + 1;
        if (part.empty() || part == ".") continue;
        // ".." takes back the folder before it and climbs out when there is none: "ui/../a.png"
        // becomes "a.png", while "ui/../../a.png" gives "".
        if (part == "..") {
            if (parts.empty()) return "";
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // Joined with "/" whichever separator the name used. A name that cancels itself out, such as
    // "ui/..", also ends as "" and is refused by Extract.
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

int Extract(const std::vector<std::string>& args) {
    // Tested before the count, so a misspelt option is quoted instead of getting the general
    // message.
    if (args.size() > 2 && args[2] != "--names")
        return UsageError(
            ("extract: unknown argument \"" + args[2] + "\" (expected --names LIST)").c_str());
    if (args.size() != 4) return UsageError("extract needs FILE DIR --names LIST");
    std::vector<std::string> names;
    if (!ReadNamesList(args[3], &names)) return 1;
    FilePtr file;
    ZpkTable table;
    if (!OpenChecked(args[0], &file, &table)) return 1;

    platform::FolderWriter folder(args[1]);
    std::string reason;
    if (!folder.Open(&reason)) {
        std::fprintf(stderr, "zpk: %s\n", reason.c_str());
        return 1;
    }
    size_t written = 0, missing = 0, refused = 0, failed = 0;
    for (const std::string& name : names) {
        const std::string shown = Printable(name);
        // The CRC is taken over the name as listed, before SafeRelativePath reshapes it, because a
        // reshaped name would have another CRC.
        const ZpkEntry* entry = table.Find(Crc32(name.data(), name.size()));
        if (!entry) {
            std::fprintf(stderr, "zpk: not in the container: \"%s\"\n", shown.c_str());
            ++missing;
            continue;
        }
        const std::string relative = SafeRelativePath(name);
        const char* refusal = name.find('\0') != std::string::npos ? "it holds a NUL byte"
                              : relative.empty()                   ? "it leads outside the folder"
                                                                   : nullptr;
        if (refusal) {
            std::fprintf(stderr, "zpk: refused \"%s\": %s\n", shown.c_str(), refusal);
            ++refused;
            continue;
        }
        std::vector<uint8_t> bytes(entry->length);
        if (!ZpkReadPayload(file.get(), *entry, bytes.data())) {
            std::fprintf(stderr, "zpk: cannot read \"%s\" from the container\n", shown.c_str());
            ++failed;
            continue;
        }
        // Refusal and failure are told apart by the words "symbolic link" in reason, so this
        // depends on the wording FolderWriter uses. Either one leads to exit status 1; only the
        // count and the message differ.
        if (!folder.Write(relative, bytes.data(), bytes.size(), &reason)) {
            // A link in the way is a refusal; anything else is a failure to write.
            const bool link = reason.find("symbolic link") != std::string::npos;
            std::fprintf(stderr, "zpk: %s \"%s\": %s\n", link ? "refused" : "cannot extract",
                         shown.c_str(), Printable(reason).c_str());
            ++(link ? refused : failed);
            continue;
        }
        ++written;
    }
    std::printf("zpk: extracted %zu assets, %zu not in the container, %zu refused, %zu failed\n",
                written, missing, refused, failed);
    // Missing names do not change the exit status, so a list may cover more names than the
    // container holds.
    return refused || failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswerVersion("zpk", argc, argv)) return 0;
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised at any position, so "zpk pack --help" prints the usage instead of running
    // pack.
    const bool wantsHelp = std::any_of(
        args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
    if (args.empty()) return UsageError("no command");
    if (wantsHelp || args[0] == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string command = args[0];
    // Each command sees only its own arguments, so args[0] inside it is its first operand.
    args.erase(args.begin());
    if (command == "pack") return Pack(args);
    if (command == "list") return List(args);
    if (command == "verify") return Verify(args);
    if (command == "extract") return Extract(args);
    return UsageError(("unknown command \"" + command + "\"").c_str());
}
