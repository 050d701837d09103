/*
 * Decodes PNG and JPEG bytes, or takes raw RGBA, into one store of 8-bit RGBA rows, and writes
 * that store out as PNG. initWithImageData empties the image, checks the format against the
 * leading bytes and picks a decoder. The decoder fills a RawImage, the record that carries pixels,
 * sizes and the error text out of the C libraries. MovePixels then copies the pixels into the
 * vector and frees the malloc'ed block. PNG pictures with alpha are premultiplied afterwards.
 * Failures are logged and returned as false.
 */
#include "scene/CCImage.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

// clang-format off
#include <cstdio>  // jpeglib.h uses FILE without including it
#include <jpeglib.h>
#include <png.h>
// clang-format on

#include "platform/log.h"

// libpng and libjpeg report errors by longjmp. The decoders below are plain C-style
// functions: everything they allocate is malloc'ed and reachable from a struct that lives
// outside the setjmp frame, and no object with a destructor is alive across the jump.

namespace {

// Callers start it zeroed: FreeRaw may then run at any stage of a decode, and an empty message
// means that the decoder gave no reason.
struct RawImage {
    unsigned char* pixels;  // malloc'ed RGBA, rows top to bottom
    int width;
    int height;
    int hasAlpha;
    unsigned char** rows;  // malloc'ed row pointers (PNG only)
    char message[200];
};

// Clears the pointers after freeing, so a second call does no harm; free accepts null for whatever
// was not yet allocated.
void FreeRaw(RawImage* raw) {
    std::free(raw->pixels);
    std::free(raw->rows);
    raw->pixels = nullptr;
    raw->rows = nullptr;
}

// Both decoders ask this before they allocate pixels, so a header with a zero or oversized side is
// refused without paying for the picture.
int SizeAcceptable(unsigned long w, unsigned long h) {
    return w > 0 && h > 0 && w <= unsigned(scenegraph::CCImage::kMaxSide) &&
           h <= unsigned(scenegraph::CCImage::kMaxSide);
}

// ---- PNG --------------------------------------------------------------------------------

struct PngReader {
    const unsigned char* data;
    size_t length;
    // Next unread byte; PngRead keeps it at or below length.
    size_t offset;
    RawImage* raw;
};

// libpng forbids its error handler to return, hence the jump. The text is copied first, into the
// caller's RawImage, which outlives the decoder.
void PngError(png_structp png, png_const_charp message) {
    PngReader* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->raw->message, sizeof reader->raw->message, "%s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t count) {
    PngReader* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // Compares with the bytes left rather than adding count to offset: offset never exceeds
    // length, so the subtraction cannot wrap, while a sum could.
    if (count > reader->length - reader->offset) png_error(png, "data truncated");
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

// Returns 1 on success with raw->pixels set (RGBA, premultiplied when hasAlpha).
// Moves a decoded RGBA picture into the image's pixel store; returns its size in bytes.
size_t MovePixels(RawImage* raw, std::vector<unsigned char>* pixels) {
    // The cast comes first so that the product is computed in size_t rather than int.
    const size_t bytes = size_t(raw->width) * raw->height * 4;
    pixels->assign(raw->pixels, raw->pixels + bytes);
    std::free(raw->pixels);
    raw->pixels = nullptr;
    return bytes;
}

constexpr png_alloc_size_t kPngChunkMax = 8u << 20;

// Every chunk up to IEND must lie inside the file: libpng allocates a chunk by its stated
// length before it reads it, so a forged length would cost gigabytes before the refusal.
bool PngChunksInside(const unsigned char* data, size_t length) {
    // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte checksum, thus
    // 12 bytes besides its data. An IHDR with 13 data bytes moves the position from 8 to 33.
    size_t at = 8;  // after the signature
    while (at + 12 <= length) {
        const uint32_t chunk = (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) |
                               (uint32_t(data[at + 2]) << 8) | uint32_t(data[at + 3]);
        // The loop condition guarantees at + 12 <= length, so this subtraction cannot wrap.
        if (chunk > length - at - 12) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + size_t(chunk);
    }
    // Reached when the bytes run out before an IEND chunk, or when there are too few for even one
    // chunk.
    return false;
}

int DecodePng(const unsigned char* data, size_t length, RawImage* raw) {
    if (!PngChunksInside(data, length)) {
        std::snprintf(raw->message, sizeof raw->message,
                      "data truncated or with a chunk past its end");
        return 0;
    }
    PngReader reader = {data, length, 0, raw};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, PngError, PngWarning);
    if (!png) return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return 0;
    }
    // Any png_error below lands here with a nonzero value. png and info were set before setjmp and
    // are not reassigned afterwards, so they are still valid for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        FreeRaw(raw);
        return 0;
    }
    png_set_read_fn(png, &reader, PngRead);
    // A forged chunk length would otherwise make libpng allocate it whole (gigabytes) before
    // finding the data is not there; no chunk of a game picture comes near this.
    png_set_chunk_malloc_max(png, kPngChunkMax);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!SizeAcceptable(w, h)) png_error(png, "image size out of range");
    int colorType = png_get_color_type(png, info);
    // Must be read before the conversions, which give every picture four channels. A tRNS chunk
    // counts too, since it brings transparency to pictures without an alpha channel.
    raw->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);

    // Everything becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Adds an opaque fourth byte to pictures without alpha; those that already have alpha keep it.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Must precede png_read_update_info; png_read_image then makes every pass of an interlaced
    // picture over the same rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Ties libpng's row size to the buffer allocated below: a width of 3 must give 12 bytes, or
    // the rows would not fit their slots.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row layout");

    raw->width = int(w);
    raw->height = int(h);
    // Stored in raw at once, so the error path can free them whichever allocation or later read
    // fails.
    raw->pixels = static_cast<unsigned char*>(std::malloc(size_t(w) * h * 4));
    raw->rows = static_cast<unsigned char**>(std::malloc(sizeof(unsigned char*) * h));
    if (!raw->pixels || !raw->rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < h; ++y) raw->rows[y] = raw->pixels + size_t(y) * w * 4;
    png_read_image(png, raw->rows);
    // Reads on to the end of the file; an error raised there still drops the picture, although its
    // pixels are complete.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(raw->rows);
    raw->rows = nullptr;
    return 1;
}

// ---- JPEG -------------------------------------------------------------------------------

struct JpegError {
    // Must stay the first member: libjpeg knows only this part, and JpegErrorExit casts its
    // address back to the whole JpegError.
    jpeg_error_mgr base;
    jmp_buf jump;
    RawImage* raw;
};

// Replaces libjpeg's default handler, which would end the process; like PngError it must not
// return.
void JpegErrorExit(j_common_ptr info) {
    JpegError* err = reinterpret_cast<JpegError*>(info->err);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    std::snprintf(err->raw->message, sizeof err->raw->message, "%s", text);
    longjmp(err->jump, 1);
}

void JpegSilence(j_common_ptr, int) {}

int DecodeJpeg(const unsigned char* data, size_t length, RawImage* raw) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = JpegErrorExit;
    err.base.emit_message = JpegSilence;
    err.raw = raw;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        FreeRaw(raw);
        return 0;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, (unsigned long)length);
    jpeg_read_header(&info, TRUE);
    // This refusal does not go through the jump, so it cleans up itself; no pixels exist yet.
    if (!SizeAcceptable(info.image_width, info.image_height)) {
        std::snprintf(raw->message, sizeof raw->message, "image size out of range");
        jpeg_destroy_decompress(&info);
        return 0;
    }
    // A libjpeg-turbo output format that writes four bytes per pixel with opaque alpha, giving the
    // same layout as the PNG path. It must be set before decompression starts.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // The output size is read only after jpeg_start_decompress, which settles it.
    size_t stride = size_t(info.output_width) * 4;
    raw->width = int(info.output_width);
    raw->height = int(info.output_height);
    raw->hasAlpha = 0;
    raw->pixels = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
    if (!raw->pixels) {
        std::snprintf(raw->message, sizeof raw->message, "out of memory");
        jpeg_destroy_decompress(&info);
        return 0;
    }
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, which both picks the next row's slot and
        // ends the loop.
        JSAMPROW row = raw->pixels + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // A truncated stream makes libjpeg pad with grey and warn; count it as damaged.
    if (err.base.num_warnings > 0) {
        std::snprintf(raw->message, sizeof raw->message, "data truncated or damaged");
        jpeg_destroy_decompress(&info);
        FreeRaw(raw);
        return 0;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return 1;
}

// ---- PNG writing ------------------------------------------------------------------------

void PngWriteError(png_structp png, png_const_charp message) {
    char* out = static_cast<char*>(png_get_error_ptr(png));
    // The 200 must match the message buffer in saveToPNG, because only a bare pointer arrives
    // here.
    std::snprintf(out, 200, "%s", message);
    png_longjmp(png, 1);
}

// Writes rows top to bottom, each w * 4 bytes. The file stays the caller's to close, on failure as
// well.
int WritePng(FILE* file, const unsigned char* rgba, int w, int h, char* message) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, message, PngWriteError, PngWarning);
    if (!png) return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return 0;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, rgba + size_t(y) * w * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 1;
}

}  // namespace

namespace scenegraph {

CCImage::EImageFormat CCImage::detectFormat(const void* data, size_t length) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (!bytes) return kFmtUnKnown;
    // Lengths are tested before the bytes, so a short buffer is never read past its end. PNG needs
    // its whole 8-byte signature, JPEG only its two opening bytes.
    if (length >= 8 && std::memcmp(bytes, kPng, 8) == 0) return kFmtPng;
    if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return kFmtJpg;
    return kFmtUnKnown;
}

void CCImage::clear() {
    m_pixels.clear();
    m_width = m_height = 0;
    m_hasAlpha = m_premultiplied = false;
}

bool CCImage::initWithImageData(const void* data, int dataLen, EImageFormat format, int width,
                                int height, int bitsPerComponent) {
    // Done before any check, so a failed call leaves an empty image rather than the previous
    // picture.
    clear();
    if (!data || dataLen <= 0) {
        LogPrint("zorvane: Error: image data is empty");
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (format == kFmtRawData) {
        // Four bytes per pixel are needed, so 2x2 takes at least 16 bytes; surplus bytes are
        // accepted and ignored.
        if (bitsPerComponent != 8 || width <= 0 || height <= 0 || width > kMaxSide ||
            height > kMaxSide || size_t(dataLen) < size_t(width) * height * 4) {
            LogPrint("zorvane: Error: raw image of %dx%d does not match its %d bytes", width,
                     height, dataLen);
            return false;
        }
        m_pixels.assign(bytes, bytes + size_t(width) * height * 4);
        m_width = (unsigned short)width;
        m_height = (unsigned short)height;
        // Set without looking at the pixels; the premultiplied flag stays false, as the bytes are
        // taken unchanged.
        m_hasAlpha = true;
        return true;
    }
    EImageFormat detected = detectFormat(data, size_t(dataLen));
    // A stated format must agree with the bytes: JPEG data passed as kFmtPng is refused, whereas
    // kFmtUnKnown accepts whichever of the two is detected.
    if (format != kFmtUnKnown && format != detected) detected = kFmtUnKnown;
    switch (detected) {
        case kFmtPng:
            return initWithPng(bytes, size_t(dataLen));
        case kFmtJpg:
            return initWithJpeg(bytes, size_t(dataLen));
        default:
            LogPrint("zorvane: Error: image data is neither PNG nor JPEG (%d bytes)", dataLen);
            return false;
    }
}

bool CCImage::initWithPng(const uint8_t* data, size_t length) {
    RawImage raw{};
    if (!DecodePng(data, length, &raw)) {
        LogPrint("zorvane: Error: PNG decoding failed: %s",
                 raw.message[0] ? raw.message : "the decoder could not start");
        return false;
    }
    const size_t bytes = MovePixels(&raw, &m_pixels);
    m_width = (unsigned short)raw.width;
    m_height = (unsigned short)raw.height;
    m_hasAlpha = raw.hasAlpha != 0;
    if (m_hasAlpha) {
        // Scales each colour by its alpha, with 127 added to round to nearest: 200 at alpha 128
        // gives (25600 + 127) / 255 = 100. Alpha 255 leaves a colour unchanged, alpha 0 makes it
        // 0, and the alpha byte itself is kept.
        for (size_t i = 0; i < bytes; i += 4) {
            unsigned a = m_pixels[i + 3];
            for (int c = 0; c < 3; ++c)
                m_pixels[i + c] = (unsigned char)((m_pixels[i + c] * a + 127) / 255);
        }
        m_premultiplied = true;
    }
    return true;
}

bool CCImage::initWithJpeg(const uint8_t* data, size_t length) {
    RawImage raw{};
    if (!DecodeJpeg(data, length, &raw)) {
        LogPrint("zorvane: Error: JPEG decoding failed: %s", raw.message[0] ? raw.message : "?");
        return false;
    }
    // The alpha and premultiplied flags are not touched here, so they keep the false that clear()
    // gave them.
    MovePixels(&raw, &m_pixels);
    m_width = (unsigned short)raw.width;
    m_height = (unsigned short)raw.height;
    return true;
}

bool CCImage::saveToPNG(const char* path) const {
    // Checked before opening, so an empty image does not create or truncate a file.
    if (!path || m_pixels.empty()) return false;
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        LogPrint("zorvane: Error: cannot write \"%s\"", path);
        return false;
    }
    char message[200] = "";
    int ok = WritePng(file, m_pixels.data(), m_width, m_height, message);
    // fclose stands first so that it runs even after a failed write. Its result counts because
    // buffered data may reach the disk only then; if only the close fails, the logged message is
    // empty.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) LogPrint("zorvane: Error: PNG writing failed for \"%s\": %s", path, message);
    return ok != 0;
}

}  // namespace scenegraph
