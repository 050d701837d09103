// Pictures named in the sprite list, as sprites: a sprite made from a list entry gets the
// entry's texture, rectangle, rotation and untrimmed size; the trim offsets put a trimmed
// picture back where it sat on its canvas, so anchors and positions refer to the whole canvas.
// A name missing from the list gives an empty sprite (no texture), never null.
#pragma once

namespace scenegraph {
class CCSprite;
class CCSpriteFrame;
class CCTexture2D;
}  // namespace scenegraph

// A new autoreleased sprite showing the entry (see above).
scenegraph::CCSprite* CreateListSprite(const char* name);
// Gives an existing sprite the entry's picture (re-skinning keeps position, scale, colour).
void SetListSpriteFrame(scenegraph::CCSprite* sprite, const char* name);
// A new autoreleased frame of the entry at the current sprite quality; null when the list
// has no texture for it.
scenegraph::CCSpriteFrame* ListSpriteFrame(const char* name);
// The texture of the entry's image file (the whole picture), or null.
scenegraph::CCTexture2D* ListSpriteTexture(const char* name);
