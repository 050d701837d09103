#include "data/zcd_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "data/zpk_container.h"
#include "platform/log.h"

namespace {

char g_languagePrefix[4] = "en.";

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsKeyNameByte(unsigned char c) {
    return IsAsciiAlnum(c) || c == '_' || c == '-';
}
char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Key names are lower-cased in place as they are checked: one lookup per byte does both, and
// also finds the name's end.
constexpr char kKeyNameEnd = 1;  // ":" or the zero byte of a cut made on a past pass
struct KeyNameBytes {
    char lower[256];  // the lower-case byte, kKeyNameEnd, or 0 for a byte a name may not hold
    KeyNameBytes() {
        for (int c = 0; c < 256; ++c)
            lower[c] = IsKeyNameByte(uint8_t(c)) ? ToLowerAscii(char(c)) : 0;
        lower[uint8_t(':')] = lower[0] = kKeyNameEnd;
    }
};
const KeyNameBytes kKeyNameBytes;

bool EqualsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (ToLowerAscii(*a) != ToLowerAscii(*b)) return false;
    return *a == *b;
}

// Byte classes of the lexical pass, outside strings.
enum : uint8_t { kKeep = 0, kDrop = 1, kQuote = 2, kComment = 3, kRefused = 4 };

struct ByteClasses {
    uint8_t outside[256];
    ByteClasses() {
        for (int c = 0; c < 256; ++c) outside[c] = c >= 128 ? kRefused : kKeep;
        outside[uint8_t(' ')] = outside[uint8_t('\t')] = kDrop;
        outside[uint8_t('\r')] = outside[uint8_t('\n')] = kDrop;
        outside[uint8_t('"')] = kQuote;
        outside[uint8_t('~')] = kComment;
    }
};
const ByteClasses kByteClasses;

// Skips a comment starting at i: to the end of its line, the line break included.
size_t SkipComment(const uint8_t* in, size_t i, size_t length) {
    // a line ends at LF, CR LF or a lone CR: the first CR or LF ends the comment
    const void* lineFeed = std::memchr(in + i, '\n', length - i);
    const size_t lf = lineFeed ? size_t(static_cast<const uint8_t*>(lineFeed) - in) : length;
    const void* carriageReturn = std::memchr(in + i, '\r', lf - i);
    i = carriageReturn ? size_t(static_cast<const uint8_t*>(carriageReturn) - in) : lf;
    if (i < length && in[i] == '\r') ++i;
    if (i < length && in[i] == '\n') ++i;
    return i;
}

// The lexical pass: comments out (a "~" to the end of its line, line break included, also
// inside strings), white space out outside strings, bytes of 128 and more refused outside
// strings. Writes at most length bytes to out and returns how many, or -1 on a refused byte
// (its offset in *refusedAt). note(outIndex, inIndex, count) hears where every run of kept
// bytes came from (the game passes a note that does nothing).
template <typename Note>
long StripText(const uint8_t* in, size_t length, char* out, size_t* refusedAt, Note note) {
    char* const begin = out;
    size_t i = 0;
    while (i < length) {
        const uint8_t c = in[i];
        switch (kByteClasses.outside[c]) {
            case kKeep: {
                // Most of a file is kept as it stands: copy whole runs at once.
                const uint8_t* classOf = kByteClasses.outside;
                size_t runEnd = i + 1;
                // four bytes a step while all are kept (kKeep is 0)
                while (runEnd + 4 <= length &&
                       (classOf[in[runEnd]] | classOf[in[runEnd + 1]] | classOf[in[runEnd + 2]] |
                        classOf[in[runEnd + 3]]) == kKeep)
                    runEnd += 4;
                while (runEnd < length && classOf[in[runEnd]] == kKeep) ++runEnd;
                note(out - begin, i, runEnd - i);
                std::memcpy(out, in + i, runEnd - i);
                out += runEnd - i;
                i = runEnd;
                break;
            }
            case kDrop:
                do ++i;
                while (i < length && kByteClasses.outside[in[i]] == kDrop);
                break;
            case kRefused:
                *refusedAt = i;
                return -1;
            case kComment:
                i = SkipComment(in, i, length);
                break;
            case kQuote: {
                note(out - begin, i, 1);
                *out++ = '"';
                ++i;
                // Inside a string every byte is kept but comments: copy whole runs at once.
                for (;;) {
                    const size_t runEnd = [&] {
                        size_t k = i;
                        while (k < length && in[k] != '"' && in[k] != '~') ++k;
                        return k;
                    }();
                    note(out - begin, i, runEnd - i);
                    std::memcpy(out, in + i, runEnd - i);
                    out += runEnd - i;
                    i = runEnd;
                    if (i >= length) break;
                    if (in[i] == '~') {
                        i = SkipComment(in, i, length);
                        continue;
                    }
                    note(out - begin, i, 1);
                    *out++ = '"';  // the closing quote
                    ++i;
                    break;
                }
                break;
            }
        }
    }
    return long(out - begin);
}

// Logs an error line of the loader; with diagnostics, also records it with the place in the
// file of text byte textIndex (text[0] is the zero before the text).
void ReportError(const ZCD_File* file, uint32_t textIndex, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Set while a refused file is read again to find where it went wrong: its lines are logged
// once, by the first reading.
bool g_quietErrors = false;
// "FILE:LINE:COL: error: what" of the latest load that failed on the file's content.
std::string g_lastLoadError;

void ReportPlace(const ZCD_File* file, uint32_t textIndex, const char* line);

void ReportError(const ZCD_File* file, uint32_t textIndex, const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    const int formatted = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (formatted < 0) line[0] = '\0';
    if (!g_quietErrors) LogPrint("%s", line);
    if (!g_quietErrors && !file->diagnostics && file->assetMode >= 0)
        ReportPlace(file, textIndex, line);
    if (ZCD_Diagnostics* d = file->diagnostics) {
        const size_t i = textIndex > 0 ? textIndex - 1 : 0;
        const size_t end = d->offsets.empty() ? 0 : d->offsets.back() + 1;
        d->errors.push_back({i < d->offsets.size() ? d->offsets[i] : end, line});
    }
}

// Splits the text at every "[...]" header; false (with its log line) on a malformed one.
bool SplitSections(ZCD_File* file) {
    char* text = file->text.get();
    const uint32_t end = file->textLength + 1;  // index of the terminating zero
    file->sections.push_back({text, 1, end});
    for (uint32_t p = 1; p < end; ++p) {
        const void* open = std::memchr(text + p, '[', end - p);
        if (!open) break;
        p = uint32_t(static_cast<const char*>(open) - text);
        uint32_t q = p + 1;
        while (q < end && text[q] != ']') ++q;
        if (q >= end) {
            ReportError(file, p,
                        "zorvane: Error: ZCD syntax error (\"%s\"): skiped closing tag for section "
                        "name: \"%.20s\" ...",
                        file->fileName.c_str(), text + p + 1);
            return false;
        }
        for (uint32_t k = p + 1; k < q; ++k) {
            if (!IsAsciiAlnum((unsigned char)text[k])) {
                const std::string name(text + p + 1, text + k + 1);
                ReportError(file, k,
                            "zorvane: Error: ZCD syntax error (\"%s\"): bad symbol \"%c\" in "
                            "section name: \"%s\" ...",
                            file->fileName.c_str(), text[k], name.c_str());
                return false;
            }
        }
        text[p] = '\0';
        text[q] = '\0';
        file->sections.back().end = p;
        file->sections.push_back({text + p + 1, q + 1, end});
        p = q;
    }
    return true;
}

// The bytes a value scan stops at: the value separators and the quote that opens a string.
struct ValueBytes {
    bool special[256] = {};
    ValueBytes() {
        special[uint8_t('$')] = special[uint8_t(',')] = special[uint8_t('}')] =
            special[uint8_t('"')] = true;
    }
};
const ValueBytes kValueBytes;

// Where a value that starts at pos ends: the first "$", "," or "}" outside a quoted string,
// or the section end. Inside a string a zero byte counts as the closing quote (it is one, cut
// on an earlier pass).
uint32_t FindValueEnd(const char* text, uint32_t pos, uint32_t sectionEnd) {
    while (pos < sectionEnd) {
        const char c = text[pos];
        if (!kValueBytes.special[uint8_t(c)]) {
            ++pos;
            continue;
        }
        if (c != '"') break;
        ++pos;
        // the byte at sectionEnd is a zero byte, so the scan stops there at the latest
        while (text[pos] != '"' && text[pos] != '\0') ++pos;
        if (pos < sectionEnd) ++pos;  // the closing quote
    }
    return pos;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

uint8_t IntegerKind(int32_t v);

// The commonest value, a plain decimal integer of up to nine digits (so it cannot overflow)
// ending where a value ends: read in the same pass that finds its end. False for anything
// else, which the general path then reads as before.
bool ReadPlainInteger(const char* text, uint32_t pos, uint32_t sectionEnd, uint32_t* valueEnd,
                      ZCD_Value* out) {
    uint32_t p = pos;
    int32_t value = 0;
    // the byte at sectionEnd is a zero byte: no digit, so the scan never passes it
    while (p - pos < 9 && IsDigit(text[p])) value = value * 10 + (text[p++] - '0');
    if (p == pos) return false;
    if (p < sectionEnd && (!kValueBytes.special[uint8_t(text[p])] || text[p] == '"')) return false;
    out->i = value;
    out->kind = IntegerKind(value);
    *valueEnd = p;
    return true;
}

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

uint8_t IntegerKind(int32_t v) {
    if (v < 0) return ZCD_INT;
    if (v <= 255) return ZCD_INT | ZCD_INT_UNSIGNED;
    if (v <= 65535) return ZCD_INT | ZCD_INT_UNSIGNED | ZCD_INT_16;
    return ZCD_INT | ZCD_INT_UNSIGNED | ZCD_INT_32;
}

// Digits in the given base, saturating at the 32-bit limits. False on any other byte.
bool ParseSaturated(const char* s, uint32_t length, int base, bool negative, int32_t* out) {
    if (length == 0) return false;
    int64_t value = 0;
    const int64_t limit = negative ? int64_t(2147483648LL) : int64_t(2147483647LL);
    for (uint32_t i = 0; i < length; ++i) {
        const int d = base == 16 ? HexDigit(s[i]) : (IsDigit(s[i]) ? s[i] - '0' : -1);
        if (d < 0) return false;
        value = value * base + d;
        if (value > limit) value = limit;
    }
    *out = int32_t(negative ? -value : value);
    return true;
}

// Sets *out (a fresh value) to the number v holds, or to an invalid value.
void ClassifyNumber(const char* v, uint32_t length, ZCD_Value* out) {
    out->kind = ZCD_INVALID;
    const bool hex = v[0] == '#';
    const uint32_t bodyStart = (v[0] == '#' || v[0] == '+' || v[0] == '-') ? 1 : 0;
    // Plain decimal integers are most of the values of a file: checked and read in one pass.
    if (!hex) {
        const int64_t limit = v[0] == '-' ? int64_t(2147483648LL) : int64_t(2147483647LL);
        int64_t value = 0;
        uint32_t i = bodyStart;
        for (; i < length && IsDigit(v[i]); ++i) value = std::min(value * 10 + (v[i] - '0'), limit);
        if (i == length && length > bodyStart) {
            out->i = int32_t(v[0] == '-' ? -value : value);
            out->kind = IntegerKind(out->i);
            return;
        }
    }
    int dots = 0;
    for (uint32_t i = bodyStart; i < length; ++i) {
        const char c = v[i];
        if (IsDigit(c)) continue;
        if (c == '.' && i != 0 && i != length - 1 && ++dots == 1) continue;
        if (hex && HexDigit(c) >= 0) continue;
        return;
    }
    if (dots) {
        if (length < 3 || hex) return;
        char buffer[64];
        std::string longText;
        const char* terminated = buffer;
        if (length < sizeof buffer) {
            std::memcpy(buffer, v, length);
            buffer[length] = '\0';
        } else {
            longText.assign(v, length);
            terminated = longText.c_str();
        }
        char* endPtr = nullptr;
        const float f = std::strtof(terminated, &endPtr);
        if (endPtr != terminated + length) return;
        out->kind = ZCD_FLOAT;
        out->f = f;
        return;
    }
    int32_t value = 0;
    const bool ok =
        hex ? ParseSaturated(v + 1, length - 1, 16, false, &value)
            : ParseSaturated(v + bodyStart, length - bodyStart, 10, v[0] == '-', &value);
    if (!ok) return;
    out->kind = IntegerKind(value);
    out->i = value;
}

bool MatchesWord(const char* v, uint32_t length, const char* word) {
    const size_t n = std::strlen(word);
    if (length != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (ToLowerAscii(v[i]) != word[i]) return false;
    return true;
}

// A string's text: from start up to its closing quote (cut to a zero byte) or the value end.
// Escapes are resolved into a copy kept by the file, so the raw text never changes.
// Bytes that end a plain run inside a string: its closing quote, a cut made on a past pass
// (a zero byte), and the escape character.
struct StringBytes {
    bool stop[256] = {};
    StringBytes() { stop[uint8_t('"')] = stop[0] = stop[uint8_t('\\')] = true; }
};
const StringBytes kStringBytes;

// The byte an escape stands for (the byte after the backslash), or 0 when it is no escape.
char EscapedByte(char next) {
    switch (next) {
        case 'n':
            return '\n';
        case '\'':
            return '"';
        case '<':
            return '[';
        case '>':
            return ']';
        case '-':
            return '~';
        case '*':
            return '\\';
        case 'p':
            return '%';
        case 'a':
            return '@';
        default:
            return 0;
    }
}

char* ReadString(ZCD_File* file, uint32_t start, uint32_t valueEnd) {
    char* text = file->text.get();
    uint32_t close = start;
    bool hasEscape = false;
    for (;;) {
        while (close < valueEnd && !kStringBytes.stop[uint8_t(text[close])]) ++close;
        if (close >= valueEnd || text[close] != '\\') break;
        hasEscape = true;
        ++close;
    }
    if (close < valueEnd) text[close] = '\0';
    // Without a closing quote the string ends with its value; the byte there is a key or
    // value separator, so a copy is needed to terminate it.
    if (!hasEscape && close < valueEnd) return text + start;

    auto found = file->resolvedStrings.find(start);
    if (found != file->resolvedStrings.end()) return found->second.get();
    std::unique_ptr<char[]> copy(new char[close - start + 1]);
    uint32_t n = 0;
    uint32_t i = start;
    while (i < close) {
        // the run up to the next backslash goes across whole
        const void* slash = std::memchr(text + i, '\\', close - i);
        const uint32_t runEnd = slash ? uint32_t(static_cast<const char*>(slash) - text) : close;
        std::memcpy(copy.get() + n, text + i, runEnd - i);
        n += runEnd - i;
        i = runEnd;
        if (i >= close) break;
        if (i + 1 >= close) {  // a backslash at the very end stays
            copy[n++] = text[i++];
            break;
        }
        const char next = text[i + 1];
        if (const char replacement = EscapedByte(next)) {
            copy[n++] = replacement;
        } else {
            copy[n++] = '\\';
            copy[n++] = next;
        }
        i += 2;
    }
    copy[n] = '\0';
    char* result = copy.get();
    file->resolvedStrings.emplace(start, std::move(copy));
    return result;
}

// Sets *out, a fresh value, to the value of the text from start to end. The value is written
// where it is kept: built elsewhere and copied, it cost a stalled 16-byte load per value.
void ClassifyValue(ZCD_File* file, uint32_t start, uint32_t end, ZCD_Value* out) {
    const char* v = file->text.get() + start;
    const uint32_t length = end - start;
    if (length >= 1 && v[0] == '"') {
        out->kind = ZCD_STRING;
        out->s = ReadString(file, start + 1, end);
        return;
    }
    if (length >= 4 && v[3] == '"') {
        if (std::strncmp(v, g_languagePrefix, 3) != 0 || g_languagePrefix[0] == '\0') {
            out->kind = ZCD_SKIPPED;
            return;
        }
        out->kind = ZCD_STRING;
        out->s = ReadString(file, start + 4, end);
        return;
    }
    // Booleans are 2 to 5 letters long: only such values need the word comparisons.
    const bool mayBeWord =
        length >= 2 && length <= 5 && !IsDigit(v[0]) && v[0] != '#' && v[0] != '+' && v[0] != '-';
    static const char* const kTrue[] = {"true", "yes", "on"};
    static const char* const kFalse[] = {"false", "no", "off"};
    if (mayBeWord) {
        for (const char* w : kTrue)
            if (MatchesWord(v, length, w)) {
                out->kind = ZCD_BOOL;
                out->i = 1;
                return;
            }
        for (const char* w : kFalse)
            if (MatchesWord(v, length, w)) {
                out->kind = ZCD_BOOL;
                out->i = 0;
                return;
            }
    }
    if (length == 0) {
        out->kind = ZCD_INVALID;
        return;
    }
    ClassifyNumber(v, length, out);
}

void LogSyntax(const ZCD_File* file, const char* what, const char* at) {
    ReportError(file, uint32_t(at - file->text.get()),
                "zorvane: Error: ZCD syntax error (\"%s\"): %s\"%.20s\" ...",
                file->fileName.c_str(), what, at);
}

}  // namespace

void ZCD_SetLanguagePrefix(const char* prefix) {
    // Copied first: the prefix may be the current one's own text.
    char copy[sizeof g_languagePrefix] = {};
    if (prefix) std::strncpy(copy, prefix, 3);
    std::memcpy(g_languagePrefix, copy, sizeof g_languagePrefix);
}

const char* ZCD_GetLanguagePrefix() {
    return g_languagePrefix;
}

namespace {

ZCD_File* LoadText(const char* fileName, const uint8_t* bytes, size_t length, const char* section,
                   ZCD_Diagnostics* diagnostics) {
    std::unique_ptr<ZCD_File> file(new ZCD_File);
    file->fileName = fileName ? fileName : "";
    file->diagnostics = diagnostics;
    if (length > std::numeric_limits<uint32_t>::max() - 2) return nullptr;
    file->text.reset(new char[length + 2]);
    char* text = file->text.get();
    size_t refusedAt = 0;
    long stripped;
    if (diagnostics) {
        diagnostics->offsets.assign(length, 0);
        stripped = StripText(bytes, length, text + 1, &refusedAt,
                             [&](size_t out, size_t in, size_t count) {
                                 for (size_t k = 0; k < count; ++k)
                                     diagnostics->offsets[out + k] = in + k;
                             });
        diagnostics->offsets.resize(stripped < 0 ? 0 : size_t(stripped));
        if (stripped >= 0) diagnostics->text.assign(text + 1, size_t(stripped));
    } else {
        stripped = StripText(bytes, length, text + 1, &refusedAt, [](size_t, size_t, size_t) {});
    }
    if (stripped < 0) {
        const std::string line = "zorvane: Error: ZCD content error (\"" + file->fileName +
                                 "\"): non ascii symbols can be used only in comments and strings.";
        if (!g_quietErrors) LogPrint("%s", line.c_str());
        if (diagnostics) diagnostics->errors.push_back({refusedAt, line});
        return nullptr;
    }
    // A zero byte ends the text.
    const void* zero = std::memchr(text + 1, 0, size_t(stripped));
    file->textLength = uint32_t(zero ? static_cast<const char*>(zero) - (text + 1) : stripped);
    text[0] = '\0';
    text[file->textLength + 1] = '\0';
    if (!SplitSections(file.get())) return nullptr;
    if (!ZCD_SeekForSection(file.get(), section)) return nullptr;
    LogPrint("zorvane: ZCD loaded %s (%d)", file->fileName.c_str(), int(file->textLength));
    return file.release();
}

// Line and column (from 1; columns count bytes) of a byte of the file.
void PositionOf(const uint8_t* bytes, size_t length, size_t offset, size_t* line, size_t* column) {
    *line = 1;
    *column = 1;
    for (size_t i = 0; i < offset && i < length; ++i) {
        if (bytes[i] == '\n') {
            ++*line;
            *column = 1;
        } else {
            ++*column;
        }
    }
}

// The "FILE:LINE:COL: error: what" line of an error, what being the loader's line without
// its prefix.
std::string PlacedError(const char* fileName, const uint8_t* bytes, size_t length, size_t offset,
                        std::string message) {
    const std::string prefix = "zorvane: Error: ";
    if (message.compare(0, prefix.size(), prefix) == 0) message.erase(0, prefix.size());
    size_t line = 0, column = 0;
    PositionOf(bytes, length, offset, &line, &column);
    // The application configuration is asked for as "xdesc/../config.zcd": named as the
    // player knows it.
    std::string shown = fileName ? fileName : "";
    const std::string up = "xdesc/../";
    if (shown.compare(0, up.size(), up) == 0) shown.erase(0, up.size());
    return shown + ":" + std::to_string(line) + ":" + std::to_string(column) +
           ": error: " + message;
}

// A syntax error met while keys are read: the asset is read again with its places recorded
// to tell the line and column of text byte textIndex.
void ReportPlace(const ZCD_File* file, uint32_t textIndex, const char* line) {
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes(
        ZPK_ReadAsset(file->fileName.c_str(), &length, file->assetMode));
    if (!bytes) return;
    ZCD_Diagnostics diagnostics;
    g_quietErrors = true;
    ZCD_FilePtr again(LoadText(file->fileName.c_str(), bytes.get(), length, nullptr, &diagnostics));
    g_quietErrors = false;
    const size_t i = textIndex > 0 ? textIndex - 1 : 0;
    if (!again || i >= diagnostics.offsets.size()) return;
    LogPrint("zorvane: Error: %s",
             PlacedError(file->fileName.c_str(), bytes.get(), length, diagnostics.offsets[i], line)
                 .c_str());
}

// A file refused for its content is read again with its places recorded, and the first
// error is logged once more with its line and column, as "zcd check" prints it.
void ReportWhere(const char* fileName, const uint8_t* bytes, size_t length) {
    ZCD_Diagnostics diagnostics;
    g_quietErrors = true;
    ZCD_FilePtr again(LoadText(fileName, bytes, length, nullptr, &diagnostics));
    g_quietErrors = false;
    if (diagnostics.errors.empty()) return;
    const ZCD_Diagnostics::Error& first = diagnostics.errors.front();
    g_lastLoadError = PlacedError(fileName, bytes, length, first.offset, first.message);
    LogPrint("zorvane: Error: %s", g_lastLoadError.c_str());
}

}  // namespace

ZCD_File* ZCD_LoadFromMemory(const char* fileName, const uint8_t* bytes, size_t length,
                             const char* section) {
    ZCD_File* file = LoadText(fileName, bytes, length, section, nullptr);
    if (!file && !g_quietErrors) ReportWhere(fileName, bytes, length);
    return file;
}

const std::string& ZCD_LastLoadError() {
    return g_lastLoadError;
}

ZCD_File* ZCD_LoadDiagnosed(const char* fileName, const uint8_t* bytes, size_t length,
                            ZCD_Diagnostics* diagnostics) {
    return LoadText(fileName, bytes, length, nullptr, diagnostics);
}

ZCD_File* ZCD_Load(const char* name, const char* section, int fromAssets) {
    g_lastLoadError.clear();
    const std::string fileName = std::string("xdesc/") + (name ? name : "") + ".zcd";
    if (!ZPK_AssetExists(fileName.c_str(), fromAssets)) {
        LogPrint("zorvane: Warning: ZCD can't find file \"%s\".", fileName.c_str());
        return nullptr;
    }
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(fileName.c_str(), &length, fromAssets));
    if (!bytes) {
        LogPrint("zorvane: Error: ZCD can't get file contetnt.");
        return nullptr;
    }
    ZCD_File* file = ZCD_LoadFromMemory(fileName.c_str(), bytes.get(), length, section);
    if (file) file->assetMode = fromAssets;
    return file;
}

void ZCD_Free(ZCD_File* file) {
    delete file;
}

int ZCD_SeekForSection(ZCD_File* file, const char* section) {
    if (!file) return 0;
    const char* wanted = section ? section : "";
    for (const ZCD_Section& s : file->sections) {
        if (EqualsNoCase(s.name, wanted)) {
            file->cursor = s.start;
            file->sectionEnd = s.end;
            return 1;
        }
    }
    return 0;
}

ZCD_Key* ZCD_NextKey(ZCD_File* file) {
    if (!file) return nullptr;
    char* text = file->text.get();
    const uint32_t end = file->sectionEnd;
    for (;;) {
        if (file->cursor >= end) return nullptr;
        if (text[file->cursor] != '$') {
            LogSyntax(file, "missed tag $ in: ", text + file->cursor);
            return nullptr;
        }
        // The name: lower-cased in place and cut at its ":" (or already cut on a past pass).
        uint32_t pos = file->cursor + 1;
        const uint32_t nameStart = pos;
        for (; pos < end; ++pos) {
            const char lower = kKeyNameBytes.lower[uint8_t(text[pos])];
            if (lower == kKeyNameEnd) break;
            if (!lower) {
                ReportError(file, pos,
                            "zorvane: Error: ZCD syntax error (\"%s\"): bad symbol in key name: "
                            "$\"%.20s\" ...",
                            file->fileName.c_str(), text + pos);
                return nullptr;
            }
            text[pos] = lower;
        }
        if (pos < end) text[pos++] = '\0';  // pos now starts the value part

        ZCD_Key& key = file->key;
        key.name = text + nameStart;
        key.valueText = text + pos;
        const bool isArray = pos < end && text[pos] == '{';
        if (isArray) {
            if (pos + 1 < end && text[pos + 1] == '}') {
                ReportError(file, pos,
                            "zorvane: Error: ZCD syntax error (\"%s\"): it's impossible to "
                            "initialize array with less than 2 values...\"",
                            file->fileName.c_str());
                return nullptr;
            }
            ++pos;
        }
        // An array's values run to its "}" or, when that is missing, to the next key: counting
        // on past it would make every later key of such a file cost the rest of the file. More
        // values than the count can hold are read (to move past them) and dropped.
        file->keyValues.clear();
        for (;;) {
            ZCD_Value& value = file->keyValues.emplace_back();
            uint32_t valueEnd = 0;
            if (!ReadPlainInteger(text, pos, end, &valueEnd, &value)) {
                valueEnd = FindValueEnd(text, pos, end);
                ClassifyValue(file, pos, valueEnd, &value);
            }
            if (value.kind == ZCD_SKIPPED || file->keyValues.size() > 65535)
                file->keyValues.pop_back();
            pos = valueEnd;
            if (pos >= end) break;
            if (isArray && text[pos] == ',') {
                ++pos;
                continue;
            }
            if (text[pos] == ',' || text[pos] == '}') ++pos;
            break;
        }
        const uint32_t filled = uint32_t(file->keyValues.size());
        if (filled == 0) file->keyValues.emplace_back();  // a skipped value holds the place
        file->cursor = pos;
        key.values = file->keyValues.data();
        key.count = isArray ? uint16_t(filled) : 0;
        if (key.count == 0 && file->keyValues[0].kind == ZCD_SKIPPED) continue;
        return &key;
    }
}

ZCD_Key* ZCD_FindKey(ZCD_File* file, const char* keyName, const char* section) {
    if (!file || !ZCD_SeekForSection(file, section) || !keyName || !*keyName) return nullptr;
    std::string wanted(keyName);
    for (char& c : wanted) c = ToLowerAscii(c);
    while (ZCD_Key* key = ZCD_NextKey(file))
        if (wanted == key->name) return key;
    return nullptr;
}
