// The menus' focus: every screen played with the keyboard alone or a controller alone. One
// item of the running scene's menus holds the focus; the view hands the focus the key and
// controller events the game's key callback left (read through the input table, in the game
// context while the game scene has its callback installed), and every mouse move.
//
// Which items: those of the menus of the scene's topmost layer only, where a touch could
// press them (menu enabled and running, item enabled, all of them visible). The topmost
// layer is the last-drawn direct child of the scene holding such an item, so a pause, win or
// loss panel takes the focus from what lies under it; a screen keeps its buttons in one layer.
//
// What the commands do:
//   Move      to the nearest item that way, by item centres in world coordinates: items
//             within 45 degrees of the direction first, then the rest of that half-plane, each
//             scored by the distance along the direction plus twice the offset across it;
//             nothing that way keeps the focus;
//   Activate  presses the item as a released touch does, with a touch's guards
//             (CCMenu::pressItem);
//   Back      the back key (the keypad dispatcher's kTypeBackClicked, as Shift+F1);
//   PagePrevious / PageNext  press the screen's item of that role (CCMenuItemRole), only
//             while it could be pressed.
// A held direction steps again as it repeats; a held key presses once.
// The focus holds a retained reference to its item and goes to the screen's main action
// (the first reachable item of that role, else the first reachable item) when its item is
// hidden, disabled or removed, or another scene runs. The ring around the focused item is
// drawn over the scene from the first key or button press on; a mouse move hides it, and
// the focus starts again at the main action.
//
// The director owns the one focus, installs its handler on the view, refreshes it every
// frame and draws its ring after the scene. The ring's picture comes from the game's art
// through a source the screens set (the engine knows no sprite names).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input.h"
#include "scene/CCGeometry.h"
#include "scene/CCInputBindings.h"
#include "scene/CCObject.h"

namespace scenegraph {

class CCMenuItem;
enum class CCMenuItemRole;
class CCNode;
class CCScene;
class CCSpriteFrame;

// The ring's picture: a frame drawn as a nine-slice (its corners of `corner` points keep
// their size, its edges stretch) around the item's box grown by `margin` points on each side.
struct CCFocusRingLook {
    CCSpriteFrame* frame = nullptr;
    float corner = 0;
    float margin = 0;
};
using CCFocusRingSource = CCFocusRingLook (*)();

class CCMenuFocus {
public:
    CCMenuFocus();
    ~CCMenuFocus();
    CCMenuFocus(const CCMenuFocus&) = delete;
    CCMenuFocus& operator=(const CCMenuFocus&) = delete;

    // One event of the view; true when it was used. Mouse moves only hide the ring.
    bool handleEvent(const platform::Event& event, InputContext context);
    // One command (what handleEvent does once the event is read).
    bool handleAction(const InputAction& action);

    // The item holding the focus in the running scene now (the main action when the held one
    // no longer qualifies); null when the scene has no item the focus can reach.
    CCMenuItem* focusedItem();
    // Whether the player is on keys or a controller: the ring is drawn.
    bool isShown() const { return m_shown; }
    // The pointer is back (a mouse move does this): the ring goes until the next press.
    void hide() { m_shown = false; }

    // The director's part: another scene runs (the held item is let go); every frame (while
    // the ring is hidden the item is let go, else it is checked); the ring after the scene.
    void sceneChanged();
    void refresh();
    void drawRing();

    void setRingSource(CCFocusRingSource source);

    // The items the focus can reach in a scene, in drawing order (empty during a transition).
    static std::vector<CCMenuItem*> reachableItems(CCScene* scene);
    // The item a step in a direction (kInputLeft... flags) leads to from `from`; null when
    // nothing lies that way.
    static CCMenuItem* itemInDirection(const std::vector<CCMenuItem*>& items, CCMenuItem* from,
                                       uint8_t direction);
    // Names an item's part for the focus (see CCMenuItemRole).
    static void setMainAction(CCMenuItem* item);
    static void setPageItems(CCMenuItem* previous, CCMenuItem* next);

private:
    bool press(CCMenuItem* item);
    bool pressItemOfRole(CCMenuItemRole role);
    void pointerMoved(float x, float y);
    bool ensureRing();

    CCMenuItem* m_item = nullptr;  // retained
    bool m_shown = false;
    bool m_pointerKnown = false;
    CCPoint m_pointer;  // the last mouse position seen, window pixels
    CCFocusRingSource m_ringSource = nullptr;
    CCNode* m_ring = nullptr;  // retained; made on the first draw
    float m_ringMargin = 0;
    bool m_ringMissing = false;  // the source gave no picture (logged once)
};

// The view's menu input handler: the director's focus, in the game context while the view
// has a key callback.
bool CCMenuFocusHandleViewEvent(const platform::Event& event);
// Whether the focus ring is shown (the player is on keys or a controller).
bool CCMenuFocusIsShown();

}  // namespace scenegraph
