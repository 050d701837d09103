// A layer of menu items that takes touches as a targeted delegate (priority -128, swallowing
// what it claims).
//
// It claims a touch only when it is enabled, it and all its ancestors are visible, it is not
// tracking a touch already, and the touch begins on an enabled, visible item; that item is
// selected. While the touch moves the selection follows the enabled, visible item under it
// (none over no item). The end unselects and activates the selected item; a cancellation only
// unselects. The menu and the item live until the item's callback returns.
#pragma once

#include "scene/CCLayer.h"
#include "scene/CCProtocols.h"

namespace scenegraph {

class CCMenuItem;

enum tCCMenuState { kCCMenuStateWaiting, kCCMenuStateTrackingTouch };

// Colour and opacity given to a menu pass on to its items (a menu fades as a whole).
class CCMenu : public CCLayer, public CCRGBAProtocol {
public:
    // An empty menu.
    static CCMenu* create();
    // Items ended by an empty entry: CCMenu::create(play, info, NULL).
    static CCMenu* create(CCMenuItem* item, ...);
    static CCMenu* createWithItem(CCMenuItem* item);
    static CCMenu* createWithArray(CCArray* items);

    bool init() override;
    // Sized to the window and placed at its centre, like the layer it is; items are placed
    // relative to the menu.
    bool initWithArray(CCArray* items);

    // Only menu items are taken as children (others are refused, logged).
    void addChild(CCNode* child, int zOrder, int tag) override;
    using CCNode::addChild;
    void removeChild(CCNode* child, bool cleanup) override;
    using CCNode::removeChild;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    // Leaving the running scene drops a touch in progress (its item is unselected).
    void onExit() override;

    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isEnabled() const { return m_bEnabled; }
    tCCMenuState getState() const { return m_eState; }
    CCMenuItem* getSelectedItem() const { return m_pSelectedItem; }

    // Stacks the items around the menu's origin (centred), top to bottom / left to right.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5.f); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5.f); }
    void alignItemsHorizontallyWithPadding(float padding);

    // --- CCRGBAProtocol
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override { return m_tColor; }
    void setOpacity(unsigned char opacity) override;
    unsigned char getOpacity() override { return m_cOpacity; }
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

    // The enabled, visible item under a touch, topmost first; null when none.
    CCMenuItem* itemForTouch(CCTouch* touch);

    // Whether the menu would claim a touch that began on one of its items now: enabled, not
    // tracking a touch, shown with its ancestors, part of the running scene, touches being
    // dispatched and no transition running.
    bool acceptsPresses() const;
    // Presses one of its items without a pointer (a key or a controller button), the way a
    // touch begun and released on it does: selected, then unselected and activated. Refused
    // (false) when the menu does not accept presses or the item is not its own, visible and
    // enabled. The menu and the item live until the callback returns.
    bool pressItem(CCMenuItem* item);

protected:
    bool isShownWithAncestors() const;
    void dropTracking();
    // The end of a press: the item is unselected and, still visible and enabled, activated.
    static void releaseItem(CCMenuItem* item);

    bool m_bEnabled = true;
    tCCMenuState m_eState = kCCMenuStateWaiting;
    CCMenuItem* m_pSelectedItem = nullptr;  // one of the children
    ccColor3B m_tColor = {255, 255, 255};
    unsigned char m_cOpacity = 255;
};

}  // namespace scenegraph
