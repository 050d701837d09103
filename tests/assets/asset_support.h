// Reading the built container from the asset tests: the sprite list, images and fonts as
// the game finds them in assets.zpk (the tests run in the build folder).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace assets_test {

// One entry of the sprite list at one quality.
struct SpriteEntry {
    std::string file;
    int values = 0;  // number of values the key holds
    bool allIntegers = false, rotated = true;
    int x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0, sw = 0, sh = 0;
};
using Section = std::map<std::string, SpriteEntry>;

// The four sections of xdesc/spritelist.zcd read with the game's configuration reader.
std::map<std::string, Section> ReadSpriteList();

// The asset's bytes from the container ("" when it is missing).
std::string ReadAsset(const std::string& name);
bool AssetExists(const std::string& name);

// "sprites/<file>.png" or ".jpg", whichever the container has ("" for neither).
std::string SpriteImagePath(const std::string& file);

// Width and height from a PNG or JPEG header; false when the bytes are neither.
bool ImageSize(const std::string& bytes, int* w, int* h);

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
// Decodes a PNG asset; null when it cannot.
Surface DecodePng(const std::string& bytes);

// Opens assets.zpk once for the test program (from the build folder).
bool OpenContainer();

}  // namespace assets_test
