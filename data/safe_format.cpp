#include "data/safe_format.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsFlag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '0' || c == '#';
}

bool IsNumberConversion(char c) {
    return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o';
}

// One conversion read after a "%": its flags, width and letter, and where it ends.
struct Conversion {
    char flags[8] = {};  // each flag at most once
    int width = -1;      // -1: none given
    char letter = 0;     // 0: not a conversion this formatter honours
    const char* end = nullptr;
};

Conversion ReadConversion(const char* p) {
    Conversion c;
    size_t flagCount = 0;
    for (; IsFlag(*p); ++p) {
        if (std::strchr(c.flags, *p)) continue;
        c.flags[flagCount++] = *p;
    }
    if (*p >= '0' && *p <= '9') {
        c.width = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            c.width = c.width * 10 + (*p - '0');
            if (c.width > kSafeFormatMaxWidth) return c;  // too wide: not honoured
        }
    }
    if (IsNumberConversion(*p) || *p == 's') c.letter = *p;
    c.end = p + 1;
    return c;
}

bool Fits(char letter, const SafeFormatValue& value) {
    return letter == 's' ? value.kind == SafeFormatValue::Text
                         : value.kind == SafeFormatValue::Number;
}

// The conversion applied to the value; the printf format is built here from checked parts.
void AppendConverted(std::string* out, const Conversion& c, const SafeFormatValue& value) {
    if (c.letter == 's') {
        const char* text = value.text ? value.text : "";
        const size_t size = std::strlen(text);
        const int pad = c.width > int(size) ? c.width - int(size) : 0;
        const bool left = std::strchr(c.flags, '-') != nullptr;
        if (!left) out->append(size_t(pad), ' ');
        out->append(text, size);
        if (left) out->append(size_t(pad), ' ');
        return;
    }
    // "#" means something only to the octal and hexadecimal forms.
    const bool alternate = c.letter == 'x' || c.letter == 'X' || c.letter == 'o';
    char flags[sizeof c.flags] = {};
    for (size_t i = 0, n = 0; c.flags[i]; ++i)
        if (c.flags[i] != '#' || alternate) flags[n++] = c.flags[i];
    char conversion[32];
    if (c.width >= 0)
        std::snprintf(conversion, sizeof conversion, "%%%s%dll%c", flags, c.width, c.letter);
    else
        std::snprintf(conversion, sizeof conversion, "%%%sll%c", flags, c.letter);
    char buffer[kSafeFormatMaxWidth + 32];
    if (c.letter == 'd' || c.letter == 'i')
        std::snprintf(buffer, sizeof buffer, conversion, static_cast<long long>(value.number));
    else
        std::snprintf(buffer, sizeof buffer, conversion, static_cast<unsigned long long>(value.number));
    out->append(buffer);
}

}  // namespace

size_t Utf8CutLength(const char* text, size_t length, size_t maxBytes) {
    if (length <= maxBytes) return length;
    size_t cut = maxBytes;
    // Step back over continuation bytes to the lead byte of the character that is cut.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

std::string SafeFormat(const char* format, const SafeFormatValue* values, size_t count) {
    std::string out;
    if (!format) return out;
    size_t next = 0;
    const char* p = format;
    while (*p && out.size() <= kSafeFormatMaxBytes) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        const Conversion c = ReadConversion(p + 1);
        if (c.letter && next < count && Fits(c.letter, values[next])) {
            AppendConverted(&out, c, values[next++]);
            p = c.end;
        } else {
            out += *p++;  // the "%" as written; what follows prints as plain text
        }
    }
    out.resize(Utf8CutLength(out.data(), out.size(), kSafeFormatMaxBytes));
    return out;
}
