/*
 * Builds the table from recipe name to drawing function once and hands out a constant reference to
 * it, and renders SVG files through librsvg into a given box.
 */
#include "recipes.h"

#include <librsvg/rsvg.h>

#include <filesystem>

namespace artgen {

void RegisterBoardRecipes(std::map<std::string, Recipe>& r);
void RegisterUiRecipes(std::map<std::string, Recipe>& r);

const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> recipes = [] {
        std::map<std::string, Recipe> r;
        // Interface recipes are registered second and by assignment, so one that reuses a board
        // recipe's name replaces it.
        RegisterBoardRecipes(r);
        RegisterUiRecipes(r);
        return r;
    }();
    return recipes;
}

bool DrawSvg(cairo_t* cr, const std::string& path, double x, double y, double w, double h,
             std::string* error) {
    if (!std::filesystem::is_regular_file(path)) {
        *error = "missing source " + path;
        return false;
    }
    GError* err = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &err);
    if (!handle) {
        *error = "cannot read " + path + (err ? std::string(": ") + err->message : "");
        if (err) g_error_free(err);
        return false;
    }
    RsvgRectangle viewport = {x, y, w, h};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    if (!ok) {
        *error = "cannot draw " + path + (err ? std::string(": ") + err->message : "");
        if (err) g_error_free(err);
    }
    // The handle is released whether or not drawing worked, while err needs freeing only when it
    // was set.
    g_object_unref(handle);
    return ok;
}

}  // namespace artgen
