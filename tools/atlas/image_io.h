// Reading and writing the packer's images: PNG through cairo, JPEG through libjpeg.
#pragma once

#include <cairo.h>

#include <string>

namespace atlas {

// Loads a PNG or JPEG (by extension) into a new ARGB32 surface; null with a message on
// failure. The caller destroys the surface.
cairo_surface_t* LoadImage(const std::string& path, std::string* error);

// Writes the surface as PNG, or as JPEG of the given quality when `jpeg` is set.
bool SaveImage(cairo_surface_t* surface, const std::string& path, bool jpeg, int quality,
               std::string* error);

}  // namespace atlas
