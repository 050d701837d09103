/*
 * Resolves a sprite-list name into pixel measures, then makes a sprite, an animation frame or an
 * anchor from them. FindListedPicture does the lookup and the unit conversion; the rest work from
 * the ListedPicture it fills, so one lookup can serve several of them. A failed lookup or texture
 * load travels on as a null texture, which both builders test before using it.
 */
#include "screens/listed_sprite.h"

#include "game/asset_texture.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteFrame.h"
#include "scene/CCTexture2D.h"

using cocos2d::CCPoint;
using cocos2d::CCRect;
using cocos2d::CCSize;

ListedPicture FindListedPicture(const char* name) {
    ListedPicture picture;
    const SpriteDescriptor* d = SPR_GetSprite(name, 0);
    if (!d) return picture;
    picture.texture = LoadAssetTexture(d->path);
    float x = d->x, y = d->y, w = d->width, h = d->height;
    float ox = d->offsetX, oy = d->offsetY, sw = d->sourceWidth, sh = d->sourceHeight;
    if (!d->pixelUnits) {
        // Fractions of the texture: without a texture there is nothing to measure.
        const float tw = picture.texture ? float(picture.texture->getPixelsWide()) : 0;
        const float th = picture.texture ? float(picture.texture->getPixelsHigh()) : 0;
        // On a texture 512 pixels wide, x = 0.25 becomes 128. Offset and canvas scale by the same
        // side as the rectangle, so all values end in pixels.
        x *= tw, w *= tw, ox *= tw, sw *= tw;
        y *= th, h *= th, oy *= th, sh *= th;
    }
    picture.rotated = d->rotated != 0;
    // A rotated picture is stored turned in its texture: shown, its sides are exchanged.
    if (picture.rotated) std::swap(w, h);
    picture.rect = CCRect(x, y, w, h);
    picture.offset = CCPoint(ox, oy);
    picture.sourceSize = CCSize(sw, sh);
    return picture;
}

cocos2d::CCSprite* CreateListedSprite(const ListedPicture& picture) {
    cocos2d::CCSprite* sprite = cocos2d::CCSprite::create();
    if (picture.texture) {
        sprite->setTexture(picture.texture);
        sprite->setTextureRect(picture.rect, picture.rotated, picture.rect.size);
    }
    return sprite;
}

cocos2d::CCSprite* CreateListedSprite(const char* name) {
    return CreateListedSprite(FindListedPicture(name));
}

cocos2d::CCSpriteFrame* CreateListedFrame(const ListedPicture& picture) {
    if (!picture.texture) return nullptr;
    const CCRect& r = picture.rect;
    CCSize source = picture.sourceSize;
    // A picture listed without a canvas counts as untrimmed.
    if (source.width <= 0 || source.height <= 0) source = r.size;
    // The frame's offset is the trimmed rectangle's centre seen from the canvas's centre,
    // y growing upwards.
    const CCPoint offset(picture.offset.x + r.size.width / 2 - source.width / 2,
                         source.height / 2 - (picture.offset.y + r.size.height / 2));
    // A 40 by 20 rectangle at (10, 5) on a 100 by 50 canvas gives x = 10 + 20 - 50 = -20 and y =
    // 25 - (5 + 10) = 10.
    return cocos2d::CCSpriteFrame::createWithTexture(picture.texture, r, picture.rotated, offset,
                                                     source);
}

CCPoint UntrimmedCentreAnchor(const ListedPicture& picture) {
    const float w = picture.rect.size.width, h = picture.rect.size.height;
    // The rectangle's sides are divisors below, so an empty one must leave here.
    if (w <= 0 || h <= 0 || picture.sourceSize.width <= 0 || picture.sourceSize.height <= 0)
        return CCPoint(0.5f, 0.5f);
    return CCPoint((picture.sourceSize.width / 2 - picture.offset.x) / w,
                   (picture.sourceSize.height / 2 - picture.offset.y) / h);
}
