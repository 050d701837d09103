/*
 * Opens each font file the first time its name is asked for and keeps the FreeType and cairo faces
 * until the library object is destroyed. The text helpers then work with whatever font and size
 * the caller has already set on the context, so Face and the cairo font calls come first.
 */
#include "fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

namespace artgen {

struct FontLibrary::Impl {
    FT_Library library = nullptr;
    std::map<std::string, std::string> paths;
    std::map<std::string, std::pair<FT_Face, cairo_font_face_t*>> loaded;
};

FontLibrary::FontLibrary(const std::map<std::string, std::string>& paths) : impl_(new Impl) {
    impl_->paths = paths;
    if (FT_Init_FreeType(&impl_->library) != 0) impl_->library = nullptr;
}

FontLibrary::~FontLibrary() {
    // Each cairo face was built on the FreeType face beside it, so it is released first, and the
    // library handle goes last because the faces belong to it.
    for (auto& [name, f] : impl_->loaded) {
        cairo_font_face_destroy(f.second);
        FT_Done_Face(f.first);
    }
    if (impl_->library) FT_Done_FreeType(impl_->library);
    delete impl_;
}

cairo_font_face_t* FontLibrary::Face(const std::string& name) {
    auto it = impl_->loaded.find(name);
    if (it != impl_->loaded.end()) return it->second.second;
    auto p = impl_->paths.find(name);
    if (p == impl_->paths.end()) {
        std::fprintf(stderr, "artgen: error: font \"%s\" is not declared\n", name.c_str());
        return nullptr;
    }
    FT_Face face = nullptr;
    if (!impl_->library || FT_New_Face(impl_->library, p->second.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "artgen: error: cannot load font file %s\n", p->second.c_str());
        return nullptr;
    }
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    impl_->loaded[name] = {face, cf};
    return cf;
}

TextBox MeasureText(cairo_t* cr, const std::string& utf8) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    return {e.x_bearing, e.y_bearing, e.width, e.height, e.x_advance};
}

void CenteredTextPath(cairo_t* cr, const std::string& utf8, double cx, double cy) {
    TextBox b = MeasureText(cr, utf8);
    // Bearings are measured from the pen position. With b.x = 2, width 20 and cx = 50 the pen
    // starts at 38, so the ink covers 40 to 60.
    cairo_move_to(cr, cx - b.x - b.width / 2, cy - b.y - b.height / 2);
    cairo_text_path(cr, utf8.c_str());
}

}  // namespace artgen
