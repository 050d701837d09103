#include "view/asset_texture.h"

#include <memory>

#include "data/zpk_container.h"
#include "scene/CCImage.h"
#include "scene/CCTextureCache.h"

scenegraph::CCTexture2D* LoadAssetTexture(const char* name) {
    if (!name) return nullptr;
    scenegraph::CCTextureCache* cache = scenegraph::CCTextureCache::sharedTextureCache();
    if (scenegraph::CCTexture2D* texture = cache->textureForKey(name)) return texture;
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(name, &length, 1));
    scenegraph::CCImage* image = new scenegraph::CCImage();
    image->autorelease();
    if (!bytes ||
        !image->initWithImageData(bytes.get(), int(length), scenegraph::CCImage::kFmtUnKnown, 0, 0, 8))
        return nullptr;
    return cache->addUIImage(image, name);
}
