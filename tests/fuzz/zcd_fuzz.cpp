// Any bytes at all as a configuration file: the loader must refuse or parse them without
// reading out of bounds or hanging, every section must read the same on a second pass, and
// every kind test and getter must be safe on every argument number.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/zcd_file.h"

namespace {

void Append(std::string* out, const ZCD_Key& key) {
    *out += key.name;
    *out += ':';
    *out += std::to_string(key.count);
    const unsigned stored = key.count ? key.count : 1;
    for (unsigned i = 0; i < stored; ++i) {
        const ZCD_Value& v = key.values[i];
        *out += ' ';
        *out += std::to_string(v.kind);
        *out += '=';
        if (v.kind == ZCD_STRING)
            *out += v.s;  // reads the whole string: catches a missing terminator
        else if (v.kind != ZCD_INVALID)
            *out += std::to_string(v.i);
    }
    *out += '\n';
}

// Every test and getter on arguments 0 to count + 1 (the last two out of range).
void ReadEveryArgument(const ZCD_Key& key) {
    volatile size_t sink = 0;
    for (unsigned a = 0; a <= unsigned(key.count) + 2; ++a) {
        sink = sink + ZCD_IsString(&key, a) + ZCD_IsInt(&key, a) + ZCD_IsBool(&key, a) +
               ZCD_IsFloat(&key, a);
        sink = sink + std::strlen(ZCD_GetString(&key, a));
        sink = sink + ZCD_GetBool(&key, a) + ZCD_GetInt8(&key, a) + ZCD_GetInt16(&key, a) +
               size_t(ZCD_GetInt32(&key, a));
        const float f = ZCD_GetFloat(&key, a);
        sink = sink + (f == f ? 1 : 0);
    }
    (void)sink;
}

// Walks one section from its start; the listing of its keys (and whether it ended early).
std::string WalkSection(ZCD_File* file, const ZCD_Section& section, bool readArguments) {
    file->cursor = section.start;
    file->sectionEnd = section.end;
    std::string listing;
    while (const ZCD_Key* key = ZCD_NextKey(file)) {
        Append(&listing, *key);
        if (readArguments) ReadEveryArgument(*key);
    }
    if (file->cursor < file->sectionEnd) listing += "! error\n";
    return listing;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The parser logs on standard output; libFuzzer reports on standard error.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kPrefixes[] = {"en.", "ru.", ""};
    ZCD_SetLanguagePrefix(kPrefixes[size ? data[0] % 3 : 0]);
    ZCD_FilePtr file(ZCD_LoadFromMemory("fuzz", data, size, nullptr));
    if (!file) return 0;
    for (size_t i = 0; i < file->sections.size(); ++i) {
        const ZCD_Section section = file->sections[i];
        const std::string first = WalkSection(file.get(), section, true);
        if (WalkSection(file.get(), section, false) != first) __builtin_trap();
        if (!ZCD_SeekForSection(file.get(), section.name)) __builtin_trap();
        ZCD_FindKey(file.get(), "a", section.name);
    }
    return 0;
}
