/*
 * Turns a touch into the highlighting and pressing of one menu item. The menu is either waiting or
 * tracking a touch: the start of a touch picks the item under it, moves shift the highlight, and
 * the end goes back to waiting and activates the item still held. Cancelling the touch or leaving
 * the scene drops the item without pressing it. pressItem reaches the same release step without a
 * touch, after checking that the menu could take one.
 */
#include "scene/CCMenu.h"

#include <cstdarg>

#include "scene/CCDirector.h"
#include "scene/CCMenuItem.h"
#include "scene/CCScene.h"
#include "scene/CCTouch.h"
#include "scene/CCTouchDispatcher.h"

namespace scenegraph {

CCMenu* CCMenu::create() {
    return createWithArray(nullptr);
}

CCMenu* CCMenu::create(CCMenuItem* item, ...) {
    CCArray* items = CCArray::create();
    va_list args;
    va_start(args, item);
    // The argument list must end with a null pointer, because that alone stops the loop. A null
    // first item gives an empty menu.
    for (CCMenuItem* next = item; next; next = va_arg(args, CCMenuItem*)) items->addObject(next);
    va_end(args);
    return createWithArray(items);
}

CCMenu* CCMenu::createWithItem(CCMenuItem* item) {
    return create(item, nullptr);
}

CCMenu* CCMenu::createWithArray(CCArray* items) {
    CCMenu* menu = new CCMenu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool CCMenu::init() {
    return initWithArray(nullptr);
}

bool CCMenu::initWithArray(CCArray* items) {
    if (!CCLayer::init()) return false;
    // Set before the menu enters a scene, so that the registration made in onEnter uses this
    // priority.
    m_nTouchPriority = kCCMenuHandlerPriority;
    m_eTouchMode = kCCTouchesOneByOne;
    setTouchEnabled(true);
    m_bEnabled = true;

    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setContentSize(size);
    // Places the menu's origin at the middle of the window: in an 800 by 600 window it lies at
    // (400, 300), and an item at (0, 0) shows there. The align methods count on this by centring
    // around zero.
    setPosition(CCPoint(size.width / 2, size.height / 2));

    int z = 0;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(items, object) {
        // Later items get a higher z and so lie on top of earlier ones. Objects that are not menu
        // items are skipped without using up a z value.
        if (auto* item = dynamic_cast<CCMenuItem*>(object)) addChild(item, z++);
    }
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
    return true;
}

void CCMenu::addChild(CCNode* child, int zOrder, int tag) {
    // The cast also yields null for a null child, which is therefore refused as well.
    if (!dynamic_cast<CCMenuItem*>(child)) {
        CCLOG("zorvane: Error: a menu takes only menu items as children");
        return;
    }
    CCLayer::addChild(child, zOrder, tag);
}

void CCMenu::removeChild(CCNode* child, bool cleanup) {
    // Forgets a held item before it goes, so later touch events don't reach it. The menu keeps
    // tracking, and the finger can still slide onto another item.
    if (child && child == m_pSelectedItem) {
        m_pSelectedItem->unselected();
        m_pSelectedItem = nullptr;
    }
    CCLayer::removeChild(child, cleanup);
}

void CCMenu::registerWithTouchDispatcher() {
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, m_nTouchPriority,
                                                                            true);
}

bool CCMenu::isShownWithAncestors() const {
    for (const CCNode* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

CCMenuItem* CCMenu::itemForTouch(CCTouch* touch) {
    const CCPoint location = touch->getLocation();
    const auto& children = m_pChildren->data();
    // Drawn last is on top: search from the end.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<CCMenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space lets the plain content size serve as the hit area even
        // when the item is scaled or rotated.
        const CCPoint local = item->convertToNodeSpace(location);
        const CCSize& size = item->getContentSize();
        if (CCRect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool CCMenu::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    // A second finger is refused while the first is tracked, as the state is then no longer
    // waiting.
    if (m_eState != kCCMenuStateWaiting || !m_bEnabled || !isShownWithAncestors()) return false;
    m_pSelectedItem = itemForTouch(touch);
    if (!m_pSelectedItem) return false;
    m_eState = kCCMenuStateTrackingTouch;
    m_pSelectedItem->selected();
    return true;
}

void CCMenu::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    if (m_eState != kCCMenuStateTrackingTouch) return;
    CCMenuItem* current = itemForTouch(touch);
    // Nothing happens while the finger stays on the same item. Otherwise the highlight moves
    // along; off every item the selection is null, yet tracking goes on.
    if (current == m_pSelectedItem) return;
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = current;
    if (m_pSelectedItem) m_pSelectedItem->selected();
}

void CCMenu::ccTouchEnded(CCTouch* touch, CCEvent* event) {
    if (m_eState != kCCMenuStateTrackingTouch) return;
    // State and selection are reset before the item is activated, because its action may remove
    // this menu or press another item, and acceptsPresses demands the waiting state. The two
    // references keep menu and item alive until the call returns.
    m_eState = kCCMenuStateWaiting;
    CCRefPtr<CCMenu> holdMenu(this);
    CCRefPtr<CCMenuItem> item(m_pSelectedItem);
    m_pSelectedItem = nullptr;
    if (item) releaseItem(item.get());
}

void CCMenu::releaseItem(CCMenuItem* item) {
    // Comes before the check, so the highlight goes away even when the item is not activated.
    item->unselected();
    // An item hidden or disabled while it was held is not pressed.
    if (item->isVisible() && item->isEnabled()) item->activate();
}

bool CCMenu::acceptsPresses() const {
    if (m_eState != kCCMenuStateWaiting || !m_bEnabled || !isRunning() || !isShownWithAncestors())
        return false;
    CCDirector* director = CCDirector::sharedDirector();
    const CCScene* running = director->getRunningScene();
    if (!running || running->isTransition() || !director->getTouchDispatcher()->isDispatchEvents())
        return false;
    // Being active is not enough: the topmost ancestor must be the running scene itself.
    const CCNode* root = this;
    while (root->getParent()) root = root->getParent();
    return root == running;
}

bool CCMenu::pressItem(CCMenuItem* item) {
    // Only a direct child that is visible and enabled qualifies.
    if (!item || item->getParent() != this || !item->isVisible() || !item->isEnabled() ||
        !acceptsPresses())
        return false;
    CCRefPtr<CCMenu> holdMenu(this);
    CCRefPtr<CCMenuItem> holdItem(item);
    item->selected();
    releaseItem(item);
    // Tells that the item was released; releaseItem may still skip the activation if selected()
    // hid or disabled it.
    return true;
}

void CCMenu::ccTouchCancelled(CCTouch* touch, CCEvent* event) {
    dropTracking();
}

void CCMenu::dropTracking() {
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
}

void CCMenu::onExit() {
    // Without this, a menu removed in mid-touch would come back still tracking and refuse new
    // touches.
    dropTracking();
    CCLayer::onExit();
}

void CCMenu::setColor(const ccColor3B& color) {
    m_tColor = color;
    // Reaches only the present children that support colour; addChild does not pass the colour on
    // to items added later.
    for (CCObject* child : *m_pChildren)
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child)) rgba->setColor(color);
}

void CCMenu::setOpacity(unsigned char opacity) {
    m_cOpacity = opacity;
    for (CCObject* child : *m_pChildren)
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child)) rgba->setOpacity(opacity);
}

void CCMenu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at minus one padding leaves gaps only between items. Two items 40 high with padding
    // 10 give 90, so y starts at 45 and the centres land at 25 and -25. Hidden items take up room
    // too.
    float height = -padding;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object) {
        auto* child = static_cast<CCNode*>(object);
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2.f;
    CCARRAY_FOREACH(m_pChildren, object) {
        auto* child = static_cast<CCNode*>(object);
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(CCPoint(0, y - h / 2.f));
        y -= h + padding;
    }
}

void CCMenu::alignItemsHorizontallyWithPadding(float padding) {
    // Same scheme from left to right: widths 100 and 60 with padding 20 total 180, so x starts at
    // -90 and the centres land at -40 and 60.
    float width = -padding;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object) {
        auto* child = static_cast<CCNode*>(object);
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    float x = -width / 2.f;
    CCARRAY_FOREACH(m_pChildren, object) {
        auto* child = static_cast<CCNode*>(object);
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(CCPoint(x + w / 2.f, 0));
        x += w + padding;
    }
}

}  // namespace scenegraph
