// Image assets as engine textures, shared through the engine's texture cache.
#pragma once

namespace scenegraph {
class CCTexture2D;
}

// The texture of an image asset (asset mode; loose files override the container), made on
// first use and kept in the texture cache under the name; null when the image is missing or
// cannot be decoded (a sprite then shows nothing).
scenegraph::CCTexture2D* LoadAssetTexture(const char* name);
