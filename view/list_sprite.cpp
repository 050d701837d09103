#include "view/list_sprite.h"

#include <algorithm>

#include "data/sprite_list.h"
#include "view/asset_texture.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteFrame.h"
#include "scene/CCTexture2D.h"

using namespace scenegraph;

CCTexture2D* ListSpriteTexture(const char* name) {
    const SpriteDescriptor* d = SPR_GetSprite(name, 0);
    return d ? LoadAssetTexture(d->path) : nullptr;
}

CCSpriteFrame* ListSpriteFrame(const char* name) {
    const SpriteDescriptor* found = SPR_GetSprite(name, 0);
    if (!found) return nullptr;
    const SpriteDescriptor d = *found;  // the next lookup overwrites the shared one
    CCTexture2D* texture = LoadAssetTexture(d.path);
    if (!texture || texture->isEmpty()) return nullptr;
    float x = d.x, y = d.y, w = d.width, h = d.height;
    float offsetX = d.offsetX, offsetY = d.offsetY, sourceW = d.sourceWidth,
          sourceH = d.sourceHeight;
    if (!d.pixelUnits) {
        // Fractions of the texture: no trim, the rectangle is the whole picture.
        const CCSize size = texture->getContentSize();
        x *= size.width, w *= size.width, y *= size.height, h *= size.height;
        offsetX = offsetY = 0;
        sourceW = w, sourceH = h;
    }
    // A rotated picture lies turned in its texture: its own width runs down the texture.
    if (d.rotated) std::swap(w, h);
    if (sourceW <= 0 || sourceH <= 0) sourceW = w, sourceH = h;
    // Centre of the trimmed rectangle relative to the canvas centre, y upwards.
    const CCPoint offset(offsetX + w / 2 - sourceW / 2, sourceH / 2 - (offsetY + h / 2));
    return CCSpriteFrame::createWithTexture(texture, CCRect(x, y, w, h), d.rotated != 0, offset,
                                            CCSize(sourceW, sourceH));
}

void SetListSpriteFrame(CCSprite* sprite, const char* name) {
    if (!sprite) return;
    if (CCSpriteFrame* frame = ListSpriteFrame(name)) sprite->setDisplayFrame(frame);
}

CCSprite* CreateListSprite(const char* name) {
    CCSprite* sprite = CCSprite::create();
    SetListSpriteFrame(sprite, name);
    return sprite;
}
