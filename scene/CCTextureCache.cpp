/*
 * Keeps a map from resolved paths to textures and owns one reference to each entry. A miss in
 * addImage() reads the file, decodes it and stores the new texture; a hit returns the stored one.
 * Returned pointers are not retained for the caller, who must retain a texture to use it beyond
 * its removal. Lookups and inserts must both go through keyFor(), or one file could get two
 * entries.
 */
#include "scene/CCTextureCache.h"

#include <cstdint>
#include <memory>

#include "data/zpk_container.h"
#include "scene/CCImage.h"
#include "scene/CCTexture2D.h"
#include "scene/ccMacros.h"

namespace scenegraph {

namespace {
CCTextureCache* g_sharedCache = nullptr;
}

CCTextureCache* CCTextureCache::sharedTextureCache() {
    if (!g_sharedCache) g_sharedCache = new CCTextureCache();
    return g_sharedCache;
}

void CCTextureCache::purgeSharedTextureCache() {
    CC_SAFE_RELEASE_NULL(g_sharedCache);
}

CCTextureCache::~CCTextureCache() {
    removeAllTextures();
}

std::string CCTextureCache::keyFor(const char* key) {
    return ResolvePath(key);
}

CCTexture2D* CCTextureCache::textureForKey(const char* key) {
    if (!key || !*key) return nullptr;
    auto it = m_textures.find(keyFor(key));
    return it == m_textures.end() ? nullptr : it->second;
}

CCTexture2D* CCTextureCache::addImage(const char* path) {
    if (!path || !*path) return nullptr;
    std::string key = keyFor(path);
    auto it = m_textures.find(key);
    if (it != m_textures.end()) return it->second;

    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes(ReadWholeFile(key.c_str(), &length));
    if (!bytes) return nullptr;  // the file service has said why
    CCImage image;               // only lives for the decoding, never retained
    // The decoder takes an int, and a length above 2147483647 would not fit it.
    if (length > uint32_t(INT32_MAX) || !image.initWithImageData(bytes.get(), int(length))) {
        CCLOG("zorvane: Error: cannot make a texture of \"%s\"", path);
        return nullptr;
    }
    CCTexture2D* texture = new CCTexture2D();
    if (!texture->initWithImage(&image)) {
        texture->release();
        return nullptr;
    }
    // The reference from new becomes the cache's own, so there is no retain here.
    m_textures[key] = texture;
    return texture;
}

CCTexture2D* CCTextureCache::addUIImage(CCImage* image, const char* key) {
    std::string k = key && *key ? keyFor(key) : std::string();
    if (!k.empty()) {
        auto it = m_textures.find(k);
        // A known key wins: the image given is not looked at and may even be null.
        if (it != m_textures.end()) return it->second;
    }
    if (!image) return nullptr;
    CCTexture2D* texture = new CCTexture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    // Without a key the texture is not cached and nobody owns it yet, so the caller must retain it
    // to keep it.
    if (k.empty()) return static_cast<CCTexture2D*>(texture->autorelease());
    m_textures[k] = texture;
    return texture;
}

void CCTextureCache::removeTexture(CCTexture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second == texture) {
            it->second->release();
            // erase() returns the next entry, so the loop advances by itself only when nothing was
            // erased.
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void CCTextureCache::removeTextureForKey(const char* key) {
    if (!key) return;
    auto it = m_textures.find(keyFor(key));
    if (it == m_textures.end()) return;
    it->second->release();
    m_textures.erase(it);
}

void CCTextureCache::removeAllTextures() {
    for (auto& entry : m_textures) entry.second->release();
    m_textures.clear();
}

void CCTextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference; one retain elsewhere makes it 2 and the
        // texture stays.
        if (it->second->retainCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace scenegraph
