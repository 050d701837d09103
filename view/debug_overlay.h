// The debug overlay: four small lines in the bottom-left corner of a screen with the draw
// calls of the last frame, the frame rate, the processor load and the memory in use. Only
// when showDebugOsd is set (the configuration key ShowDebugOSD). A screen creates it when it
// is built; it refreshes itself twice a second (a screen may refresh it more often), and its
// frame rate counts the frames presented, so a still screen shows how seldom it is drawn.
#pragma once

#include <memory>

namespace scenegraph {
class CCLabelBMFont;
class CCNode;
}  // namespace scenegraph

// The overlay's labels, children of the node it was created in (which owns them); the
// record only points at them and lives as long as the screen that made it.
struct DebugOverlay {
    scenegraph::CCLabelBMFont* drawCalls = nullptr;
    scenegraph::CCLabelBMFont* frameRate = nullptr;
    scenegraph::CCLabelBMFont* processor = nullptr;
    scenegraph::CCLabelBMFont* memory = nullptr;
};
using DebugOverlayPtr = std::unique_ptr<DebugOverlay>;

// The z-order of the overlay's own layer: above everything a screen shows.
constexpr int kDebugOverlayZOrder = 32767;

// Adds the four labels to parent (design pixels, origin bottom-left); null when
// showDebugOsd is not set or there is no parent.
DebugOverlayPtr CreateDebugOverlay(scenegraph::CCNode* parent);
// Sets the four lines from the current figures; nothing for null.
void UpdateDebugOverlay(DebugOverlay* overlay);
// A plain layer at kDebugOverlayZOrder in the scene with the overlay in it; null when
// showDebugOsd is not set (no layer is added then).
DebugOverlayPtr CreateDebugOverlayLayer(scenegraph::CCNode* scene);
