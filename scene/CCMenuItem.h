// Items of a menu. An item is a node that calls its target's member callback (with the item)
// when activated; CCMenuItemSprite shows a normal, a selected and a disabled node.
#pragma once

#include "scene/CCNode.h"
#include "scene/CCProtocols.h"

namespace scenegraph {

// What an item means to the menus' focus (CCMenuFocus): the screen's main action, where the
// focus goes first; or the page arrow that Page Up / Page Down and the shoulders press.
enum class CCMenuItemRole { None, MainAction, PagePrevious, PageNext };

class CCMenuItem : public CCNode {
public:
    CCMenuItem() = default;
    ~CCMenuItem() override;

    // An item without a callback (target and selector may be null).
    static CCMenuItem* create();
    static CCMenuItem* create(CCObject* target, SEL_MenuHandler selector);
    bool initWithTarget(CCObject* target, SEL_MenuHandler selector);

    // The item's area in its parent's space (the menu's).
    CCRect rect();

    // Calls the callback when the item is enabled; the item and the target are kept alive
    // until it returns.
    virtual void activate();
    virtual void selected() { m_bSelected = true; }
    virtual void unselected() { m_bSelected = false; }
    bool isSelected() const { return m_bSelected; }

    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }
    virtual bool isEnabled() const { return m_bEnabled; }

    // The target is retained.
    void setTarget(CCObject* target, SEL_MenuHandler selector);

    void setFocusRole(CCMenuItemRole role) { m_eFocusRole = role; }
    CCMenuItemRole getFocusRole() const { return m_eFocusRole; }

protected:
    bool m_bSelected = false;
    bool m_bEnabled = true;
    CCMenuItemRole m_eFocusRole = CCMenuItemRole::None;
    CCObject* m_pListener = nullptr;
    SEL_MenuHandler m_pfnSelector = nullptr;
};

// Shows its normal image, the selected image while selected (the normal one when it has
// none) and the disabled image while disabled (the normal one when it has none). The images
// are children placed at the item's lower-left corner; the item takes the normal image's
// size.
class CCMenuItemSprite : public CCMenuItem, public CCRGBAProtocol {
public:
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite,
                                    CCNode* disabledSprite = nullptr);
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCObject* target,
                                    SEL_MenuHandler selector);
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite,
                                    CCNode* disabledSprite, CCObject* target,
                                    SEL_MenuHandler selector);
    bool initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                              CCObject* target, SEL_MenuHandler selector);

    CCNode* getNormalImage() const { return m_pNormalImage; }
    CCNode* getSelectedImage() const { return m_pSelectedImage; }
    CCNode* getDisabledImage() const { return m_pDisabledImage; }
    void setNormalImage(CCNode* image);
    void setSelectedImage(CCNode* image);
    void setDisabledImage(CCNode* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // --- CCRGBAProtocol: passed on to the images that have colour
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override { return m_tColor; }
    void setOpacity(unsigned char opacity) override;
    unsigned char getOpacity() override { return m_cOpacity; }
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override;

protected:
    // Shows the one image that suits the item's state.
    void updateImagesVisibility();
    void replaceImage(CCNode** slot, CCNode* image, int tag);

    CCNode* m_pNormalImage = nullptr;  // children of the item
    CCNode* m_pSelectedImage = nullptr;
    CCNode* m_pDisabledImage = nullptr;
    ccColor3B m_tColor = {255, 255, 255};
    unsigned char m_cOpacity = 255;
};

}  // namespace scenegraph
