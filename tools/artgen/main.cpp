// gleamix_artgen: draws every sprite described in assets/art/*.art at each quality it is
// listed for and writes one untrimmed PNG per sprite and quality, plus a manifest that the
// atlas packer reads.
//
//   gleamix_artgen ART_DIR OUT_DIR
//
// OUT_DIR/<section>/<name>.png and OUT_DIR/manifest.txt are rewritten from scratch.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "desc.h"
#include "fonts.h"
#include "recipes.h"

namespace fs = std::filesystem;
using namespace artgen;

namespace {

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

std::string AtlasFile(const AtlasDesc& a, const std::string& section) {
    std::string f = a.file;
    size_t q = f.find("%q");
    if (q != std::string::npos) f.replace(q, 2, section);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gleamix_artgen ART_DIR OUT_DIR\n");
        return 2;
    }
    const std::string artDir = argv[1];
    const fs::path outDir = argv[2];
    ArtDesc desc;
    if (!LoadArtDesc(artDir, &desc)) return 1;

    std::error_code ec;
    fs::remove_all(outDir, ec);
    fs::create_directories(outDir, ec);
    std::ofstream manifest(outDir / "manifest.txt");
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
        fs::remove(outDir / "manifest.txt", ec);
        return 1;
    }
    std::printf("artgen: drew %d pictures of %zu sprites\n", count, desc.sprites.size());
    return 0;
}
