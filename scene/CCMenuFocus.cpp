/*
 * Moves a keyboard or controller focus over the items of the running scene's menus and draws a
 * ring around the focused one. An event enters through CCMenuFocusHandleViewEvent, becomes a
 * command, and handleAction then steps the focus, presses an item or forwards the back key; a
 * mouse move hides the ring instead. The list of reachable items is built anew for each use, so
 * what lasts between events is the retained item, the shown flag, the last pointer position and
 * the ring. drawRing uses the held item as it stands, so refresh has to run before it in a frame
 * to replace an item that no longer qualifies.
 */
#include "scene/CCMenuFocus.h"

#include <algorithm>
#include <cmath>

#include "scene/CCDirector.h"
#include "scene/CCEGLView.h"
#include "scene/CCKeypadDispatcher.h"
#include "scene/CCMatrixStack.h"
#include "scene/CCMenu.h"
#include "scene/CCMenuItem.h"
#include "scene/CCScene.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteBatchNode.h"
#include "scene/CCSpriteFrame.h"
#include "scene/ccMacros.h"

namespace scenegraph {

namespace {

// A step shorter than this along the direction is no step (items side by side).
constexpr float kMinimumStep = 0.5f;
// How much an offset across the direction counts against an item, beside the distance along.
constexpr float kAcrossWeight = 2.f;

// Measures from the middle of the content box, not the node's position, so items with different
// anchors, parents or scales compare fairly in world space.
CCPoint WorldCentre(CCMenuItem* item) {
    const CCSize& size = item->getContentSize();
    return item->convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
}

// The menus under a node, in drawing order. Hidden nodes hide their menus; sprite batches
// hold sprites only.
void CollectMenus(CCNode* node, std::vector<CCMenu*>* menus) {
    if (!node->isVisible() || dynamic_cast<CCSpriteBatchNode*>(node)) return;
    if (auto* menu = dynamic_cast<CCMenu*>(node)) {
        // A menu ends the walk on its branch: its own children are not searched for further menus.
        menus->push_back(menu);
        return;
    }
    CCArray* children = node->getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i)
        CollectMenus(static_cast<CCNode*>(children->objectAtIndex(i)), menus);
}

void ReachableItemsOf(CCNode* layer, std::vector<CCMenuItem*>* items) {
    std::vector<CCMenu*> menus;
    CollectMenus(layer, &menus);
    for (CCMenu* menu : menus) {
        // A disabled or stopped menu adds nothing but does not end the loop, so another menu of
        // the same layer can still supply items.
        if (!menu->isEnabled() || !menu->isRunning()) continue;
        CCArray* children = menu->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i) {
            auto* item = dynamic_cast<CCMenuItem*>(children->objectAtIndex(i));
            if (item && item->isVisible() && item->isEnabled()) items->push_back(item);
        }
    }
}

// When several items share a role, the earliest in the list wins, which is drawing order for lists
// from reachableItems.
CCMenuItem* FirstOfRole(const std::vector<CCMenuItem*>& items, CCMenuItemRole role) {
    for (CCMenuItem* item : items)
        if (item->getFocusRole() == role) return item;
    return nullptr;
}

CCMenuItem* MainActionOf(const std::vector<CCMenuItem*>& items) {
    if (CCMenuItem* main = FirstOfRole(items, CCMenuItemRole::MainAction)) return main;
    return items.empty() ? nullptr : items.front();
}

bool Contains(const std::vector<CCMenuItem*>& items, const CCMenuItem* item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The ring: a nine-slice of the picture sized to a box. The corner slices keep their size
// (shrunk only when the box is smaller than two corners), the edges and the middle stretch.
class FocusRing : public CCNode {
public:
    static FocusRing* create(const CCFocusRingLook& look) {
        auto* ring = new FocusRing();
        if (!ring->initWithLook(look)) {
            delete ring;
            return nullptr;
        }
        ring->autorelease();
        return ring;
    }

    // Lays the slices out over a box of that size (the ring's own space).
    void fit(const CCSize& size) {
        setContentSize(size);
        const float c = m_corner;
        // The shrink factor is at most 1, so corners are never enlarged. With a corner of 10, a
        // 100 x 40 box gives min(1, 5, 2) = 1, while a 10 x 40 box gives 0.5, so two 5-wide
        // corners fill the width and the middle column gets width 0.
        const float k = std::min({1.f, size.width / (2 * c), size.height / (2 * c)});
        const float middleW = std::max(0.f, size.width - 2 * c * k);
        const float middleH = std::max(0.f, size.height - 2 * c * k);
        const float sourceMiddleW = m_source.size.width - 2 * c;
        const float sourceMiddleH = m_source.size.height - 2 * c;
        const float xs[3] = {0, c * k, c * k + middleW};
        // The middle column is stretched from its width in the picture to the width left over. A
        // 30-wide picture with corners of 10 has a middle of 10, so a 100-wide box scales it by 80
        // / 10 = 8. The division is sound because initWithLook refuses pictures whose middle has
        // no width or height.
        const float scaleXs[3] = {k, middleW / sourceMiddleW, k};
        // Rows of the picture run from its top; the ring's y grows upwards.
        const float ys[3] = {c * k + middleH, c * k, 0};
        const float scaleYs[3] = {k, middleH / sourceMiddleH, k};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                // Slices are anchored at their lower-left corner, so xs and ys are lower-left
                // corners too, and scaling grows each slice up and to the right from there.
                CCSprite* slice = m_slices[row * 3 + column];
                slice->setPosition(CCPoint(xs[column], ys[row]));
                slice->setScaleX(scaleXs[column]);
                slice->setScaleY(scaleYs[row]);
            }
    }

private:
    bool initWithLook(const CCFocusRingLook& look) {
        // A rotated frame is refused because the slices are cut straight from the frame's
        // rectangle, with x and y taken as the picture's own axes.
        if (!CCNode::init() || !look.frame || !look.frame->getTexture() || look.frame->isRotated())
            return false;
        m_source = look.frame->getRect();
        m_corner = look.corner;
        // The middle slices need some width and height of their own.
        if (!(m_corner > 0) || 2 * m_corner >= m_source.size.width ||
            2 * m_corner >= m_source.size.height)
            return false;
        const float c = m_corner, o[2] = {m_source.origin.x, m_source.origin.y};
        // Where each slice starts and how long it is, first across and then down. A 40-wide
        // picture with a corner of 10 is cut at 0, 10 and 30 into widths of 10, 20 and 10.
        const float offsets[2][3] = {{0, c, m_source.size.width - c},
                                     {0, c, m_source.size.height - c}};
        const float lengths[2][3] = {{c, m_source.size.width - 2 * c, c},
                                     {c, m_source.size.height - 2 * c, c}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                const CCRect part(o[0] + offsets[0][column], o[1] + offsets[1][row],
                                  lengths[0][column], lengths[1][row]);
                CCSprite* slice = CCSprite::createWithTexture(look.frame->getTexture(), part);
                if (!slice) return false;
                slice->setAnchorPoint(CCPoint(0, 0));
                addChild(slice);
                m_slices[row * 3 + column] = slice;
            }
        // The centre anchor lets drawRing place the ring on the item's middle, with the margin
        // spreading evenly to both sides.
        setAnchorPoint(CCPoint(0.5f, 0.5f));
        return true;
    }

    CCRect m_source;
    float m_corner = 0;
    CCSprite* m_slices[9] = {};  // children, row by row from the top
};

}  // namespace

CCMenuFocus::CCMenuFocus() = default;

CCMenuFocus::~CCMenuFocus() {
    CC_SAFE_RELEASE(m_item);
    CC_SAFE_RELEASE(m_ring);
}

std::vector<CCMenuItem*> CCMenuFocus::reachableItems(CCScene* scene) {
    std::vector<CCMenuItem*> items;
    if (!scene || scene->isTransition() || !scene->isVisible()) return items;
    CCArray* layers = scene->getChildren();
    // The topmost layer with an item takes the focus.
    for (unsigned i = layers ? layers->count() : 0; i-- > 0 && items.empty();)
        ReachableItemsOf(static_cast<CCNode*>(layers->objectAtIndex(i)), &items);
    return items;
}

// Projects each item's offset onto the direction (along) and measures its distance from that line
// (across). Going right from (0, 0), an item at (100, 10) scores 100 + 2 * 10 = 120 and one at
// (40, 30) scores 40 + 2 * 30 = 100, so the second wins. An item at (10, 20) scores only 50 but
// lies beyond 45 degrees, so it is used only when the cone is empty.
CCMenuItem* CCMenuFocus::itemInDirection(const std::vector<CCMenuItem*>& items, CCMenuItem* from,
                                         uint8_t direction) {
    // Opposite flags cancel out: left and right together give no horizontal part, and with no
    // vertical part either the result is null.
    float dx = (direction & kInputRight ? 1.f : 0.f) - (direction & kInputLeft ? 1.f : 0.f);
    float dy = (direction & kInputUp ? 1.f : 0.f) - (direction & kInputDown ? 1.f : 0.f);
    if (!from || (dx == 0 && dy == 0)) return nullptr;
    // Brings a diagonal to unit length, (1, 1) to about (0.707, 0.707), so along and across stay
    // true world distances and kMinimumStep means the same in each direction.
    const float length = std::hypot(dx, dy);
    dx /= length;
    dy /= length;
    const CCPoint origin = WorldCentre(from);
    CCMenuItem* best[2] = {nullptr, nullptr};  // within the cone, beyond it
    float bestScore[2] = {0, 0};
    for (CCMenuItem* item : items) {
        if (item == from) continue;
        const CCPoint centre = WorldCentre(item);
        const float vx = centre.x - origin.x, vy = centre.y - origin.y;
        const float along = vx * dx + vy * dy;
        const float across = std::fabs(vx * dy - vy * dx);
        if (!(along >= kMinimumStep)) continue;
        // An item at exactly 45 degrees, with across equal to along, still counts as within the
        // cone.
        const int beyond = across > along ? 1 : 0;
        const float score = along + kAcrossWeight * across;
        // The strict comparison keeps the earlier item on equal scores, so the choice follows list
        // order and is repeatable.
        if (!best[beyond] || score < bestScore[beyond]) {
            best[beyond] = item;
            bestScore[beyond] = score;
        }
    }
    return best[0] ? best[0] : best[1];
}

void CCMenuFocus::setMainAction(CCMenuItem* item) {
    if (item) item->setFocusRole(CCMenuItemRole::MainAction);
}

void CCMenuFocus::setPageItems(CCMenuItem* previous, CCMenuItem* next) {
    if (previous) previous->setFocusRole(CCMenuItemRole::PagePrevious);
    if (next) next->setFocusRole(CCMenuItemRole::PageNext);
}

CCMenuItem* CCMenuFocus::focusedItem() {
    const std::vector<CCMenuItem*> items =
        reachableItems(CCDirector::sharedDirector()->getRunningScene());
    // Matching by address is sound because m_item is retained: its memory cannot be reused for a
    // new item while the focus holds it.
    if (m_item && Contains(items, m_item)) return m_item;
    CCMenuItem* main = MainActionOf(items);
    // The new item is retained before the old one is released. With no reachable item both macros
    // skip null as needed and m_item ends up null.
    CC_SAFE_RETAIN(main);
    CC_SAFE_RELEASE(m_item);
    m_item = main;
    return m_item;
}

void CCMenuFocus::sceneChanged() {
    CC_SAFE_RELEASE_NULL(m_item);
}

void CCMenuFocus::refresh() {
    // Called for its side effect: it swaps a held item that no longer qualifies for the main
    // action. The other branch lets go of the item while the ring is hidden, which makes the next
    // press start from the main action.
    if (m_shown)
        focusedItem();
    else
        CC_SAFE_RELEASE_NULL(m_item);
}

bool CCMenuFocus::handleEvent(const platform::Event& event, InputContext context) {
    if (event.type == platform::EventType::MouseMove) {
        pointerMoved(event.x, event.y);
        // A mouse move is reported as unused, so it can still serve as ordinary pointer input.
        return false;
    }
    return handleAction(InputActionOf(event, context));
}

void CCMenuFocus::pointerMoved(float x, float y) {
    // A window that appears under a resting pointer reports it without any movement.
    const bool moved = !m_pointerKnown || x != m_pointer.x || y != m_pointer.y;
    // The first report only records the position; a later one hides the ring if either coordinate
    // differs.
    m_pointerKnown = true;
    m_pointer = CCPoint(x, y);
    if (moved) hide();
}

bool CCMenuFocus::handleAction(const InputAction& action) {
    switch (action.command) {
        case InputCommand::Move: {
            m_shown = true;
            // After this call m_item equals from, so it can be released below once from is known
            // not to be null. If the focus was let go while hidden, this same press both picks the
            // main action and steps away from it.
            CCMenuItem* from = focusedItem();
            if (!from) return false;
            const std::vector<CCMenuItem*> items =
                reachableItems(CCDirector::sharedDirector()->getRunningScene());
            if (CCMenuItem* to = itemInDirection(items, from, action.direction)) {
                to->retain();
                m_item->release();
                m_item = to;
            }
            // The command counts as used even when nothing lies that way, as long as some item
            // holds the focus.
            return true;
        }
        case InputCommand::Activate: {
            // The repeat is still reported as used, so a held key does not fall through to another
            // handler.
            m_shown = true;
            // A held key repeats its press: only the first one presses.
            if (action.repeat) return true;
            CCMenuItem* item = focusedItem();
            return item && press(item);
        }
        case InputCommand::Back:
            m_shown = true;
            if (action.repeat) return true;
            // The result is the dispatcher's own, so a back press that nobody takes is reported as
            // unused.
            return CCDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(
                kTypeBackClicked);
        case InputCommand::PagePrevious:
        case InputCommand::PageNext:
            m_shown = true;
            if (action.repeat) return true;
            return pressItemOfRole(action.command == InputCommand::PageNext
                                       ? CCMenuItemRole::PageNext
                                       : CCMenuItemRole::PagePrevious);
        default:
            return false;
    }
}

// Presses the item without moving the focus to it, so paging leaves m_item where it was unless the
// callback changes the screen.
bool CCMenuFocus::pressItemOfRole(CCMenuItemRole role) {
    const std::vector<CCMenuItem*> items =
        reachableItems(CCDirector::sharedDirector()->getRunningScene());
    CCMenuItem* item = FirstOfRole(items, role);
    return item && press(item);
}

bool CCMenuFocus::press(CCMenuItem* item) {
    // The callback may remove the item, its menu and the scene.
    CCRefPtr<CCMenuItem> hold(item);
    // Only an item whose direct parent is a menu can be pressed; for another parent the cast gives
    // null and the press is refused.
    CCRefPtr<CCMenu> menu(dynamic_cast<CCMenu*>(item->getParent()));
    return menu && menu->pressItem(item);
}

// Dropping the old ring and the missing mark makes the next draw ask the new source, even after an
// earlier source failed.
void CCMenuFocus::setRingSource(CCFocusRingSource source) {
    m_ringSource = source;
    m_ringMissing = false;
    CC_SAFE_RELEASE_NULL(m_ring);
}

bool CCMenuFocus::ensureRing() {
    if (m_ring) return true;
    // Once a source has failed it is not asked again, so the warning does not repeat every frame.
    if (m_ringMissing || !m_ringSource) return false;
    const CCFocusRingLook look = m_ringSource();
    FocusRing* ring = FocusRing::create(look);
    if (!ring) {
        m_ringMissing = true;
        CCLOG("zorvane: Warning: no picture for the focus ring: the menus' focus is not drawn");
        return false;
    }
    // The ring comes back autoreleased and is no node's child, so this reference is what keeps it
    // alive between frames.
    ring->retain();
    m_ring = ring;
    m_ringMargin = std::max(0.f, look.margin);
    return true;
}

void CCMenuFocus::drawRing() {
    if (!m_shown || !m_item || !ensureRing()) return;
    // The ring is laid out in the item's space, so it turns with the item, and scaled back to
    // world units there, so its corners and margin keep their size on a scaled item.
    const CCAffineTransform world = m_item->nodeToWorldTransform();
    // The lengths of the item's two axes in world units, which stay right under rotation: a
    // quarter turn at scale 2 has a = 0 and b = 2, giving sx = 2.
    const float sx = std::hypot(world.a, world.b), sy = std::hypot(world.c, world.d);
    // An item scaled to almost nothing gets no ring, which also keeps 1 / sx and 1 / sy finite.
    if (!(sx > 1e-3f) || !(sy > 1e-3f)) return;
    const CCSize& size = m_item->getContentSize();
    auto* ring = static_cast<FocusRing*>(m_ring);
    // For a 100 x 40 item at scale 2 with a margin of 4, the ring is laid out at 208 x 88 and then
    // scaled by 1/2 to 104 x 44 in item space. That leaves 2 item units on each side, which are 4
    // world units.
    ring->fit(CCSize(size.width * sx + 2 * m_ringMargin, size.height * sy + 2 * m_ringMargin));
    ring->setScaleX(1 / sx);
    ring->setScaleY(1 / sy);
    ring->setPosition(CCPoint(size.width / 2, size.height / 2));
    // The ring has no parent to supply a transform, so the item's world matrix is pushed by hand
    // around the visit.
    ccGLMatrixMode(kCCMatrixModeModelView);
    ccGLPushMatrix();
    ccGLMultMatrix(ccMat4FromAffine(world, 0));
    ring->visit();
    // The mode is set again so that the pop acts on the stack that was pushed, whatever mode the
    // visit leaves behind.
    ccGLMatrixMode(kCCMatrixModeModelView);
    ccGLPopMatrix();
}

bool CCMenuFocusHandleViewEvent(const platform::Event& event) {
    CCDirector* director = CCDirector::sharedDirector();
    const CCEGLView* view = director->getOpenGLView();
    // Without a view the menu context applies, the same as for a view that has no key callback.
    const InputContext context =
        view && view->getKeyCallback() ? InputContext::Game : InputContext::Menu;
    return director->getMenuFocus()->handleEvent(event, context);
}

bool CCMenuFocusIsShown() {
    return CCDirector::sharedDirector()->getMenuFocus()->isShown();
}

}  // namespace scenegraph
