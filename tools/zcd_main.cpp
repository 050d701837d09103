// zcd: shows how the game reads a configuration file. `zcd dump` loads a file from disk
// with the game's own parser and prints every section and every key with the kind and
// value of each stored value, so level and mod authors see exactly what the game sees.
// `zcd check` points at the line and column of every error the game's loader reports and
// warns where the game reads something other than what was probably meant.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "data/zcd_file.h"
#include "platform/os.h"
#include "tools/tool_version.h"

namespace {

const char kUsage[] =
    "Usage: zcd dump FILE [--lang en|ru|none]\n"
    "       zcd check FILE\n"
    "       zcd --help | --version\n"
    "\n"
    "Loads FILE (a path on disk) as a configuration file and prints, for each section in\n"
    "file order, a line [name] (empty for the top section), then one line per key:\n"
    "the key name, the count (0 for a single value), and for each stored value\n"
    "\" kind:value\" with the numeric kind (0 invalid, 2 string, 3 boolean, 4/12/28/44\n"
    "integer, 5 float). Strings are quoted with C escapes; \"invalid\" stands for a value\n"
    "that fits no form. A syntax error ends its section's listing with \"! error\".\n"
    "--lang picks which language-tagged strings are kept (default en).\n"
    "The loader's log lines go to standard error. Exit 1 when the file does not load.\n"
    "\n"
    "check loads FILE the same way and prints FILE:LINE:COL: error: ... for every error\n"
    "the loader reports, and FILE:LINE:COL: warning: ... where the game reads something\n"
    "other than what was probably meant (a NUL byte ending the text, values run together,\n"
    "an integer clamped, an array cut at 65535 values, a string that never ends).\n"
    "Exit 1 on any error, 0 otherwise.\n";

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

// A configuration file's text is indexed with 32 bits by the loader.
constexpr size_t kMaxFileBytes = 0xFFFFFFF0u;

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out) {
    std::string reason;
    if (platform::ReadRegularFile(path, kMaxFileBytes, out, &reason) == platform::FileRead::Ok)
        return true;
    std::fprintf(stderr, "zcd: cannot read \"%s\": %s\n", path.c_str(), reason.c_str());
    return false;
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

// Walks every key of every section in file order, repeated names included: the cursor is
// placed on each section directly, since a seek by name finds only the first of them.
// onSection(section, stoppedByError) follows each section's keys.
template <typename OnKey, typename OnSection>
void WalkSections(ZCD_File* file, OnKey onKey, OnSection onSection) {
    for (size_t i = 0; i < file->sections.size(); ++i) {
        const ZCD_Section section = file->sections[i];
        file->cursor = section.start;
        file->sectionEnd = section.end;
        while (const ZCD_Key* key = ZCD_NextKey(file)) onKey(section, *key);
        onSection(section, file->cursor < file->sectionEnd);
    }
}

void PrintSections(std::FILE* out, ZCD_File* file) {
    const ZCD_Section* current = nullptr;
    auto header = [&](const ZCD_Section& section) {
        if (current != &section) std::fprintf(out, "[%s]\n", section.name);
        current = &section;
    };
    WalkSections(
        file,
        [&](const ZCD_Section& section, const ZCD_Key& key) {
            header(section);
            PrintKey(out, key);
        },
        [&](const ZCD_Section& section, bool stoppedByError) {
            header(section);
            if (stoppedByError) std::fputs("! error\n", out);
            current = nullptr;
        });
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

// --- zcd check

// Line and column (both from 1, columns in bytes) of a byte of the file.
struct Position {
    size_t line = 1, column = 1;
};

Position PositionOf(const std::vector<uint8_t>& bytes, size_t offset) {
    Position p;
    for (size_t i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

bool IsWordByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           c == '.' || c == '#' || c == '+' || c == '-';
}

struct Finding {
    size_t offset;
    bool error;
    std::string message;
};

// Two bytes next to each other in the text that stood apart in the file, with only dropped
// white space or a comment between them: "{1 2}" is read as "{12}".
void FindRunTogether(const ZCD_Diagnostics& d, size_t textEnd, std::vector<Finding>* out) {
    for (size_t i = 0; i + 1 < textEnd; ++i) {
        if (!IsWordByte(d.text[i]) || !IsWordByte(d.text[i + 1])) continue;
        if (d.offsets[i + 1] == d.offsets[i] + 1) continue;
        size_t first = i, last = i + 1;
        while (first > 0 && IsWordByte(d.text[first - 1])) --first;
        while (last + 1 < textEnd && IsWordByte(d.text[last + 1])) ++last;
        out->push_back({d.offsets[i + 1], false,
                        "\"" + d.text.substr(first, i + 1 - first) + "\" and \"" +
                            d.text.substr(i + 1, last - i) + "\" are read as one \"" +
                            d.text.substr(first, last + 1 - first) +
                            "\": what stands between them is dropped"});
    }
}

// An integer beyond the 32-bit range, which the game clamps.
void CheckInteger(const std::string& token, size_t offset, std::vector<Finding>* out) {
    const bool hex = !token.empty() && token[0] == '#';
    const bool negative = !token.empty() && token[0] == '-';
    const size_t start = (hex || negative || (!token.empty() && token[0] == '+')) ? 1 : 0;
    if (start >= token.size()) return;
    int64_t value = 0;
    constexpr int64_t kBeyond = int64_t(1) << 40;
    for (size_t k = start; k < token.size(); ++k) {
        const char c = token[k];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return;  // not an integer
        value = std::min(kBeyond, value * (hex ? 16 : 10) + digit);
    }
    if (negative) value = -value;
    if (value >= INT32_MIN && value <= INT32_MAX) return;
    out->push_back({offset, false,
                    "integer \"" + token + "\" is out of range: the game reads " +
                        std::to_string(value < 0 ? INT32_MIN : INT32_MAX)});
}

// Values and arrays as the game splits them: integers it clamps, arrays it cuts, strings
// that never end.
void FindValueSurprises(const ZCD_Diagnostics& d, size_t textEnd, std::vector<Finding>* out) {
    const std::string& t = d.text;
    size_t i = 0;
    while (i < textEnd) {
        const char c = t[i];
        if (c == '"') {
            const size_t close = t.find('"', i + 1);
            if (close == std::string::npos || close >= textEnd) {
                out->push_back({d.offsets[i], false,
                                "this string never ends: it swallows the rest of the file"});
                return;
            }
            i = close + 1;
            continue;
        }
        if (c == '{') {
            // Values up to the "}" or the next key, as the game counts them.
            size_t values = 1;
            bool inString = false;
            for (size_t k = i + 1; k < textEnd; ++k) {
                if (t[k] == '"') inString = !inString;
                if (inString) continue;
                if (t[k] == '}' || t[k] == '$') break;
                values += t[k] == ',';
            }
            if (values > 65535)
                out->push_back({d.offsets[i], false,
                                "an array of " + std::to_string(values) +
                                    " values: the game keeps the first 65535"});
        }
        if (c == ':' && i + 1 < textEnd && t[i + 1] == '{') {
            ++i;  // the array's values are read from its "{"
            continue;
        }
        if (c == ':' || c == '{' || c == ',') {
            size_t end = i + 1;
            while (end < textEnd && std::strchr("$,}[\"", t[end]) == nullptr) ++end;
            if (end > i + 1) CheckInteger(t.substr(i + 1, end - i - 1), d.offsets[i + 1], out);
            i = end;
            continue;
        }
        ++i;
    }
}

int Check(const std::vector<std::string>& args) {
    if (args.size() != 1) return UsageError("check takes one FILE");
    const std::string& path = args[0];
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes)) return 1;
    ZCD_Diagnostics diagnostics;
    std::vector<Finding> findings;
    {
        LogToStderr redirect;
        ZCD_FilePtr file(ZCD_LoadDiagnosed(path.c_str(), bytes.data(), bytes.size(), &diagnostics));
        if (file)
            WalkSections(
                file.get(), [](const ZCD_Section&, const ZCD_Key&) {},
                [](const ZCD_Section&, bool) {});
    }
    const bool byteOrderMark =
        bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    for (const ZCD_Diagnostics::Error& e : diagnostics.errors) {
        std::string message = e.message;
        const std::string prefix = "zorvane: Error: ";
        if (message.compare(0, prefix.size(), prefix) == 0) message.erase(0, prefix.size());
        if (byteOrderMark && e.offset == 0)
            message = "a UTF-8 byte order mark, which the game refuses: " + message;
        findings.push_back({e.offset, true, message});
    }
    // What the game reads ends at the first zero byte.
    const size_t zero = diagnostics.text.find('\0');
    const size_t textEnd = zero == std::string::npos ? diagnostics.text.size() : zero;
    if (zero != std::string::npos) {
        const size_t at = diagnostics.offsets[zero];
        findings.push_back({at, false,
                            "a NUL byte ends the text here: the " +
                                std::to_string(bytes.size() - at - 1) +
                                " bytes after it are never read"});
    }
    FindRunTogether(diagnostics, textEnd, &findings);
    FindValueSurprises(diagnostics, textEnd, &findings);
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    bool failed = false;
    for (const Finding& f : findings) {
        const Position p = PositionOf(bytes, f.offset);
        std::printf("%s:%zu:%zu: %s: %s\n", path.c_str(), p.line, p.column,
                    f.error ? "error" : "warning", f.message.c_str());
        failed |= f.error;
    }
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswerVersion("zcd", argc, argv)) return 0;
    std::vector<std::string> args(argv + 1, argv + argc);
    bool wantsHelp = !args.empty() && args[0] == "help";
    for (const std::string& a : args) wantsHelp |= a == "--help" || a == "-h";
    if (wantsHelp) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.empty()) return UsageError("no command");
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "dump") return Dump(args);
    if (command == "check") return Check(args);
    return UsageError(("unknown command \"" + command + "\"").c_str());
}
