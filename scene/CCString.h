// A reference-counted text.
#pragma once

#include <string>

#include "scene/CCObject.h"

namespace scenegraph {

class CCString : public CCObject {
public:
    CCString() = default;
    explicit CCString(const char* text) : m_sString(text ? text : "") {}
    explicit CCString(std::string text) : m_sString(std::move(text)) {}

    static CCString* create(const std::string& text);
    // printf-style; the result is cut at 1023 bytes like log lines.
    static CCString* createWithFormat(const char* format, ...)
        __attribute__((format(printf, 1, 2)));
    static CCString* createWithData(const unsigned char* data, unsigned long length);

    const char* getCString() const { return m_sString.c_str(); }
    const std::string& getString() const { return m_sString; }
    unsigned int length() const { return static_cast<unsigned int>(m_sString.size()); }
    int compare(const char* other) const { return m_sString.compare(other ? other : ""); }

    // Leading number of the text, 0 when there is none (values beyond int saturate).
    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // "0", "false" and the empty text are false.
    bool boolValue() const;

    bool isEqual(const CCObject* other) const override;

    std::string m_sString;
};

}  // namespace scenegraph
