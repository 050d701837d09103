// Screen pictures by their sprite-list names: the texture, the rectangle on it in pixels and
// the trimming, turned into sprites and animation frames. Screens draw their pictures at the
// current sprite quality, unscaled.
#pragma once

#include "data/sprite_list.h"
#include "scene/CCGeometry.h"

namespace cocos2d {
class CCSprite;
class CCSpriteFrame;
class CCTexture2D;
}  // namespace cocos2d

// One listed picture, resolved: its texture (null when the image is missing) and pixel
// values (fractions of the texture's size already scaled).
struct ListedPicture {
    cocos2d::CCTexture2D* texture = nullptr;
    cocos2d::CCRect rect;  // on the texture
    bool rotated = false;
    cocos2d::CCPoint offset;      // the rectangle's distance from the canvas's left and top
    cocos2d::CCSize sourceSize;   // the untrimmed canvas
};

// Resolves a name at the current quality; a missing picture gives a null texture.
ListedPicture FindListedPicture(const char* name);

// A sprite of the picture's rectangle (trimmed size), anchor (0.5, 0.5). Never null: a
// missing picture gives an empty sprite.
cocos2d::CCSprite* CreateListedSprite(const char* name);
cocos2d::CCSprite* CreateListedSprite(const ListedPicture& picture);

// A frame with the trimming applied: a sprite showing it has the untrimmed size, with the
// picture where the canvas had it. Null when the picture is missing.
cocos2d::CCSpriteFrame* CreateListedFrame(const ListedPicture& picture);

// The anchor that puts the canvas's centre at the sprite's position, for a sprite of the
// trimmed rectangle: ((source width / 2 - offset x) / width, (source height / 2 - offset y) /
// height), with width and height exchanged for a rotated picture. (0.5, 0.5) for a picture
// without sizes.
cocos2d::CCPoint UntrimmedCentreAnchor(const ListedPicture& picture);
