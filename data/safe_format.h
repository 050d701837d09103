// Formatting texts that come from the data files. Layout texts such as the level intro's
// "#%d" are printf-style formats written by whoever edits the configuration, so they are data,
// not code: a stray "%s" or "%n" must print, never read or write memory.
//
// Each conversion takes the next value only when its letter fits that value's kind (d, i, u,
// x, X, o for a number; s for a text); flags ("-", "+", " ", "0", "#") and a width of at
// most kSafeFormatMaxWidth are honoured. "%%" prints "%". Anything else after a "%" (another
// letter, a precision, a length modifier, "*", a wider width, a conversion with no value
// left) is printed as written. The result is cut to kSafeFormatMaxBytes bytes, never inside
// a UTF-8 character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kSafeFormatMaxBytes = 255;  // what a label's text buffer holds
constexpr int kSafeFormatMaxWidth = 64;

struct SafeFormatValue {
    enum Kind : uint8_t { Number, Text } kind;
    int64_t number;
    const char* text;  // null prints as ""

    static SafeFormatValue Of(int64_t n) { return {Number, n, nullptr}; }
    static SafeFormatValue Of(const char* s) { return {Text, 0, s}; }
};

// The format (null: "") with the values taken in order by the conversions that fit them.
std::string SafeFormat(const char* format, const SafeFormatValue* values, size_t count);

// The common case: one value for the one conversion the text is meant to have.
inline std::string SafeFormat(const char* format, int64_t number) {
    const SafeFormatValue value = SafeFormatValue::Of(number);
    return SafeFormat(format, &value, 1);
}
inline std::string SafeFormat(const char* format, const char* text) {
    const SafeFormatValue value = SafeFormatValue::Of(text);
    return SafeFormat(format, &value, 1);
}

// The longest prefix of text of at most maxBytes bytes that does not end inside a UTF-8
// character.
size_t Utf8CutLength(const char* text, size_t length, size_t maxBytes);
