// A decoded image: PNG (libpng) or JPEG (libjpeg) from memory, always held as RGBA with 8
// bits per component, rows top to bottom. PNG pixels with an alpha channel are
// premultiplied at decoding, as the sprite blend function expects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/CCObject.h"

namespace scenegraph {

class CCImage : public CCObject {
public:
    enum EImageFormat { kFmtJpg = 0, kFmtPng, kFmtTiff, kFmtWebp, kFmtRawData, kFmtUnKnown };

    CCImage() = default;

    // Decodes bytes; the format is detected from the signature when kFmtUnKnown is given.
    // kFmtRawData takes RGBA bytes of width x height (8 bits per component only). Returns
    // false with a log line for anything else, truncated or damaged data included; the
    // image is then empty.
    bool initWithImageData(const void* data, int dataLen, EImageFormat format = kFmtUnKnown,
                           int width = 0, int height = 0, int bitsPerComponent = 8);

    // Detection by signature: PNG's 8 bytes, JPEG's 0xFF 0xD8; kFmtUnKnown otherwise.
    static EImageFormat detectFormat(const void* data, size_t length);

    unsigned char* getData() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    const unsigned char* getData() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    int getDataLen() const { return int(m_pixels.size()); }
    unsigned short getWidth() const { return m_width; }
    unsigned short getHeight() const { return m_height; }
    bool hasAlpha() const { return m_hasAlpha; }
    bool isPremultipliedAlpha() const { return m_premultiplied; }
    int getBitsPerComponent() const { return 8; }

    // Writes the image as an RGBA PNG file; false with a log line on failure.
    bool saveToPNG(const char* path) const;

    // Largest width or height accepted from a file.
    static constexpr int kMaxSide = 8192;

private:
    bool initWithPng(const uint8_t* data, size_t length);
    bool initWithJpeg(const uint8_t* data, size_t length);
    void clear();

    std::vector<unsigned char> m_pixels;
    unsigned short m_width = 0, m_height = 0;
    bool m_hasAlpha = false;
    bool m_premultiplied = false;
};

}  // namespace scenegraph
