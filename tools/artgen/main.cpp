// gleamix_artgen: draws every sprite described in assets/art/*.art at each quality it is
// listed for and writes one untrimmed PNG per sprite and quality, plus a manifest that the
// atlas packer reads.
//
//   gleamix_artgen ART_DIR OUT_DIR
//   gleamix_artgen ART_DIR --icon SPRITE NAME OUT_DIR SIZE...
//
// OUT_DIR/<section>/<name>.png and OUT_DIR/manifest.txt are rewritten from scratch. The
// second form draws one sprite as the program's desktop icon, square, at every SIZE in
// pixels, into the icon theme's layout: OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "desc.h"
#include "fonts.h"
#include "recipes.h"

namespace fs = std::filesystem;
using namespace artgen;

namespace {

// Pixels per design unit for a quality. A 100 x 50 sprite becomes 50 x 25 in lowres and 400 x 200
// in xhdres; a section name not listed here is drawn at design size.
double SectionScale(const std::string& section) {
    if (section == "lowres") return 0.5;
    if (section == "shires") return 2;
    if (section == "xhdres") return 4;
    return 1;
}

const char* TrimName(Trim t) {
    switch (t) {
        case Trim::None: return "none";
        case Trim::SymmetricY: return "symy";
        default: return "full";
    }
}

// Replaces the first %q, so "ui_%q" with section lowres gives "ui_lowres"; a name without %q is
// the same for each of the atlas's sections.
std::string AtlasFile(const AtlasDesc& a, const std::string& section) {
    std::string f = a.file;
    size_t q = f.find("%q");
    if (q != std::string::npos) f.replace(q, 2, section);
    return f;
}

// Draws the sprite from its vector description at each size, so small icons are drawn for
// their size rather than shrunk from a large picture.
int DrawIcons(const std::string& artDir, const std::string& spriteName, const std::string& name,
              const fs::path& outDir, const std::vector<int>& sizes) {
    ArtDesc desc;
    if (!LoadArtDesc(artDir, &desc)) return 1;
    const SpriteDesc* sprite = nullptr;
    for (const auto& s : desc.sprites)
        if (s.name == spriteName) sprite = &s;
    const auto& recipes = Recipes();
    // A missing sprite is turned into recipes.end() here, so the test below stops at its first
    // half and does not read through the null sprite pointer.
    const auto recipe = sprite ? recipes.find(sprite->recipe) : recipes.end();
    if (recipe == recipes.end() || sprite->width != sprite->height) {
        std::fprintf(stderr, "artgen: error: no square sprite \"%s\" to draw as an icon\n",
                     spriteName.c_str());
        return 1;
    }
    FontLibrary fonts(desc.fonts);
    RenderContext ctx{&desc, artDir, &fonts};
    for (int size : sizes) {
        // The scale comes from the wanted size: a sprite 256 units wide drawn at 64 pixels gets
        // 0.25, so the canvas is 64 x 64. The recipe still draws in design units.
        Canvas canvas = MakeCanvas(sprite->width, sprite->height, double(size) / sprite->width);
        recipe->second(canvas, *sprite, ctx);
        const fs::path folder =
            outDir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        fs::create_directories(folder, ec);
        const fs::path png = folder / (name + ".png");
        // Pending drawing must reach the surface's pixels before they are written. The first size
        // that fails ends the run, leaving the icons already written in place.
        cairo_surface_flush(canvas.surface.get());
        if (cairo_status(canvas.cr.get()) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_write_to_png(canvas.surface.get(), png.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "artgen: error: cannot draw the icon %s\n", png.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Seven arguments are the least for this form: program, ART_DIR, --icon, SPRITE, NAME, OUT_DIR
    // and one size. Sizes are checked before anything is drawn, and atoi turns a word that does
    // not start with a number into 0, which the range test refuses. Bad arguments return 2, failed
    // work returns 1.
    if (argc >= 7 && std::string(argv[2]) == "--icon") {
        std::vector<int> sizes;
        for (int i = 6; i < argc; ++i) {
            const int size = std::atoi(argv[i]);
            if (size < 8 || size > 1024) {
                std::fprintf(stderr, "artgen: icon size \"%s\" is not from 8 to 1024\n", argv[i]);
                return 2;
            }
            sizes.push_back(size);
        }
        return DrawIcons(argv[1], argv[3], argv[4], argv[5], sizes);
    }
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: gleamix_artgen ART_DIR OUT_DIR\n"
                     "       gleamix_artgen ART_DIR --icon SPRITE NAME OUT_DIR SIZE...\n");
        return 2;
    }
    const std::string artDir = argv[1];
    const fs::path outDir = argv[2];
    ArtDesc desc;
    if (!LoadArtDesc(artDir, &desc)) return 1;

    std::error_code ec;
    // The old output is removed after the descriptions have loaded, so a malformed text leaves the
    // previous pictures and manifest untouched.
    fs::remove_all(outDir, ec);
    fs::create_directories(outDir, ec);
    std::ofstream manifest(outDir / "manifest.txt");
    // The atlas lines come before the first sprite line, one per atlas and section. The sprite
    // lines repeat the section and file name, which ties each picture to its atlas.
    for (const auto& a : desc.atlases) {
        for (const auto& section : a.sections) {
            manifest << "atlas " << section << " " << AtlasFile(a, section)
                     << " square=" << (a.square ? 1 : 0) << " exact=" << (a.exact ? 1 : 0) << " format=" << a.format
                     << " max=" << a.maxSize << " layer=" << (a.layer.empty() ? "-" : a.layer)
                     << "\n";
        }
    }

    FontLibrary fonts(desc.fonts);
    RenderContext ctx{&desc, artDir, &fonts};
    const auto& recipes = Recipes();
    bool ok = true;
    int count = 0;
    // An unknown recipe or a failed picture sets ok to false and the loop goes on, so one run
    // reports the problems of the whole set.
    for (const auto& s : desc.sprites) {
        auto recipe = recipes.find(s.recipe);
        if (recipe == recipes.end()) {
            std::fprintf(stderr, "%s: error: sprite \"%s\": unknown recipe \"%s\"\n",
                         s.where.c_str(), s.name.c_str(), s.recipe.c_str());
            ok = false;
            continue;
        }
        const AtlasDesc& atlas = desc.atlases[s.atlas];
        for (const auto& section : atlas.sections) {
            Canvas canvas = MakeCanvas(s.width, s.height, SectionScale(section));
            // problems is mutable and belongs to the sprite, which is drawn once per section.
            // Without clearing, a problem found at lowres would be printed again for each later
            // section.
            s.params.problems.clear();
            recipe->second(canvas, s, ctx);
            cairo_status_t status = cairo_status(canvas.cr.get());
            if (status != CAIRO_STATUS_SUCCESS) {
                std::fprintf(stderr, "%s: error: sprite \"%s\": drawing failed: %s\n",
                             s.where.c_str(), s.name.c_str(), cairo_status_to_string(status));
                ok = false;
            }
            for (const auto& p : s.params.problems) {
                std::fprintf(stderr, "%s: error: sprite \"%s\": %s\n", s.where.c_str(),
                             s.name.c_str(), p.c_str());
                ok = false;
            }
            fs::create_directories(outDir / section, ec);
            fs::path png = outDir / section / (s.name + ".png");
            cairo_surface_flush(canvas.surface.get());
            if (cairo_surface_write_to_png(canvas.surface.get(), png.c_str()) !=
                CAIRO_STATUS_SUCCESS) {
                std::fprintf(stderr, "artgen: error: sprite \"%s\": cannot write %s\n",
                             s.name.c_str(), png.c_str());
                ok = false;
            }
            manifest << "sprite " << section << " " << AtlasFile(atlas, section) << " " << s.name
                     << " " << TrimName(s.trim) << " " << png.string() << "\n";
            ++count;
        }
    }
    manifest.close();
    if (!ok) {
        // Sprite lines are written even for pictures that failed, so the manifest is removed on
        // failure and the packer cannot read an incomplete set. The pictures stay on disk.
        fs::remove(outDir / "manifest.txt", ec);
        return 1;
    }
    std::printf("artgen: drew %d pictures of %zu sprites\n", count, desc.sprites.size());
    return 0;
}
