#include "data/user_config.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/folder_writer.h"
#include "platform/log.h"
#include "platform/os.h"

namespace {

// A player's settings file is a few hundred bytes; anything this large is not one.
constexpr size_t kMaxUserConfigBytes = 1 << 20;

// Float keys with a range: a value outside it is brought to the nearest end.
struct FloatRange {
    const char* key;  // lower case, as the loader gives names
    float lowest, highest;
};
constexpr FloatRange kFloatRanges[] = {
    {"musicvolume", 0.0f, 100.0f},
    {"soundvolume", 0.0f, 100.0f},
};

const FloatRange* RangeOf(const char* key) {
    for (const FloatRange& range : kFloatRanges)
        if (std::strcmp(range.key, key) == 0) return &range;
    return nullptr;
}

// The clamping rule for out-of-range settings: the nearest end of the range, with a line.
float ClampSetting(const char* key, float value, float lowest, float highest,
                   const std::string& where) {
    const float used = value < lowest ? lowest : highest;
    LogPrint("zorvane: Warning: %s %g in \"%s\" is outside %.1f to %.1f, using %.1f", key,
             double(value), where.c_str(), double(lowest), double(highest), double(used));
    return used;
}

enum class KindClass { String, Bool, Int, Float, Other };
KindClass ClassOf(const ZCD_Key* key, unsigned argument) {
    if (ZCD_IsString(key, argument)) return KindClass::String;
    if (ZCD_IsBool(key, argument)) return KindClass::Bool;
    if (ZCD_IsInt(key, argument)) return KindClass::Int;
    if (ZCD_IsFloat(key, argument)) return KindClass::Float;
    return KindClass::Other;
}

// The shape of a key: its count and the kind of every value.
std::vector<KindClass> ShapeOf(const ZCD_Key* key) {
    std::vector<KindClass> shape{KindClass(key->count)};
    if (key->count == 0) shape.push_back(ClassOf(key, 0));
    for (unsigned a = 1; a <= key->count; ++a) shape.push_back(ClassOf(key, a));
    return shape;
}

// Line and column (from 1) of a byte of the file.
void LineAndColumn(const std::string& text, size_t offset, unsigned* line, unsigned* column) {
    *line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') {
            ++*line;
            lineStart = i + 1;
        }
    *column = unsigned(offset - lineStart + 1);
}

// Loads text with its diagnostics and walks every key of every section, so that a mistake
// anywhere in the file is found now. Null (with the diagnostics filled) when the file is bad.
ZCD_File* LoadWholly(const std::string& path, const std::string& text, ZCD_Diagnostics* d) {
    ZCD_FilePtr file(ZCD_LoadDiagnosed(path.c_str(), reinterpret_cast<const uint8_t*>(text.data()),
                                       text.size(), d));
    if (!file) return nullptr;
    std::vector<std::string> names;
    for (const ZCD_Section& section : file->sections) names.emplace_back(section.name);
    for (const std::string& name : names) {
        ZCD_SeekForSection(file.get(), name.c_str());
        while (ZCD_NextKey(file.get())) {
        }
    }
    if (!d->errors.empty()) return nullptr;
    ZCD_SeekForSection(file.get(), nullptr);
    return file.release();
}

// Moves a refused file out of the way: the first free name of path.bad, path.bad1, ...
std::string KeepAside(const std::string& path) {
    constexpr unsigned kMaxKeptCopies = 1000;
    std::string reason = "every name up to .bad999 is taken";
    for (unsigned n = 0; n < kMaxKeptCopies; ++n) {
        const std::string aside = path + ".bad" + (n ? std::to_string(n) : "");
        bool taken = false;
        if (platform::RenameWithoutReplacing(path, aside, &taken, &reason)) return aside;
        if (!taken) break;
    }
    LogPrint("zorvane: Error: Can't move the user settings \"%s\" aside: %s", path.c_str(),
             reason.c_str());
    return "";
}

// The span of the current key's value in the stripped text, as raw file offsets.
struct ValueSpan {
    size_t begin, end;
};
ValueSpan RawSpanOfValue(const ZCD_File* file, const ZCD_Diagnostics& d) {
    const char* text = file->text.get();
    const size_t first = size_t(file->key.valueText - text) - 1;  // text[0] is a zero
    const size_t last = size_t(file->cursor) - 1;                // one past the value
    if (d.offsets.empty()) return {0, 0};
    if (last <= first || last > d.offsets.size()) {
        const size_t at = first < d.offsets.size() ? d.offsets[first] : d.offsets.back() + 1;
        return {at, at};
    }
    return {d.offsets[first], d.offsets[last - 1] + 1};
}

std::string LowerCase(const char* name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lower;
}

}  // namespace

UserConfig ReadUserConfig() {
    return ReadUserConfigAt(platform::UserConfigFolder() + "/" + kUserConfigFileName);
}

UserConfig ReadUserConfigAt(const std::string& path) {
    UserConfig user;
    user.path = path;
    std::vector<uint8_t> bytes;
    std::string reason;
    switch (platform::ReadRegularFile(path, kMaxUserConfigBytes, &bytes, &reason)) {
        case platform::FileRead::Missing:
            return user;
        case platform::FileRead::Refused: {
            const std::string aside = KeepAside(path);
            const std::string kept = aside.empty() ? "" : ", kept as \"" + aside + "\"";
            LogPrint("zorvane: Error: Can't read user settings \"%s\" (%s)%s; using the game's "
                     "own settings",
                     path.c_str(), reason.c_str(), kept.c_str());
            return user;
        }
        case platform::FileRead::Ok:
            break;
    }
    const std::string text(bytes.begin(), bytes.end());
    ZCD_Diagnostics diagnostics;
    ZCD_FilePtr file(LoadWholly(path, text, &diagnostics));
    if (!file) {
        unsigned line = 1, column = 1;
        if (!diagnostics.errors.empty())
            LineAndColumn(text, diagnostics.errors.front().offset, &line, &column);
        const std::string aside = KeepAside(path);
        const std::string kept = aside.empty() ? "" : ", kept as \"" + aside + "\"";
        LogPrint("zorvane: Error: User settings \"%s\" broken at line %u, column %u%s; using the "
                 "game's own settings",
                 path.c_str(), line, column, kept.c_str());
        return user;
    }
    user.text = text;
    return user;
}

std::string LayerUserConfig(ZCD_File* shipped, const std::string& shippedText,
                            const UserConfig& user) {
    if (user.text.empty()) return shippedText;
    ZCD_Diagnostics diagnostics;
    ZCD_FilePtr file(LoadWholly(user.path, user.text, &diagnostics));
    if (!file) return shippedText;
    std::string layered;
    while (ZCD_Key* key = ZCD_NextKey(file.get())) {
        const std::string name = key->name;
        if (name == "local_saves") {
            LogPrint("zorvane: Warning: Local_Saves in \"%s\" is ignored: the game's config.zcd "
                     "decides where profiles live",
                     user.path.c_str());
            continue;
        }
        // A key the game's file holds otherwise keeps the game's value.
        const std::vector<KindClass> shape = ShapeOf(key);
        if (ZCD_Key* own = shipped ? ZCD_FindKey(shipped, name.c_str(), nullptr) : nullptr)
            if (ShapeOf(own) != shape) continue;
        // The value as written: the loaded text has been cut in place (strings end at zeros).
        const size_t first = size_t(key->valueText - file->text.get()) - 1;
        const size_t last = size_t(file->cursor) - 1;
        std::string value = last > first ? diagnostics.text.substr(first, last - first) : "";
        const FloatRange* range = RangeOf(name.c_str());
        if (range && key->count == 0 && ZCD_IsFloat(key, 0)) {
            const float v = ZCD_GetFloat(key, 0);
            if (std::isnan(v)) continue;
            if (v < range->lowest || v > range->highest)
                value = ConfigFloatText(
                    ClampSetting(name.c_str(), v, range->lowest, range->highest, user.path));
        }
        layered += "$" + name + ":" + value + "\n";
    }
    return layered + shippedText;
}

std::string SetConfigKeyInText(const std::string& text, const char* name,
                               const std::string& valueText) {
    const std::string wanted = LowerCase(name);
    ZCD_Diagnostics diagnostics;
    ZCD_FilePtr file(ZCD_LoadDiagnosed("settings", reinterpret_cast<const uint8_t*>(text.data()),
                                       text.size(), &diagnostics));
    size_t insertAt = text.size();
    if (file) {
        while (ZCD_NextKey(file.get())) {
            if (wanted != file->key.name) continue;
            const ValueSpan span = RawSpanOfValue(file.get(), diagnostics);
            return text.substr(0, span.begin) + valueText + text.substr(span.end);
        }
        // A new key goes before the first section header, to stay in the top section.
        if (file->sections.size() > 1) {
            const size_t header = file->sections[0].end;  // the "[" in the stripped text
            if (header >= 1 && header - 1 < diagnostics.offsets.size())
                insertAt = diagnostics.offsets[header - 1];
        }
    }
    std::string line = std::string("$") + name + ": " + valueText + "\n";
    std::string before = text.substr(0, insertAt);
    if (!before.empty() && before.back() != '\n') before += "\n";
    return before + line + text.substr(insertAt);
}

std::string ConfigFloatText(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", double(value));
    std::string s = text;
    while (s.size() > 2 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    return s;
}

std::string ConfigBoolText(bool value) { return value ? "yes" : "no"; }

std::string ConfigIntPairText(int first, int second) {
    return "{" + std::to_string(first) + ", " + std::to_string(second) + "}";
}

bool WriteUserConfig(const UserConfig& user, const std::string& text) {
    const size_t slash = user.path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : user.path.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? user.path : user.path.substr(slash + 1);
    platform::FolderWriter writer(folder);
    writer.SetDurable(true);
    std::string reason;
    if (!writer.Write(leaf, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                      &reason)) {
        LogPrint("zorvane: Error: Can't save user settings \"%s\": %s", user.path.c_str(),
                 reason.c_str());
        return false;
    }
    return true;
}
