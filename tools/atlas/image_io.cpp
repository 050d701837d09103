/*
 * Loads image files into cairo surfaces and writes surfaces back out, using libjpeg for JPEG and
 * cairo's own functions for PNG. Loading picks the codec from the file name, while saving picks it
 * from a flag, so the two can disagree about the same path. The JPEG paths convert one scanline at
 * a time between packed RGB bytes and cairo's 32-bit pixels. Failures that are reported fill the
 * error string and return null or false; a loaded surface belongs to the caller.
 */
#include "image_io.h"

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace atlas {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because the subtraction would wrap around for a string shorter
    // than the tail. Matching is case-sensitive.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

cairo_surface_t* LoadJpeg(const std::string& path, std::string* error) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        *error = "cannot open " + path;
        return nullptr;
    }
    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f.get());
    jpeg_read_header(&info, TRUE);
    // Must sit between reading the header, which sets the default, and starting decompression,
    // which fixes the output size and format.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int w = info.output_width, h = info.output_height;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // Taken before the read, which advances output_scanline.
        int y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        // Rows are found by stride, since cairo may pad them beyond w * 4 bytes.
        auto* out = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
            out[x] = 0xFF000000u | (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Tells cairo that the pixels were changed behind its back.
    cairo_surface_mark_dirty(s);
    return s;
}

bool SaveJpeg(cairo_surface_t* surface, const std::string& path, int quality,
              std::string* error) {
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        *error = "cannot write " + path;
        return false;
    }
    // Completes pending drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f.get());
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space already set, and resets quality, so the quality call follows it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    while (info.next_scanline < info.image_height) {
        auto* in = reinterpret_cast<const uint32_t*>(data + info.next_scanline * stride);
        for (int x = 0; x < w; ++x) {
            // The top byte is dropped: 0xFF123456 gives 0x12, 0x34, 0x56.
            row[x * 3] = (in[x] >> 16) & 0xFF;
            row[x * 3 + 1] = (in[x] >> 8) & 0xFF;
            row[x * 3 + 2] = in[x] & 0xFF;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes out buffered data, so it must run before f closes the file.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

cairo_surface_t* LoadImage(const std::string& path, std::string* error) {
    if (EndsWith(path, ".jpg")) return LoadJpeg(path, error);
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // Cairo returns an error surface rather than null, so failure shows in the status and the
    // surface still needs destroying.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        *error = "cannot read " + path + ": " + cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

bool SaveImage(cairo_surface_t* surface, const std::string& path, bool jpeg, int quality,
               std::string* error) {
    if (jpeg) return SaveJpeg(surface, path, quality, error);
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace atlas
