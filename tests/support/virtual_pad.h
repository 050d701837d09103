// The virtual pad of tests that play with a controller alone: attached through SDL for the
// life of the object, so the game sees it as a real pad, and each change of its buttons and
// D-pad read back by the view's own event pump, as the game's loop reads them.
#pragma once

#include "platform/input.h"
#include "scene/CCEGLView.h"

class VirtualPad {
public:
    explicit VirtualPad(scenegraph::CCEGLView* view) : view_(view) {
        attached_ = platform::AttachVirtualPad();
        if (attached_) view_->pollEvents();  // the pad is added
    }
    ~VirtualPad() {
        if (!attached_) return;
        platform::DetachVirtualPad();
        view_->pollEvents();
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attached() const { return attached_; }
    // A button pressed and let go.
    void Press(platform::PadButton button) {
        Hold(button, true);
        Hold(button, false);
    }
    void Hold(platform::PadButton button, bool down) {
        platform::SetVirtualPadButton(button, down);
        view_->pollEvents();
    }
    // A D-pad direction (x, y in -1, 0, 1; y -1 up) pressed and let go.
    void DPad(int x, int y) {
        platform::SetVirtualPadDPad(x, y);
        view_->pollEvents();
        platform::SetVirtualPadDPad(0, 0);
        view_->pollEvents();
    }

private:
    scenegraph::CCEGLView* view_;
    bool attached_ = false;
};
