// Textures by key, shared by everything that draws. Keys are full paths as ResolvePath
// gives them, so "a.png" and "./a.png" are one texture.
#pragma once

#include <map>
#include <string>

#include "scene/CCObject.h"

namespace scenegraph {

class CCImage;
class CCTexture2D;

class CCTextureCache : public CCObject {
public:
    static CCTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    // The texture of an image file (read through the file service), made on first use; null,
    // with a log line, when the file cannot be read or decoded.
    CCTexture2D* addImage(const char* path);
    // Adds a decoded image under a key, or returns the texture the key already has.
    CCTexture2D* addUIImage(CCImage* image, const char* key);
    // Null when the key has no texture.
    CCTexture2D* textureForKey(const char* key);

    void removeTexture(CCTexture2D* texture);
    void removeTextureForKey(const char* key);
    void removeAllTextures();
    // Drops the textures nobody else holds.
    void removeUnusedTextures();
    unsigned int count() const { return unsigned(m_textures.size()); }

    ~CCTextureCache() override;

private:
    CCTextureCache() = default;
    static std::string keyFor(const char* key);

    std::map<std::string, CCTexture2D*> m_textures;  // each holds one reference
};

}  // namespace scenegraph
