/*
 * Implements menu items that call a member function of a retained target, and a variant that shows
 * one of up to three child images. The creation functions build an item in two steps, constructor
 * and then init, and hand it back autoreleased, or null when init fails. In the sprite variant,
 * changes of selection, enabling or image all end in updateImagesVisibility, which picks the image
 * from the current state. Colour and opacity are stored on the item and passed on to those images
 * that support them.
 */
#include "scene/CCMenuItem.h"

namespace scenegraph {

namespace {

// Tags of the images among an item's children.
constexpr int kNormalTag = 0x7fff0001;
constexpr int kSelectedTag = 0x7fff0002;
constexpr int kDisabledTag = 0x7fff0003;

// Gives null for an empty slot as well as for a node without colour, so callers can loop over the
// three slots with a single check.
CCRGBAProtocol* Rgba(CCNode* node) {
    return dynamic_cast<CCRGBAProtocol*>(node);
}

}  // namespace

// --- CCMenuItem

CCMenuItem::~CCMenuItem() {
    CC_SAFE_RELEASE(m_pListener);
}

CCMenuItem* CCMenuItem::create() {
    return create(nullptr, nullptr);
}

CCMenuItem* CCMenuItem::create(CCObject* target, SEL_MenuHandler selector) {
    CCMenuItem* item = new CCMenuItem();
    if (!item->initWithTarget(target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool CCMenuItem::initWithTarget(CCObject* target, SEL_MenuHandler selector) {
    // With a centre anchor an item's position is its middle, which rect takes into account.
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setTarget(target, selector);
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

void CCMenuItem::setTarget(CCObject* target, SEL_MenuHandler selector) {
    // Retaining before releasing matters when the same target is set again: released first, it
    // could be destroyed if this item held the last reference.
    CC_SAFE_RETAIN(target);
    CC_SAFE_RELEASE(m_pListener);
    m_pListener = target;
    m_pfnSelector = selector;
}

// Uses position, anchor and content size only; scale and rotation do not enter. An item of 40 x 20
// at (100, 50) with a centre anchor covers x 80 to 120 and y 40 to 60.
CCRect CCMenuItem::rect() {
    const CCPoint& anchor = getAnchorPoint();
    const CCSize& size = getContentSize();
    return CCRect(getPosition().x - size.width * anchor.x, getPosition().y - size.height * anchor.y,
                  size.width, size.height);
}

void CCMenuItem::activate() {
    // Doing nothing without a target or selector is normal, since an item may be created with
    // neither.
    if (!m_bEnabled || !m_pListener || !m_pfnSelector) return;
    // The callback may replace the scene or remove the menu; both stay alive until it returns.
    CCRefPtr<CCMenuItem> holdItem(this);
    // Held apart from the item because the callback may call setTarget, which releases the old
    // target while its member function is still running.
    CCRefPtr<CCObject> holdTarget(m_pListener);
    (m_pListener->*m_pfnSelector)(this);
}

// --- CCMenuItemSprite

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite,
                                           CCNode* disabledSprite) {
    return create(normalSprite, selectedSprite, disabledSprite, nullptr, nullptr);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite,
                                           CCObject* target, SEL_MenuHandler selector) {
    return create(normalSprite, selectedSprite, nullptr, target, selector);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite,
                                           CCNode* disabledSprite, CCObject* target,
                                           SEL_MenuHandler selector) {
    CCMenuItemSprite* item = new CCMenuItemSprite();
    if (!item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, target,
                                    selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool CCMenuItemSprite::initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite,
                                            CCNode* disabledSprite, CCObject* target,
                                            SEL_MenuHandler selector) {
    if (!normalSprite) {
        CCLOG("zorvane: Error: a sprite menu item needs a normal image");
        return false;
    }
    // The base init runs first because it sets the enabled and selected flags that each image
    // setter below reads when it refreshes visibility.
    if (!initWithTarget(target, selector)) return false;
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    return true;
}

// Puts an image in a slot as a child of the item; null empties the slot. A refused image leaves
// the slot as it was. Since an image already in use has the item as its parent, one node cannot
// fill two slots: passing the normal image again as the selected one is logged and the selected
// slot stays empty.
void CCMenuItemSprite::replaceImage(CCNode** slot, CCNode* image, int tag) {
    if (*slot == image) return;
    if (image) {
        if (image->getParent()) {
            CCLOG("zorvane: Error: a menu item image already has a parent");
            return;
        }
        addChild(image, 0, tag);
        // The image's lower-left corner goes on the item's origin, so the normal image exactly
        // covers the item's content box and its touch area.
        image->setAnchorPoint(CCPoint(0, 0));
        image->setPosition(CCPoint(0, 0));
    }
    // The removal may destroy the old image, so the slot is overwritten straight after, before
    // updateImagesVisibility goes through the slots.
    if (*slot) removeChild(*slot, true);
    *slot = image;
    updateImagesVisibility();
}

void CCMenuItemSprite::setNormalImage(CCNode* image) {
    replaceImage(&m_pNormalImage, image, kNormalTag);
    // Clearing the normal image keeps the last content size, so the item's area does not collapse.
    if (m_pNormalImage) setContentSize(m_pNormalImage->getContentSize());
}

void CCMenuItemSprite::setSelectedImage(CCNode* image) {
    replaceImage(&m_pSelectedImage, image, kSelectedTag);
}

void CCMenuItemSprite::setDisabledImage(CCNode* image) {
    replaceImage(&m_pDisabledImage, image, kDisabledTag);
}

// Disabled takes precedence over selected: an item that is both, with no disabled image, shows the
// normal image and not the selected one.
void CCMenuItemSprite::updateImagesVisibility() {
    CCNode* shown = m_pNormalImage;
    if (!m_bEnabled) {
        if (m_pDisabledImage) shown = m_pDisabledImage;
    } else if (m_bSelected && m_pSelectedImage) {
        shown = m_pSelectedImage;
    }
    for (CCNode* image : {m_pNormalImage, m_pSelectedImage, m_pDisabledImage})
        if (image) image->setVisible(image == shown);
}

void CCMenuItemSprite::selected() {
    // The base call comes first because it changes the flag that the refresh reads; the other way
    // round the images would lag one state behind.
    CCMenuItem::selected();
    updateImagesVisibility();
}

void CCMenuItemSprite::unselected() {
    CCMenuItem::unselected();
    updateImagesVisibility();
}

void CCMenuItemSprite::setEnabled(bool enabled) {
    CCMenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void CCMenuItemSprite::setColor(const ccColor3B& color) {
    // The value is kept here so getColor has an answer even when no image supports colour.
    m_tColor = color;
    for (CCNode* image : {m_pNormalImage, m_pSelectedImage, m_pDisabledImage})
        if (CCRGBAProtocol* rgba = Rgba(image)) rgba->setColor(color);
}

void CCMenuItemSprite::setOpacity(unsigned char opacity) {
    m_cOpacity = opacity;
    for (CCNode* image : {m_pNormalImage, m_pSelectedImage, m_pDisabledImage})
        if (CCRGBAProtocol* rgba = Rgba(image)) rgba->setOpacity(opacity);
}

void CCMenuItemSprite::setOpacityModifyRGB(bool value) {
    for (CCNode* image : {m_pNormalImage, m_pSelectedImage, m_pDisabledImage})
        if (CCRGBAProtocol* rgba = Rgba(image)) rgba->setOpacityModifyRGB(value);
}

// The normal image answers for all of them; without one, or when it has no colour support, the
// answer is false.
bool CCMenuItemSprite::isOpacityModifyRGB() {
    CCRGBAProtocol* rgba = Rgba(m_pNormalImage);
    return rgba && rgba->isOpacityModifyRGB();
}

}  // namespace scenegraph
