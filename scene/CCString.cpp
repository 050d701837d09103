/*
 * Makes autoreleased text objects and reads numbers and truth values from their text. The
 * factories end in create(), so a caller that keeps a result must retain it.
 */
#include "scene/CCString.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace scenegraph {

CCString* CCString::create(const std::string& text) {
    CCString* s = new CCString(text);
    s->autorelease();
    return s;
}

CCString* CCString::createWithFormat(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = format ? vsnprintf(buffer, sizeof buffer, format, args) : 0;
    va_end(args);
    if (n < 0) buffer[0] = '\0';
    return create(buffer);
}

CCString* CCString::createWithData(const unsigned char* data, unsigned long length) {
    if (!data) return create("");
    // The length is explicit, so zero bytes inside the data stay in the string, though readers of
    // getCString() stop at the first one.
    return create(std::string(reinterpret_cast<const char*>(data), length));
}

int CCString::intValue() const {
    long long v = std::strtoll(m_sString.c_str(), nullptr, 10);
    // Clamped before the cast, which would otherwise wrap: "3000000000" gives 2147483647.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

unsigned int CCString::uintValue() const {
    long long v = std::strtoll(m_sString.c_str(), nullptr, 10);
    // "-5" gives 0, not the huge number a cast would make of it.
    if (v < 0) return 0;
    if (v > static_cast<long long>(UINT_MAX)) return UINT_MAX;
    return static_cast<unsigned int>(v);
}

float CCString::floatValue() const {
    return std::strtof(m_sString.c_str(), nullptr);
}

double CCString::doubleValue() const {
    return std::strtod(m_sString.c_str(), nullptr);
}

bool CCString::boolValue() const {
    return !(m_sString.empty() || m_sString == "0" || m_sString == "false");
}

bool CCString::isEqual(const CCObject* other) const {
    // Null or an object of another type fails the cast and compares unequal.
    auto* s = dynamic_cast<const CCString*>(other);
    return s && s->m_sString == m_sString;
}

}  // namespace scenegraph
