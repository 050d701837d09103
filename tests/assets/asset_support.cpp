/*
 * Gives the asset tests their view of the built container: raw bytes by name, the sprite list
 * parsed into maps, and image sizes or pixels decoded from those bytes. OpenContainer has to
 * succeed first, because the readers pass no handle and depend on the container that ZPK_Open
 * opened. Failures come back as plain values (false, an empty string, a null surface), so each
 * test picks its own assertion.
 */
#include "asset_support.h"

#include <unistd.h>

#include <cstring>

#include "data/zcd_file.h"
#include "data/zpk_container.h"

namespace assets_test {

// The static's initialiser runs once, so later calls repeat the first result, even a failure. The
// change of folder stays in force for the whole test process.
bool OpenContainer() {
    static const bool opened = [] {
        if (chdir(GLEAMIX_BUILD_DIR) != 0) return false;
        return ZPK_Open() == 1;
    }();
    return opened;
}

std::string ReadAsset(const std::string& name) {
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(name.c_str(), &length, 1));
    if (!bytes) return "";
    return std::string(reinterpret_cast<const char*>(bytes.get()), length);
}

bool AssetExists(const std::string& name) { return ZPK_AssetExists(name.c_str(), 1) == 1; }

std::string SpriteImagePath(const std::string& file) {
    for (const char* ext : {".png", ".jpg"}) {
        std::string path = "sprites/" + file + ext;
        if (AssetExists(path)) return path;
    }
    return "";
}

std::map<std::string, Section> ReadSpriteList() {
    std::map<std::string, Section> list;
    for (const char* name : {"normal", "lowres", "shires", "xhdres"}) {
        std::unique_ptr<ZCD_File, void (*)(ZCD_File*)> file(ZCD_Load("spritelist", name, 1),
                                                            ZCD_Free);
        // A section that does not load gets no map entry at all, so lookups by section name must
        // allow for its absence.
        if (!file) continue;
        Section& section = list[name];
        while (ZCD_Key* key = ZCD_NextKey(file.get())) {
            SpriteEntry e;
            // A count of 0 means a single bare value at index 0; a list numbers its values from 1.
            e.values = key->count == 0 ? 1 : key->count;
            if (ZCD_IsString(key, key->count == 0 ? 0 : 1))
                e.file = ZCD_GetString(key, key->count == 0 ? 0 : 1);
            // Entries of another length keep the defaults allIntegers = false and rotated = true,
            // which the sprite list test rejects.
            if (key->count == 10) {
                e.allIntegers = true;
                for (unsigned i : {2u, 3u, 4u, 5u, 7u, 8u, 9u, 10u})
                    e.allIntegers = e.allIntegers && ZCD_IsInt(key, i);
                e.rotated = !ZCD_IsBool(key, 6) || ZCD_GetBool(key, 6) != 0;
                int* fields[] = {&e.x, &e.y, &e.w, &e.h, &e.ox, &e.oy, &e.sw, &e.sh};
                unsigned args[] = {2, 3, 4, 5, 7, 8, 9, 10};
                for (int i = 0; i < 8; ++i) *fields[i] = ZCD_GetInt32(key, args[i]);
            }
            section[key->name] = e;
        }
    }
    return list;
}

bool ImageSize(const std::string& b, int* w, int* h) {
    auto u8 = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
    if (b.size() >= 24 && b.compare(1, 3, "PNG") == 0) {
        *w = static_cast<int>((u8(16) << 24) | (u8(17) << 16) | (u8(18) << 8) | u8(19));
        *h = static_cast<int>((u8(20) << 24) | (u8(21) << 16) | (u8(22) << 8) | u8(23));
        return true;
    }
    if (b.size() < 4 || u8(0) != 0xFF || u8(1) != 0xD8) return false;
    // Walks the JPEG segments. The stored length covers its own two bytes but not the two marker
    // bytes, hence the step of 2 + len.
    for (size_t i = 2; i + 9 < b.size();) {
        if (u8(i) != 0xFF) return false;
        unsigned marker = u8(i + 1);
        size_t len = (u8(i + 2) << 8) | u8(i + 3);
        // These are start-of-frame markers, which hold height before width; 0xC4 is already a
        // Huffman table.
        if (marker >= 0xC0 && marker <= 0xC3) {
            *h = static_cast<int>((u8(i + 5) << 8) | u8(i + 6));
            *w = static_cast<int>((u8(i + 7) << 8) | u8(i + 8));
            return true;
        }
        i += 2 + len;
    }
    return false;
}

Surface DecodePng(const std::string& bytes) {
    struct Reader {
        const std::string* data;
        size_t at;
    } reader{&bytes, 0};
    auto read = [](void* closure, unsigned char* out, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (r->at + length > r->data->size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, r->data->data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
    };
    Surface s(cairo_image_surface_create_from_png_stream(read, &reader));
    // On failure cairo returns an error surface, not null; the Surface destroys it on the way out.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return s;
}

}  // namespace assets_test
