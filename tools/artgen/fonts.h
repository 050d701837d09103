// FreeType faces for cairo text: loaded once per font name of the description.
#pragma once

#include <cairo.h>

#include <map>
#include <string>

#include "desc.h"
#include "paint.h"

namespace artgen {

class FontLibrary {
public:
    explicit FontLibrary(const std::map<std::string, std::string>& paths);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The cairo face for a font name, or null (with a message) when it cannot be loaded.
    cairo_font_face_t* Face(const std::string& name);

private:
    struct Impl;
    Impl* impl_;
};

// Text extents in design units for the current font and size of cr.
struct TextBox {
    double x = 0, y = 0, width = 0, height = 0, advance = 0;
};
TextBox MeasureText(cairo_t* cr, const std::string& utf8);

// Lays the text's path centred on (cx, cy) (ink box centre) into cr's current path.
void CenteredTextPath(cairo_t* cr, const std::string& utf8, double cx, double cy);

}  // namespace artgen
