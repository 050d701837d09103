/*
 * Turns a named image into a texture, asking the texture cache first so that reading and decoding
 * happen only on a miss. A failed load adds nothing to the cache, so the next call for that name
 * tries again.
 */
#include "game/asset_texture.h"

#include <memory>

#include "data/zpk_container.h"
#include "scene/CCImage.h"
#include "scene/CCTextureCache.h"

cocos2d::CCTexture2D* LoadAssetTexture(const char* name) {
    if (!name) return nullptr;
    cocos2d::CCTextureCache* cache = cocos2d::CCTextureCache::sharedTextureCache();
    if (cocos2d::CCTexture2D* texture = cache->textureForKey(name)) return texture;
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(name, &length, 1));
    cocos2d::CCImage* image = new cocos2d::CCImage();
    // Autoreleased before decoding, so the failure return needs no release of its own.
    image->autorelease();
    if (!bytes ||
        !image->initWithImageData(bytes.get(), int(length), cocos2d::CCImage::kFmtUnKnown, 0, 0, 8))
        return nullptr;
    return cache->addUIImage(image, name);
}
