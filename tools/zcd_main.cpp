// zcd: shows how the game reads a configuration file. `zcd dump` loads a file from disk
// with the game's own parser and prints every section and every key with the kind and
// value of each stored value, so level and mod authors see exactly what the game sees.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "data/zcd_file.h"

namespace {

const char kUsage[] =
    "Usage: zcd dump FILE [--lang en|ru|none]\n"
    "\n"
    "Loads FILE (a path on disk) as a configuration file and prints, for each section in\n"
    "file order, a line [name] (empty for the top section), then one line per key:\n"
    "the key name, the count (0 for a single value), and for each stored value\n"
    "\" kind:value\" with the numeric kind (0 invalid, 2 string, 3 boolean, 4/12/28/44\n"
    "integer, 5 float). Strings are quoted with C escapes; \"invalid\" stands for a value\n"
    "that fits no form. A syntax error ends its section's listing with \"! error\".\n"
    "--lang picks which language-tagged strings are kept (default en).\n"
    "The loader's log lines go to standard error. Exit 1 when the file does not load.\n";

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

int UsageError(const char* what) {
    std::fprintf(stderr, "zcd: %s\n\n%s", what, kUsage);
    return 2;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        std::fprintf(stderr, "zcd: cannot read \"%s\": not a regular file\n", path.c_str());
        return false;
    }
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        std::fprintf(stderr, "zcd: cannot read \"%s\": %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    uint8_t chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        out->insert(out->end(), chunk, chunk + got);
    if (std::ferror(file.get())) {
        std::fprintf(stderr, "zcd: cannot read \"%s\": read error\n", path.c_str());
        return false;
    }
    return true;
}

// The game logs on standard output; while it works, that output goes to standard error and
// the listing to a copy of the original standard output.
class LogToStderr {
public:
    LogToStderr() {
        std::fflush(stdout);
        listingFd_ = dup(STDOUT_FILENO);
        if (listingFd_ >= 0 && dup2(STDERR_FILENO, STDOUT_FILENO) >= 0)
            listing_.reset(fdopen(listingFd_, "w"));
        if (!listing_ && listingFd_ >= 0) close(listingFd_);
    }
    ~LogToStderr() {
        if (!listing_) return;
        std::fflush(stdout);
        std::fflush(listing_.get());
        dup2(fileno(listing_.get()), STDOUT_FILENO);
    }
    // Where the listing goes; standard output itself when the redirection failed.
    std::FILE* listing() const { return listing_ ? listing_.get() : stdout; }

private:
    int listingFd_ = -1;
    FilePtr listing_;
};

void PrintString(std::FILE* out, const char* s) {
    std::fputc('"', out);
    for (; *s; ++s) {
        const unsigned char c = (unsigned char)*s;
        if (c == '\\')
            std::fputs("\\\\", out);
        else if (c == '"')
            std::fputs("\\\"", out);
        else if (c == '\n')
            std::fputs("\\n", out);
        else if (c < 32)
            std::fprintf(out, "\\x%02x", c);
        else
            std::fputc(c, out);
    }
    std::fputc('"', out);
}

void PrintValue(std::FILE* out, const ZCD_Value& v) {
    std::fprintf(out, " %u:", unsigned(v.kind));
    switch (v.kind) {
        case ZCD_INVALID:
            std::fputs("invalid", out);
            return;
        case ZCD_SKIPPED:
            std::fputs("skipped", out);
            return;
        case ZCD_STRING:
            PrintString(out, v.s ? v.s : "");
            return;
        case ZCD_BOOL:
            std::fprintf(out, "%d", v.i ? 1 : 0);
            return;
        case ZCD_FLOAT:
            std::fprintf(out, "%.9g", double(v.f));
            return;
        default:
            std::fprintf(out, "%d", int(v.i));
            return;  // every integer code
    }
}

void PrintKey(std::FILE* out, const ZCD_Key& key) {
    std::fprintf(out, "%s %u", key.name ? key.name : "", unsigned(key.count));
    const unsigned stored = key.count == 0 ? 1 : key.count;
    for (unsigned i = 0; key.values && i < stored; ++i) PrintValue(out, key.values[i]);
    std::fputc('\n', out);
}

// Walks every section in file order, repeated names included: the cursor is placed on each
// section directly, since a seek by name finds only the first of them.
void PrintSections(std::FILE* out, ZCD_File* file) {
    for (size_t i = 0; i < file->sections.size(); ++i) {
        const ZCD_Section section = file->sections[i];
        std::fprintf(out, "[%s]\n", section.name);
        file->cursor = section.start;
        file->sectionEnd = section.end;
        while (const ZCD_Key* key = ZCD_NextKey(file)) PrintKey(out, *key);
        if (file->cursor < file->sectionEnd) std::fputs("! error\n", out);
    }
}

int Dump(const std::vector<std::string>& args) {
    std::string path;
    const char* prefix = "en.";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--lang") {
            if (i + 1 >= args.size()) return UsageError("--lang needs en, ru or none");
            const std::string lang = args[++i];
            if (lang == "en")
                prefix = "en.";
            else if (lang == "ru")
                prefix = "ru.";
            else if (lang == "none")
                prefix = "";
            else
                return UsageError("--lang needs en, ru or none");
        } else if (path.empty()) {
            path = args[i];
        } else {
            return UsageError("dump takes one FILE");
        }
    }
    if (path.empty()) return UsageError("dump needs FILE");

    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes)) return 1;
    ZCD_SetLanguagePrefix(prefix);
    LogToStderr redirect;
    ZCD_FilePtr file(ZCD_LoadFromMemory(path.c_str(), bytes.data(), bytes.size(), nullptr));
    if (!file) {
        std::fprintf(stderr, "zcd: \"%s\" does not load\n", path.c_str());
        return 1;
    }
    PrintSections(redirect.listing(), file.get());
    return std::fflush(redirect.listing()) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool wantsHelp = !args.empty() && args[0] == "help";
    for (const std::string& a : args) wantsHelp |= a == "--help" || a == "-h";
    if (wantsHelp) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.empty()) return UsageError("no command");
    if (args[0] != "dump") return UsageError(("unknown command \"" + args[0] + "\"").c_str());
    args.erase(args.begin());
    return Dump(args);
}
