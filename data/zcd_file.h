// ZCD, the game's configuration language: keys with one value or an array of values,
// grouped into named sections. A loaded file is walked key by key; values are read through
// the kind tests and typed getters, which never convert between kinds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

enum ZCD_Kind : uint8_t {
    ZCD_INVALID = 0,  // fits no value form
    ZCD_SKIPPED = 1,  // a string for another language; never visible to readers
    ZCD_STRING = 2,
    ZCD_BOOL = 3,
    ZCD_INT = 4,  // every integer code has these low three bits
    ZCD_FLOAT = 5,
    ZCD_INT_UNSIGNED = 8,  // 0 or more
    ZCD_INT_16 = 16,       // 256 to 65535
    ZCD_INT_32 = 32,       // 65536 and above
};

struct ZCD_Value {
    uint8_t kind = ZCD_SKIPPED;
    union {
        int32_t i;
        float f;
        char* s;
    };
    ZCD_Value() : i(0) {}
};

struct ZCD_Key {
    const char* name = nullptr;       // lower-case, inside the file's text
    const char* valueText = nullptr;  // the raw value part
    uint16_t count = 0;               // 0: a single value; n: an array of n values
    ZCD_Value* values = nullptr;      // count entries (one for a single value)
};

struct ZCD_Section {
    const char* name;  // "" for the top section
    uint32_t start;    // first byte of the section's keys
    uint32_t end;      // the zero byte that ends them
};

struct ZCD_Diagnostics;

struct ZCD_File {
    std::string fileName;          // "xdesc/" + name + ".zcd"
    uint32_t textLength = 0;       // bytes of text after the lexical pass
    std::unique_ptr<char[]> text;  // a zero byte, the text, a terminating zero
    std::vector<ZCD_Section> sections;
    uint32_t cursor = 0;
    uint32_t sectionEnd = 0;
    ZCD_Key key;  // the single current key
    std::vector<ZCD_Value> keyValues;
    // Strings whose escapes had to be resolved, by the offset of their opening quote: the raw
    // text stays as written, so every later pass over it reads the same values.
    std::unordered_map<uint32_t, std::unique_ptr<char[]>> resolvedStrings;
    ZCD_Diagnostics* diagnostics = nullptr;  // set by ZCD_LoadDiagnosed only
    // How ZCD_Load read the asset (-1: parsed from memory): a syntax error found later, while
    // keys are read, is placed by line and column in the file read again.
    int assetMode = -1;
};

// Where a load went wrong, for tools that point people at the place in their file.
struct ZCD_Diagnostics {
    struct Error {
        size_t offset;        // the byte of the file where it happened
        std::string message;  // the log line the loader printed
    };
    std::vector<Error> errors;    // in the order they were logged
    std::string text;             // the text after the lexical pass, before anything is cut
    std::vector<size_t> offsets;  // offsets[i]: where byte i of text stands in the file
};

// Loads "xdesc/<name>.zcd" through the asset lookup and seeks the section (null or "": the
// top section). Null, with the log line of the failure, when the file is missing, unreadable,
// malformed, or lacks the section (no log line for a missing section).
ZCD_File* ZCD_Load(const char* name, const char* section, int fromAssets);

// Parses text already in memory; the loader's work after reading the asset. fileName is
// used in log lines.
ZCD_File* ZCD_LoadFromMemory(const char* fileName, const uint8_t* bytes, size_t length,
                             const char* section);

// ZCD_LoadFromMemory that also records into diagnostics (which must outlive the file) the
// text it read and every error it logs, the errors of later ZCD_NextKey calls included.
// The game's log lines stay the same.
ZCD_File* ZCD_LoadDiagnosed(const char* fileName, const uint8_t* bytes, size_t length,
                            ZCD_Diagnostics* diagnostics);

// "FILE:LINE:COL: error: what" for the file the latest ZCD_Load refused for its content (as
// "zcd check" prints it; also logged after the loader's own line); "" when that load did not
// fail on the content (or no load ran yet).
const std::string& ZCD_LastLoadError();

void ZCD_Free(ZCD_File* file);

// 1 after placing the cursor at the start of the first section of that name (null or "":
// the top section); 0 when there is none (the cursor stays).
int ZCD_SeekForSection(ZCD_File* file, const char* section);

// The next key of the current section, or null at its end or after a syntax error.
ZCD_Key* ZCD_NextKey(ZCD_File* file);

// The first key of the section whose name equals keyName, compared without regard to case.
ZCD_Key* ZCD_FindKey(ZCD_File* file, const char* keyName, const char* section);

// The language prefix that tagged strings are matched against: "en." at start, "ru." for
// Russian, "" for none. Process-wide.
void ZCD_SetLanguagePrefix(const char* prefix);
const char* ZCD_GetLanguagePrefix();

// Kind tests: 1 or 0; out-of-range arguments give 0 and never log. A single value is
// argument 0; an array's values are arguments 1 to count.
int ZCD_IsString(const ZCD_Key* key, unsigned argument);
int ZCD_IsInt(const ZCD_Key* key, unsigned argument);
int ZCD_IsBool(const ZCD_Key* key, unsigned argument);
int ZCD_IsFloat(const ZCD_Key* key, unsigned argument);

// Getters: the payload when the kind matches; otherwise a log line and 0, "" or 0.0.
char* ZCD_GetString(const ZCD_Key* key, unsigned argument);
int32_t ZCD_GetBool(const ZCD_Key* key, unsigned argument);
float ZCD_GetFloat(const ZCD_Key* key, unsigned argument);
uint8_t ZCD_GetInt8(const ZCD_Key* key, unsigned argument);
uint16_t ZCD_GetInt16(const ZCD_Key* key, unsigned argument);
int32_t ZCD_GetInt32(const ZCD_Key* key, unsigned argument);

// Owns a loaded file for a scope.
struct ZCD_FileDeleter {
    void operator()(ZCD_File* file) const { ZCD_Free(file); }
};
using ZCD_FilePtr = std::unique_ptr<ZCD_File, ZCD_FileDeleter>;
