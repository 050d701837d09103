#include "view/asset_texture.h"

#include <memory>
#include <set>
#include <string>

#include "data/zpk_container.h"
#include "platform/log.h"
#include "scene/CCImage.h"
#include "scene/CCTextureCache.h"

namespace {

// Pictures that could not be had, each reported once with its name: every sprite cut from a
// sheet asks for the sheet again, and a broken one would otherwise be read and decoded (and
// reported) for each of them.
std::set<std::string>& UnusablePictures() {
    static std::set<std::string> names;
    return names;
}

}  // namespace

scenegraph::CCTexture2D* LoadAssetTexture(const char* name) {
    if (!name) return nullptr;
    scenegraph::CCTextureCache* cache = scenegraph::CCTextureCache::sharedTextureCache();
    if (scenegraph::CCTexture2D* texture = cache->textureForKey(name)) return texture;
    if (UnusablePictures().count(name)) return nullptr;
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(name, &length, 1));
    if (!bytes) {
        LogPrint("zorvane: Error: Picture \"%s\" is missing; what shows it stays empty", name);
        UnusablePictures().insert(name);
        return nullptr;
    }
    scenegraph::CCImage* image = new scenegraph::CCImage();
    image->autorelease();
    if (!image->initWithImageData(bytes.get(), int(length), scenegraph::CCImage::kFmtUnKnown, 0, 0,
                                  8)) {
        LogPrint("zorvane: Error: Picture \"%s\" could not be decoded; what shows it stays empty",
                 name);
        UnusablePictures().insert(name);
        return nullptr;
    }
    return cache->addUIImage(image, name);
}
